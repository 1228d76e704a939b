// The base of the short-lived effects that carry a piece of a fight apart from any character:
// projectiles, spell particles and overlay animations. It holds the hit's damage id and the
// completion callback that applies the hit, and tells the turn controller whether the turn may go
// on while it lives. The callback runs at most once: finish clears it whether or not it was set.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic::battlefield {

class TacticsObject;

class DetatchedCombatEffect : public DeriveComponentWithBoilerplate<DetatchedCombatEffect, Component, 726> {
public:
    // False holds the turn; the turn controller waits while any live effect of its scene says so.
    virtual bool lets_turn_proceed() { return false; }
    // False holds a queue of the source's character that waits for its effects.
    virtual bool done_with_owner(TacticsObject* /*owner*/) { return false; }

    // Calls the pending completion callback with the damage id, then clears it.
    void finish();

    int64_t damage_id = -1;
    // The cast and the cell whose hit the effect still carries (an area spell's pending hit at one
    // cell); -1 and (-5000, -5000) while nothing marked it.
    int64_t tag_cast_serial = -1;
    iVec2D tag_cell{-5000, -5000};
    // The occupant the effect comes from (the shooter of a projectile).
    TacticsObject* source = nullptr;
    std::function<void(int64_t)> on_complete;
};

// True while a live detached effect of the scene holds the turn.
bool detached_effects_hold_turn(Scene& scene);
// True while a live detached effect of the scene that comes from `owner` is not done with it.
bool detached_effects_hold_owner(Scene& scene, TacticsObject* owner);

}  // namespace brennic::battlefield
