// Statuses that give something for a while or later: a grant taken back after a number of events,
// lists of statuses applied once turns have passed, a threshold of stacks is crossed, the next
// frame comes or some seconds have run (holding the battle meanwhile, or counting down aloud), and
// grants that last while the owner has a status or until its push has settled.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

namespace countdown_detail {
// The data's "statuses" when it has them, else the whole data, applied to the owner by the owner,
// but for the keys that steer the status itself.
void apply_own_list(Passive& p, std::initializer_list<const char*> excluded);
// Applies the list (all but "stacks") once, and the status goes.
void apply_list_and_go(Status& s);
}  // namespace countdown_detail

// Grants the status (as its own instance) or the passive its data names for its stacks' worth of
// events, which its data chooses (the owner's turn ends by default), then takes it back.
class Temporary : public DeriveComponentWithBoilerplate<Temporary, Status, class_id::Temporary> {
public:
    enum Expiry : int32_t { turn_end = 0, turn_begin = 1, appliers_turn = 2, move = 3, damage_taken = 4 };

    void OnInit() override;
    void OnStacksAdded(int added) override;
    void OnTurnBegin() override;
    void OnTurnEnd() override;
    void OnEndMove() override;
    void OnAnyCharacterBeginTurn(Character* whose_turn) override;
    void OnReceivedDamageReport(const DamageReport& report) override;
    void OnRemove() override;

    std::string granted_name;
    int32_t granted_stacks = 0;
    int32_t expiry = turn_end;
    ComponentHandle granted;

private:
    int turns() const;
};

// Each of the owner's turn starts takes a stack; the last applies the list.
class DelayedStatusApplication
    : public DeriveComponentWithBoilerplate<DelayedStatusApplication, Status, class_id::DelayedStatusApplication> {
public:
    void OnTurnBegin() override;
};

// The same count under a name of its own.
class LateBloomer : public DeriveComponentWithBoilerplate<LateBloomer, DelayedStatusApplication, class_id::LateBloomer> {};

// Each of the owner's turn ends takes a stack; the last applies the list.
class StatusAfterXTurns : public DeriveComponentWithBoilerplate<StatusAfterXTurns, Status, class_id::StatusAfterXTurns> {
public:
    void OnTurnEnd() override;
};

// Applies the list each time an application carries the stacks up to the data's "threshold" or
// past it; with "expires_on_end_turn" it goes at the owner's turn end.
class StatusAfterXStacks : public DeriveComponentWithBoilerplate<StatusAfterXStacks, Status, class_id::StatusAfterXStacks> {
public:
    void OnStacksAdded(int added) override;
    void OnTurnEnd() override;
};

// Applies the list in the first frame after it lands, and goes.
class LateStatusApplication
    : public DeriveComponentWithBoilerplate<LateStatusApplication, Status, class_id::LateStatusApplication> {
public:
    void late_update() override {
        Status::late_update();
        countdown_detail::apply_list_and_go(*this);
    }
};

// Applies the list as the owner's next turn begins (or ends), and goes; each application is a
// list of its own.
class ApplyStatusesNextTurnBegin
    : public DeriveComponentWithBoilerplate<ApplyStatusesNextTurnBegin, Status, class_id::ApplyStatusesNextTurnBegin> {
public:
    void OnTurnBegin() override { countdown_detail::apply_list_and_go(*this); }
};
class ApplyStatusesNextTurnEnd
    : public DeriveComponentWithBoilerplate<ApplyStatusesNextTurnEnd, Status, class_id::ApplyStatusesNextTurnEnd> {
public:
    void OnTurnEnd() override { countdown_detail::apply_list_and_go(*this); }
};

// Waits the data's "delay" in seconds, holding the battle and staying on a dead owner, then applies
// the list and goes; taken off early, it lets the battle go and applies nothing.
template <class Self, int32_t Id> class TimedDelay : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override;
    void OnRemove() override;

    PendingAnimationTag* wait_tag = nullptr;
    double time_left = 0.0;

protected:
    void release();
};

class TimeDelayStatusApplication
    : public TimedDelay<TimeDelayStatusApplication, class_id::TimeDelayStatusApplication> {
public:
    void late_update() override;
};

// The delay is shown: from 5 down, a number a second pops up over the owner with its sound, and
// "!!!" comes with the list.
class VisualCountDownThenApplyStatus
    : public TimedDelay<VisualCountDownThenApplyStatus, class_id::VisualCountDownThenApplyStatus> {
public:
    void OnInit() override;
    void late_update() override;
    int32_t next_number = 5;
};

// Grants every entry of its data but "status" as its own instance, and takes exactly those back
// when it goes.
template <class Self, int32_t Id> class TemporaryGrants : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override;
    void OnRemove() override;
    std::vector<ComponentHandle> granted;
};

// Lasts while the owner has a passive of the class its data's "status" names.
class TempPassiveWhileHasStatus
    : public TemporaryGrants<TempPassiveWhileHasStatus, class_id::TempPassiveWhileHasStatus> {
public:
    void late_update() override;
};

// Lasts while the owner is being pushed or displaced.
class TempPassiveUntilSettled : public TemporaryGrants<TempPassiveUntilSettled, class_id::TempPassiveUntilSettled> {
public:
    void late_update() override;
};

}  // namespace brennic::passives
