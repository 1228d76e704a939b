// The base of the battle-wide modifiers: a passive on the battle grid's own entity, with no
// owner, that reaches every character (the living and the dead) through the aura hooks and hears
// the battle's start, rounds and end. Weathers, strikes from the sky and the battle-start rules
// derive from it (BattleModifiers.h).
#pragma once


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

}  // namespace brennic::passives
