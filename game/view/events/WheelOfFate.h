// The wheel of fate on an event's screen: the clip "wheel" of the event's movie, its twenty
// segment clips "w0" to "w19" showing their results, spun with luck to a segment and turned six
// times with an ease-out onto it; the result is called back when the spin ends. The layout, the
// pick and the angles are the rules' (game/rules/events/WorldEventWheel.h).
#pragma once

#include <functional>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/events/WorldEventWheel.h"
#include "game/view/events/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Animator;
}  // namespace brennic

namespace brennic::swf {
class DisplayObject;
}  // namespace brennic::swf

namespace brennic::events {

class WheelOfFate : public DeriveComponentWithBoilerplate<WheelOfFate, Component, 2197> {
public:
    // Gives the animator of a cat beside the wheel the wheel's poses (shared by every such cat):
    // idle, the two waits while it turns, and the four results, "finishspin" leading from the
    // second wait into any result.
    static void SetupAnimator(Animator* animator);

    // -1 for fails, critical wins or critical fails: the wheel settles them.
    void init(int32_t wins, swf::DisplayObject* wheel_clip, int32_t fails, int32_t critical_wins, int32_t critical_fails);
    // A random spin; `luck` is (the spinning cat's luck - 5) x 0.1.
    void spin(std::function<void(int32_t)> on_result, double luck, Random& r);
    // A spin that lands on segment `index`, somewhere within it.
    void roll_to(int32_t index, std::function<void(int32_t)> on_result, Random& r);
    // The first segment showing the result (0 when none does).
    int32_t first_segment_of(int32_t result) const;
    void update() override;

    swf::DisplayObject* wheel_clip = nullptr;
    WheelSegments segments{};
    double angle = 0.0;
    double start_angle = 0.0;
    double target_angle = 0.0;
    int32_t result = 0;
    bool spinning = false;
    double spin_time = 0.0;
    std::function<void(int32_t)> on_result;
    // The cat that reacts to the spin; none leaves the wheel turning alone.
    PooledHandle<Animator> animator;

private:
    void roll_to_target(int32_t index, std::function<void(int32_t)> callback);
};

}  // namespace brennic::events
