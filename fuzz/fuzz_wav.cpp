// Feeds arbitrary bytes to the WAV chunk reader and touches the sample range it reports.
#include <cstddef>
#include <cstdint>
#include <string>

#include "resource_manager/ResourceWav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brennic::WavInfo info;
    std::string error;
    if (brennic::parse_wav(data, size, info, error) && info.samples) {
        // The reported range must lie inside the input; the sanitizer checks the reads.
        volatile uint8_t sink = 0;
        sink = sink ^ info.samples[0] ^ info.samples[info.sample_bytes - 1];
    }
    return 0;
}
