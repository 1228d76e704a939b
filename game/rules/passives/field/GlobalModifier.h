// The base of the battle-wide modifiers: a passive on the battle grid's own entity, with no
// owner, that reaches every character (the living and the dead) through the aura hooks and hears
// the battle's start, rounds and end. Weathers, strikes from the sky and the battle-start rules
// derive from it (BattleModifiers.h).
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// What a weather (or another battle-wide modifier) shows over the whole board: a particle effect
// by name, how strongly and which way it emits (none: its definition's own way), and whether it
// was run ahead for a few seconds so that a battle opens with it already falling. The rules keep it; the battle's view draws it and keeps what it
// drew in `drawn`, which the rules only take away with the look.
struct WeatherLook {
    std::string clip;
    double rate = 1.0;
    Vec3D direction{0, 0, 0};
    bool prewarmed = false;
    bool shown = false;
    PooledHandle<Component> drawn;

    // The look goes, and what the view drew for it with it.
    void clear() {
        clip.clear();
        rate = 1.0;
        direction = {0, 0, 0};
        prewarmed = false;
        shown = false;
        if (Component* c = drawn.get()) c->destroy_entity();
        drawn = {};
    }
};

class GlobalModifier : public DeriveComponentWithBoilerplate<GlobalModifier, Passive, class_id::GlobalModifier> {
public:
    // Joins the grid's list of battle-wide passives; what it contributes of elements at that
    // moment reaches every character and tile at once.
    void OnInit() override;
    // The modifier's look over the board, for those that have one.
    virtual WeatherLook* weather_look() { return nullptr; }
    // A modifier that goes takes what the view drew for it along.
    void end() override;
};

// An aura of its owner's that reaches every character of the battle: it joins the grid's list.
class GlobalAuraBase : public DeriveComponentWithBoilerplate<GlobalAuraBase, Passive, class_id::GlobalAuraBase> {
public:
    void OnInit() override;
};

}  // namespace brennic::passives
