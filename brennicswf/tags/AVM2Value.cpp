// Conversions and promoting arithmetic of the frame-script value.
#include "brennicswf/tags/AVM2Value.h"

#include <cmath>
#include <limits>

#include "brennicswf/util/ScriptIntMath.h"

namespace brennic {

using namespace script_math;

namespace {

// The whole range of a signed 64-bit integer, as doubles that convert exactly.
constexpr double kInt64Low = -9223372036854775808.0;
// This is 2^63, one more than the largest int64_t, so the range test in to_uint accepts the low
// bound itself but must exclude this one.
constexpr double kInt64High = 9223372036854775808.0;

enum class Op { Add, Subtract, Multiply, Divide, Modulo };

// Only the left value is raised; callers read the right one through to_int, to_uint or to_number
// in the left's kind. A left kind without a rank (-1) takes any ranked right kind, so null with an
// int works as INT_MIN and with a number as NaN. Equal ranks leave the left as it is.
AVM2Value promote(const AVM2Value& left, const AVM2Value& right) {
    return right.rank() > left.rank() ? left.converted_to(right.kind) : left;
}

// The result has the kind of the promoted left value: int 7 plus number 0.5 turns the left into
// 7.0 and gives number 7.5, and so does 0.5 plus 7.
AVM2Value arithmetic(Op op, AVM2Value left, const AVM2Value& right) {
    left = promote(left, right);
    switch (left.kind) {
    // Reached only when the right value is a bool or has no rank, the latter counting as 0. Sums
    // and products collapse back to a bool, so true + true is true and false - true is true.
    case AVM2Value::Bool: {
        const uint32_t l = left.truth_byte(), r = right.truth_byte();
        switch (op) {
        case Op::Add: return AVM2Value::from_bool(l + r != 0);
        case Op::Subtract: return AVM2Value::from_bool(l != r);
        case Op::Multiply: return AVM2Value::from_bool(l * r != 0);
        case Op::Divide: return AVM2Value::from_bool(safe_udiv(l, r) != 0);
        case Op::Modulo: return AVM2Value::from_bool(safe_umod(l, r) != 0);
        }
        break;
    }
    case AVM2Value::Int: {
        // A uint on the right is reinterpreted, not clamped: 4294967295 becomes -1, so int 5 plus
        // it gives 4.
        const int32_t l = left.i, r = right.to_int();
        switch (op) {
        case Op::Add: return AVM2Value::from_int(wrap_add(l, r));
        case Op::Subtract: return AVM2Value::from_int(wrap_sub(l, r));
        case Op::Multiply: return AVM2Value::from_int(wrap_mul(l, r));
        case Op::Divide: return AVM2Value::from_int(safe_div(l, r));
        case Op::Modulo: return AVM2Value::from_int(safe_mod(l, r));
        }
        break;
    }
    case AVM2Value::Uint: {
        // Plain unsigned operators wrap modulo 2^32, which the language defines: 3 - 5 gives
        // 4294967294.
        const uint32_t l = left.u, r = right.to_uint();
        switch (op) {
        case Op::Add: return AVM2Value::from_uint(l + r);
        case Op::Subtract: return AVM2Value::from_uint(l - r);
        case Op::Multiply: return AVM2Value::from_uint(l * r);
        case Op::Divide: return AVM2Value::from_uint(safe_udiv(l, r));
        case Op::Modulo: return AVM2Value::from_uint(safe_umod(l, r));
        }
        break;
    }
    case AVM2Value::Number: {
        // Modulo bypasses l and r and works on the truncated integers: 7.9 modulo 3.2 is 7 % 3,
        // delivered as 1.0.
        const double l = left.d, r = right.to_number();
        switch (op) {
        case Op::Add: return AVM2Value::from_number(l + r);
        case Op::Subtract: return AVM2Value::from_number(l - r);
        case Op::Multiply: return AVM2Value::from_number(l * r);
        case Op::Divide: return AVM2Value::from_number(l / r);
        // The remainder of the integer parts, delivered as a number.
        case Op::Modulo: return AVM2Value::from_number(safe_mod(left.to_int(), right.to_int()));
        }
        break;
    }
    // After promotion an unranked left means that the right is unranked too, as with two strings;
    // the result is undefined.
    default:
        break;
    }
    return AVM2Value::undefined();
}

enum class Cmp { Greater, Less, Equals };

// Follows the same promotion as arithmetic, so int -1 equals uint 4294967295. When neither side
// has a rank the answer is false for Equals as well: two nulls do not compare equal here.
bool compare(Cmp cmp, AVM2Value left, const AVM2Value& right) {
    left = promote(left, right);
    switch (left.kind) {
    case AVM2Value::Bool: {
        const uint8_t l = left.truth_byte(), r = right.truth_byte();
        return cmp == Cmp::Greater ? l > r : cmp == Cmp::Less ? l < r : l == r;
    }
    case AVM2Value::Int: {
        const int32_t l = left.i, r = right.to_int();
        return cmp == Cmp::Greater ? l > r : cmp == Cmp::Less ? l < r : l == r;
    }
    case AVM2Value::Uint: {
        const uint32_t l = left.u, r = right.to_uint();
        return cmp == Cmp::Greater ? l > r : cmp == Cmp::Less ? l < r : l == r;
    }
    case AVM2Value::Number: {
        const double l = left.d, r = right.to_number();
        return cmp == Cmp::Greater ? l > r : cmp == Cmp::Less ? l < r : l == r;
    }
    default:
        return false;
    }
}

} // namespace

// Truth is decided by the low byte of the integer value: int 256 gives 0 and 257 gives 1, while
// number 0.5 truncates to 0.
uint8_t AVM2Value::truth_byte() const {
    switch (kind) {
    case Bool: return b;
    case Int: return static_cast<uint8_t>(i & 0xFF);
    case Uint: return static_cast<uint8_t>(u & 0xFF);
    case Number: return static_cast<uint8_t>(static_cast<uint32_t>(truncate_to_int(d)) & 0xFF);
    default: return 0;
    }
}

int32_t AVM2Value::to_int() const {
    switch (kind) {
    case Bool: return b;
    case Int: return i;
    case Uint: return static_cast<int32_t>(u);
    case Number: return truncate_to_int(d);
    default: return std::numeric_limits<int32_t>::min();
    }
}

uint32_t AVM2Value::to_uint() const {
    switch (kind) {
    case Bool: return b;
    case Int: return static_cast<uint32_t>(i);
    case Uint: return u;
    case Number:
        // Written as a negated range test so that NaN, which fails both comparisons, also returns
        // 0. Casting a double outside this range to int64_t would be undefined behaviour.
        if (!(d >= kInt64Low && d < kInt64High))
            return 0;
        // Going through int64_t makes negatives wrap modulo 2^32, so -1.0 becomes 4294967295; a
        // direct cast from a negative double to uint32_t is undefined.
        return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(d)));
    default: return 0;
    }
}

