// Ogg page checks and the two decoding forms over the stb decoder.
#include "audio/OggVorbis.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace brennic {
namespace {

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, most significant bit first,
// starting from 0, no final inversion.
const std::array<uint32_t, 256>& crc_table() {
    // Built once, on the first call, and shared by later calls through the returned reference.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            // Each entry is the remainder of one byte pushed through eight shifts, so the checksum
            // loop can take a byte per step. For i = 1, seven shifts bring the bit to the top, and
            // the eighth drops it and leaves 0x04C11DB7.
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

// Assembled byte by byte because page and packet fields can lie at unaligned addresses; the result
// does not depend on the host's byte order. The bytes 10 01 00 00 give 272. The caller makes sure
// four bytes are there.
uint32_t read_le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The first packets of the stream, joined from the page bodies by their lacing values; stops
// once count packets are whole. Runs on checked pages only.
std::vector<std::string> first_packets(const uint8_t* data, size_t size, size_t count) {
    // The last entry is the packet still being filled, so count whole packets means count + 1
    // entries, which is what the loop condition tests.
    std::vector<std::string> packets(1);
    size_t pos = 0;
    while (pos < size && packets.size() <= count) {
        const uint8_t* page = data + pos;
        const size_t segments = page[26];
        const uint8_t* body = page + 27 + segments;
        for (size_t i = 0; i < segments; ++i) {
            const uint8_t lacing = page[27 + i];
            packets.back().append(reinterpret_cast<const char*>(body), lacing);
            body += lacing;
            // A lacing value of 255 means the packet goes on, into the next page if need be; a
            // smaller one closes it. A 300-byte packet is laced 255, 45, and one of exactly 255
            // bytes is laced 255, 0.
            if (lacing < 255)
                packets.emplace_back();
        }
        pos = static_cast<size_t>(body - data);
    }
    // Drops the open entry and any further packets that ended on the same page. If the stream ends
    // early, the last entry returned can be unfinished or empty, so callers must check its
    // contents.
    packets.resize(std::min(packets.size(), count));
    return packets;
}

}  // namespace

std::string vorbis_comment_fault(const uint8_t* data, size_t size) {
    const std::vector<std::string> packets = first_packets(data, size, 2);
    // compare also reports a difference for a packet shorter than seven bytes, so no separate
    // length test is needed.
    if (packets.size() < 2 || packets[0].compare(0, 7, "\x01vorbis") != 0)
        return "has no Vorbis identification header";
    const std::string& p = packets[1];
    if (p.compare(0, 7, "\x03vorbis") != 0)
        return "has no Vorbis comment header";
    // The decoder takes the lengths and the count as they stand, so each is held against the
    // bytes the packet really has: a comment needs at least its 4-byte length.
    const auto* bytes = reinterpret_cast<const uint8_t*>(p.data());
    // Skips the type byte and "vorbis". From here on, at never passes p.size(), which keeps the
    // unsigned subtraction in left() from wrapping; each advance below is tested first.
    size_t at = 7;
    auto left = [&] { return p.size() - at; };
    if (left() < 4)
        return "has a Vorbis comment header cut off before its vendor length";
    const uint32_t vendor = read_le32(bytes + at);
    at += 4;
    // The first test must come first, or the subtraction could wrap. The 4 keeps room for the
    // comment count: with 20 bytes left, a vendor length of 17 leaves 3 and is refused.
    if (vendor > left() || left() - vendor < 4)
        return "has a Vorbis comment header whose vendor length (" + std::to_string(vendor) +
               ") runs past the header";
    at += vendor;
    const uint32_t comments = read_le32(bytes + at);
    at += 4;
    // Dividing avoids the 32-bit overflow that comments * 4 could have, and bounds the loop below:
    // 40 bytes left allow a count of 10 at most.
    if (comments > left() / 4)
        return "has a Vorbis comment header that counts " + std::to_string(comments) +
               " comments in " + std::to_string(left()) + " bytes";
    for (uint32_t i = 0; i < comments; ++i) {
        if (left() < 4)
            return "has a Vorbis comment header cut off at comment " + std::to_string(i);
        const uint32_t length = read_le32(bytes + at);
        at += 4;
        if (length > left())
            return "has a Vorbis comment header whose comment " + std::to_string(i) + " claims " +
                   std::to_string(length) + " bytes of " + std::to_string(left());
        at += length;
    }
    // The length test guards the read of bytes[at], since the comments may have used up the packet
    // exactly.
    if (left() < 1 || (bytes[at] & 1) == 0)
        return "has a Vorbis comment header without its closing framing bit";
    return {};
}

namespace {

// The stream over checked bytes, or null with the reason.
stb_vorbis* open_checked(const uint8_t* data, size_t size, std::string& error) {
    // The decoder takes the length as an int, so this keeps the cast below from changing the
    // value.
    if (size > static_cast<size_t>(INT32_MAX)) {
        error = "is too large";
        return nullptr;
    }
    // The page check has to run before the comment check, because first_packets follows segment
    // counts and lacing values without testing them against size.
    if (!check_ogg_pages(data, size, error))
        return nullptr;
    if (std::string fault = vorbis_comment_fault(data, size); !fault.empty()) {
        error = std::move(fault);
        return nullptr;
    }
    int vorbis_error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(data, static_cast<int>(size), &vorbis_error, nullptr);
    if (!v)
        error = "is not Ogg Vorbis (decoder error " + std::to_string(vorbis_error) + ")";
    return v;
}

}  // namespace

std::string playable_format_problem(uint32_t channels, uint32_t rate) {
    if (channels == 0 || channels > kMaxPlayableChannels)
        return "has " + std::to_string(channels) + " channels; sounds must be mono or stereo";
    if (rate < kMinSampleRate || rate > kMaxSampleRate)
        return "has a sample rate of " + std::to_string(rate) + " Hz; the engine plays " +
               std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate) + " Hz";
    return {};
}

