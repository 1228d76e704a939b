// The wheel of fate's rules: twenty segments laid out from the four counts an event asks for (the
// fixed layouts by number of wins, or the counts repaired to twenty and interleaved evenly), the
// random pick with luck's rerolls toward better or worse segments, and where a spin stops.
#pragma once

#include <array>
#include <cstdint>

#include "game/rules/events/Uses.h"
#include "util/core/Random.h"

namespace brennic::events {

inline constexpr int32_t kWheelSegments = 20;
using WheelSegments = std::array<int32_t, kWheelSegments>;

// -1 for fails, critical wins or critical fails: not given.
WheelSegments wheel_segments(int32_t wins, int32_t fails, int32_t critical_wins, int32_t critical_fails);
// The segment a random spin lands on: one draw, then floor(|luck|) rerolls and one more with the
// chance of its fraction, each kept when strictly better (luck >= 0) or worse (luck < 0).
int32_t wheel_spin_index(const WheelSegments& segments, double luck, Random& r);
// The angle in degrees a spin to the segment stops at: six turns less 5.4 degrees, 18 per segment
// and a scatter below 10.8 from one draw.
double wheel_target_angle(int32_t index, Random& r);
// The wheel's angle `t` seconds after a spin from `start` began toward `target`, resting at 0:
// a pause, a wind back, a swing forward, the long turn easing out, and the last second still.
double wheel_angle_at(double t, double start, double target);
// The whole spin, the result called back at its end.
inline constexpr double kWheelSpinSeconds = 8.8;

}  // namespace brennic::events
