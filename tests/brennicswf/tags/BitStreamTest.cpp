// Bit-level readers: MSB-first fields, variable-length integers, records, and the bound.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "brennicswf/util/BitStream.h"
#include "tests/brennicswf/tags/SwfWriter.h"

using brennic::BitStream;

namespace {

// Checks BitStream's bit, integer, string and record readers, then the arithmetic on the matrices,
// rectangles and colour transforms it returns. Input is either a short byte array or a stream
// packed by swftest::Bits, and table-driven tests open a fresh stream for each row. Several record
// tests put a marker byte after the record: reading it back shows that the reader consumed the
// whole record and moved on to the next full byte. Later tests build their values directly and
// compare them with numbers worked out by hand.
struct BitsCase {
    std::vector<uint8_t> bytes;
    uint32_t skip;
    uint32_t n;
    uint32_t value;
};

// The fourth row skips one bit, so its 32-bit field touches five bytes (7 + 8 + 8 + 8 + 1 bits).
// The zero-width row starts on a set bit and must still give 0.
const BitsCase kBits[] = {
    {{0xA5}, 0, 4, 0xA},
    {{0xA5}, 4, 4, 0x5},
    {{0x12, 0x34, 0x56, 0x78}, 0, 32, 0x12345678},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0x80}, 1, 32, 0xFFFFFFFF},
    {{0x80, 0x00, 0x00, 0x01}, 0, 0, 0},
    {{0x0F, 0xF0}, 4, 8, 0xFF},
};

TEST(BitStream, ReadsBitFieldsMostSignificantFirst) {
    for (const auto& c : kBits) {
        BitStream s(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        // The skip goes through read_bits itself, so the field under test starts wherever that
        // call left the cursor. A skip of 0 must leave it at the first bit.
        s.read_bits(c.skip);
        EXPECT_EQ(s.read_bits(c.n), c.value) << "n=" << c.n << " skip=" << c.skip;
    }
}

TEST(BitStream, SignExtendsSignedFields) {
    // The nibbles are F, 0, 7, 0. A zero-width signed read must consume nothing, or the next read
    // would not see F, which is -1 in four bits.
    const uint8_t bytes[] = {0xF0, 0x70};
    BitStream s(bytes, 2);
    EXPECT_EQ(s.read_signed_bits(0), 0);
    EXPECT_EQ(s.read_signed_bits(4), -1);
    EXPECT_EQ(s.read_signed_bits(4), 0);
    EXPECT_EQ(s.read_signed_bits(4), 7);
}

struct VarCase {
    std::vector<uint8_t> bytes;
    uint32_t value;
};
// Each byte adds seven bits, lowest group first, and its top bit says that another follows: 0x80
// 0x01 is 0 + (1 << 7) = 128. A fifth byte supplies bits 28 and up, so 0x03 there gives
// 0x3FFFFFFF.
const VarCase kVar[] = {
    {{0x00}, 0},
    {{0x7F}, 127},
    {{0x80, 0x01}, 128},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFF},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0x03}, 0x3FFFFFFF},
};