double AVM2Value::to_number() const {
    switch (kind) {
    case Bool: return b;
    case Int: return i;
    case Uint: return u;
    case Number: return d;
    default: return std::nan("");
    }
}

// Promotion must use this order, not the Kind values, where Uint is numbered above Int.
int32_t AVM2Value::rank() const {
    switch (kind) {
    case Bool: return 0;
    case Uint: return 1;
    case Int: return 2;
    case Number: return 3;
    default: return -1;
    }
}

AVM2Value AVM2Value::converted_to(uint8_t target_kind) const {
    switch (target_kind) {
    case Bool: return from_bool(truthy());
    case Int: return from_int(to_int());
    case Uint: return from_uint(to_uint());
    case Number: return from_number(to_number());
    default: return *this;
    }
}

AVM2Value AVM2Value::add(AVM2Value left, const AVM2Value& right) { return arithmetic(Op::Add, left, right); }
AVM2Value AVM2Value::subtract(AVM2Value left, const AVM2Value& right) {
    return arithmetic(Op::Subtract, left, right);
}
AVM2Value AVM2Value::multiply(AVM2Value left, const AVM2Value& right) {
    return arithmetic(Op::Multiply, left, right);
}
AVM2Value AVM2Value::divide(AVM2Value left, const AVM2Value& right) { return arithmetic(Op::Divide, left, right); }
AVM2Value AVM2Value::modulo(AVM2Value left, const AVM2Value& right) { return arithmetic(Op::Modulo, left, right); }
// Neither ordering test is the negation of the other: with a NaN operand both greater and less are
// false.
bool AVM2Value::greater(AVM2Value left, const AVM2Value& right) { return compare(Cmp::Greater, left, right); }
bool AVM2Value::less(AVM2Value left, const AVM2Value& right) { return compare(Cmp::Less, left, right); }
bool AVM2Value::equals(AVM2Value left, const AVM2Value& right) { return compare(Cmp::Equals, left, right); }

} // namespace brennic
