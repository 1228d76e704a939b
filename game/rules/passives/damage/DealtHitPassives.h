// Passives that add to the hits their owner deals or answer the hits it takes: poison and bleed
// made worse on targets that already suffer them, sure crits for small blows, statuses on whoever
// the owner really hurt, statuses on whoever hurt the owner, and a basic attack that only numbs.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// A physical blow of at least 1 on a poisoned (bleeding) target poisons (bleeds) it by the stacks more.
class DirtyClaws : public DeriveComponentWithBoilerplate<DirtyClaws, Passive, class_id::DirtyClaws> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// A blow of 1 to the stacks on anyone but the owner itself always crits.
class AutoCritLowDamage
    : public DeriveComponentWithBoilerplate<AutoCritLowDamage, Passive, class_id::AutoCritLowDamage> {
public:
    void OnDealDamageLate(DamageInstance& damage, Character* target, bool speculative) override;
};

// A target that lost health, shield or a divine charge to the owner takes the data's statuses.
class ExtraStatusWhenDealingDamage
    : public DeriveComponentWithBoilerplate<ExtraStatusWhenDealingDamage, Passive,
                                            class_id::ExtraStatusWhenDealingDamage> {
public:
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
};

// A character that hurts the owner takes the data's statuses from it.
class StatusDamagers
    : public DeriveComponentWithBoilerplate<StatusDamagers, Passive, class_id::StatusDamagers> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};

// The basic attack deals no damage; its push and its statuses come the stacks times over. Last
// of the owner's passives, so it numbs what the others made of the attack.
class NumbingLeeches
    : public DeriveComponentWithBoilerplate<NumbingLeeches, Passive, class_id::NumbingLeeches> {
public:
    void OnInit() override;
    void OnRefreshAbility(Ability* ability) override;
};

// Healed, the owner sends a magic splash of the stacks onto every cell of each living enemy, half
// a second later.
class DamageEnemiesOnHeal : public DeriveComponentWithBoilerplate<DamageEnemiesOnHeal, Passive, class_id::DamageEnemiesOnHeal> {
public:
    void OnReceivedDamageReport(const DamageReport& report) override;
};

} // namespace brennic::passives
