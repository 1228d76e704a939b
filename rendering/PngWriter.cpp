// Each row takes the filter whose bytes sum smallest as signed values (the usual heuristic, which
// keeps the file near the size a whole-image encoder gives); the deflate stream's output goes out
// as one IDAT chunk whenever its buffer fills.
#include "rendering/PngWriter.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

namespace brennic {

namespace {

constexpr size_t kOutChunk = 64 * 1024;

void put_u32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

bool write_chunk(std::FILE* f, const char type[4], const uint8_t* data, uint32_t size) {
    uint8_t head[8];
    put_u32(head, size);
    for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<uint8_t>(type[i]);
    uLong crc = crc32(0L, head + 4, 4);
    if (size > 0)
        crc = crc32(crc, data, size);
    uint8_t tail[4];
    put_u32(tail, static_cast<uint32_t>(crc));
    return std::fwrite(head, 1, 8, f) == 8 && (size == 0 || std::fwrite(data, 1, size, f) == size) &&
           std::fwrite(tail, 1, 4, f) == 4;
}

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// The five filtered forms of `cur` against `prev` (zeros above the first row), each with its
// filter byte first; the index of the one to write.
size_t filter_row(const std::vector<uint8_t>& cur, const std::vector<uint8_t>& prev,
                  std::array<std::vector<uint8_t>, 5>& out) {
    const size_t n = cur.size();
    constexpr size_t bpp = 3;
    size_t best = 0;
    uint64_t best_sum = std::numeric_limits<uint64_t>::max();
    for (size_t type = 0; type < 5; ++type) {
        std::vector<uint8_t>& o = out[type];
        o[0] = static_cast<uint8_t>(type);
        uint64_t sum = 0;
        for (size_t i = 0; i < n; ++i) {
            const int x = cur[i];
            const int a = i >= bpp ? cur[i - bpp] : 0;
            const int b = prev[i];
            const int c = i >= bpp ? prev[i - bpp] : 0;
            uint8_t v = 0;
            switch (type) {
                case 0: v = static_cast<uint8_t>(x); break;
                case 1: v = static_cast<uint8_t>(x - a); break;
                case 2: v = static_cast<uint8_t>(x - b); break;
                case 3: v = static_cast<uint8_t>(x - ((a + b) >> 1)); break;
                default: v = static_cast<uint8_t>(x - paeth(a, b, c)); break;
            }
            o[i + 1] = v;
            sum += static_cast<uint64_t>(std::abs(static_cast<int>(static_cast<int8_t>(v))));
        }
        if (sum < best_sum) {
            best_sum = sum;
            best = type;
        }
    }
    return best;
}

bool encode(std::FILE* f, int32_t width, int32_t height, const PngRowSource& row) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::fwrite(kSignature, 1, 8, f) != 8)
        return false;
    uint8_t ihdr[13];
    put_u32(ihdr, static_cast<uint32_t>(width));
    put_u32(ihdr + 4, static_cast<uint32_t>(height));
    ihdr[8] = 8;   // bits per channel
    ihdr[9] = 2;   // RGB
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering
    ihdr[12] = 0;  // not interlaced
    if (!write_chunk(f, "IHDR", ihdr, sizeof ihdr))
        return false;

    z_stream z{};
    // Level 3: on a filtered window picture a third of the default level's time, for files about a
    // tenth larger (still smaller than the whole-image encoder's at its own default).
    if (deflateInit(&z, 3) != Z_OK)
        return false;
    const size_t row_bytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> cur(row_bytes), prev(row_bytes, 0);
    std::array<std::vector<uint8_t>, 5> filtered;
    for (std::vector<uint8_t>& o : filtered) o.resize(row_bytes + 1);
    std::vector<uint8_t> out(kOutChunk);
    bool ok = true;
    // Feeds `in` (or finishes the stream), writing an IDAT whenever the buffer fills.
    auto pump = [&](uint8_t* in, size_t size, int flush) {
        z.next_in = in;
        z.avail_in = static_cast<uInt>(size);
        int status = Z_OK;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR)
                return false;
            const size_t produced = out.size() - z.avail_out;
            if (produced > 0 && !write_chunk(f, "IDAT", out.data(), static_cast<uint32_t>(produced)))
                return false;
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        return true;
    };
    for (int32_t y = 0; y < height && ok; ++y) {
        row(y, cur.data());
        const size_t type = filter_row(cur, prev, filtered);
        ok = pump(filtered[type].data(), filtered[type].size(), Z_NO_FLUSH);
        cur.swap(prev);
    }
    ok = ok && pump(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return ok && write_chunk(f, "IEND", nullptr, 0);
}

}  // namespace

bool write_png_rgb(const std::string& path, int32_t width, int32_t height, const PngRowSource& row) {
    if (width <= 0 || height <= 0 || !row ||
        static_cast<uint64_t>(width) * 3 + 1 > std::numeric_limits<uint32_t>::max())
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = encode(f, width, height, row);
    const bool closed = std::fclose(f) == 0;
    if (written && closed)
        return true;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
}

bool write_png_dropping_alpha(const std::string& path, int32_t width, int32_t height, const PngRowSource& rgba_rows) {
    if (!rgba_rows || width <= 0)
        return false;
    const size_t w = static_cast<size_t>(width);
    std::vector<uint8_t> rgba(w * 4);
    return write_png_rgb(path, width, height, [&](int32_t y, uint8_t* rgb) {
        rgba_rows(y, rgba.data());
        for (size_t x = 0; x < w; ++x) {
            rgb[x * 3 + 0] = rgba[x * 4 + 0];
            rgb[x * 3 + 1] = rgba[x * 4 + 1];
            rgb[x * 3 + 2] = rgba[x * 4 + 2];
        }
    });
}

}  // namespace brennic
