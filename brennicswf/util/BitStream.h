// The SWF player's read cursor: whole little-endian values and MSB-first bit fields over bytes
// it usually does not own. Every read is checked against `size`; a read past it throws
// swf::ReadError, which the loader turns into an error naming the file and the tag.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "brennicswf/util/ColorTransform.h"
#include "brennicswf/util/Matrix3x2.h"

namespace brennic {

namespace swf {
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
} // namespace swf

class BitStream {
public:
    bool owns_data = false;
    uint32_t size = 0;         // bytes readable from data: tag readers end at their tag body
    int32_t position = 0;
    uint32_t bit_position = 0; // bits of the current byte already consumed
    const uint8_t* data = nullptr;

    BitStream() = default;
    BitStream(const uint8_t* bytes, uint32_t length) : size(length), data(bytes) {}
    BitStream(const BitStream& other) { *this = other; }
    BitStream& operator=(const BitStream& other);
    ~BitStream();

    // Takes a heap copy of `length` bytes that this reader then owns.
    void assign_copy(const uint8_t* bytes, uint32_t length);

    void align() {
        if (bit_position != 0) {
            ++position;
            bit_position = 0;
        }
    }
    uint32_t remaining() const; // whole bytes left after aligning
    const uint8_t* here() const { return data + position; }
    void skip(uint32_t bytes);
    void seek(uint32_t offset); // aligned absolute position; may equal size

    uint8_t read_u8();
    uint16_t read_u16();
    uint32_t read_u32();
    int16_t read_s16() { return static_cast<int16_t>(read_u16()); }
    int32_t read_s32() { return static_cast<int32_t>(read_u32()); }

    uint32_t read_bits(uint32_t n);
    int32_t read_signed_bits(uint32_t n);
    bool read_bit();
    uint32_t read_encoded_u32();
    std::string read_string();

    swf::Rect read_rect();
    swf::Matrix3x2 read_matrix();
    swf::ColorTransform read_cxform_alpha();

    [[noreturn]] void overrun(uint64_t wanted_end) const;

private:
    void need(uint64_t bytes) const {
        const uint64_t end = static_cast<uint64_t>(static_cast<uint32_t>(position)) + bytes;
        if (position < 0 || end > size)
            overrun(end);
    }
};

} // namespace brennic
