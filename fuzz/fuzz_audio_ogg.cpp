// Ogg Vorbis reading: arbitrary bytes go through the page checks and both decoding forms
// without a crash, a hang or a read outside the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/OggVorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brennic::OggPcm16 pcm;
    std::string error;
    brennic::decode_ogg_pcm16(data, size, pcm, error);
    brennic::OggStreamDecoder stream;
    if (stream.open(data, size, error)) {
        std::vector<float> buffer(4096 * static_cast<size_t>(stream.channels));
        // Bounded: a looping chunk rewinds like this, and must not read forever either.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 64 && stream.read(buffer.data(), 4096) > 0; ++i) {
            }
            stream.rewind();
        }
    }
    return 0;
}
