// Rules of a character's end: a guard that keeps its owner at 1 health, a minion that goes with
// the character that spawned it, executions of the tagged that fall low, a cast once a status is
// gone, the coins paid at a death, and a spawn that absorbs its spawner's health.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/memory/ComponentHandle.h"

#include <vector>

namespace brennic::passives {

// Data: "offsets", cells around the owner written for facing (1, 0) ([x, y] each, a bare number n
// for [n, n]). A blow from one of them is a weak-point hit, a certain crit; any other blow of an
// attack is held back while the attack's projectiles and particles may still bring one from a
// weak point, so each attack reaches the owner once, through its weak point when it can.
class PositionalWeakPoint_Base
    : public DeriveComponentWithBoilerplate<PositionalWeakPoint_Base, Passive, class_id::PositionalWeakPoint_Base> {
public:
    void OnInit() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnObjectReceiveDamage(DamageInstance& damage, bool speculative, bool& cancel) override;
    void late_update() override;
    void OnPreIdleUpkeep() override;
    virtual void ApplyWeakPointHit(DamageInstance& damage);

    bool is_weak_point(iVec2D cell) const;

    std::vector<iVec2D> weak_point_offsets;
    bool follows_mirroring = false;
    std::vector<DamageInstance> pending_hits;

private:
    void resolve(int64_t id);
};

// Data as its base's, plus "bonus_crit_chance" (1 = 100 %, default 1) and "bonus_crit_damage"
// (added to the multiplier, default 0): a weak-point hit gains them rather than a certain crit.
class PositionalWeakPoint_CriticalHits
    : public DeriveComponentWithBoilerplate<PositionalWeakPoint_CriticalHits, PositionalWeakPoint_Base,
                                            class_id::PositionalWeakPoint_CriticalHits> {
public:
    void OnInit() override;
    void ApplyWeakPointHit(DamageInstance& damage) override;
    double bonus_crit_chance = 0.0;
    double bonus_crit_damage = 0.0;
};

// Every real hit it takes leaves it at 1 health at least; previews do not show it.
class SurviveAt1HP : public DeriveComponentWithBoilerplate<SurviveAt1HP, Passive, class_id::SurviveAt1HP> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};

class DieWhenSpawnerDies : public DeriveComponentWithBoilerplate<DieWhenSpawnerDies, Passive, class_id::DieWhenSpawnerDies> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
};

// Data: "tag", "threshold", "ability". Battle-wide: a character of the tag struck by another is
// remembered; at the owner's next rest the first one remembered at or below the threshold is
// struck with the ability, those above it before it are forgotten.
class VorgrimExecute : public DeriveComponentWithBoilerplate<VorgrimExecute, Passive, class_id::VorgrimExecute> {
public:
    void OnInit() override;
    void CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) override;
    void OnPreIdleUpkeep() override;
    std::vector<PooledHandle<Character>> struck;
};

// Data: "status", "ability". At each rest without a live passive of the status the owner casts the
// ability.
class UseAbilityWhenOutOfStatus
    : public DeriveComponentWithBoilerplate<UseAbilityWhenOutOfStatus, Passive, class_id::UseAbilityWhenOutOfStatus> {
public:
    void OnPreIdleUpkeep() override;
};

// Stacks: the coins the owner pays at its death, to its killer when that one reaches the party's
// purse (else to the first such character among those credited), or straight into the purse.
class AwardCoinsOnDeath : public DeriveComponentWithBoilerplate<AwardCoinsOnDeath, Passive, class_id::AwardCoinsOnDeath> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
};

// Once, as it starts, the owner takes its spawner's health into its own, then the passive goes.
class TormentorHeal : public DeriveComponentWithBoilerplate<TormentorHeal, Passive, class_id::TormentorHeal> {
public:
    void start() override;
};

}  // namespace brennic::passives
