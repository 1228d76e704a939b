// Bit and byte readers of the SWF player, with the record readers RECT, MATRIX, CXFORMWITHALPHA.
#include "brennicswf/util/BitStream.h"

#include <cstring>

namespace brennic {

namespace {
constexpr double kTwip = 0.05;
// 2 to the power of -16, for 16.16 fixed point: a raw 65536 becomes 1.0.
constexpr double kFixed16 = 1.52587890625e-05;
constexpr float kColorUnit = 0.003921569f;
} // namespace

// The copy borrows the other reader's bytes and never owns them, even if the source does, so the
// buffer must outlive the copy. Both cursors then move independently.
BitStream& BitStream::operator=(const BitStream& other) {
    if (this == &other)
        return *this;
    if (owns_data && data != other.data)
        delete[] data;
    data = other.data;
    size = other.size;
    position = other.position;
    bit_position = other.bit_position;
    owns_data = false;
    return *this;
}

BitStream::~BitStream() {
    if (owns_data)
        delete[] data;
}

// The new buffer is filled before the old one is freed, so bytes may point into the data this
// reader owns now. An empty input still allocates one byte, which keeps data non-null.
void BitStream::assign_copy(const uint8_t* bytes, uint32_t length) {
    auto* copy = new uint8_t[length == 0 ? 1 : length];
    if (length != 0)
        std::memcpy(copy, bytes, length);
    if (owns_data)
        delete[] data;
    data = copy;
    size = length;
    position = 0;
    bit_position = 0;
    owns_data = true;
}

void BitStream::overrun(uint64_t wanted_end) const {
    throw swf::ReadError("read past the end of the data (byte " + std::to_string(wanted_end) +
                         " of " + std::to_string(size) + ")");
}

// A partly consumed byte counts as used: with size 10, position 3 and bit_position 5, six bytes
// remain.
uint32_t BitStream::remaining() const {
    int64_t at = position + (bit_position != 0 ? 1 : 0);
    if (at < 0 || at >= static_cast<int64_t>(size))
        return 0;
    return static_cast<uint32_t>(size - at);
}

// Aligns first, so the count starts at the next whole byte.
void BitStream::skip(uint32_t bytes) {
    align();
    need(bytes);
    position += static_cast<int32_t>(bytes);
}

void BitStream::seek(uint32_t offset) {
    if (offset > size)
        overrun(offset);
    position = static_cast<int32_t>(offset);
    bit_position = 0;
}

uint8_t BitStream::read_u8() {
    align();
    need(1);
    return data[position++];
}

uint16_t BitStream::read_u16() {
    align();
    need(2);
    const uint8_t* p = data + position;
    position += 2;
    // The lower byte comes first: 0x34 0x12 reads as 0x1234.
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t BitStream::read_u32() {
    align();
    need(4);
    const uint8_t* p = data + position;
    position += 4;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads n bits, highest first, from the current bit and without aligning; more than 32 are cut to
// 32. The four-byte window holds at most 24 bits after an offset of up to 7, so wider fields are
// read as 24 bits plus the rest.
uint32_t BitStream::read_bits(uint32_t n) {
    if (n > 32)
        n = 32;
    if (n > 24) {
        const uint32_t hi = read_bits(24);
        const uint32_t lo = read_bits(n - 24);
        return (hi << (n - 24)) | lo;
    }
    if (n == 0)
        return 0;
    const uint32_t c = bit_position + n;
    // Only the bytes the field touches must exist; the window is padded with zeros.
    const uint32_t touched = (c + 7) / 8;
    need(touched);
    uint32_t w = 0;
    for (uint32_t i = 0; i < 4; ++i)
        w = (w << 8) | (i < touched ? data[position + static_cast<int32_t>(i)] : 0u);
    // With bit_position 6 and n 5, c is 11: two bytes are touched, the window moves right by 21
    // and the mask keeps 5 bits. The cursor then goes one byte on, to bit 3.
    const uint32_t result = (c == 32 ? w : (w >> (32 - c))) & ((1u << n) - 1u);
    position += static_cast<int32_t>(c / 8);
    bit_position = c % 8;
    return result;
}

int32_t BitStream::read_signed_bits(uint32_t n) {
    if (n == 0)
        return 0;
    if (n > 32)
        n = 32;
    const uint32_t v = read_bits(n);
    if (n == 32)
        return static_cast<int32_t>(v);
    // Flipping the sign bit and subtracting its weight extends the sign: for n 5, the bits 11110
    // are 30, 30 ^ 16 is 14, and 14 - 16 is -2.
    const int64_t top = int64_t{1} << (n - 1);
    return static_cast<int32_t>(static_cast<int64_t>(v ^ static_cast<uint32_t>(top)) - top);
}

bool BitStream::read_bit() {
    need(1);
    const bool v = (data[position] >> (7 - bit_position)) & 1;
    const uint32_t c = bit_position + 1;
    position += static_cast<int32_t>(c / 8);
    bit_position = c % 8;
    return v;
}

// Seven bits per byte, lowest group first, with the high bit meaning that more follow: 0xAC 0x02
// is 44 + 256 = 300. A fifth byte always ends the number, and only its low four bits fit in the
// result.
uint32_t BitStream::read_encoded_u32() {
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = read_u8();
        result |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if (b < 0x80)
            return result;
    }
    return result | static_cast<uint32_t>(read_u8()) << 28;
}

std::string BitStream::read_string() {
    align();
    // Checks that the cursor lies within size, so that the length given to memchr can't wrap
    // around.
    need(0);
    const uint8_t* start = data + position;
    const void* nul = std::memchr(start, 0, size - static_cast<uint32_t>(position));
    if (nul == nullptr)
        overrun(static_cast<uint64_t>(size) + 1);
    const auto len = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - start);
    // Steps over the terminating zero, which isn't part of the returned string.
    position += static_cast<int32_t>(len + 1);
    return std::string(reinterpret_cast<const char*>(start), len);
}

// The stream stores both x bounds before the y bounds, all with one shared width. The cursor stays
// after the last bit.
swf::Rect BitStream::read_rect() {
    align();
    const uint32_t n = read_bits(5);
    swf::Rect r;
    r.xmin = static_cast<float>(read_signed_bits(n) * kTwip);
    r.xmax = static_cast<float>(read_signed_bits(n) * kTwip);
    r.ymin = static_cast<float>(read_signed_bits(n) * kTwip);
    r.ymax = static_cast<float>(read_signed_bits(n) * kTwip);
    return r;
}

// Each of the first two pairs is present only if its bit is set; otherwise it keeps the Matrix3x2
// defaults. The translation always follows. The end isn't aligned, so a caller that goes on with
// bit fields must align first.
swf::Matrix3x2 BitStream::read_matrix() {
    align();
    swf::Matrix3x2 m;
    if (read_bit()) {
        const uint32_t n = read_bits(5);
        m.a = static_cast<float>(read_signed_bits(n) * kFixed16);
        m.d = static_cast<float>(read_signed_bits(n) * kFixed16);
    }
    if (read_bit()) {
        const uint32_t n = read_bits(5);
        m.b = static_cast<float>(read_signed_bits(n) * kFixed16);
        m.c = static_cast<float>(read_signed_bits(n) * kFixed16);
    }
    const uint32_t n = read_bits(5);
    m.tx = static_cast<float>(read_signed_bits(n) * kTwip);
    m.ty = static_cast<float>(read_signed_bits(n) * kTwip);
    return m;
}

swf::ColorTransform BitStream::read_cxform_alpha() {
    align();
    const bool has_add = read_bit();
    const bool has_mult = read_bit();
    const uint32_t n = read_bits(4);
    swf::ColorTransform c;
    // The add flag comes first in the stream, but the multipliers are stored before the add terms.
    if (has_mult)
        for (float& v : c.mult)
            v = static_cast<float>(read_signed_bits(n)) * kColorUnit;
    if (has_add)
        for (float& v : c.add)
            v = static_cast<float>(read_signed_bits(n)) * kColorUnit;
    return c;
}

} // namespace brennic
