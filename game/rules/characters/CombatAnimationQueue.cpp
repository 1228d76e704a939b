#include "game/rules/characters/CombatAnimationQueue.h"

#include <utility>

namespace brennic {

void CombatAnimationQueue::QueueCallback(std::function<void()> callback, bool cancelable) {
    steps.push_back({Step::Callback, std::move(callback), 0.0, cancelable});
}

void CombatAnimationQueue::QueueCallbackFront(std::function<void()> callback, bool cancelable) {
    steps.push_front({Step::Callback, std::move(callback), 0.0, cancelable});
}

void CombatAnimationQueue::QueueDelay(double seconds, std::function<void()> callback) {
    steps.push_back({Step::Delay, std::move(callback), seconds, false});
}

void CombatAnimationQueue::QueueDelayFront(double seconds, std::function<void()> callback) {
    steps.push_front({Step::Delay, std::move(callback), seconds, false});
}

int CombatAnimationQueue::CancelQueued(bool all) {
    int removed = 0;
    for (auto it = steps.begin(); it != steps.end();) {
        if (all || it->cancelable) {
            it = steps.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void CombatAnimationQueue::update() { advance(scaled_dt()); }

void CombatAnimationQueue::advance(double dt) {
    while (!steps.empty()) {
        Step& front = steps.front();
        if (front.kind == Step::Delay) {
            front.seconds -= dt;
            if (front.seconds > 0.0) return;
            dt = 0.0;
        }
        // Taken off before it runs: a callback may queue further steps, at the front too.
        Step step = std::move(front);
        steps.pop_front();
        if (step.callback) step.callback();
    }
}

}  // namespace brennic