TEST(BitStream, DecodesVariableLengthIntegers) {
    for (const auto& c : kVar) {
        BitStream s(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        EXPECT_EQ(s.read_encoded_u32(), c.value);
        EXPECT_EQ(s.position, static_cast<int32_t>(c.bytes.size()));
    }
}

TEST(BitStream, RectWithZeroBitsIsOneByte) {
    // The five-bit width is 0, so the four sides take no bits and the three bits left in the byte
    // are dropped.
    const uint8_t bytes[] = {0x00, 0x42};
    BitStream s(bytes, 2);
    const auto r = s.read_rect();
    EXPECT_EQ(r.xmin, 0.0f);
    EXPECT_EQ(r.ymax, 0.0f);
    EXPECT_EQ(s.read_u8(), 0x42);
}

TEST(BitStream, RectOf31BitsSpansSeventeenBytes) {
    swftest::Bits w;
    // 31 is the largest width that the five-bit field can hold. The sides follow as xmin, xmax,
    // ymin, ymax in twentieths of a pixel, so -20 reads as -1.0. The two large values are the
    // extremes of a signed 31-bit field, and ymax stays below ymin because the reader does not
    // reorder sides.
    w.bits(31, 5);
    w.sbits(-20, 31);
    w.sbits(0x3FFFFFFF, 31);
    w.sbits(40, 31);
    w.sbits(-0x40000000, 31);
    w.align();
    w.u8(0x99);
    BitStream s(w.bytes.data(), static_cast<uint32_t>(w.bytes.size()));
    const auto r = s.read_rect();
    EXPECT_FLOAT_EQ(r.xmin, -1.0f);
    EXPECT_FLOAT_EQ(r.xmax, static_cast<float>(0x3FFFFFFF * 0.05));
    EXPECT_FLOAT_EQ(r.ymin, 2.0f);
    EXPECT_FLOAT_EQ(r.ymax, static_cast<float>(-0x40000000 * 0.05));
    EXPECT_EQ(s.read_u8(), 0x99); // 5 + 4 x 31 = 129 bits = 17 bytes
    EXPECT_EQ(s.position, 18);
}

TEST(BitStream, MatrixWithoutTermsIsOneByte) {
    // Two clear flags and a five-bit translation width of 0 make seven bits, padded to one byte. A
    // missing scale means 1, not 0.
    const uint8_t bytes[] = {0x00, 0x07};
    BitStream s(bytes, 2);
    const auto m = s.read_matrix();
    EXPECT_EQ(m, brennic::swf::Matrix3x2::identity());
    EXPECT_EQ(s.read_u8(), 0x07);
}

TEST(BitStream, MatrixScaleRotateAndTranslation) {
    swftest::Bits w;
    // Translation is in twips (40 / 20 = 2), while scale and rotation are 16.16 fixed point:
    // 0x8000 / 65536 = 0.5. The first rotation term goes to b, the second to c.
    w.matrix(40, -20, true, 0x20000, 0x8000, true, 0x10000, -0x10000);
    BitStream s(w.bytes.data(), static_cast<uint32_t>(w.bytes.size()));
    const auto m = s.read_matrix();
    EXPECT_FLOAT_EQ(m.a, 2.0f);
    EXPECT_FLOAT_EQ(m.d, 0.5f);
    EXPECT_FLOAT_EQ(m.b, 1.0f);
    EXPECT_FLOAT_EQ(m.c, -1.0f);
    EXPECT_FLOAT_EQ(m.tx, 2.0f);
    EXPECT_FLOAT_EQ(m.ty, -1.0f);
}

TEST(BitStream, ColorMultiplierOf255IsOne) {
    swftest::Bits w;
    // Multipliers are divided by 255, not 256, so 255 is exactly neutral and 256 gives 1.0039. The
    // offsets use the same divisor.
    const int32_t mult[4] = {255, 256, 0, 128};
    const int32_t add[4] = {255, -255, 0, 0};
    w.cxform_alpha(true, mult, true, add);
    BitStream s(w.bytes.data(), static_cast<uint32_t>(w.bytes.size()));
    const auto c = s.read_cxform_alpha();
    EXPECT_NEAR(c.mult[0], 1.0f, 1e-6f);
    EXPECT_NEAR(c.mult[1], 1.0039f, 1e-4f);
    EXPECT_NEAR(c.add[0], 1.0f, 1e-6f);
    EXPECT_NEAR(c.add[1], -1.0f, 1e-6f);
}

TEST(BitStream, ReadsPastTheBoundThrow) {
    // The array is longer than the bound of 3 given to the streams, so the throw must come from
    // the bound and not from the end of the memory.
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 'a', 'b'};
    {
        BitStream s(bytes, 3);
        s.read_u16();
        EXPECT_THROW(s.read_u16(), brennic::swf::ReadError);
    }
    {
        BitStream s(bytes, 3);
        s.read_bits(20);
        EXPECT_THROW(s.read_bits(5), brennic::swf::ReadError); // needs a fourth byte
    }
    {
        BitStream s(bytes + 3, 2); // no terminating NUL inside the bound
        EXPECT_THROW(s.read_string(), brennic::swf::ReadError);
    }
    {
        BitStream s(bytes, 3);
        // The skip itself must throw, without waiting for a later read.
        EXPECT_THROW(s.skip(4), brennic::swf::ReadError);
    }
}

