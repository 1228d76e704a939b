// The frame-script value: its conversions (truth byte, int, uint, number), the promotion of the
// left operand, and the arithmetic and comparisons in each kind, with the cases that must not
// trap (zero divisors, INT_MIN / -1, NaN and out-of-range numbers).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "brennicswf/tags/AVM2Value.h"

using brennic::AVM2Value;

namespace {

// Checks AVM2Value with tables of named cases, one table and one loop for each of conversions,
// arithmetic and comparisons. Small builders make the operands, and apply turns an Op into the
// matching static call, so a new case is normally just a new row. Arithmetic results are read back
// through to_number, which means those cases lean on the conversions being right. The tests share
// no mutable state and can run in any order.
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

AVM2Value num(double d) { return AVM2Value::from_number(d); }
AVM2Value i32(int32_t i) { return AVM2Value::from_int(i); }
AVM2Value u32(uint32_t u) { return AVM2Value::from_uint(u); }
// Writes the payload byte directly after from_bool has set the kind, so a Bool can hold a byte
// such as 5, which a C++ bool argument could not carry.
AVM2Value boolean(uint8_t byte) {
    AVM2Value v = AVM2Value::from_bool(false);
    v.b = byte;
    return v;
}

struct ConvCase {
    const char* what;
    AVM2Value v;
    // The exact byte, not merely zero or nonzero. It matches the low byte of the integer value:
    // 256 is 0x100 and gives 0, 257 gives 1, and -1.9 truncates to -1 and gives 0xFF.
    uint8_t truth;
    int32_t as_int;
    uint32_t as_uint;
    double as_number; // NaN: expect NaN
};

TEST(AVM2Value, Conversions) {
    const double nan = std::nan("");
    // to_int answers INT_MIN for whatever has no int32 value, such as NaN, 3e9 or null. to_uint
    // has a wider reach: 3e9 converts intact and -1.9 becomes -1, then 0xFFFFFFFF, while 1e19 lies
    // beyond int64 and gives 0.
    const ConvCase cases[] = {
        {"int 256 is false", i32(256), 0, 256, 256, 256},
        {"int 257 is true", i32(257), 1, 257, 257, 257},
        {"number 256 is false", num(256.0), 0, 256, 256, 256},
        {"number 0.5 is false", num(0.5), 0, 0, 0, 0.5},
        {"negative number truncates toward zero", num(-1.9), 0xFF, -1, 0xFFFFFFFFu, -1.9},
        {"NaN", num(nan), 0, kIntMin, 0, nan},
        {"number past int range", num(3e9), 0, kIntMin, static_cast<uint32_t>(3000000000u), 3e9},
        {"number past int64 range", num(1e19), 0, kIntMin, 0, 1e19},
        {"infinity", num(INFINITY), 0, kIntMin, 0, INFINITY},
        {"bool byte 5", boolean(5), 5, 5, 5, 5},
        {"uint high bit", u32(0x80000001u), 1, static_cast<int32_t>(0x80000001u), 0x80000001u, 2147483649.0},
        {"null", AVM2Value::null(), 0, kIntMin, 0, nan},
        {"undefined", AVM2Value::undefined(), 0, kIntMin, 0, nan},
        {"string index 3", AVM2Value::from_string(3), 0, kIntMin, 0, nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.v.truth_byte(), c.truth);
        EXPECT_EQ(c.v.to_int(), c.as_int);
        EXPECT_EQ(c.v.to_uint(), c.as_uint);
        // NaN is unequal even to itself, so EXPECT_EQ could not pass for it and the case needs its
        // own branch.
        if (std::isnan(c.as_number)) {
            EXPECT_TRUE(std::isnan(c.v.to_number()));
        } else {
            EXPECT_EQ(c.v.to_number(), c.as_number);
        }
    }
}

enum class Op { Add, Sub, Mul, Div, Mod };

struct ArithCase {
    const char* what;
    Op op;
    // Order matters: a is the left operand, the one that gets promoted to suit b.
    AVM2Value a, b;
    uint8_t kind;
    double value; // read through to_number (bool as 0 or 1)
};

// The switch has no default, so compilers that check enum coverage can warn when an Op is added
// without a case. The return after it is reached only by a value outside the listed ones.
AVM2Value apply(Op op, const AVM2Value& a, const AVM2Value& b) {
    switch (op) {
    case Op::Add: return AVM2Value::add(a, b);
    case Op::Sub: return AVM2Value::subtract(a, b);
    case Op::Mul: return AVM2Value::multiply(a, b);
    case Op::Div: return AVM2Value::divide(a, b);
    case Op::Mod: return AVM2Value::modulo(a, b);
    }
    return {};
}

TEST(AVM2Value, ArithmeticPromotesTheLeftValue) {
    using K = AVM2Value::Kind;
    // The result kind follows the promotion: uint 1 + int -2 is done as Int and gives -1, and null
    // turned into an int is INT_MIN, so adding 3 gives -2147483645. Results that do not fit wrap
    // to 32 bits: 0x10000 * 0x10000 is 2^32 and leaves 0. INT_MIN / -1 would be 2147483648, one
    // past the largest int, and stays INT_MIN.
    const ArithCase cases[] = {
        {"int 5 + number 0.5", Op::Add, i32(5), num(0.5), K::Number, 5.5},
        {"uint 1 + int -2", Op::Add, u32(1), i32(-2), K::Int, -1},
        {"null + int 3 starts from INT_MIN", Op::Add, AVM2Value::null(), i32(3), K::Int, -2147483645.0},
        {"int 7 / int 2 truncates", Op::Div, i32(7), i32(2), K::Int, 3},
        {"int 7 / number 2 divides", Op::Div, i32(7), num(2.0), K::Number, 3.5},
        {"number 7.5 % int 2 is the integer remainder", Op::Mod, num(7.5), i32(2), K::Number, 1},
        {"int -7 % 3 keeps the left sign", Op::Mod, i32(-7), i32(3), K::Int, -1},
        {"int overflow wraps", Op::Add, i32(0x7FFFFFFF), i32(1), K::Int, kIntMin},
        {"int product wraps", Op::Mul, i32(0x10000), i32(0x10000), K::Int, 0},
        {"uint difference wraps", Op::Sub, u32(1), u32(2), K::Uint, 4294967295.0},
        {"int / 0 is 0", Op::Div, i32(5), i32(0), K::Int, 0},
        {"int % 0 is 0", Op::Mod, i32(5), i32(0), K::Int, 0},
        {"INT_MIN / -1 wraps", Op::Div, i32(kIntMin), i32(-1), K::Int, kIntMin},
        {"INT_MIN % -1 is 0", Op::Mod, i32(kIntMin), i32(-1), K::Int, 0},
        {"uint / 0 is 0", Op::Div, u32(9), u32(0), K::Uint, 0},
        {"bool / false is false", Op::Div, boolean(1), boolean(0), K::Bool, 0},
        {"bool 1 + bool 0", Op::Add, boolean(1), boolean(0), K::Bool, 1},
        {"bool - bool: the bytes differ", Op::Sub, boolean(1), boolean(1), K::Bool, 0},
        {"number / 0 is infinite", Op::Div, num(1), i32(0), K::Number, INFINITY},
        {"number % 0 is 0", Op::Mod, num(5.5), num(0), K::Number, 0},
        {"string + string", Op::Add, AVM2Value::from_string(1), AVM2Value::from_string(2), K::Undefined, NAN},
        {"bool + int promotes to int", Op::Add, boolean(1), i32(2), K::Int, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AVM2Value r = apply(c.op, c.a, c.b);
        EXPECT_EQ(r.kind, c.kind);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(r.to_number()));
        } else {
            // Exact comparison is sound here because a double represents each 32-bit int and uint
            // without rounding.
            EXPECT_EQ(r.to_number(), c.value);
        }
        if (r.kind == K::Undefined) {
            EXPECT_EQ(r.bits, 0u) << "undefined has a zero payload";
        }
    }
}

