// Passives that adjust the hits their owner builds (through OnConstructDamage): more knockback
// for melee blows, more crit chance for ranged ones, and the narrow sight of TunnelVision, which
// makes hits outside the owner's line of sight miss and those along it land.
#pragma once

#include "game/rules/characters/Uses.h"
#include "game/rules/passives/Passive.h"

namespace brennic::characters {

// Stacks: cells of knockback added away from zero (a pull pulls harder).
class AddMeleeKnockback : public DeriveComponentWithBoilerplate<AddMeleeKnockback, Passive, 164> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};

// Its own data value, read as a percent, is the crit chance added to ranged physical hits.
class AddRangedCritChance : public DeriveComponentWithBoilerplate<AddRangedCritChance, Passive, 173> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};

// Data: "crit_chance" (percent) added to hits along the owner's facing.
class TunnelVision : public DeriveComponentWithBoilerplate<TunnelVision, Passive, 2123> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};

}  // namespace brennic::characters
