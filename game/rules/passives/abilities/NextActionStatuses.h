// Statuses that prepare the owner's next action or soften the next hit and then use themselves up,
// and the small turn-long rewards: cells walked paid out at the end of the turn, kills rewarded
// while the turn lasts, cheaper mana costs. Their amount is their stacks.
//
// Most of the next-action statuses share one way of being used up: a matching cast marks the
// status used, and the completion of a cast that does not go on into a chain consumes it (all of
// it, or one stack), so a chained cast counts as one action.
#pragma once

#include "game/rules/statuses/Status.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

// How a used next-action status goes when a cast completes.
enum class Consumption { All, OneStack };

// The shared consumption scheme: Matches says which casts count, Rule how much goes.
template <class Derived, int32_t Id, Consumption Rule>
class NextActionStatus : public DeriveComponentWithBoilerplate<Derived, Status, Id> {
public:
    void OnCastAbility(Ability* ability) override {
        if (static_cast<Derived*>(this)->Matches(ability)) used = true;
    }
    void OnAbilityComplete(Ability*, int repeat_pending) override {
        if (repeat_pending || !used || this->removed) return;
        if constexpr (Rule == Consumption::All) {
            this->Remove();
        } else {
            this->LoseOneStack();
            used = false;
        }
    }
    // One stack goes (OnStacksRemoved hears it) and the status goes at 0.
    void LoseOneStack() {
        if (this->stacks > 0) {
            this->stacks -= 1;
            this->OnStacksRemoved(1);
        }
        if (this->stacks == 0) this->Remove();
    }
    bool used = false;
};

// Casts the tests of the family look for.
bool is_owners_basic_attack(const Passive& p, const Ability* a);
bool is_owners_basic_move(const Passive& p, const Ability* a);
bool is_tile_targeted_non_basic(const Passive& p, const Ability* a);
bool is_physical_hit(const Ability* a);

class NextAbilityIncreaseRange
    : public NextActionStatus<NextAbilityIncreaseRange, class_id::NextAbilityIncreaseRange, Consumption::All> {
public:
    bool Matches(Ability* a) const { return is_tile_targeted_non_basic(*this, a); }
    void OnRefreshAbility(Ability* ability) override;
};

class NextAttackBonusRange : public NextActionStatus<NextAttackBonusRange, class_id::NextAttackBonusRange, Consumption::All> {
public:
    bool Matches(Ability* a) const { return is_owners_basic_attack(*this, a); }
    void ModifyDerivedStats() override;
};

// Sharper crits until the next physical hit completes. The coins a crit throws behind its target
// come with the lobbing of spawned characters; the crit bonus and the luck are here.
class NextAttackSpecialCrit
    : public NextActionStatus<NextAttackSpecialCrit, class_id::NextAttackSpecialCrit, Consumption::All> {
public:
    bool Matches(Ability* a) const { return is_physical_hit(a); }
    void ModifyDerivedStats() override;
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
};

class NextMoveRangeIncrease : public NextActionStatus<NextMoveRangeIncrease, class_id::NextMoveRangeIncrease, Consumption::All> {
public:
    bool Matches(Ability* a) const { return is_owners_basic_move(*this, a); }
    void OnRefreshAbility(Ability* ability) override;
};

class NextMoveTramples : public NextActionStatus<NextMoveTramples, class_id::NextMoveTramples, Consumption::All> {
public:
    bool Matches(Ability* a) const { return is_owners_basic_move(*this, a); }
    void OnRefreshAbility(Ability* ability) override;
};

class NextAbilityHeals : public NextActionStatus<NextAbilityHeals, class_id::NextAbilityHeals, Consumption::OneStack> {
public:
    bool Matches(Ability*) const { return true; }
    void OnRefreshAbility(Ability* ability) override;
};

class ReplaceNextBasicMove : public NextActionStatus<ReplaceNextBasicMove, class_id::ReplaceNextBasicMove, Consumption::OneStack> {
public:
    bool Matches(Ability* a) const { return is_owners_basic_move(*this, a); }
    void OnInit() override { refreshes_item_effects = true; }
    void OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) override;
};

// Heals its owner by the mana each costly cast costs, one stack a cast.
class NextSpellHealEqualToMana : public DeriveComponentWithBoilerplate<NextSpellHealEqualToMana, Status, class_id::NextSpellHealEqualToMana> {
public:
    void OnCastAbility(Ability* ability) override;
};

// The three that soften the next hit; the AI's estimates see the softening too.
class NextDamageReduceAndPushback
    : public DeriveComponentWithBoilerplate<NextDamageReduceAndPushback, Status, class_id::NextDamageReduceAndPushback> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnAppliedStatuses(DamageInstance& damage) override;
    void ModifyDerivedStats() override;
};

