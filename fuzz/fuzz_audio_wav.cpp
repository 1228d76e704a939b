// WAV sounds as the engine plays them: the chunk reader, then the in-memory mixer decoding the
// samples in whatever format the header claims (the back end checks it), looped and resampled.
#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/backend/NullAudioBackend.h"
#include "resource_manager/ResourceWav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brennic::WavInfo info;
    std::string error;
    if (!brennic::parse_wav(data, size, info, error) || !info.samples)
        return 0;
    brennic::NullAudioBackend backend(48000, 256);
    backend.keep_output = false;
    if (!backend.create_mastering_voice(2, 48000))
        return 0;
    brennic::AudioFormat f;
    f.tag = info.format_tag == 0xFFFE ? info.sub_format_tag : info.format_tag;
    f.channels = info.channels;
    f.rate = info.sample_rate;
    f.byte_rate = info.byte_rate;
    f.block_align = info.block_align;
    f.bits = info.bits_per_sample;
    brennic::AudioVoice* voice = backend.create_source_voice(f, 2.0f, nullptr, nullptr);
    if (!voice)
        return 0;
    brennic::AudioBufferDesc buffer;
    buffer.bytes = static_cast<uint32_t>(info.sample_bytes);
    buffer.data = info.samples;
    buffer.loop_count = 2;
    backend.submit_buffer(voice, buffer);
    backend.set_frequency_ratio(voice, 1.7f, brennic::kCommitNow);
    backend.start(voice, brennic::kCommitNow);
    backend.render(1024);
    return 0;
}