bool check_ogg_pages(const uint8_t* data, size_t size, std::string& error) {
    const auto& table = crc_table();
    size_t pos = 0;
    uint32_t serial = 0;
    bool last_was_eos = false;
    int pages = 0;
    while (pos < size) {
        // 27 bytes is the fixed part of a page header; the segment count is its last byte, so it
        // may be read only after this test.
        if (size - pos < 27) {
            error = "ends inside an Ogg page header at byte " + std::to_string(pos);
            return false;
        }
        const uint8_t* page = data + pos;
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) {
            error = "has no Ogg page at byte " + std::to_string(pos);
            return false;
        }
        const uint8_t type = page[5];
        const uint32_t page_serial = read_le32(page + 14);
        const uint32_t stored_crc = read_le32(page + 22);
        const size_t segments = page[26];
        if (size - pos < 27 + segments) {
            error = "ends inside an Ogg page header at byte " + std::to_string(pos);
            return false;
        }
        size_t body = 0;
        // With at most 255 segments of at most 255 bytes, the body is at most 65025 bytes, so the
        // sum cannot overflow.
        for (size_t i = 0; i < segments; ++i) body += page[27 + i];
        const size_t page_size = 27 + segments + body;
        if (size - pos < page_size) {
            error = "ends inside the Ogg page at byte " + std::to_string(pos) + " (cut short)";
            return false;
        }
        // Bit 0x02 marks the first page of a stream. The serial test comes before the
        // end-of-stream test, so a second stream appended with another serial is reported as such
        // and not as a continuation.
        if (pages == 0) {
            serial = page_serial;
            if (!(type & 0x02)) {
                error = "does not begin with the first page of an Ogg stream";
                return false;
            }
        } else if (page_serial != serial) {
            error = "holds more than one Ogg stream";
            return false;
        } else if (last_was_eos) {
            error = "continues after its end-of-stream page";
            return false;
        }
        uint32_t crc = 0;
        for (size_t i = 0; i < page_size; ++i) {
            // The checksum is defined with its own field, bytes 22 to 25, taken as zero.
            const uint8_t b = (i >= 22 && i < 26) ? 0 : page[i];
            crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
        }
        if (crc != stored_crc) {
            error = "has a damaged Ogg page at byte " + std::to_string(pos) + " (checksum mismatch)";
            return false;
        }
        // Bit 0x04 marks the end of the stream. It is kept until the next round, where a further
        // page is an error, and tested after the loop, where a missing mark means pages were lost
        // at the end.
        last_was_eos = (type & 0x04) != 0;
        ++pages;
        pos += page_size;
    }
    if (pages == 0) {
        error = "is empty";
        return false;
    }
    if (!last_was_eos) {
        error = "is cut short (its last Ogg page does not end the stream)";
        return false;
    }
    return true;
}

