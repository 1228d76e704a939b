// Answers to a spell an enemy of the owner casts on its own: not to one a passive set off, so that
// two answering enemies never answer each other for ever.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::ai {
struct SpeculativeAbilityMetric;
}  // namespace brennic::ai

namespace brennic::passives {

// Every one registers as a battle-wide aura and hears every cast of the fight.
template <class Self, int32_t Id>
class EnemySpellReaction : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override { this->RegisterGlobal(); }
    void CharacterInAuraOnCastAbility(Character* caster, Ability* ability) override;
    // What the reaction does once an enemy's own spell sets it off.
    virtual void react(Character* caster) = 0;
};

// Data: "ability", cast without a target.
class AbilityOnEnemyCastSpell
    : public EnemySpellReaction<AbilityOnEnemyCastSpell, class_id::AbilityOnEnemyCastSpell> {
public:
    void react(Character* caster) override;
};

// Data: "ability", cast at the caster.
class CounterAttackAfterEnemyCastSpell
    : public EnemySpellReaction<CounterAttackAfterEnemyCastSpell, class_id::CounterAttackAfterEnemyCastSpell> {
public:
    void react(Character* caster) override;
};

// Data: "statuses" (else the whole data), given to the owner.
class StatusOnEnemyCastSpell : public EnemySpellReaction<StatusOnEnemyCastSpell, class_id::StatusOnEnemyCastSpell> {
public:
    void react(Character* caster) override;
};

// Data: "ability". All of the fight's passives of this class that one cast sets off and that name
// the same ability fire together in one queued step.
class AbilityAfterEnemyCastSpell_Stackable
    : public EnemySpellReaction<AbilityAfterEnemyCastSpell_Stackable, class_id::AbilityAfterEnemyCastSpell_Stackable> {
public:
    void OnInit() override;
    void react(Character* caster) override;

    bool pending = false;
    std::string ability;
};

// Data: "attack", "move", "spell", "weapon", "trinket", each an ability name or a list of them. An
// enemy's own cast of a kind is answered, ahead of everything queued, with the first ability of
// that kind's list that the owner has and can aim; the later kinds of the list win a tie.
class MonkCatReactionAbilities
    : public DeriveComponentWithBoilerplate<MonkCatReactionAbilities, Passive, class_id::MonkCatReactionAbilities> {
public:
    void OnInit() override { RegisterGlobal(); }
    void CharacterInAuraOnCastAbility(Character* caster, Ability* ability) override;
    void answer(const std::string& kind);
};

// Data: an ability name ("attack" when the data holds no text). An enemy that uses mana and decides
// to end its turn with some left is struck with it first.
class TallTumorManaBurn : public DeriveComponentWithBoilerplate<TallTumorManaBurn, Passive, class_id::TallTumorManaBurn> {
public:
    void OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) override;
};

// Data: "statuses" (else the whole data). An enemy that strikes itself in its confusion gives the
// owner the statuses.
class StatusOnEnemyConfused
    : public DeriveComponentWithBoilerplate<StatusOnEnemyConfused, Passive, class_id::StatusOnEnemyConfused> {
public:
    void OnEnemyConfused(Character* confused) override;
};

// Data: "move_ability" ("move"), "enemies_only" (true), "once_per_turn" (true), "weights" (a move
// preset; the owner's own brain's weights when absent). A character that ends a move beside the
// owner (not diagonally) sends it a step away, once a turn of anybody or once until it is idle.
class MoveAwayWhenEnemyAdjacent
    : public DeriveComponentWithBoilerplate<MoveAwayWhenEnemyAdjacent, Passive, class_id::MoveAwayWhenEnemyAdjacent> {
public:
    void OnInit() override { SetAuraRange(1, false); }
    void CharacterInAuraEndMove(Character* mover) override;
    void OnAnyCharacterBeginTurn(Character*) override;
    void OnIdleUpkeep() override;
    void step_away(const std::string& name, const ai::SpeculativeAbilityMetric& weights);
    bool moved = false;
};

}  // namespace brennic::passives
