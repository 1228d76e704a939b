// Reloads: a point given back after an action of the owner's own turn that spent the last of its
// kind (act or move).
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// Which points a reload gives back.
enum class ReloadPoints { act, move };

// After an action of the owner's own turn that left it no point of its kind, one comes back and
// the reload is armed; the next spending of that kind pays for it with a stack. A reload the turn
// never used is dropped at the next turn's begin and costs nothing. Its hooks run after the
// owner's other passives.
template <class Self, int32_t Id, ReloadPoints Points>
class ReloadStatus : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override {
        Status::OnInit();
        this->priority = 99999;
    }
    void OnTurnBegin() override { armed = false; }
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnSpendActionPoint(Ability* ability, int& points) override {
        if constexpr (Points == ReloadPoints::act) pay(ability, points);
    }
    void OnSpendMovePoint(Ability* ability, int& points) override {
        if constexpr (Points == ReloadPoints::move) pay(ability, points);
    }
    bool armed = false;

private:
    void pay(Ability* ability, int& points);
};

class Quivered : public ReloadStatus<Quivered, class_id::Quivered, ReloadPoints::act> {};
class MoveQuivered : public ReloadStatus<MoveQuivered, class_id::MoveQuivered, ReloadPoints::move> {};

}  // namespace brennic::passives
