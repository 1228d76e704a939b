// The steps a character plays in order, as far as passives need them: callbacks and delays.
// A busy queue makes the turn-hook closures of passives wait their turn behind the steps already
// queued. The characters subsystem adds the animation, move, launch and landing steps.
#pragma once

#include <deque>
#include <functional>

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

class CombatAnimationQueue : public DeriveComponentWithBoilerplate<CombatAnimationQueue, Component, 542> {
public:
    struct Step {
        enum Kind : int32_t { Callback = 11, Delay = 12 };
        int32_t kind = Callback;
        std::function<void()> callback;
        // Seconds left for a delay step.
        double seconds = 0.0;
        bool cancelable = false;
    };

    void QueueCallback(std::function<void()> callback, bool cancelable);
    void QueueCallbackFront(std::function<void()> callback, bool cancelable);
    void QueueDelay(double seconds, std::function<void()> callback);
    void QueueDelayFront(double seconds, std::function<void()> callback);
    // Removes the cancelable steps (every step with all); returns how many went.
    int CancelQueued(bool all);
    bool IsBusy() const { return !steps.empty(); }

    // Runs steps from the front until a delay is still waiting: a delay counts down by the
    // component's scaled step and then runs its callback.
    void update() override;
    // The same with an explicit time step (the update passes its scaled step).
    void advance(double dt);

    std::deque<Step> steps;
};

}  // namespace brennic
