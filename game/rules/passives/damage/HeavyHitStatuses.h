// Statuses that weigh on the owner's hits: bruises on its basic attack or on every physical blow
// and a basic attack that is sure to crit, for the rest of its turn; poison or leeches laced into
// the basic attack; fists that fire magic missiles for a turn; ranged shots that hit twice as hard
// in the owner's next turn.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// The basic attack carries the effect Self::kEffect by the stacks, from its next refresh (onto a
// sure entry of that name, else as a new one).
template <class Self, int32_t Id> class BasicAttackEffect : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// Bruises; gone at the owner's turn end.
class HeavyHits : public BasicAttackEffect<HeavyHits, class_id::HeavyHits> {
public:
    static constexpr const char* kEffect = "Bruise";
    void OnTurnEnd() override { Remove(); }
};

// Poison, for as long as the status lasts.
class PoisonLace : public BasicAttackEffect<PoisonLace, class_id::PoisonLace> {
public:
    static constexpr const char* kEffect = "Poison";
};

// Leeches, for as long as the status lasts.
class AddLeechesStatus : public BasicAttackEffect<AddLeechesStatus, class_id::AddLeechesStatus> {
public:
    static constexpr const char* kEffect = "Leeches";
};

// The basic attack also strikes its caster with magic missiles by the stacks, which fly from the
// caster at random enemies; gone at the owner's turn end.
class ChargeFists : public DeriveComponentWithBoilerplate<ChargeFists, Status, class_id::ChargeFists> {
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
