// The base of every brain: the component that chooses a character's actions. What every brain
// starts with; the AI subsystem adds the decision code and its weights.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/ai/Uses.h"
#include "game/rules/battlefield/TurnAction.h"

namespace brennic::ai {

class Brain : public DeriveComponentWithBoilerplate<Brain, Component, 395> {
public:
    // The action chosen for the current turn.
    TurnAction pending_action;
    // Seconds left of the chosen action's announcement.
    double choice_timer = 0.0;
    // Overwritten from "animate_choice" and "auto_orient" at set-up.
    bool animate_choice = true;
    bool auto_orient = true;
};

}  // namespace brennic::ai
