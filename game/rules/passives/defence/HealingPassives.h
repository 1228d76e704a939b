// Passives that heal (the owner at the start or the end of a battle, its neighbours or its allies
// at the end of its turn, its allies by its own regeneration) and passives that bend the heals
// the owner gives: they also give mana, raise the dead, hurt enemies, come back to the healer,
// spill into shields or apply a status list. The owner's own heals are holy.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/auras/AuraPassives.h"

namespace brennic::passives {

// The amount is the data's percent of the owner's missing health when the data is "N%", else the
// stacks; a plain heal with no source, not holy. AtStart: when the owner spawns in; otherwise
// when the battle ends.
template <class Self, int32_t Id, bool AtStart>
class HealAtMoment : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnSpawnIn() override {
        if constexpr (AtStart) heal();
    }
    void OnBattleEnd() override {
        if constexpr (!AtStart) heal();
    }

private:
    void heal();
};
class HealAtEnd : public HealAtMoment<HealAtEnd, class_id::HealAtEnd, false> {};
class HealAtStart : public HealAtMoment<HealAtStart, class_id::HealAtStart, true> {};

// At the owner's turn end, every character on a cell next to it (a large one once per cell it
// touches) that is below full health heals by the stacks; "allies_only" leaves out the others.
class HealNeighborsEachTurn
    : public DeriveComponentWithBoilerplate<HealNeighborsEachTurn, Passive, class_id::HealNeighborsEachTurn> {
public:
    void OnTurnEndQueued() override;
};

// At the owner's turn end every ally on the board (the owner too when "exclude_self" is false)
// heals by the stacks and gains "mana" mana.
class HealAlliesEachTurn : public DeriveComponentWithBoilerplate<HealAlliesEachTurn, Passive, class_id::HealAlliesEachTurn> {
public:
    void OnTurnEndQueued() override;
};

// At the end of the owner's turn every other ally on the board heals by the owner's regeneration.
class ShareHealthRegen : public DeriveComponentWithBoilerplate<ShareHealthRegen, Passive, class_id::ShareHealthRegen> {
public:
    void OnInit() override { priority = 999999; }
    void OnTurnEnd() override;
};

// A heal the owner gives an enemy hurts it instead, stacks times as much.
class HealDamagesEnemies : public DeriveComponentWithBoilerplate<HealDamagesEnemies, Passive, class_id::HealDamagesEnemies> {
public:
    void OnInit() override { priority = 1; }
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// A heal the owner gives an ally also gives it "ManaGain": the stacks, or with "N%" as data that
// share of the heal (1 at least).
class HealsAlsoRegenMana : public DeriveComponentWithBoilerplate<HealsAlsoRegenMana, Passive, class_id::HealsAlsoRegenMana> {
public:
    void OnInit() override { priority = 3; }
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// Every hit of the owner on someone else may raise the dead; a heal on a corpse is stacks times
// as strong.
class HealsCanRevive : public DeriveComponentWithBoilerplate<HealsCanRevive, Passive, class_id::HealsCanRevive> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// Overheal the owner gives: shield by the stacks for the target, and for the owner as well when
// the target is someone else.
class OverhealGainsBothShield
    : public DeriveComponentWithBoilerplate<OverhealGainsBothShield, Passive, class_id::OverhealGainsBothShield> {
public:
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
};

// Health the owner gives another character comes back to it: the data's fraction (1 by default),
// rounded up, as a holy heal.
class Empath : public DeriveComponentWithBoilerplate<Empath, Passive, class_id::Empath> {
public:
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
};

// Health the owner gives with a hit (not a plain heal, regeneration, a cost or a spawn) applies
// the status list to the owner.
class StatusOnHeal : public DeriveComponentWithBoilerplate<StatusOnHeal, Passive, class_id::StatusOnHeal> {
public:
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
};

// The owner's holy hits on enemies hurt, heals included: the size times "damage_multiplier" (1),
// with every other entry of the data as a status of the hit, and fire besides. Late among the
// owner's passives.
class HolyDamageBlessing : public DeriveComponentWithBoilerplate<HolyDamageBlessing, Passive, class_id::HolyDamageBlessing> {
public:
    void OnInit() override { priority = 998; }
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// The holy hits the owner deals grow by 1 plus the stacks of every copy of it the owner holds
// under one stack key; the first copy multiplies, the others let it. Last among the owner's.
class HolyDamageMultiplierBonus
    : public DeriveComponentWithBoilerplate<HolyDamageMultiplierBonus, Passive, class_id::HolyDamageMultiplierBonus> {
public:
    void OnInit() override { priority = 999; }
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// Each character in the aura (allies only with "allies_only") heals by the stacks as its turn
// ends; one already whole asks no pause for it.
class HealingAura : public DeriveComponentWithBoilerplate<HealingAura, AuraBase, class_id::HealingAura> {
public:
    void CharacterInAuraEndTurnQueued(Character* in_aura) override;
};

// The owner's abilities aimed at a cell that neither hurt nor move it (heals, buffs and the like)
// reach the stacks further.
class IncreaseHealingSpellRange
    : public DeriveComponentWithBoilerplate<IncreaseHealingSpellRange, Passive, class_id::IncreaseHealingSpellRange> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

}  // namespace brennic::passives
