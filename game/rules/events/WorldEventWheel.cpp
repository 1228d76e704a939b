/*
 * Turns an event's four counts into a laid-out wheel, picks a segment on it and gives the angle
 * for each moment of the spin. The functions keep no state of their own: the segments from
 * wheel_segments go into wheel_spin_index, its index into wheel_target_angle, and that angle into
 * wheel_angle_at as the target. The pick is thus settled before the wheel moves. Both random steps
 * draw from the caller's generator, so the order of the calls decides which numbers they get.
 */
#include "game/rules/events/WorldEventWheel.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "game/rules/director/StartupTables.h"
#include "game/rules/events/EventOutcomes.h"
#include "util/core/HeldInt.h"

namespace brennic::events {

namespace {

// The start-up table's slot kinds are taken as results as they stand.
static_assert(director::wheel_slot_kinds(2)[0] == kResultCrit && director::wheel_slot_kinds(2)[1] == kResultFail &&
              director::wheel_slot_kinds(2)[6] == kResultSuccess && director::wheel_slot_kinds(2)[13] == kResultCritFail);

// Spreads x and y by a running error: a positive err emits from x, otherwise from y. When gated,
// turns of y pass without output until the first x is out. Two x and four y give y x y y x y
// ungated, and x y y x y y gated.
std::vector<int32_t> interleave_evenly(const std::vector<int32_t>& x, const std::vector<int32_t>& y, bool gated) {
    std::vector<int32_t> out;
    int64_t err = int64_t(x.size()) - int64_t(y.size());
    bool started = !gated || x.empty();
    size_t i = 0, j = 0;
    while (i < x.size() || j < y.size()) {
        if (err > 0) {
            if (i < x.size()) out.push_back(x[i++]);
            err -= 2 * int64_t(y.size());
            started = true;
        } else {
            if (started && j < y.size()) out.push_back(y[j++]);
            err += 2 * int64_t(x.size());
        }
    }
    return out;
}

double ease_out_quad(double t) { return 1.0 - (1.0 - t) * (1.0 - t); }

}  // namespace

WheelSegments wheel_segments(int32_t wins, int32_t fails, int32_t crits, int32_t critfails) {
    WheelSegments out{};
    wins = std::clamp(wins, 0, 20);
    // -1 stays apart as "not given", and anything lower folds into it.
    fails = std::clamp(fails, -1, 20);
    crits = std::clamp(crits, -1, 20);
    critfails = std::clamp(critfails, -1, 20);
    if ((fails == -1 || wins + fails == 20) && (crits == -1 || crits == 1) && (critfails == -1 || critfails == 1)) {
        // The start-up table's layout for that many wins; its slot kinds are the results' values.
        const auto kinds = director::wheel_slot_kinds(wins);
        std::copy(kinds.begin(), kinds.end(), out.begin());
        return out;
    }
    // Here wins and fails are totals that include the criticals: 10 wins and 2 crits with the rest
    // not given become 8 wins, 9 fails, 2 crits and 1 critical fail.
    if (!(wins + fails + crits + critfails == 20 && fails >= 0 && crits >= 0 && critfails >= 0)) {
        if (wins + fails != 20) fails = 20 - wins;
        if (crits < 0) crits = 1;
        if (critfails < 0) critfails = 1;
        if (crits + critfails <= 20) {
            wins -= crits;
            fails -= critfails;
            int32_t deficit = 0;
            if (wins < 0) deficit -= std::exchange(wins, 0);
            if (fails < 0) deficit -= std::exchange(fails, 0);
            // Raising a negative count to zero left the sum over twenty by the deficit, which is
            // taken back from fails first. With 1 win and 3 crits, wins fall to -2, so the deficit
            // is 2 and fails go from 18 to 16.
            while (deficit > 0) {
                if (fails >= 2) fails -= 1;
                else if (wins >= 2) wins -= 1;
                else if (critfails >= 2) {
                    critfails -= 1;
                    if (crits >= 2 && deficit > 1) {
                        crits -= 1;
                        deficit -= 1;
                    }
                } else break;
                deficit -= 1;
            }
        } else {
            critfails = 20 - crits;
            wins = fails = 0;
        }
    }
    const std::vector<int32_t> w(size_t(std::max(0, wins)), kResultSuccess), f(size_t(std::max(0, fails)), kResultFail),
        c(size_t(std::max(0, crits)), kResultCrit), cf(size_t(std::max(0, critfails)), kResultCritFail);
    const std::vector<int32_t> all = c.empty() && cf.empty() ? interleave_evenly(w, f, true)
                                                             : interleave_evenly(interleave_evenly(c, cf, true), interleave_evenly(w, f, false), true);
    // The counts come to at least twenty by now; entries past the twentieth are dropped.
    for (size_t i = 0; i < out.size(); ++i) out[i] = i < all.size() ? all[i] : kResultFail;
    return out;
}

int32_t wheel_spin_index(const WheelSegments& segments, double luck, Random& r) {
    const double magnitude = std::fabs(luck);
    // Past a few dozen rerolls the best segment is all but certain; a luck of millions (a mod's
    // stat at the int's end) stops at the cap instead of spinning for seconds.
    int32_t rerolls = repetitions(held_from_double(std::floor(magnitude)));
    // A luck of 2.3 gives two rerolls and a third with a chance of 0.3. This number is drawn
    // before the first segment, even for a whole luck.
    if (random_unit(r) < magnitude - std::floor(magnitude) && rerolls < kMaxRepetitions) rerolls += 1;
    int32_t index = int32_t(std::floor(20.0 * random_unit(r)));
    for (int32_t n = 0; n < rerolls; ++n) {
        const int32_t next = int32_t(std::floor(20.0 * random_unit(r)));
        if (luck >= 0 ? segments[size_t(next)] > segments[size_t(index)] : segments[size_t(next)] < segments[size_t(index)]) index = next;
    }
    return index;
}

// The scatter lies 5.4 degrees either side of 2160 + 18 * index, so the ranges of neighbouring
// segments never meet.
double wheel_target_angle(int32_t index, Random& r) { return 2154.6 + 18.0 * index + 10.8 * random_unit(r); }

double wheel_angle_at(double t, double start, double target) {
    // Pause 1/6 s, wind back to -20 over 0.35 s, hold 7/60 s, swing to +20 over 1/6 s, the long
    // turn over 7 s, then still for a second.
    const double steps[] = {1.0 / 6.0, 0.35, 7.0 / 60.0, 1.0 / 6.0, 7.0};
    // What is left of `t` within the current phase. Each phase starts at the angle where the one
    // before ended, so a changed end angle must be changed in both.
    double at = t;
    if (at < steps[0]) return start;
    at -= steps[0];
    if (at < steps[1]) {
        const double e = ease_out_quad(at / steps[1]);
        return (1 - e) * start + e * -20.0;
    }
    at -= steps[1];
    if (at < steps[2]) return -20.0;
    at -= steps[2];
    if (at < steps[3]) {
        const double e = (at / steps[3]) * (at / steps[3]);
        return (1 - e) * -20.0 + e * 20.0;
    }
    at -= steps[3];
    if (at < steps[4]) {
        const double x = 1.0 - at / steps[4];
        return (1 - x * x * x) * target + x * x * x * 20.0;
    }
    return target;
}

}  // namespace brennic::events
