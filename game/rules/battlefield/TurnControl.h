// The battle's turn controller, as far as passives need it: the queue of actions it carries out
// one at a time (front = next), the round number and the pause before its next step. The
// battlefield fills in the rest of the class (turn list, rounds, pacing).
#pragma once

#include <deque>
#include <functional>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/TurnAction.h"

namespace brennic {

class TurnControl : public DeriveComponentWithBoilerplate<TurnControl, Component, 2125> {
public:
    // Kinds 0 (none) and 1 (undecided) are never queued.
    void QueueAction(TurnAction action) {
        if (action.kind >= TurnAction::UseAbility) actions.push_back(std::move(action));
    }
    void QueueActionFront(TurnAction action) {
        if (action.kind >= TurnAction::UseAbility) actions.push_front(std::move(action));
    }
    void QueueCallbackFront(std::function<void()> callback) {
        TurnAction action;
        action.kind = TurnAction::Callback;
        action.callback = std::move(callback);
        actions.push_front(std::move(action));
    }

    std::deque<TurnAction> actions;
    int32_t round = 0;
    // Seconds the controller waits before its next step.
    double pause = 0.0;
};

}  // namespace brennic
