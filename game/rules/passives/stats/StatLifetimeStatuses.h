// Statuses that raise or lower one of their owner's numbers while they last. None keeps a number
// of its own: each adds its current stacks again every time the owner recomputes its numbers, so
// the number returns to normal the moment the status is gone. StatLifetimeStatuses.inc lists the plain
// ones; the few with a rule of their own follow it.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/Status.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

// How long a plain stat status lasts.
enum class StatLifetime {
    // Until something takes it away.
    kept,
    // Until the end of its owner's turn.
    turn,
};

namespace stat_status_detail {
// A count brought to 0 takes the status away instead of adding nothing.
bool spent(Status& s);
// A cast the owner chose itself, not one a passive, status or trap granted it.
bool own_choice(const Ability* ability);
}  // namespace stat_status_detail

// One of the seven stats, raised by the stacks before the derived numbers are worked out.
template <class Self, int32_t Id, int Stat, StatLifetime Life>
class BaseStatStatus : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void ModifyBaseStats() override {
        if (stat_status_detail::spent(*this) || !this->owner) return;
        hold_add(this->owner->stats[Stat], this->stacks);
    }
    void OnTurnEnd() override {
        if constexpr (Life == StatLifetime::turn) this->Remove();
    }
};

// A derived number of the owner, raised by the stacks once the seven stats are derived.
template <class Self, int32_t Id, auto Member, StatLifetime Life>
class DerivedStatStatus : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void ModifyDerivedStats() override {
        if (stat_status_detail::spent(*this) || !this->owner) return;
        hold_add(this->owner->*Member, this->stacks);
    }
    void OnTurnEnd() override {
        if constexpr (Life == StatLifetime::turn) this->Remove();
    }
};

#define QUILL_BASE_STAT_STATUS(Name, Stat, Life) \
    class Name : public BaseStatStatus<Name, class_id::Name, characters::Character::Stat, StatLifetime::Life> {};
#define QUILL_DERIVED_STAT_STATUS(Name, Member, Life) \
    class Name                                        \
        : public DerivedStatStatus<Name, class_id::Name, &characters::Character::Member, StatLifetime::Life> {};
#include "game/rules/passives/stats/StatLifetimeStatuses.inc"
#undef QUILL_DERIVED_STAT_STATUS
#undef QUILL_BASE_STAT_STATUS

// Speed without the initiative speed brings: two points of initiative less per stack.
class SpeedUp_WithoutInitiative
    : public BaseStatStatus<SpeedUp_WithoutInitiative, class_id::SpeedUp_WithoutInitiative, characters::Character::kSpd,
                            StatLifetime::kept> {
public:
    void ModifyDerivedStats() override;
};

// Maximum health; stacks added raise it at once too (never below 1), so the new limit holds before
// the next recomputation.
class MaxHPUp : public DeriveComponentWithBoilerplate<MaxHPUp, Status, class_id::MaxHPUp> {
public:
    void ModifyDerivedStats() override;
    void OnStacksAdded(int added) override;
};

// A bonus for exactly the owner's next own cast and what that cast sets off: armed by a cast the
// owner chose, gone when such a cast completes with nothing more to follow.
template <class Self, int32_t Id>
class NextCastBonus : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnCastAbility(Ability* ability) override {
        if (stat_status_detail::own_choice(ability)) armed = true;
    }
    void OnAbilityComplete(Ability*, int repeat_pending) override {
        if (armed && !repeat_pending) this->Remove();
    }
    bool armed = false;
};

class TempCritChanceUp : public NextCastBonus<TempCritChanceUp, class_id::TempCritChanceUp> {
public:
    void ModifyDerivedStats() override;
};

class NextActionLuckUp : public NextCastBonus<NextActionLuckUp, class_id::NextActionLuckUp> {
public:
    void ModifyBaseStats() override;
};

// The owner's aimed hits land less often: one percent less accuracy per stack.
class MissChance : public DeriveComponentWithBoilerplate<MissChance, Status, class_id::MissChance> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};

}  // namespace brennic::passives