struct CmpCase {
    const char* what;
    AVM2Value a, b;
    // Kept as separate expectations because they can all be false together, as with NaN or two
    // strings; less cannot be derived as "neither greater nor equal".
    bool greater, less, equals;
};

TEST(AVM2Value, Comparisons) {
    const double nan = std::nan("");
    // The left kind again decides: int 1 against uint 0xFFFFFFFF compares as ints, where the right
    // side is -1, so 1 is greater. With uint on both sides the same bits mean 4294967295.
    const CmpCase cases[] = {
        {"bool true and int 1", boolean(1), i32(1), false, false, true},
        {"ints", i32(-3), i32(2), false, true, false},
        {"uint compares unsigned", u32(0xFFFFFFFFu), u32(1), true, false, false},
        {"int against a big uint promotes to int", i32(1), u32(0xFFFFFFFFu), true, false, false},
        {"NaN", num(nan), num(1), false, false, false},
        {"NaN is not equal to itself", num(nan), num(nan), false, false, false},
        {"number and int", num(2.5), i32(2), true, false, false},
        {"strings are never equal", AVM2Value::from_string(1), AVM2Value::from_string(1), false, false, false},
        {"null against an int becomes INT_MIN", AVM2Value::null(), i32(0), false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AVM2Value::greater(c.a, c.b), c.greater);
        EXPECT_EQ(AVM2Value::less(c.a, c.b), c.less);
        EXPECT_EQ(AVM2Value::equals(c.a, c.b), c.equals);
    }
}

} // namespace
