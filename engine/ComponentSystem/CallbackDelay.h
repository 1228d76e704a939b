// Runs one closure a moment later, in game seconds, then goes with its entity. While it waits its
// entity carries a PendingAnimationTag, so a battle's turn controller waits for it as it waits for
// an animation: an effect that lands a moment after its cause still lands before the battle moves
// on. Destroying the entity (or the scene) first drops the closure unrun.
//
// A closure outlives the call that made it: it keeps the characters and passives it touches as
// handles and does nothing with those that are gone by the time it runs.
#pragma once

#include <functional>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {

class Scene;

class CallbackDelay : public DeriveComponentWithBoilerplate<CallbackDelay, Component, 431> {
public:
    // The cell of a delayed effect that aims at one; no cell is (-5000, -5000).
    static constexpr iVec2D kNoCell{-5000, -5000};

    // Tags the entity as pending and takes the closure over.
    void init(double seconds, std::function<void()> work);
    void update() override;

    double remaining = 0.0;
    iVec2D cell = kNoCell;
    std::function<void()> callback;
    // The character whose cast the delayed effect belongs to, when it belongs to one: that
    // character's wait for its lingering effects waits for this one too.
    ComponentHandle source;
};

// The closure on a new entity of the scene, run after `seconds` of the scene's scaled time (0 runs
// it at the first update, never inside this call). Null, and nothing runs, while the scene shuts
// down.
CallbackDelay* schedule_callback(Scene* scene, double seconds, std::function<void()> work);

// A delay of the scene still waiting for the source's effects to land.
bool callback_delays_hold(Scene& scene, const Component* source);

}  // namespace brennic
