// Passives that belong to one ability: an ability's definition lists them under "bonus_passives",
// and the ability attaches them to its owner and records itself as their granting ability. They
// reload it when something happens in battle, feed it the number X its formulas read, make it
// cheaper, decide when it may be cast and rewrite parts of its definition. Attached any other way
// they have no granting ability and change no ability (their counting goes on all the same).
#pragma once

#include <string>

#include "game/rules/battlefield/Elements.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

void reload_ability(Ability* ability);
void set_passive_x(Ability* ability, int32_t x);

// What every passive of these families does with its granting ability.
template <class Derived, int32_t Id> class AbilityBound : public DeriveComponentWithBoilerplate<Derived, Passive, Id> {
public:
    bool granted(const Ability* a) const { return a && a == this->granting_ability; }
    // A reload of the granting ability; the ability itself may refuse it.
    void reload() { reload_ability(this->granting_ability); }
    // The granting ability's X, for formulas that take it "set_by_passive".
    void write_x(int32_t x) { set_passive_x(this->granting_ability, x); }
};

// --- Reloading.

class ReloadOnAnyDamage : public AbilityBound<ReloadOnAnyDamage, class_id::ReloadOnAnyDamage> {
public:
    void OnReceivedDamageReport(const DamageReport& report) override;
};
class ReloadOnBackstab : public AbilityBound<ReloadOnBackstab, class_id::ReloadOnBackstab> {
public:
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
};
class ReloadOnKill : public AbilityBound<ReloadOnKill, class_id::ReloadOnKill> {
public:
    void OnKill(Character*) override { reload(); }
};
class ReloadOnKillEnemy : public AbilityBound<ReloadOnKillEnemy, class_id::ReloadOnKillEnemy> {
public:
    void OnKill(Character* victim) override;
};
class ReloadOnKillUnitWithStatus : public AbilityBound<ReloadOnKillUnitWithStatus, class_id::ReloadOnKillUnitWithStatus> {
public:
    void OnKill(Character* victim) override;
};
// Objects count as victims too: it listens to every kill, not only to characters'.
class ReloadOnKillTagged : public AbilityBound<ReloadOnKillTagged, class_id::ReloadOnKillTagged> {
public:
    void OnKillAny(Character* victim) override;
};
class ReloadOnAllyDies : public AbilityBound<ReloadOnAllyDies, class_id::ReloadOnAllyDies> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
};
class ReloadOnAllyCatDies : public AbilityBound<ReloadOnAllyCatDies, class_id::ReloadOnAllyCatDies> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
};
class ReloadOnGainCoins : public AbilityBound<ReloadOnGainCoins, class_id::ReloadOnGainCoins> {
public:
    void OnGainCoins(int amount) override;
};
class ReloadOnGainDivineShield : public AbilityBound<ReloadOnGainDivineShield, class_id::ReloadOnGainDivineShield> {
public:
    void OnGainDivineShield(int& amount) override;
};
class ReloadOnSpendMana : public AbilityBound<ReloadOnSpendMana, class_id::ReloadOnSpendMana> {
public:
    void OnSpendMana(Ability* ability, int& cost) override;
};
class ReloadOnUseAbilityWithManaCost
    : public AbilityBound<ReloadOnUseAbilityWithManaCost, class_id::ReloadOnUseAbilityWithManaCost> {
public:
    void OnSpendMana(Ability* ability, int& cost) override;
};
// Reloads each time the damage taken since the last reload reaches its stacks.
class ReloadOnTotalDamageReceived : public AbilityBound<ReloadOnTotalDamageReceived, class_id::ReloadOnTotalDamageReceived> {
public:
    void OnReceivedDamageReport(const DamageReport& report) override;
    int32_t total = 0;
};
class ReloadOnElementalDamageReceived
    : public AbilityBound<ReloadOnElementalDamageReceived, class_id::ReloadOnElementalDamageReceived> {
public:
    void start() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    ElementList elements;
};

// --- X.

