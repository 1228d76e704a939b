// Passives that change what their owner is rather than answer single hits: bonuses while at full
// health or out of mana, small enemies that look past the owner, a strength point kept after a
// strong battle, weapon strikes boosted, multiplied or doubled, fixed spell costs and charges, a
// blow struck after a move, a random item for the battle, and statuses for each injury. They act
// through the stat refresh and each ability's re-read of its data, so taking the passive away
// takes its effect away at the next refresh.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Full health: the derived stat (crit chance, or mana regeneration) is raised by the stacks.
enum class FullHealthStat { crit_chance, mana_regen };
template <class Self, int32_t Id, FullHealthStat Stat>
class FullHealthBonus : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void ModifyDerivedStats() override;
    bool IsActive() override;
};
class FullHealthCritChance
    : public FullHealthBonus<FullHealthCritChance, class_id::FullHealthCritChance, FullHealthStat::crit_chance> {};
class FullHealthManaRegen
    : public FullHealthBonus<FullHealthManaRegen, class_id::FullHealthManaRegen, FullHealthStat::mana_regen> {};

// Every stat up by the stacks at full health. The owner is healed by what the constitution adds
// to its maximum, so it stays at full health, and loses that extra again with the bonus.
class FullHealthAllStatsUp
    : public DeriveComponentWithBoilerplate<FullHealthAllStatsUp, Passive, class_id::FullHealthAllStatsUp> {
public:
    void ModifyBaseStats() override;
    bool IsActive() override;
    bool bonus_applied = false;
};

// Mana regeneration times the data (2 when it is not a number) while the owner's mana is empty.
class ManaRegenMultiplierIfManaEmpty
    : public DeriveComponentWithBoilerplate<ManaRegenMultiplierIfManaEmpty, Passive,
                                            class_id::ManaRegenMultiplierIfManaEmpty> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
    bool IsActive() override;
    double multiplier = 2.0;
};

// Small enemies do not count the owner among their enemies.
class SmallEnemiesIgnoreYou
    : public DeriveComponentWithBoilerplate<SmallEnemiesIgnoreYou, Passive, class_id::SmallEnemiesIgnoreYou> {
public:
    void ModifyDerivedStats() override;
};

// A cat that ends a battle alive with ten or more strength from its first damage status keeps
// one point of strength for good.
class BonusDamageToPermanentStr
    : public DeriveComponentWithBoilerplate<BonusDamageToPermanentStr, Passive, class_id::BonusDamageToPermanentStr> {
public:
    void OnBattleEnd() override;
};

// Weapon strikes deal "damage" more (a plain number is the bonus; 1 without one) and gain
// "crit_chance"; a healing weapon heals that much more.
class BoostWeaponDamage
    : public DeriveComponentWithBoilerplate<BoostWeaponDamage, Passive, class_id::BoostWeaponDamage> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// Weapon strikes times the total stacks of every passive of its stack key, plus one: several
// copies multiply once.
class WeaponDamageMultiplierBonus
    : public DeriveComponentWithBoilerplate<WeaponDamageMultiplierBonus, Passive,
                                            class_id::WeaponDamageMultiplierBonus> {
public:
    void OnInit() override;
    void OnRefreshAbility(Ability* ability) override;
};

// Every spell costs the stacks in mana, or needs at least the stacks in charge.
enum class SpellCostRule { mana_cost, charge };
template <class Self, int32_t Id, SpellCostRule Rule>
class SpellCostSetter : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnRefreshAbility(Ability* ability) override;
};
class SetSpellCosts : public SpellCostSetter<SetSpellCosts, class_id::SetSpellCosts, SpellCostRule::mana_cost> {};
class MakeSpellsRequireCharge
    : public SpellCostSetter<MakeSpellsRequireCharge, class_id::MakeSpellsRequireCharge, SpellCostRule::charge> {};

// Each basic attack of the owner's own is followed by its "weapon" at the cell it faces.
class DualWield : public DeriveComponentWithBoilerplate<DualWield, Passive, class_id::DualWield> {
public:
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
};

// After a move, the owner strikes the nearest character in front of it with its basic attack,
// the blow's damage times the data (1 by default). Nothing arms it before its owner's first
// upkeep, so being placed on the board is no move.
class ShoulderCheck : public DeriveComponentWithBoilerplate<ShoulderCheck, Passive, class_id::ShoulderCheck> {
public:
    void OnInit() override;
    void OnEndMove() override;
    void OnPreIdleUpkeep() override;
    void OnRefreshAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    bool check_pending = false;
    bool blocked = true;
    bool boosted = false;

private:
    void check();
};

// A cat is handed, for this battle, a random item of the data's pool that fits an open slot.
class EquipRandomTemporaryItemFromPool
    : public DeriveComponentWithBoilerplate<EquipRandomTemporaryItemFromPool, Passive,
                                            class_id::EquipRandomTemporaryItemFromPool> {
public:
    void OnInit() override;
};

// A cat gains the data's statuses once for each time it carries the "injury" (up to "cap").
class StatusPerInjury : public DeriveComponentWithBoilerplate<StatusPerInjury, Passive, class_id::StatusPerInjury> {
public:
    void OnInit() override;
};

}  // namespace brennic::passives
