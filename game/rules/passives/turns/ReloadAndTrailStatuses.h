// Short-lived statuses of the owner's own turn: a point given back after an action that spent the
// last of its kind (act or move), a trail of the owner's elements and a longer walk, a bonus
// ability lent to every player cat until the owner's next turn, and shots that pass through what
// stands in their way.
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

// Walks farther by the stacks and hands the owner's elements to every tile it enters, until the
// owner's turn ends.
class TrailBlazer : public DeriveComponentWithBoilerplate<TrailBlazer, Status, class_id::TrailBlazer> {
public:
    void ModifyDerivedStats() override;
    void OnTurnEnd() override { Remove(); }
};

// Every player cat of the fight (of either side's owner) has the ability the data names as its
// bonus ability until the owner's next turn begins.
class TeamBonusAbility : public DeriveComponentWithBoilerplate<TeamBonusAbility, Status, class_id::TeamBonusAbility> {
public:
    void OnInit() override;
    void OnTurnBegin() override { Remove(); }
    void CharacterInAuraOverrideBonusAbility(Character* in_aura, std::string& bonus_ability) override;
};

// The owner's straight shots need no clear line, pierce, and fly on through what they hit, until
// its turn ends.
class TempPenetrate : public DeriveComponentWithBoilerplate<TempPenetrate, Status, class_id::TempPenetrate> {
public:
    void OnRefreshAbility(Ability* ability) override;
    void OnTurnEnd() override { Remove(); }
};

}  // namespace brennic::passives
