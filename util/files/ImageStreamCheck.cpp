// Structure checks of image streams, run before the image decoder sees them.
#include "util/files/ImageStreamCheck.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace brennic {
namespace {

// The image decoder trusts the symbol counts of a JPEG Huffman table: counts summing past 256
// write beyond its tables. Such streams are refused before the decoder sees them.
bool jpeg_huffman_tables_sane(const uint8_t* p, size_t n) {
    size_t i = 0;
    while (i + 1 < n) {
        if (p[i] != 0xFF) {
            ++i; // entropy-coded data
            continue;
        }
        const uint8_t m = p[i + 1];
        if (m == 0xFF) {
            ++i;
            continue;
        }
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD9)) {
            i += 2;
            continue;
        }
        if (i + 3 >= n)
            return true;
        const size_t length = static_cast<size_t>(p[i + 2]) << 8 | p[i + 3];
        if (length < 2)
            return false;
        if (m == 0xC4) {
            // As the decoder reads it: tables follow one another while the segment length is
            // not used up, even when the last one runs past it; bytes past the data read as 0.
            size_t at = i + 4;
            int64_t left = static_cast<int64_t>(length) - 2;
            while (left > 0) {
                size_t symbols = 0;
                for (size_t k = 1; k <= 16; ++k)
                    symbols += at + k < n ? p[at + k] : 0;
                if (symbols > 256)
                    return false;
                at += 17 + symbols;
                left -= static_cast<int64_t>(17 + symbols);
            }
        }
        i += 2 + length;
    }
    return true;
}

uint32_t read_be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

// The bytes the image data of a PNG inflates to: per row a filter byte and the row's pixels,
// for each of the seven passes of an interlaced image.
uint64_t png_raw_bytes(uint64_t w, uint64_t h, uint64_t bits_per_pixel, bool interlaced) {
    auto rows = [&](uint64_t pw, uint64_t ph) { return pw == 0 || ph == 0 ? 0 : ph * (1 + (pw * bits_per_pixel + 7) / 8); };
    if (!interlaced)
        return rows(w, h);
    static constexpr uint64_t kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& p : kPass) {
        const uint64_t pw = w > p[0] ? (w - p[0] + p[2] - 1) / p[2] : 0;
        const uint64_t ph = h > p[1] ? (h - p[1] + p[3] - 1) / p[3] : 0;
        total += rows(pw, ph);
    }
    return total;
}

// The image decoder reads zero bits past the end of a truncated deflate stream, and some such
// endings decode to endless copies: 146 bytes made 2 GiB in half a minute. The stream is
// inflated here first, into a scratch buffer, and must end within the image data, giving
// exactly the bytes its header declares; so the decoder's work is bounded by what the file
// holds (deflate gives at most about a thousand bytes per byte).
std::string png_data_fault(const uint8_t* p, size_t n, uint64_t expected) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return "PNG image data could not be checked";
    std::vector<uint8_t> scratch(1 << 16);
    uint64_t produced = 0;
    int status = Z_OK;
    for (size_t at = 8; at + 12 <= n && status == Z_OK && produced <= expected;) {
        const uint32_t length = read_be32(p + at);
        const uint8_t* type = p + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            z.next_in = const_cast<uint8_t*>(p + at + 8);
            z.avail_in = length;
            // Until this chunk is used up and nothing more waits to come out.
            do {
                z.next_out = scratch.data();
                z.avail_out = static_cast<uInt>(scratch.size());
                status = inflate(&z, Z_NO_FLUSH);
                produced += scratch.size() - z.avail_out;
                if (status == Z_BUF_ERROR)
                    status = Z_OK; // no progress without the next chunk
            } while (status == Z_OK && produced <= expected && (z.avail_in > 0 || z.avail_out == 0));
        }
        at += 12 + static_cast<size_t>(length);
    }
    inflateEnd(&z);
    if (produced > expected)
        return "PNG image data inflates to more than the " + std::to_string(expected) + " bytes its size declares";
    if (status != Z_STREAM_END && status != Z_OK)
        return "PNG image data is not a sound deflate stream";
    if (status != Z_STREAM_END)
        return "PNG image data ends before its deflate stream does";
    if (produced < expected)
        return "PNG image data inflates to " + std::to_string(produced) + " of the " + std::to_string(expected) +
               " bytes its size declares";
    return {};
}

}  // namespace

// The image decoder trusts a PNG's chunk lengths: it grows its data buffer to whatever an IDAT
// chunk declares (gigabytes from a few bytes), and copies an empty first IDAT through a null
// pointer. The chunk structure is walked here first: every chunk must fit in the stream, the
// header must come first with a size inside the caller's limit, and image data must be there.
// Returns the reason a stream is refused, or empty when it may be decoded.
std::string png_structure_fault(const uint8_t* p, size_t n, uint32_t max_side) {
    constexpr size_t kSignature = 8;
    size_t at = kSignature;
    bool seen_header = false;
    bool seen_end = false;
    uint64_t image_bytes = 0;
    uint64_t raw_bytes = 0;
    while (at < n) {
        if (n - at < 12)
            return "PNG chunk at byte " + std::to_string(at) + " is cut off after " + std::to_string(n - at) + " bytes";
        const uint32_t length = read_be32(p + at);
        const uint8_t* type = p + at + 4;
        if (length > n - at - 12)
            return "PNG chunk " + std::string(reinterpret_cast<const char*>(type), 4) + " at byte " +
                   std::to_string(at) + " declares " + std::to_string(length) + " bytes but only " +
                   std::to_string(n - at - 12) + " remain";
        if (!seen_header) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13)
                return "PNG stream does not start with its 13-byte IHDR chunk";
            const uint32_t w = read_be32(p + at + 8), h = read_be32(p + at + 12);
            if (w == 0 || h == 0 || w > max_side || h > max_side)
                return "PNG size " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1.." +
                       std::to_string(max_side);
            static constexpr uint8_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
            const uint8_t depth = p[at + 16], colour = p[at + 17];
            if (colour > 6 || kChannels[colour] == 0)
                return "PNG colour type " + std::to_string(colour) + " is unknown";
            raw_bytes = png_raw_bytes(w, h, uint64_t{kChannels[colour]} * depth, p[at + 20] != 0);
            seen_header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (length == 0 && image_bytes == 0)
                return "PNG IDAT chunk at byte " + std::to_string(at) + " is empty";
            image_bytes += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            seen_end = true;
            break;
        }
        at += 12 + static_cast<size_t>(length);
    }
    if (!seen_header)
        return "PNG stream has no IHDR chunk";
    if (image_bytes == 0)
        return "PNG stream has no image data";
    // The decoder reads on past the end of the stream without one, and refuses with the
    // made-up chunk's empty name as its reason.
    if (!seen_end)
        return "PNG stream has no IEND chunk";
    return png_data_fault(p, n, raw_bytes);
}

std::string image_stream_fault(const uint8_t* p, size_t n, uint32_t max_side) {
    if (n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0)
        return png_structure_fault(p, n, max_side);
    if (n >= 4 && std::memcmp(p, "GIF8", 4) == 0)
        return {};
    // Anything else may be taken for JPEG (the decoder skips fill bytes before the start
    // marker), so it is checked as one.
    if (!jpeg_huffman_tables_sane(p, n))
        return "JPEG Huffman table holds more than 256 symbols";
    return {};
}

}  // namespace brennic
