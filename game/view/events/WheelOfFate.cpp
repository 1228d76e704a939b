/*
 * Lays out the wheel's segments, turns the clip to a segment chosen beforehand and reports that
 * segment's result when the time is up. spin and roll_to differ only in how the index is found;
 * both meet in roll_to_target, which fixes the result at the start, so update merely plays the
 * turn and the cat's poses. init must come first, as it fills the segments the others read.
 */
#include "game/view/events/WheelOfFate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/Animator.h"
#include "game/rules/events/EventOutcomes.h"

namespace brennic::events {

namespace {

// The frame a segment clip shows for its result: failure 0, success 1, critical failure 2,
// critical success 3.
int32_t segment_frame(int32_t result) {
    switch (result) {
        case kResultCritFail: return 2;
        case kResultSuccess: return 1;
        case kResultCrit: return 3;
        default: return 0;
    }
}

// The cat's poses while the wheel turns, and one per result (the result's own number).
constexpr int32_t kWaitState = 10;
constexpr int32_t kLongWaitState = 11;
// The cat waits from the wind-up, waits harder 4.5 s into the long turn and takes its result's
// pose 6 s into it, a second before the wheel stops.
constexpr double kWindUpSeconds = 0.8;
// Both count from the end of the wind-up, so in spin_time they fall at 5.3 s and 6.8 s.
constexpr double kLongWaitAfter = 4.5;
constexpr double kResultPoseAfter = 6.0;

}  // namespace

void WheelOfFate::SetupAnimator(Animator* a) {
    // The table is shared under this class's type id; a true return ends the setup before any pose
    // is written again.
    if (a == nullptr || a->use_state_table(kTypeId, false) || !a->state_table) return;
    AnimatorStateTable& table = *a->state_table;
    static constexpr std::pair<int32_t, const char*> kPoses[] = {
        {0, "idle"}, {kWaitState, "wait1"}, {kLongWaitState, "wait2"}, {kResultFail, "fail"},
        {kResultCritFail, "critfail"}, {kResultSuccess, "win"}, {kResultCrit, "critwin"},
    };
    for (const auto& [state, animation] : kPoses) table.set_state_animation(state, animation);
    for (int32_t result : {kResultFail, kResultCritFail, kResultSuccess, kResultCrit})
        table.add_transition(kLongWaitState, result, "finishspin", 0);
}

void WheelOfFate::init(int32_t wins, swf::DisplayObject* clip, int32_t fails, int32_t critical_wins, int32_t critical_fails) {
    wheel_clip = clip;
    segments = wheel_segments(wins, fails, critical_wins, critical_fails);
    // A null clip, or one that is no container, fails the cast and skips only the pictures; the
    // segments are already set.
    if (auto* holder = dynamic_cast<swf::DisplayObjectContainer*>(wheel_clip))
        for (int32_t i = 0; i < kWheelSegments; ++i)
            if (auto* segment = dynamic_cast<swf::MovieClip*>(holder->getChildByPath("w" + std::to_string(i))))
                segment->gotoAndStop(segment_frame(segments[size_t(i)]));
    angle = start_angle = target_angle = 0.0;
    if (wheel_clip != nullptr) wheel_clip->setRotation(0.0f);
}

void WheelOfFate::spin(std::function<void(int32_t)> callback, double luck, Random& r) {
    // The pick draws from r before the angle does, so swapping the two calls would change the
    // outcome for a given seed.
    const int32_t index = wheel_spin_index(segments, luck, r);
    target_angle = wheel_target_angle(index, r);
    roll_to_target(index, std::move(callback));
}

void WheelOfFate::roll_to(int32_t index, std::function<void(int32_t)> callback, Random& r) {
    target_angle = wheel_target_angle(index, r);
    roll_to_target(index, std::move(callback));
}

void WheelOfFate::roll_to_target(int32_t index, std::function<void(int32_t)> callback) {
    on_result = std::move(callback);
    result = segments[size_t(std::clamp(index, 0, kWheelSegments - 1))];
    // The turn begins where the last one came to rest, so the wheel does not jump.
    start_angle = angle;
    spin_time = 0.0;
    spinning = true;
    if (Animator* cat = animator.get()) {
        cat->play_in_state("spin", "_DEFAULT");
        cat->set_state(kWaitState);
    }
}

int32_t WheelOfFate::first_segment_of(int32_t wanted) const {
    for (int32_t i = 0; i < kWheelSegments; ++i)
        if (segments[size_t(i)] == wanted) return i;
    // Also the index of a real segment, so a caller that must tell the cases apart has to compare
    // segments[0].
    return 0;
}

void WheelOfFate::update() {
    if (!spinning) return;
    spin_time += scaled_dt();
    if (Animator* cat = animator.get()) {
        const double long_turn = spin_time - kWindUpSeconds;
        if (long_turn > kResultPoseAfter) {
            // Without a clip the cat keeps its waiting pose.
            if (wheel_clip != nullptr) cat->set_state(result);
        } else {
            cat->set_state(long_turn > kLongWaitAfter ? kLongWaitState : kWaitState);
        }
    }
    angle = wheel_angle_at(spin_time, start_angle, target_angle);
    if (wheel_clip != nullptr) wheel_clip->setRotation(float(-angle));
    // The state is settled before the callback runs, and the callback is moved out of on_result,
    // so it may start another spin from inside without overwriting itself. As for the angle, 2250
    // is kept as 90.
    if (spin_time >= kWheelSpinSeconds) {
        spinning = false;
        // The segment's angle is measured back to a resting turn for the next spin.
        angle = std::fmod(angle, 360.0);
        if (auto done = std::move(on_result)) done(result);
    }
}

}  // namespace brennic::events
