// The base of every brain: the component that chooses a character's actions. What every brain
// starts with; the AI subsystem adds the decision code and its weights.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/ai/Uses.h"
#include "game/rules/battlefield/TurnAction.h"
#include "util/geometry/Vec.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities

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

    // Shows where an ability will land (the cell and facing it is aimed with) for the given
    // number of frames. A brain that draws nothing ignores it; the one the player plays with
    // draws the aim of its primed abilities.
    virtual void DrawAbilityAOE(Ability* /*ability*/, iVec2D /*cell*/, iVec2D /*facing*/, int32_t /*frames*/) {}
};

}  // namespace brennic::ai
