// Passives that judge the owner's turn by what it cast: statuses at the turn's end for a turn
// without some kinds of ability or with exactly so many spells, more mana back after a turn
// without spells, the double cast of every so many spells of a turn, and a delayed burst on every
// enemy when the owner kills.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: "multiplier" (1.5, or the data itself as a number), "no_action_bonus",
// "no_action_health_regen".
class ManaRegenMultiplierIfNoCastSpells
    : public DeriveComponentWithBoilerplate<ManaRegenMultiplierIfNoCastSpells, Passive,
                                            class_id::ManaRegenMultiplierIfNoCastSpells> {
public:
    void OnInit() override;
    void OnTurnBegin() override;
    void OnCastAbility(Ability* ability) override;
    void ModifyDerivedStats() override;
    bool IsActive() override { return !cast_a_spell; }

    double multiplier = 1.5;
    double no_action_bonus = 0.0;
    int32_t no_action_health_regen = 0;
    bool cast_a_spell = false;
    bool acted = false;
};

// Data: "type" (kinds: "attack", "move", "spell", "weapon", "trinket"); a status list without it.
class StatusOnTurnEndIfDidntCastAbilityTypes
    : public DeriveComponentWithBoilerplate<StatusOnTurnEndIfDidntCastAbilityTypes, Passive,
                                            class_id::StatusOnTurnEndIfDidntCastAbilityTypes> {
public:
    void OnInit() override;
    void OnTurnBegin() override { used = 0; }
    void OnCastAbility(Ability* ability) override;
    void OnTurnEnd() override;
    bool IsActive() override { return (used & kinds) == 0; }

    uint8_t kinds = 0;
    uint8_t used = 0;
};

// Data: "spells" (required); a status list without it.
class StatusOnTurnEndIfCastNSpells
    : public DeriveComponentWithBoilerplate<StatusOnTurnEndIfCastNSpells, Passive, class_id::StatusOnTurnEndIfCastNSpells> {
public:
    void OnInit() override;
    void OnTurnBegin() override { spells = 0; }
    void OnCastAbility(Ability* ability) override;
    void OnTurnEnd() override;
    bool IsActive() override { return spells == target; }

    int32_t target = 0;
    int32_t spells = 0;
};

// Data: "cycle_start" (0), "period" (3, or the data itself as a number).
class EnergyStorm : public DeriveComponentWithBoilerplate<EnergyStorm, Passive, class_id::EnergyStorm> {
public:
    void OnTurnBegin() override;
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;

    int32_t counter = 0;
    bool armed = false;
};

// Data: a list of hits. A spell the owner casts of its own accord strikes every cell beside its
// body with one of them, drawn for each cell, pointing away from the body.
class DamageNeighborTilesWhenCastSpell
    : public DeriveComponentWithBoilerplate<DamageNeighborTilesWhenCastSpell, Passive,
                                            class_id::DamageNeighborTilesWhenCastSpell> {
public:
    void OnCastAbility(Ability* ability) override;
};

// Stacks: the burst's damage.
class DamageEnemiesOnKill
    : public DeriveComponentWithBoilerplate<DamageEnemiesOnKill, Passive, class_id::DamageEnemiesOnKill> {
public:
    void OnKill(Character* victim) override;
};

}  // namespace brennic::passives
