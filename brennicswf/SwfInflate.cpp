// Inflation of compressed SWF files. The output grows as the stream yields bytes rather than
// being sized by the header at once, so a small file claiming a huge length costs nothing until
// its stream actually produces that much.
#include "brennicswf/SwfInflate.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "brennicswf/util/BitStream.h"

namespace brennic::swf {

namespace {

constexpr size_t kHeaderBytes = 8;
// ZWS: the header, a 32-bit compressed length, then the 5 bytes of LZMA properties.
constexpr size_t kZwsDataStart = 17;

uint32_t read_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

std::string short_by(uint64_t got, uint64_t want, const char* kind, size_t stream_end) {
    return std::string("the ") + kind + " stream ends at byte " + std::to_string(stream_end) + " after " +
           std::to_string(got) + " of the " + std::to_string(want) + " bytes the header declares";
}

// The plain file being made: the header, then the body as the stream yields it. The buffer
// grows towards the declared body plus one byte (so a stream that runs long is seen), doubling
// from a size the input could plausibly yield.
struct Output {
    std::vector<uint8_t> bytes;
    size_t body = 0;     // declared
    size_t produced = 0; // so far
    size_t input = 0;

    Output(const uint8_t* header, size_t declared_body, size_t input_size) : body(declared_body), input(input_size) {
        bytes.assign(header, header + kHeaderBytes);
        bytes[0] = 'F';
    }
    size_t room() const { return bytes.size() - kHeaderBytes - produced; }
    uint8_t* next() { return bytes.data() + kHeaderBytes + produced; }
    // False when the buffer already holds the declared body plus one byte.
    bool make_room() {
        const size_t have = bytes.size() - kHeaderBytes;
        const size_t want = body + 1;
        if (have >= want)
            return false;
        const size_t first = std::min(want, std::max<size_t>(size_t{1} << 16, input * 8));
        bytes.resize(kHeaderBytes + (have == 0 ? first : std::min(want, have * 2)));
        return true;
    }
    std::vector<uint8_t> finish() {
        bytes.resize(kHeaderBytes + produced);
        return std::move(bytes);
    }
};

void inflate_zlib(const uint8_t* in, size_t in_size, Output& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw ReadError("zlib could not start");
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(std::min<size_t>(in_size, UINT32_MAX));
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (out.room() == 0 && !out.make_room())
            break;
        z.next_out = out.next();
        z.avail_out = static_cast<uInt>(std::min<size_t>(out.room(), UINT32_MAX));
        const uInt before = z.avail_out;
        rc = inflate(&z, Z_NO_FLUSH);
        out.produced += before - z.avail_out;
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break; // the input is used up before the stream's end
        if (rc != Z_OK && rc != Z_BUF_ERROR && rc != Z_STREAM_END) {
            const std::string why = z.msg != nullptr ? z.msg : "damaged data";
            const size_t at = kHeaderBytes + (in_size - z.avail_in);
            inflateEnd(&z);
            throw ReadError("the zlib stream is damaged at byte " + std::to_string(at) + ": " + why);
        }
    }
    const size_t at = kHeaderBytes + (in_size - z.avail_in);
    inflateEnd(&z);
    if (out.produced > out.body)
        throw ReadError("the zlib stream yields more than the " + std::to_string(out.body) +
                        " bytes the header declares");
    if (rc != Z_STREAM_END || out.produced != out.body)
        throw ReadError(short_by(out.produced, out.body, "zlib", at));
}

void inflate_lzma(const uint8_t* data, size_t size, Output& out) {
    if (size < kZwsDataStart)
        throw ReadError("the file ends at byte " + std::to_string(size) + ", before its LZMA properties");
    lzma_filter filters[2]{};
    filters[0].id = LZMA_FILTER_LZMA1EXT;
    filters[1].id = LZMA_VLI_UNKNOWN;
    if (lzma_properties_decode(&filters[0], nullptr, data + 12, 5) != LZMA_OK)
        throw ReadError("the LZMA properties at byte 12 are not valid");
    auto* opt = static_cast<lzma_options_lzma*>(filters[0].options);
    // The size is known, so the end marker is optional: writers differ on it. A dictionary
    // larger than the output is never used, and capping it keeps a hostile header from asking
    // for gigabytes.
    opt->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    opt->ext_size_low = static_cast<uint32_t>(out.body);
    opt->ext_size_high = static_cast<uint32_t>(static_cast<uint64_t>(out.body) >> 32);
    opt->dict_size = std::min<uint32_t>(opt->dict_size,
                                        static_cast<uint32_t>(std::max<size_t>(out.body, LZMA_DICT_SIZE_MIN)));
    lzma_stream z = LZMA_STREAM_INIT;
    const lzma_ret started = lzma_raw_decoder(&z, filters);
    std::free(opt);
    if (started != LZMA_OK)
        throw ReadError("the LZMA properties at byte 12 are not usable");
    const size_t in_size = size - kZwsDataStart;
    z.next_in = data + kZwsDataStart;
    z.avail_in = in_size;
    lzma_ret rc = LZMA_OK;
    while (rc != LZMA_STREAM_END) {
        if (out.room() == 0)
            out.make_room(); // the decoder stops at the declared size, so the extra byte is never filled
        z.next_out = out.next();
        z.avail_out = out.room();
        const size_t before = z.avail_out;
        rc = lzma_code(&z, LZMA_FINISH);
        out.produced += before - z.avail_out;
        if (rc == LZMA_OK)
            continue;
        if (rc != LZMA_STREAM_END) {
            const size_t at = kZwsDataStart + (in_size - z.avail_in);
            lzma_end(&z);
            if (rc == LZMA_BUF_ERROR)
                throw ReadError(short_by(out.produced, out.body, "LZMA", at));
            throw ReadError("the LZMA stream is damaged at byte " + std::to_string(at));
        }
    }
    const size_t at = kZwsDataStart + (in_size - z.avail_in);
    lzma_end(&z);
    if (out.produced != out.body)
        throw ReadError(short_by(out.produced, out.body, "LZMA", at));
}

} // namespace

bool is_compressed_swf(const uint8_t* data, size_t size) {
    return size >= 3 && (data[0] == 'C' || data[0] == 'Z') && data[1] == 'W' && data[2] == 'S';
}

std::vector<uint8_t> inflate_swf(const uint8_t* data, size_t size, uint64_t cap) {
    if (size < kHeaderBytes)
        throw ReadError("the file ends at byte " + std::to_string(size) + ", inside its 8-byte header");
    const uint32_t declared = read_le32(data + 4);
    if (declared < kHeaderBytes)
        throw ReadError("the header declares " + std::to_string(declared) + " bytes, less than the header itself");
    if (declared > cap)
        throw ReadError("the header declares " + std::to_string(declared) + " uncompressed bytes, more than the " +
                        std::to_string(cap) + " a file may have");
    Output out(data, declared - kHeaderBytes, size - kHeaderBytes);
    if (data[0] == 'C')
        inflate_zlib(data + kHeaderBytes, size - kHeaderBytes, out);
    else
        inflate_lzma(data, size, out);
    return out.finish();
}

} // namespace brennic::swf
