// Whole-number arithmetic held to the int range. The game's counts and bonuses come from data a
// mod may set to the int's ends; a sum, difference or product past them stops at the end it
// passed, where plain int arithmetic would wrap a bonus into a malus (or be undefined).
#pragma once

#include <algorithm>
#include <cstdint>

namespace brennic {

constexpr int32_t held(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The negation of an int: only the int's bottom has none, and gets the top.
constexpr int32_t held_negation(int64_t v) { return held(-v); }

// A product of two ints fits 64 bits, so it is worked out there and held.
constexpr int32_t held_product(int64_t a, int64_t b) { return held(a * b); }

// A double truncated toward zero as a cast does, held to the range (a NaN reads as 0).
constexpr int32_t held_from_double(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

inline void hold_add(int32_t& number, int64_t amount) { number = held(int64_t{number} + amount); }
// A number kept as a double has the range to spare: the amount is added as it is.
inline void hold_add(double& number, int64_t amount) { number += static_cast<double>(amount); }

// How many times an effect repeated by a count from data runs: a mod's count of billions would
// take the battle's time and memory, one missile or spawn at a time.
inline constexpr int32_t kMaxRepetitions = 1000;
constexpr int32_t repetitions(int64_t count) { return static_cast<int32_t>(std::clamp<int64_t>(count, 0, kMaxRepetitions)); }

}  // namespace brennic
