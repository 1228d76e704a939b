// WAV sounds: the "fmt " values and the sample bytes of a RIFF file, read in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "resource_manager/ResourceBase.h"

namespace brennic {

struct WavInfo {
    uint16_t format_tag = 0;
    uint16_t channels = 0;
    uint32_t sample_rate = 0;
    uint32_t byte_rate = 0;
    uint16_t block_align = 0;
    uint16_t bits_per_sample = 0;
    // For WAVE_FORMAT_EXTENSIBLE (0xFFFE) with its 40-byte "fmt " chunk: the format tag that
    // the sub-format GUID begins with (1 PCM, 3 float); 0 otherwise.
    uint16_t sub_format_tag = 0;
    // Start of the "data" chunk's contents inside the given bytes; null when the chunk is empty.
    const uint8_t* samples = nullptr;
    int32_t sample_bytes = 0;
};

// Reads the chunks of a RIFF file until both "fmt " and "data" were seen. False, with a
// message in error, for a file that is not RIFF, ends early, has a "fmt " chunk under 16
// bytes or a "data" chunk that runs past its end.
bool parse_wav(const uint8_t* bytes, size_t size, WavInfo& out, std::string& error);

// The parsed "fmt " values and sample bytes are members of the resource itself.
class WAVResource : public ResourceBase, public WavInfo {
public:
    static const ResourceTypeInfo kType;
    // Holds the bytes that samples points into.
    FileRef file;

    bool decode(const FileRef& f) override;
};

}  // namespace brennic