class XIsMultipliedPercentHealth : public AbilityBound<XIsMultipliedPercentHealth, class_id::XIsMultipliedPercentHealth> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override { write_x(current()); }
    void late_update() override { write_x(current()); }
    int32_t current() const;
    int32_t low = 0, high = 0;
};
class XIsIncreaseEachTurn : public AbilityBound<XIsIncreaseEachTurn, class_id::XIsIncreaseEachTurn> {
public:
    void OnTurnEnd() override;
    void ModifyDerivedStats() override { write_x(total); }
    int32_t total = 0;
};
class XIsTimesDamageTaken : public AbilityBound<XIsTimesDamageTaken, class_id::XIsTimesDamageTaken> {
public:
    void OnReceivedDamageReport(const DamageReport& report) override;
    void ModifyDerivedStats() override { write_x(total); }
    int32_t total = 0;
};
class XIsOtherHealsThisTurn : public AbilityBound<XIsOtherHealsThisTurn, class_id::XIsOtherHealsThisTurn> {
public:
    void OnTurnBegin() override { total = 0; }
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
    void ModifyDerivedStats() override { write_x(total); }
    int32_t total = 0;
};
class XIsCountDeaths : public AbilityBound<XIsCountDeaths, class_id::XIsCountDeaths> {
public:
    void OnCharacterDies(Character*, Character*, const KillerList*) override { ++count; }
    void ModifyDerivedStats() override { write_x(count * stacks); }
    int32_t count = 0;
};
class XIsLivingCharactersWithTag : public AbilityBound<XIsLivingCharactersWithTag, class_id::XIsLivingCharactersWithTag> {
public:
    void late_update() override;
    void ModifyDerivedStats() override { write_x(count); }
    int32_t count = 0;
};
class XIsLivingAlliesWithTag : public AbilityBound<XIsLivingAlliesWithTag, class_id::XIsLivingAlliesWithTag> {
public:
    void late_update() override;
    void ModifyDerivedStats() override { write_x(count); }
    int32_t count = 0;
};
class XIsCountStatusStacks : public AbilityBound<XIsCountStatusStacks, class_id::XIsCountStatusStacks> {
public:
    void ModifyDerivedStats() override;
};
class XIsFreeArmorSlots : public AbilityBound<XIsFreeArmorSlots, class_id::XIsFreeArmorSlots> {
public:
    void ModifyDerivedStats() override;
};
// How many worn pieces belong to the data's "set" (a piece whose set entries hold "*" belongs to
// every set), each piece once.
class XIsArmorSetCount : public AbilityBound<XIsArmorSetCount, class_id::XIsArmorSetCount> {
public:
    void OnInit() override { ModifyDerivedStats(); }
    void ModifyDerivedStats() override;
};
// The maximum health of the character the owner holds swallowed (the first, when it holds
// several); X stays as it was while it holds nobody.
class XIsConsumedCharacterMaxHP : public AbilityBound<XIsConsumedCharacterMaxHP, class_id::XIsConsumedCharacterMaxHP> {
public:
    void ModifyDerivedStats() override;
};
class XIsRecycleCostReduction : public AbilityBound<XIsRecycleCostReduction, class_id::XIsRecycleCostReduction> {
public:
    void OnInit() override { ModifyDerivedStats(); }
    void OnCastAbility(Ability* ability) override;
    void ModifyDerivedStats() override;
};
// Ramps by one each turn end (or, in the spell-storm form, each spell of the owner's own choice
// other than the granting one) and falls back to a share of the ramp after the ability is used.
template <class Derived, int32_t Id> class RampAndReset : public AbilityBound<Derived, Id> {
public:
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnIdleUpkeep() override { reset(); }
    void ModifyDerivedStats() override { this->write_x(held(int64_t{count} + this->stacks)); }
    void reset();
    int32_t count = 0;
    bool reset_pending = false;
};
class XIsRampAndReset : public RampAndReset<XIsRampAndReset, class_id::XIsRampAndReset> {
public:
    void OnTurnEnd() override;
};
class XIsSpellStormRampAndReset : public RampAndReset<XIsSpellStormRampAndReset, class_id::XIsSpellStormRampAndReset> {};

// --- Free casts and mana.