bool decode_ogg_pcm16(const uint8_t* data, size_t size, OggPcm16& out, std::string& error) {
    stb_vorbis* v = open_checked(data, size, error);
    if (!v)
        return false;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    out.channels = static_cast<uint32_t>(info.channels);
    out.rate = info.sample_rate;
    const uint64_t expected = stb_vorbis_stream_length_in_samples(v);
    // The count comes from the file: cap the reservation by what the compressed bytes can
    // plausibly hold (Vorbis does not go below about 1 bit per sample).
    const uint64_t cap = static_cast<uint64_t>(size) * 64;
    out.samples.clear();
    out.samples.reserve(static_cast<size_t>(std::min(expected, cap) * out.channels));
    std::vector<int16_t> chunk(4096 * static_cast<size_t>(out.channels));
    uint64_t frames = 0;
    for (;;) {
        // The size passed in counts single samples, but the result counts frames: a stereo chunk
        // holds 8192 samples and yields at most 4096 frames. Hence the multiplication by the
        // channel count when appending.
        const int got = stb_vorbis_get_samples_short_interleaved(v, info.channels, chunk.data(),
                                                                 static_cast<int>(chunk.size()));
        // Zero can mean the end or a failure; the comparison with expected after the loop tells
        // them apart.
        if (got <= 0)
            break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
        frames += static_cast<uint64_t>(got);
    }
    // Closed before the comparison, so both outcomes free the decoder. On a mismatch, out still
    // holds what was decoded.
    stb_vorbis_close(v);
    out.frames = frames;
    if (frames != expected) {
        error = "is damaged (decoded " + std::to_string(frames) + " of " + std::to_string(expected) + " frames)";
        return false;
    }
    return true;
}

OggStreamDecoder::~OggStreamDecoder() {
    if (vorbis_)
        stb_vorbis_close(vorbis_);
}

bool OggStreamDecoder::open(const uint8_t* data, size_t size, std::string& error) {
    vorbis_ = open_checked(data, size, error);
    if (!vorbis_)
        return false;
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
    channels = static_cast<uint32_t>(info.channels);
    rate = info.sample_rate;
    length_frames = stb_vorbis_stream_length_in_samples(vorbis_);
    return true;
}

uint32_t OggStreamDecoder::read(float* out, uint32_t max_frames) {
    if (!vorbis_ || failed_)
        return 0;
    uint32_t total = 0;
    const int ch = static_cast<int>(channels);
    while (total < max_frames) {
        // The decoder wants the room in floats, not frames, and may deliver less than asked, so
        // the loop goes on until the buffer is full or nothing more comes.
        const int want = static_cast<int>(max_frames - total) * ch;
        const int got = stb_vorbis_get_samples_float_interleaved(vorbis_, ch, out + static_cast<size_t>(total) * channels,
                                                                 want);
        if (got <= 0)
            break;
        total += static_cast<uint32_t>(got);
    }
    position += total;
    // A short read is normal only when it reaches the stream's length. With length_frames 1000 and
    // position 900, asking for 200 and getting 100 is the end; getting 60 is a failure, and later
    // reads return 0.
    if (total < max_frames && position < length_frames)
        failed_ = true;
    return total;
}

void OggStreamDecoder::rewind() {
    if (!vorbis_)
        return;
    // A failed seek makes later reads return 0. A successful one does not clear a failure noted
    // earlier.
    if (!stb_vorbis_seek_start(vorbis_))
        failed_ = true;
    position = 0;
}

}  // namespace brennic
