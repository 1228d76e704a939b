// Statuses that make their owner cast the same ability again right after a cast: a fixed number of
// times, by a chance that falls with each repeat, dashing left or right while each dash hits, or
// once more with statuses of its own; and those that give more attacks, moves or double casts each
// turn. A repeat carries the completed action's repeat number plus one, so every status can tell a
// first cast from its repeats.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/ClassMembers.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

namespace repeat_cast {
// The repeat number of the cast an ability is in (or was last cast with).
int repeat_number(const Ability& ability);
// Queues the next cast of the ability with the same action, its repeat number raised by one, as a
// follow-up not of the owner's own choosing. A stunned owner makes none; a cast aimed at a cell goes
// at the castable cell nearest the old one, and nowhere when none is castable.
void repeat(Character* owner, Ability& ability);
}  // namespace repeat_cast

// Repeats a cast while the stacks outrun the repeat number, taking the repeat number off the stacks
// at each completion: 1 stack gives 1 repeat, 2 or 3 give 2, 4 to 6 give 3. It stays when spent.
class CastAgain : public DeriveComponentWithBoilerplate<CastAgain, Status, class_id::CastAgain> {
public:
    void OnInit() override;
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;

protected:
    // The two halves with the stacks raised for the call, as the status with extras asks.
    void mark_cast(Ability& ability, int with_stacks);
    void complete_cast(Ability& ability, int with_stacks);
};

// One more cast, by a fresh copy of the ability, that carries the statuses of the data besides
// "stacks". An ability whose own "CastAgain" still has repeats to make is left to it.
class CastAgainWithStatus
    : public DeriveComponentWithBoilerplate<CastAgainWithStatus, CastAgain, class_id::CastAgainWithStatus>,
      public OwnMembers<class_id::CastAgainWithStatus> {
public:
    // The offset the extra cast's repeat numbers start from, far above any ordinary repeat.
    static constexpr int kExtraCast = 100;
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnRefreshAbility(Ability* ability) override;
    // The ability of the last cast.
    Ability* last_cast() const { return static_cast<Ability*>(std::get<0>(own_members)); }
    void remember(Ability* ability) { std::get<0>(own_members) = ability; }
};

// Stacks are a percentage: the chance of a repeat, which loses ten points times the repeat number
// at each completion (100 repeats at once, then at 90, then at 70).
class Fury : public DeriveComponentWithBoilerplate<Fury, Status, class_id::Fury> {
public:
    void OnInit() override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
};

// After a cast that hurt something living, the owner casts again turned a quarter left or right,
// whichever its brain likes better, while the stacks outrun the repeat number.
class DashFury : public DeriveComponentWithBoilerplate<DashFury, Status, class_id::DashFury>,
                 public OwnMembers<class_id::DashFury> {
public:
    void OnInit() override;
    void OnCastAbility(Ability* ability) override;
    void OnDealtDamage(DamageInstance& damage, Character* target, bool speculative) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    bool& hit_mark() { return std::get<0>(own_members); }
};

// More act points (attacks) or move points at each of the owner's turns, and at once for stacks
// added during one.
class ExtraBasicAttacks_Status
    : public DeriveComponentWithBoilerplate<ExtraBasicAttacks_Status, Status, class_id::ExtraBasicAttacks_Status> {
public:
    void OnTurnBegin() override;
    void OnStacksAdded(int added) override;
};
class ExtraBasicMoves_Status
    : public DeriveComponentWithBoilerplate<ExtraBasicMoves_Status, Status, class_id::ExtraBasicMoves_Status> {
public:
    void OnTurnBegin() override;
    void OnStacksAdded(int added) override;
};

// A spell double-cast for each of the owner's turns: the turn-long double cast with the stacks.
class DoubleCastSpellsEachTurn_Status
    : public DeriveComponentWithBoilerplate<DoubleCastSpellsEachTurn_Status, Status,
                                            class_id::DoubleCastSpellsEachTurn_Status> {
public:
    void OnTurnBegin() override;
};

}  // namespace brennic::passives