class NextDamageReduceAndHealAllies
    : public DeriveComponentWithBoilerplate<NextDamageReduceAndHealAllies, Status, class_id::NextDamageReduceAndHealAllies> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnAppliedStatuses(DamageInstance& damage) override;
};

class NextDamageReduceThisTurn
    : public DeriveComponentWithBoilerplate<NextDamageReduceThisTurn, Status, class_id::NextDamageReduceThisTurn> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnTurnBegin() override { Remove(); }
};

// Brings a dead owner back at the round end its stacks run out.
class ReviveNextRound : public DeriveComponentWithBoilerplate<ReviveNextRound, Status, class_id::ReviveNextRound> {
public:
    void OnInit() override;
    void OnRoundEnd() override;
};

// --- Cells walked this turn, paid out as the class says.

template <class Derived, int32_t Id> class TilesMovedStatus : public DeriveComponentWithBoilerplate<Derived, Status, Id> {
public:
    void OnMove() override {
        if (this->removed) return;
        hold_add(moved, this->stacks);
    }
    void OnTurnEnd() override {
        if (this->removed) return;
        static_cast<Derived*>(this)->PayOut();
        this->Remove();
    }
    void PayOut() {}
    // The icon counts what the turn has earned so far, not the rate per cell.
    StatusIconInfo get_icon_info() override {
        StatusIconInfo icon = Status::get_icon_info();
        icon.stacks = moved;
        return icon;
    }
    int32_t moved = 0;
};

class TilesMovedToCritChance : public TilesMovedStatus<TilesMovedToCritChance, class_id::TilesMovedToCritChance> {
public:
    void ModifyDerivedStats() override;
};
class TilesMovedToStrength : public TilesMovedStatus<TilesMovedToStrength, class_id::TilesMovedToStrength> {
public:
    void ModifyBaseStats() override;
};
class TilesMovedToMana : public TilesMovedStatus<TilesMovedToMana, class_id::TilesMovedToMana> {
public:
    void PayOut();
};
class TilesMovedToNeighborHeal : public TilesMovedStatus<TilesMovedToNeighborHeal, class_id::TilesMovedToNeighborHeal> {
public:
    void PayOut();
};
// Heals at every step instead of counting them, so its icon shows the heal per step.
class TilesMovedToHealth : public TilesMovedStatus<TilesMovedToHealth, class_id::TilesMovedToHealth> {
public:
    void OnMove() override;
    StatusIconInfo get_icon_info() override { return Status::get_icon_info(); }
};

// --- Kills this turn.

// Each rewards every kill of the owner; a stack goes at each of its turn ends, so one stack lasts
// for the rest of the turn.
template <class Derived, int32_t Id> class KillsThisTurn : public DeriveComponentWithBoilerplate<Derived, Status, Id> {
public:
    void OnTurnEnd() override;
};
// Mana ("mana", 4) and, with "allstats_increase", every stat up.
class KillsToManaThisTurn : public KillsThisTurn<KillsToManaThisTurn, class_id::KillsToManaThisTurn> {
public:
    void OnKill(Character* victim) override;
};
// The victim's corpse goes at once, the owner heals by its constitution, and food is left where
// the victim lay: "count" pieces (1) for a one-cell victim, one per cell, at most twice over, for
// a larger one.
class KillsToMeatAndHealthThisTurn
    : public KillsThisTurn<KillsToMeatAndHealthThisTurn, class_id::KillsToMeatAndHealthThisTurn> {
public:
    void OnKill(Character* victim) override;
};

// --- Cheaper mana costs: a costly ability never drops below 1, a free one stays free.

void reduce_mana_cost(Ability* ability, int32_t by);

template <class Derived, int32_t Id> class ManaCostStatus : public DeriveComponentWithBoilerplate<Derived, Status, Id> {
public:
    void OnRefreshAbility(Ability* ability) override {
        if (!this->removed && static_cast<Derived*>(this)->Reduces(ability)) reduce_mana_cost(ability, this->stacks);
    }
    bool Reduces(const Ability*) const { return true; }
};

class ReduceManaCost : public ManaCostStatus<ReduceManaCost, class_id::ReduceManaCost> {};
class TempManaCostReduction : public ManaCostStatus<TempManaCostReduction, class_id::TempManaCostReduction> {
public:
    void OnTurnEnd() override { Remove(); }
};
class ReduceManaCostExcludeBrainstorm
    : public ManaCostStatus<ReduceManaCostExcludeBrainstorm, class_id::ReduceManaCostExcludeBrainstorm> {
public:
    bool Reduces(const Ability* a) const;
};

}  // namespace brennic::passives
