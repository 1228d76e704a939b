// Real frame times measured at the buffer swap, snapped to whole display refreshes while the
// detector believes the swap follows vsync. All bookkeeping is in integer counter ticks, so
// long runs gather no floating-point drift.
#pragma once
#include <cstdint>

namespace brennic {

struct FrameTiming {
    static constexpr int kRing = 128;

    int64_t frequency = 0;
    double refresh_rate = 0.0;
    bool snap_to_vsync = false;
    int64_t last_swap = 0;
    int64_t prev_swap = 0;
    int64_t snap_residual = 0;
    int64_t smoothed = 0;
    int64_t smooth_carry = 0;
    int64_t detect_residual = 0;
    int64_t frame_count = 0;
    int64_t snapped_times[kRing] = {};
    int64_t raw_times[kRing] = {};
    int64_t snapped_sum = 0;
    int64_t raw_sum = 0;
    int32_t vote = 0;

    // Everything zero, then the display's refresh rate (0 when unknown) and the counter rate.
    // A display without a refresh rate has no refresh period to snap to, so snapping stays off.
    void reset(double display_refresh_rate, int64_t counter_frequency);
    // One display refresh in ticks; 0 when the refresh rate is unknown.
    int64_t nominal() const;
    // The loop's frame time for this iteration, from the two most recent swaps.
    int64_t next_frame_time();
    // Right after a swap: records it and updates the vsync detector.
    void on_swap(int64_t now);
};

}  // namespace brennic
