// Statuses that weigh on the owner's hits: bruises on its basic attack or on every physical blow
// and a basic attack that is sure to crit, for the rest of its turn; poison laced into the basic
// attack; ranged shots that hit twice as hard in the owner's next turn.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Status.h"

namespace brennic::passives {

// The basic attack bruises by the stacks, from its next refresh; gone at the owner's turn end.
class HeavyHits : public DeriveComponentWithBoilerplate<HeavyHits, Status, class_id::HeavyHits> {
public:
    void OnRefreshAbility(Ability* ability) override;
    void OnTurnEnd() override { Remove(); }
};

// Every damaging physical blow of the owner bruises by the stacks; gone at the owner's turn end.
class HeavierHits : public DeriveComponentWithBoilerplate<HeavierHits, Status, class_id::HeavierHits> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
    void OnTurnEnd() override { Remove(); }
};

// The basic attack is a sure crit (and, as the data says, cannot miss and pierces). Once a basic
// attack has been cast, each completed ability that does not go on into a chain spends a stack;
// whatever is left goes at the owner's turn end.
class NextBasicAttackCritsThisTurn
    : public DeriveComponentWithBoilerplate<NextBasicAttackCritsThisTurn, Status, class_id::NextBasicAttackCritsThisTurn> {
public:
    void OnRefreshAbility(Ability* ability) override;
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnTurnEnd() override { Remove(); }
    bool basic_attack_cast = false;
};

// The basic attack poisons by the stacks, from its next refresh, for as long as the status lasts.
class PoisonLace : public DeriveComponentWithBoilerplate<PoisonLace, Status, class_id::PoisonLace> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// Armed as the owner's next turn begins (not the one it lands in): in that turn the owner's
// ranged physical hits deal double; its end spends a stack.
class NextTurnDoubleRangedDamage
    : public DeriveComponentWithBoilerplate<NextTurnDoubleRangedDamage, Status, class_id::NextTurnDoubleRangedDamage> {
public:
    void OnInit() override {
        Status::OnInit();
        priority = 10;
    }
    void OnTurnBeginQueued() override {
        Status::OnTurnBeginQueued();
        armed = true;
    }
    void OnRefreshAbility(Ability* ability) override;
    void OnTurnEnd() override;
    bool armed = false;
};

}  // namespace brennic::passives