class FreeFirstCast : public AbilityBound<FreeFirstCast, class_id::FreeFirstCast> {
public:
    void OnRefreshAbility(Ability* ability) override;
};
class FreeFirstCastEachMatch : public AbilityBound<FreeFirstCastEachMatch, class_id::FreeFirstCastEachMatch> {
public:
    void OnRefreshAbility(Ability* ability) override;
};
class FreeFirstCastAndAfterSpendMana
    : public AbilityBound<FreeFirstCastAndAfterSpendMana, class_id::FreeFirstCastAndAfterSpendMana> {
public:
    void OnTurnBegin() override { paid = false; }
    void OnCastAbility(Ability* ability) override;
    void OnSpendMana(Ability* ability, int& cost) override;
    void OnRefreshAbility(Ability* ability) override;
    bool paid = false;
};
class AbsorbManaFromOtherSpells : public AbilityBound<AbsorbManaFromOtherSpells, class_id::AbsorbManaFromOtherSpells> {
public:
    void OnSpendMana(Ability* ability, int& cost) override;
};

// --- When the granting ability may be cast. Each sets the ability's cant_cast in its refresh when
// its condition fails; those marked both ways also clear it when the condition holds.

class AbilityEnabledPercentEachTurn
    : public AbilityBound<AbilityEnabledPercentEachTurn, class_id::AbilityEnabledPercentEachTurn> {
public:
    void OnInit() override { roll(); }
    void OnTurnBegin() override { roll(); }
    void OnRefreshAbility(Ability* ability) override;
    void roll();
    bool enabled = true;
};
class AbilityEnabledIfBasicAttackUsedThisTurn
    : public AbilityBound<AbilityEnabledIfBasicAttackUsedThisTurn, class_id::AbilityEnabledIfBasicAttackUsedThisTurn> {
public:
    void OnTurnBegin() override { enabled = false; }
    void OnCastAbility(Ability* ability) override;
    void OnRefreshAbility(Ability* ability) override;
    bool enabled = false;
};
class AbilityEnabledOncePerRound : public AbilityBound<AbilityEnabledOncePerRound, class_id::AbilityEnabledOncePerRound> {
public:
    void OnRoundBegin() override { enabled = true; }
    void OnCastAbility(Ability* ability) override;
    void OnRefreshAbility(Ability* ability) override;
    bool enabled = true;
};
class AbilityEnabledAtHealthThreshold
    : public AbilityBound<AbilityEnabledAtHealthThreshold, class_id::AbilityEnabledAtHealthThreshold> {
public:
    void OnInit() override;
    void OnRefreshAbility(Ability* ability) override;
    int32_t threshold = 0;
};
class AbilityEnabledOncePerFightAtHealthThreshold
    : public AbilityBound<AbilityEnabledOncePerFightAtHealthThreshold, class_id::AbilityEnabledOncePerFightAtHealthThreshold> {
public:
    void OnInit() override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnRefreshAbility(Ability* ability) override;
    bool used = false;
    int32_t threshold = 0;
};
class AbilityEnabledIfHasStatus : public AbilityBound<AbilityEnabledIfHasStatus, class_id::AbilityEnabledIfHasStatus> {
public:
    void late_update() override;
    void OnRefreshAbility(Ability* ability) override;
    bool enabled = false;
};
class AbilityEnabledIfNotHasStatus : public AbilityBound<AbilityEnabledIfNotHasStatus, class_id::AbilityEnabledIfNotHasStatus> {
public:
    void late_update() override;
    void OnRefreshAbility(Ability* ability) override;
    bool enabled = false;
};
// Castable while the owner's cat wears an item of the data's name (or of one of its names).
class AbilityEnabledIfSpecificItemEquipped
    : public AbilityBound<AbilityEnabledIfSpecificItemEquipped, class_id::AbilityEnabledIfSpecificItemEquipped> {
public:
    void late_update() override;
    void OnRefreshAbility(Ability* ability) override;
    bool enabled = false;
};
// Castable while fewer than `stacks` of the babies the owner brought into the battle live: its
// living allies spawned by it whose form is "CaveBaby".
class CaveWomanBirthControl : public AbilityBound<CaveWomanBirthControl, class_id::CaveWomanBirthControl> {
public:
    void late_update() override;
    void OnRefreshAbility(Ability* ability) override;
    bool enabled = false;
};
// Both ways: castable while the owner holds swallowed a character carrying the data's tag.
class AbilityEnableIfConsumedCharacterHasTag
    : public AbilityBound<AbilityEnableIfConsumedCharacterHasTag, class_id::AbilityEnableIfConsumedCharacterHasTag> {
public:
    void OnRefreshAbility(Ability* ability) override;
};
// Both ways, by the sign of its stacks: with more than 0 castable only while the first living cat
// on the board is held swallowed by a "moonboss" (or no such cat is there), with less than 0 only
// while it is not; with 0 always. A change makes the owner's abilities read their data again.
class MoonHeadFinisherEnabler : public AbilityBound<MoonHeadFinisherEnabler, class_id::MoonHeadFinisherEnabler> {
public:
    void OnInit() override { late_update(); }
    void late_update() override;
    void OnRefreshAbility(Ability* ability) override;
    bool enabled = false;
};
class AbilityEnabledIfMovementTrapped
    : public AbilityBound<AbilityEnabledIfMovementTrapped, class_id::AbilityEnabledIfMovementTrapped> {
public:
    void late_update() override;
    void OnRefreshAbility(Ability* ability) override;
    bool trapped = false;
};
class AbilityEnabledIfNoAggroTarget
    : public AbilityBound<AbilityEnabledIfNoAggroTarget, class_id::AbilityEnabledIfNoAggroTarget> {
public:
    void OnRefreshAbility(Ability* ability) override;
};
class InterchangeDisabler : public AbilityBound<InterchangeDisabler, class_id::InterchangeDisabler> {
public:
    void OnRefreshAbility(Ability* ability) override;
};
class AbilityDisableIfLivingCrow : public AbilityBound<AbilityDisableIfLivingCrow, class_id::AbilityDisableIfLivingCrow> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// --- Which characters the granting throw may pick.

