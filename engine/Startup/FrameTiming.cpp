// Frame-time snapping, smoothing and the vsync detector with its hysteresis.
#include "engine/Startup/FrameTiming.h"

#include <cmath>
#include <cstdlib>

namespace brennic {

// Turns swap times into the loop's frame time. on_swap stores each swap and votes on whether
// recent frames fit whole refresh periods; next_frame_time then either snaps the last interval to
// such periods or smooths it. Each on_swap should be followed by one next_frame_time, since a
// second call without a new swap measures an interval of 0.
void FrameTiming::reset(double display_refresh_rate, int64_t counter_frequency) {
    *this = FrameTiming{};
    refresh_rate = display_refresh_rate > 0.0 ? display_refresh_rate : 0.0;
    frequency = counter_frequency;
    snap_to_vsync = nominal() > 0;
}

int64_t FrameTiming::nominal() const {
    if (refresh_rate <= 0.0)
        return 0;
    // Truncated to whole ticks: 10,000,000 ticks at 60 Hz give 166666.
    return static_cast<int64_t>(static_cast<double>(frequency) / refresh_rate);
}

int64_t FrameTiming::next_frame_time() {
    const int64_t period = nominal();
    // Without a known refresh the first frame counts as one 60 Hz frame.
    const int64_t first = period > 0 ? period : frequency / 60;
    const int64_t raw = prev_swap == 0 ? first : last_swap - prev_swap;
    prev_swap = last_swap;
    int64_t dt = 0;
    if (snap_to_vsync && period > 0) {
        double n = std::round(static_cast<double>(snap_residual + raw) / static_cast<double>(period));
        // A frame shorter than half a period still counts as one refresh, so the snapped time is
        // not zero.
        if (n == 0.0)
            n = 1.0;
        dt = static_cast<int64_t>(n) * period;
        // Half the old remainder carries over with the new error. With a period of 166666 and two
        // raw frames of 170000, it goes from 0 to 3334, then to 1667 + 3334 = 5001.
        snap_residual = snap_residual / 2 - dt + raw;
        smooth_carry = 0;
        // Kept up to date while snapping, so smoothing starts from a recent value when snapping
        // ends.
        smoothed = static_cast<int64_t>(static_cast<double>(static_cast<int64_t>(0.75 * static_cast<double>(smoothed))) +
                                        0.25 * static_cast<double>(dt));
    } else {
        smoothed = static_cast<int64_t>(static_cast<double>(static_cast<int64_t>(0.75 * static_cast<double>(smoothed))) +
                                        0.25 * static_cast<double>(raw - smooth_carry));
        dt = smoothed > 0 ? smoothed : 0;
        // The carry is time handed out beyond time measured; taking it off the next raw time pulls
        // the total back.
        smooth_carry += dt - raw;
    }
    return dt;
}

void FrameTiming::on_swap(int64_t now) {
    const int64_t frame = now - last_swap;
    last_swap = now;
    const int64_t period = nominal();
    if (period <= 0)
        return;  // nothing to detect against: snapping stays off
    const double n = std::round(static_cast<double>(detect_residual + frame) / static_cast<double>(period));
    const int64_t snapped = static_cast<int64_t>(n) * period;
    detect_residual = detect_residual / 2 - snapped + frame;
    const int slot = static_cast<int>(frame_count % kRing);
    ++frame_count;
    // Swapping the slot's old value for the new one keeps the sums over the last 128 frames
    // without adding up the ring again.
    snapped_sum += snapped - snapped_times[slot];
    raw_sum += frame - raw_times[slot];
    snapped_times[slot] = snapped;
    raw_times[slot] = frame;
    // At 10,000,000 ticks per second the sums may differ by under 1,000,000 ticks while the ring
    // fills, and by under 50,000 from the 128th frame on.
    const double tolerance = frame_count >= kRing ? 0.005 : 0.1;
    const bool close = static_cast<double>(frequency) * tolerance > static_cast<double>(std::llabs(raw_sum - snapped_sum));
    if (snap_to_vsync) {
        vote += close ? -1 : 1;
        if (vote < 0)
            vote = 0;
        // From zero, four misses in a row end snapping, but sixteen fits in a row are needed to
        // regain it, so borderline timing does not flip the mode back and forth.
        if (vote >= 4) {
            snap_to_vsync = false;
            vote = 0;
        }
    } else {
        vote += close ? 1 : -1;
        if (vote < 0)
            vote = 0;
        if (vote >= 16) {
            snap_to_vsync = true;
            vote = 0;
        }
    }
}

}  // namespace brennic
