// Passives that answer the hits their owner takes or deals, or change them as they land: statuses
// on being hurt, a dodge that grows with each hit, grudges that make the basic attack crit, hurt
// turned into statuses, allies' blows capped, bracing against the enemies around, and crits on
// blows struck at the target's front.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// The status list (key "chance" skipped) on the owner after a hit that hurt, with the data's
// chance raised by the owner's luck; the second only while the owner is using no ability.
template <class Self, int32_t Id, bool OnlyIdle>
class StatusOnHurt : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};
class StatusOnTookDamage : public StatusOnHurt<StatusOnTookDamage, class_id::StatusOnTookDamage, false> {};
class StatusOnTookDamageWhileNotDoingAbility
    : public StatusOnHurt<StatusOnTookDamageWhileNotDoingAbility, class_id::StatusOnTookDamageWhileNotDoingAbility, true> {};

// Each hit that hurt adds "amount" to a dodge (at most "cap") that scales down every attacker's
// accuracy.
class StackingDodgeChanceOnTookDamage
    : public DeriveComponentWithBoilerplate<StackingDodgeChanceOnTookDamage, Passive, class_id::StackingDodgeChanceOnTookDamage> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    double dodge = 0.0;
};

// Whoever hurt the owner is remembered for the battle; the owner's basic attacks on them crit.
class Vengeful : public DeriveComponentWithBoilerplate<Vengeful, Passive, class_id::Vengeful> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    // Compared only: a grudge outlives its character.
    std::vector<const Character*> grudges;
};

// Takes up to its stacks off each hit and applies its statuses that many times instead.
class ConvertDamageToScaledStatus
    : public DeriveComponentWithBoilerplate<ConvertDamageToScaledStatus, Passive, class_id::ConvertDamageToScaledStatus> {
public:
    void OnInit() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// An ally's blow does at most the stacks.
class CapDamageFromAllies : public DeriveComponentWithBoilerplate<CapDamageFromAllies, Passive, class_id::CapDamageFromAllies> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// Each cell next to the owner with an enemy in it takes the stacks off a hit, which still does 1.
class BraceForEachNeighboringEnemy
    : public DeriveComponentWithBoilerplate<BraceForEachNeighboringEnemy, Passive, class_id::BraceForEachNeighboringEnemy> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    // Brace's icon, counting the stacks for each cell: none while no enemy stands beside it.
    StatusIconInfo get_icon_info() override;
};

// Each cell next to the owner with an enemy in it adds the stacks to its strength.
class StrengthForEachNeighboringEnemy
    : public DeriveComponentWithBoilerplate<StrengthForEachNeighboringEnemy, Passive, class_id::StrengthForEachNeighboringEnemy> {
public:
    void ModifyBaseStats() override;
    // StrengthUp's icon, counting the stacks for each cell: none while no enemy stands beside it.
    StatusIconInfo get_icon_info() override;
};

// The data's chance joins the crit chance of a blow at the target's front (the first only a
// physical one, and doubling the previewed damage; the second only the basic attack).
template <class Self, int32_t Id, bool BasicOnly>
class FrontstabCrit : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnFrontalAttack(DamageInstance& damage, Character* target, bool speculative) override;
};
class FrontstabCritChance : public FrontstabCrit<FrontstabCritChance, class_id::FrontstabCritChance, false> {};
class FrontstabBasicAttackCritChance
    : public FrontstabCrit<FrontstabBasicAttackCritChance, class_id::FrontstabBasicAttackCritChance, true> {};

// A debuff the owner lands on an enemy lands too, with the same stacks, on up to the stacks of
// other enemies drawn at random; the copies never spread again.
class SpreadExtraDebuffs : public DeriveComponentWithBoilerplate<SpreadExtraDebuffs, Passive, class_id::SpreadExtraDebuffs> {
public:
    void OnInit() override;
    void OnApplyStatus(Character* target, std::string& status_name, int& amount, const RukObject* status_data,
                       DamageInstance* damage) override;
    bool spreading = false;
};

}  // namespace brennic::passives
