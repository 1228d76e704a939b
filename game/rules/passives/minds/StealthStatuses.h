// The thief's statuses: a stealthed owner is hard to hit and wanted less as a target until hits (or
// its own basic attacks) reveal it; while hidden its aimed hits can be made sure crits; for a turn
// its hits may carry piercing, bleeding or poison from behind; the next hits may crit, and claws
// make the basic attack bleed.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/damage/HeavyHitStatuses.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

namespace stealth_detail {
// The owner's stealth that is not removed, of either class.
Status* live_stealth(const Character* c);
}  // namespace stealth_detail

class Stealth : public DeriveComponentWithBoilerplate<Stealth, Status, class_id::Stealth> {
public:
    void OnInit() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnAppliedStatuses(DamageInstance& damage) override;
    int SelfTauntPriority(Character*) override { return -1; }
    // The hidden owner is drawn at half its opacity, asked for anew every step.
    void late_update() override;

protected:
    // One stack goes (removed at 0), with the status's tick.
    void reveal_once();
};

// Hidden until the owner's own basic attacks have used the stacks up.
class StealthUntilBasicAttack : public DeriveComponentWithBoilerplate<StealthUntilBasicAttack, Stealth, class_id::StealthUntilBasicAttack> {
public:
    void OnCastAbility(Ability* ability) override;
};

// Every aimed hit of a hidden owner is a sure crit; it goes with the stealth.
class StealthCritChance : public DeriveComponentWithBoilerplate<StealthCritChance, Status, class_id::StealthCritChance> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
    void update() override;
};

// For the rest of the owner's turn its hits carry the backstab effect of the row, with the stacks.
template <class Self, int32_t Id>
class TurnBackstabEffect : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
    void OnTurnEnd() override { this->Remove(); }
};
class TempBackstabPiercing : public TurnBackstabEffect<TempBackstabPiercing, class_id::TempBackstabPiercing> {
public:
    static constexpr const char* kEffect = "BackstabsPierce";
};
class TempBackstabBleed : public TurnBackstabEffect<TempBackstabBleed, class_id::TempBackstabBleed> {
public:
    static constexpr const char* kEffect = "BackstabsBleed";
};
class TempBackstabPoison : public TurnBackstabEffect<TempBackstabPoison, class_id::TempBackstabPoison> {
public:
    static constexpr const char* kEffect = "BackstabsPoison";
};

// Each stack makes the owner's hits of one frame sure crits.
class NextDamageCrits : public DeriveComponentWithBoilerplate<NextDamageCrits, Status, class_id::NextDamageCrits> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    void late_update() override;
    bool used = false;
};

// Every hit the owner deals that is no heal, regeneration, cost or spawn is a sure crit; a stack
// goes at each of the owner's turn ends.
class AllDamageCrits : public DeriveComponentWithBoilerplate<AllDamageCrits, Status, class_id::AllDamageCrits> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    void OnTurnEnd() override { RemoveStacks(1); }
};

// The basic attack makes its target bleed by the stacks.
class SerratedClaws : public BasicAttackEffect<SerratedClaws, class_id::SerratedClaws> {
public:
    static constexpr const char* kEffect = "Bleed";
};

// While the owner is hidden it moves a cell further and its aimed hits are half as strong again.
class StealthBuffs : public DeriveComponentWithBoilerplate<StealthBuffs, Passive, class_id::StealthBuffs> {
public:
    void ModifyDerivedStats() override;
    void OnConstructDamage(DamageInstance& damage) override;
};

// A backstab of the owner crits with the data's chance at least, on top of the hit's own.
class BackstabCritChance : public DeriveComponentWithBoilerplate<BackstabCritChance, Passive, class_id::BackstabCritChance> {
public:
    void OnBackstab(DamageInstance& damage, Character* target, bool speculative) override;
};

// A backstab of the owner carries the data's statuses.
class AddStatusToBackstabs : public DeriveComponentWithBoilerplate<AddStatusToBackstabs, Passive, class_id::AddStatusToBackstabs> {
public:
    void OnBackstab(DamageInstance& damage, Character* target, bool speculative) override;
};

// The poison the owner's hits carry is the stacks times as strong.
class PoisonMultiplier : public DeriveComponentWithBoilerplate<PoisonMultiplier, Passive, class_id::PoisonMultiplier> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};

// The owner's basic attack needs no line of sight over its area, and a straight shot of it goes
// through what it meets.
class MakeBasicAttackPassThroughThings
    : public DeriveComponentWithBoilerplate<MakeBasicAttackPassThroughThings, Passive, class_id::MakeBasicAttackPassThroughThings> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

}  // namespace brennic::passives
