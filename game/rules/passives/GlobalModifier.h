// The base of the battle-wide modifiers: a passive on the battle grid's own entity, with no
// owner, that reaches every character (the living and the dead) through the aura hooks and hears
// the battle's start, rounds and end. Weathers, strikes from the sky and the battle-start rules
// derive from it (BattleModifiers.h).
#pragma once

#include <functional>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

class GlobalModifier : public DeriveComponentWithBoilerplate<GlobalModifier, Passive, class_id::GlobalModifier> {
public:
    // Joins the grid's list of battle-wide passives; what it contributes of elements at that
    // moment reaches every character and tile at once.
    void OnInit() override;
};

// An aura of its owner's that reaches every character of the battle: it joins the grid's list.
class GlobalAuraBase : public DeriveComponentWithBoilerplate<GlobalAuraBase, Passive, class_id::GlobalAuraBase> {
public:
    void OnInit() override { RegisterGlobal(); }
};

// Runs a callback once its delay has run out in the scene's scaled time, then takes its own
// entity away. It holds nothing but the callback, so whatever the callback needs later is held by
// handle inside it.
class CallbackDelay : public DeriveComponentWithBoilerplate<CallbackDelay, Component, class_id::CallbackDelay> {
public:
    void init(double seconds, std::function<void()> callback);
    void update() override;

    double remaining = 0.0;
    std::function<void()> callback;
};

// A CallbackDelay on a new entity of the scene; null while the scene shuts down.
CallbackDelay* delay_callback(Scene* scene, double seconds, std::function<void()> callback);

}  // namespace brennic::passives