TEST(BitStream, CopyDoesNotOwnAndOwnerFrees) {
    const uint8_t bytes[] = {1, 2, 3};
    BitStream owner;
    owner.assign_copy(bytes, 3);
    // Only one of the two may free the buffer. The copy borrows, so the owner has to outlive it.
    BitStream copy = owner;
    EXPECT_TRUE(owner.owns_data);
    EXPECT_FALSE(copy.owns_data);
    EXPECT_EQ(copy.read_u8(), 1);
}

TEST(Matrix3x2, HalfwayToQuarterTurnIsEighthTurnOfScaleOne) {
    brennic::swf::Matrix3x2 rot;
    rot.a = 0;
    rot.d = 0;
    rot.b = 1;
    rot.c = -1;
    // Averaging the terms would give 0.5 and shrink the shape; the expected 0.7071 keeps each axis
    // at length 1. Halfway to a half turn, 1 and -1 average to 0, which leaves no direction to
    // rescale, and the result must be plain zeros, not NaN.
    const auto m = brennic::swf::Matrix3x2::lerp({}, rot, 0.5f);
    EXPECT_NEAR(m.a, 0.70710678f, 1e-5f);
    EXPECT_NEAR(m.b, 0.70710678f, 1e-5f);
    EXPECT_NEAR(m.d, 0.70710678f, 1e-5f);
    EXPECT_NEAR(m.c, -0.70710678f, 1e-5f);
    brennic::swf::Matrix3x2 half;
    half.a = -1;
    half.d = -1;
    const auto z = brennic::swf::Matrix3x2::lerp({}, half, 0.5f);
    EXPECT_EQ(z.a, 0.0f);
    EXPECT_EQ(z.d, 0.0f);
}

TEST(Matrix3x2, IdentityIsNeutralForConcatenation) {
    // Braced values go in as a, d, b, c, tx, ty: both scales come before the two rotation terms.
    brennic::swf::Matrix3x2 m{2, 3, 0.5f, -0.25f, 10, 20};
    EXPECT_EQ(m.concat({}), m);
    EXPECT_EQ(brennic::swf::Matrix3x2{}.concat(m), m);
    brennic::swf::ColorTransform c;
    c.mult[0] = 0.5f;
    c.add[2] = 0.25f;
    EXPECT_EQ(c.concat({}), c);
    // Translation of the child is mapped through the parent's linear part.
    brennic::swf::Matrix3x2 parent{2, 2, 0, 0, 1, 1};
    brennic::swf::Matrix3x2 child{1, 1, 0, 0, 3, 4};
    // The receiver is the outer matrix here: 2 * 3 + 1 = 7 and 2 * 4 + 1 = 9. The other order
    // would give 4 and 5.
    const auto r = parent.concat(child);
    EXPECT_FLOAT_EQ(r.tx, 7.0f);
    EXPECT_FLOAT_EQ(r.ty, 9.0f);
}

// Hand-worked values: a child that halves red and adds 0.25 blue, under a parent that scales
// every channel by 0.5 and adds 0.1 alpha. A pixel drawn through both must come out the same as
// through the concatenation, and the order matters (the child's offset is scaled, not the parent's).
TEST(ColorTransform, ConcatenationAppliesTheChildThenTheParent) {
    brennic::swf::ColorTransform child;
    child.mult[0] = 0.5f;
    child.add[2] = 0.25f;
    brennic::swf::ColorTransform parent;
    for (float& m : parent.mult)
        m = 0.5f;
    parent.add[3] = 0.1f;
    // The receiver is applied first, the reverse of Matrix3x2::concat, where the parent is the
    // receiver. Blue's offset becomes 0.25 * 0.5 = 0.125.
    const auto both = child.concat(parent);
    const float mult[4] = {0.25f, 0.5f, 0.5f, 0.5f};
    const float add[4] = {0.0f, 0.0f, 0.125f, 0.1f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(both.mult[i], mult[i]) << i;
        EXPECT_FLOAT_EQ(both.add[i], add[i]) << i;
    }
    const float pixel[4] = {0.8f, 0.6f, 0.4f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        const float through_child = pixel[i] * child.mult[i] + child.add[i];
        const float through_both = through_child * parent.mult[i] + parent.add[i];
        EXPECT_FLOAT_EQ(pixel[i] * both.mult[i] + both.add[i], through_both) << i;
    }
    // Swapped, the blue offset would stay 0.25, because nothing scales it afterwards.
    EXPECT_NE(parent.concat(child), both);
    EXPECT_EQ(brennic::swf::ColorTransform{}.concat(child), child);
}

