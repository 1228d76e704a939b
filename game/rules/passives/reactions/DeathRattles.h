// One last act of a character at the moment it dies, or a refusal to die that casts instead.
#pragma once

#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Casts its "ability" from where the owner fell (or at its killer) before the corpse goes; the
// corpse then pops once the cast's animations have played, or stays with "pop_corpse" false.
class DeathRattle : public DeriveComponentWithBoilerplate<DeathRattle, Passive, class_id::DeathRattle> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
    void OnAppliedStatuses(DamageInstance& damage) override;
    void OnDeathRattle(Character* killer, const KillerList* killers) override;
};

// Keeps the owner at 1 when a hit would kill it and has it cast "ability": the first time only
// (Once), or every time.
template <class Self, int32_t Id, bool Once>
class RattleRevive : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnWillDieFromDamage(const DamageInstance& damage) override;
};
class DeathRattleRevive : public RattleRevive<DeathRattleRevive, class_id::DeathRattleRevive, true> {};
class UnlimitedDeathRattleRevive
    : public RattleRevive<UnlimitedDeathRattleRevive, class_id::UnlimitedDeathRattleRevive, false> {};

}  // namespace brennic::passives
