// RIFF chunk walk of a WAV file. Every read is bounds-checked against the file's bytes.
#include "resource_manager/ResourceWav.h"

#include <cstring>

#include "resource_manager/ResourceLog.h"

namespace brennic {
namespace {

// A forward cursor over bytes it doesn't own. pos_ never exceeds size_: each read or skip compares
// its length with left() before moving, so the subtraction in left() can't wrap. A call that fails
// leaves the position where it was.
class ChunkReader {
public:
    ChunkReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool read_u16(uint16_t& v) { return read_le(v, 2); }
    bool read_u32(uint32_t& v) { return read_le(v, 4); }
    bool read_tag(char (&tag)[4]) {
        if (left() < 4)
            return false;
        std::memcpy(tag, bytes_ + pos_, 4);
        pos_ += 4;
        return true;
    }
    // The count is compared at 64 bits before it is narrowed to size_t, so a huge chunk size can't
    // wrap into a small step.
    bool skip(uint64_t n) {
        if (n > left())
            return false;
        pos_ += static_cast<size_t>(n);
        return true;
    }
    size_t left() const { return size_ - pos_; }
    size_t pos() const { return pos_; }

private:
    template <class T>
    bool read_le(T& v, size_t n) {
        if (left() < n)
            return false;
        uint64_t value = 0;
        // Builds the value lowest byte first, whatever the host's byte order or the alignment of
        // pos_: 44 AC 00 00 gives 0x0000AC44, which is 44100.
        for (size_t i = 0; i < n; ++i)
            value |= uint64_t{bytes_[pos_ + i]} << (8 * i);
        v = static_cast<T>(value);
        pos_ += n;
        return true;
    }

    const uint8_t* bytes_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace

// Fills out as chunks are met, so after a false return it may hold part of a file's values. The
// error texts are phrases meant to follow the file's name.
bool parse_wav(const uint8_t* bytes, size_t size, WavInfo& out, std::string& error) {
    ChunkReader in(bytes, size);
    char tag[4];
    if (!in.read_tag(tag)) {
        error = "out of bounds";
        return false;
    }
    if (std::memcmp(tag, "RIFF", 4) != 0) {
        error = "is not a wav file";
        return false;
    }
    // The RIFF size and the form type are not examined.
    if (!in.skip(8)) {
        error = "out of bounds";
        return false;
    }
    bool have_fmt = false;
    bool have_data = false;
    // The two chunks may come in either order, and others are stepped over. Nothing after the
    // second one found is looked at.
    while (!(have_fmt && have_data)) {
        uint32_t chunk_size = 0;
        if (!in.read_tag(tag) || !in.read_u32(chunk_size)) {
            error = have_fmt ? "ends before its \"data\" chunk" : "ends before its \"fmt \" chunk";
            return false;
        }
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            if (chunk_size < 16) {
                error = "has a \"fmt \" chunk of " + std::to_string(chunk_size) + " bytes (16 needed)";
                return false;
            }
            // With at least 16 bytes declared and all of them present, the field reads below can't
            // fail, so their results are not tested.
            if (chunk_size > in.left()) {
                error = "has a \"fmt \" chunk that runs past the end of the file";
                return false;
            }
            in.read_u16(out.format_tag);
            in.read_u16(out.channels);
            in.read_u32(out.sample_rate);
            in.read_u32(out.byte_rate);
            in.read_u16(out.block_align);
            in.read_u16(out.bits_per_sample);
            // What remains after the six fields just read. A 40-byte chunk leaves 24: the
            // extensible branch reads 10 and the skip below passes the last 14.
            uint32_t rest = chunk_size - 16;
            if (out.format_tag == 0xFFFE && rest >= 24) {
                // cbSize, valid bits, channel mask, then the sub-format GUID.
                uint16_t extra = 0;
                uint16_t valid_bits = 0;
                uint32_t mask = 0;
                in.read_u16(extra);
                in.read_u16(valid_bits);
                in.read_u32(mask);
                in.read_u16(out.sub_format_tag);
                rest -= 10;
            }
            in.skip(rest);
            have_fmt = true;
        } else if (std::memcmp(tag, "data", 4) == 0) {
            // The upper limit keeps the size within sample_bytes, which is a signed 32-bit count.
            if (chunk_size > in.left() || chunk_size > INT32_MAX) {
                error = "has a \"data\" chunk of " + std::to_string(chunk_size) + " bytes but only " +
                        std::to_string(in.left()) + " are left";
                return false;
            }
            // Taken before the skip, while the position is still at the first sample byte.
            out.samples = chunk_size == 0 ? nullptr : bytes + in.pos();
            out.sample_bytes = static_cast<int32_t>(chunk_size);
            in.skip(chunk_size);
            have_data = true;
        } else if (!in.skip(chunk_size)) {
            error = "has a chunk that runs past the end of the file";
            return false;
        }
        // RIFF pads odd-sized chunks to an even length; the pad byte may be missing at the end.
        if ((chunk_size & 1u) != 0 && in.left() > 0)
            in.skip(1);
    }
    return true;
}

const ResourceTypeInfo WAVResource::kType{"wav", false, &make_resource<WAVResource>};

// Parses into a local so that a refused file leaves the resource's members unchanged. On success
// the file reference is kept along with the values, since samples points into its bytes.
bool WAVResource::decode(const FileRef& f) {
    WavInfo info;
    std::string error;
    if (!parse_wav(f->data, static_cast<size_t>(f->size), info, error)) {
        resource_error(f->name + " " + error);
        return false;
    }
    file = f;
    static_cast<WavInfo&>(*this) = info;
    return true;
}

}  // namespace brennic