TEST(ColorTransform, InterpolationLerpsEveryTermAndKeepsTheEnds) {
    brennic::swf::ColorTransform from;
    brennic::swf::ColorTransform to;
    for (int i = 0; i < 4; ++i) {
        to.mult[i] = 0.2f * static_cast<float>(i);
        to.add[i] = -0.5f + 0.25f * static_cast<float>(i);
    }
    // Both ends are compared exactly, so an interpolation that only comes close at 0 or 1 fails.
    EXPECT_EQ(brennic::swf::ColorTransform::lerp(from, to, 0.0f), from);
    EXPECT_EQ(brennic::swf::ColorTransform::lerp(from, to, 1.0f), to);
    const auto quarter = brennic::swf::ColorTransform::lerp(from, to, 0.25f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quarter.mult[i], 0.75f + 0.25f * 0.2f * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(quarter.add[i], 0.25f * (-0.5f + 0.25f * static_cast<float>(i))) << i;
    }
}

TEST(Matrix3x2, RectangleBoundsUnderRotation) {
    brennic::swf::Rect r{0, 2, 0, 1};
    // This maps x to 5 - y and y to x. The smallest x comes from the largest y, so the box has to
    // be rebuilt from its corners.
    brennic::swf::Matrix3x2 rot{0, 0, 1, -1, 5, 0};
    brennic::swf::rect_transform_2d(r, rot);
    EXPECT_FLOAT_EQ(r.xmin, 4.0f);
    EXPECT_FLOAT_EQ(r.xmax, 5.0f);
    EXPECT_FLOAT_EQ(r.ymin, 0.0f);
    EXPECT_FLOAT_EQ(r.ymax, 2.0f);
}

// The 4x4 form reads the 2-D part from the column-major elements 0, 1, 4, 5, 12 and 13, so a
// matrix with z and w parts gives the same box as the 2-D matrix it holds.
TEST(Matrix3x2, RectangleBoundsUnderA4x4MatrixAndCentre) {
    brennic::swf::Rect r{-1, 3, 2, 4};
    brennic::Matrix4 m;
    // The nines fill the elements that must not be read; using one of them would move the box.
    const float v[16] = {0.5f, 2, 9, 9, -1, 0.25f, 9, 9, 9, 9, 9, 9, 10, -20, 9, 9};
    for (int i = 0; i < 16; ++i)
        m.m[i] = v[i];
    brennic::swf::Rect expected = r;
    brennic::swf::rect_transform_2d(expected, brennic::swf::Matrix3x2{0.5f, 0.25f, 2, -1, 10, -20});
    brennic::swf::rect_transform_4x4(r, m);
    EXPECT_FLOAT_EQ(r.xmin, expected.xmin);
    EXPECT_FLOAT_EQ(r.xmax, expected.xmax);
    EXPECT_FLOAT_EQ(r.ymin, expected.ymin);
    EXPECT_FLOAT_EQ(r.ymax, expected.ymax);
    // Corners (-1,2) (3,2) (-1,4) (3,4) map to x = 0.5x - y + 10: 7.5, 9.5, 5.5, 7.5.
    EXPECT_FLOAT_EQ(r.xmin, 5.5f);
    EXPECT_FLOAT_EQ(r.xmax, 9.5f);
    // Rect lists xmin, xmax, ymin, ymax, so the centre is (1 + 4) / 2 and (-3 + 2) / 2.
    const brennic::Vec2D c = brennic::swf::rect_center(brennic::swf::Rect{1, 4, -3, 2});
    EXPECT_DOUBLE_EQ(c.x, 2.5);
    EXPECT_DOUBLE_EQ(c.y, -0.5);
}

} // namespace
