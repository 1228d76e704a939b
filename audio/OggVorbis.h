// Ogg Vorbis reading for sound effects (whole files to 16-bit samples) and music (streamed to
// floats). Files are checked before the decoder sees them: every Ogg page must be whole, carry
// a correct checksum and belong to one stream that ends with its end-of-stream page, so a
// truncated or damaged file is refused up front instead of playing noise or stopping short, and
// the comment header's lengths are held against its packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stb_vorbis;

namespace brennic {

// What the engine plays: rates FAudio takes, and mono or stereo (what a stereo mix can pan).
inline constexpr uint32_t kMinSampleRate = 1000;
inline constexpr uint32_t kMaxSampleRate = 200000;
inline constexpr uint32_t kMaxPlayableChannels = 2;

// The reason a channel count or rate is not played, or empty when it is.
std::string playable_format_problem(uint32_t channels, uint32_t rate);

// False, with the reason in error, when the page structure is damaged or cut short.
bool check_ogg_pages(const uint8_t* data, size_t size, std::string& error);

// The reason the stream's Vorbis comment header cannot be handed to the decoder (a length or
// count that runs past the packet), or empty when it can. For files whose pages passed
// check_ogg_pages.
std::string vorbis_comment_fault(const uint8_t* data, size_t size);

struct OggPcm16 {
    std::vector<int16_t> samples;  // interleaved
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint64_t frames = 0;
};

// Decodes a whole file; false with the reason when it is damaged. Any channel count and rate.
bool decode_ogg_pcm16(const uint8_t* data, size_t size, OggPcm16& out, std::string& error);

// A decoder over bytes that stay alive elsewhere (the resource cache), read a piece at a time.
class OggStreamDecoder {
public:
    OggStreamDecoder() = default;
    ~OggStreamDecoder();
    OggStreamDecoder(const OggStreamDecoder&) = delete;
    OggStreamDecoder& operator=(const OggStreamDecoder&) = delete;

    // Checks the pages and opens the stream; false with the reason.
    bool open(const uint8_t* data, size_t size, std::string& error);
    // Up to max_frames interleaved frames into out; fewer only at the end of the stream or on
    // a decode failure (then failed() is true).
    uint32_t read(float* out, uint32_t max_frames);
    void rewind();
    bool failed() const { return failed_; }

    uint32_t channels = 0;
    uint32_t rate = 0;
    uint64_t length_frames = 0;  // from the stream's last page
    uint64_t position = 0;       // frames read since the start or the last rewind

private:
    stb_vorbis* vorbis_ = nullptr;
    bool failed_ = false;
};

}  // namespace brennic