class TossTargetIsAggroTarget : public AbilityBound<TossTargetIsAggroTarget, class_id::TossTargetIsAggroTarget> {
public:
    void ModifyThrowTarget(Ability* throw_ability, Character* candidate, int& score) override;
};

// Only the buddy of the owner's Buddy may be thrown. The Buddy is looked up at each throw: one
// that comes later counts, and one that has gone is never read.
class TossTargetIsBuddy : public AbilityBound<TossTargetIsBuddy, class_id::TossTargetIsBuddy> {
public:
    void ModifyThrowTarget(Ability* throw_ability, Character* candidate, int& score) override;
};
// Nobody standing even partly in water may be thrown.
class TossTargetIsNotInWater : public AbilityBound<TossTargetIsNotInWater, class_id::TossTargetIsNotInWater> {
public:
    void ModifyThrowTarget(Ability* throw_ability, Character* candidate, int& score) override;
};

// --- Rewriting the granting ability before any other passive sees it.

class ModifyAbility : public AbilityBound<ModifyAbility, class_id::ModifyAbility> {
public:
    void OnInit() override { priority = -999999; }
    void OnRefreshAbility(Ability* ability) override;
};
// The owner's weapon abilities count as basic attacks, for everything that asks after basic
// attacks; first of all, as the ability rewriters are, so the others see them as such.
class WeaponCountsAsBasicAttack : public AbilityBound<WeaponCountsAsBasicAttack, class_id::WeaponCountsAsBasicAttack> {
public:
    void OnInit() override { priority = -999999; }
    void OnRefreshAbility(Ability* ability) override;
};
class CopyBasicAttackEffects : public AbilityBound<CopyBasicAttackEffects, class_id::CopyBasicAttackEffects> {
public:
    void OnRefreshAbility(Ability* ability) override;
};
// Once "TheChild" has come into the battle, the granting ability hits harder: the data's
// "damage_instance", "splash_damage" and "self_damage" join the ability's own at every refresh.
class NukeQuestFinalBossModifications
    : public AbilityBound<NukeQuestFinalBossModifications, class_id::NukeQuestFinalBossModifications> {
public:
    void OnInit() override;
    void start() override;
    void late_update() override;
    void OnRefreshAbility(Ability* ability) override;
    bool active = false;
    DamageInstance damage, self_damage, splash_damage;
};

}  // namespace brennic::passives
