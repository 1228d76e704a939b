// Integer arithmetic of the script values: wrapping in 32 bits as the scripts expect, and
// total (a zero divisor and INT_MIN / -1 give defined results instead of trapping).
#pragma once

#include <cstdint>
#include <limits>

namespace brennic::script_math {

// Out-of-range and NaN truncations give the integer indefinite value, as script ints do.
inline int32_t truncate_to_int(double d) {
    if (!(d > -2147483649.0 && d < 2147483648.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

inline int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrap_sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrap_mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// A zero divisor gives 0, and INT_MIN / -1 wraps to INT_MIN.
inline int32_t safe_div(int32_t a, int32_t b) {
    if (b == 0)
        return 0;
    if (b == -1)
        return wrap_sub(0, a);
    return a / b;
}
// A zero divisor gives 0; INT_MIN % -1 is 0.
inline int32_t safe_mod(int32_t a, int32_t b) {
    if (b == 0 || b == -1)
        return 0;
    return a % b;
}
inline uint32_t safe_udiv(uint32_t a, uint32_t b) { return b == 0 ? 0 : a / b; }
inline uint32_t safe_umod(uint32_t a, uint32_t b) { return b == 0 ? 0 : a % b; }

} // namespace brennic::script_math
