// Passives that make their owner answer a hit: step away, close in, turn around, strike back or
// cast. None acts inside the damage hook: the hook queues a callback at the back of the turn
// queue, and the callback checks the owner again and puts the real cast at the front, so it runs
// next. A multi-hit attack lands many hits in one decision; the reactions that remember
// `last_decision` answer the first of them only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/passives/Passive.h"
#include "util/geometry/Vec.h"

namespace brennic::ai {
struct SpeculativeAbilityMetric;
}  // namespace brennic::ai
namespace brennic::battlefield {
class TurnControl;
}  // namespace brennic::battlefield

namespace brennic::passives {

namespace reaction_rules {

// The kinds of hit that stand for a blow, a spell or a push (1 to 4 and 9 to 12), never a status
// tick, a heal, a spell's cost or a spawn.
bool blow_or_spell(int32_t type);
// A hit a damage reaction answers: a character behind it, not the owner itself, and a type that
// stands for a blow or a spell (never a status tick, a spell's cost or a spawn).
bool reactable(const Character* owner, const DamageInstance& hit);
// Neither immobile nor stunned.
bool can_move(const Character* owner);
// Rule "one reaction per decision": true the first time it is asked within a chosen action.
bool first_of_decision(int64_t& last_decision, battlefield::TurnControl* control);
// Where the hitter stands: its footprint at its cell, or at its last cell on the board when it
// was knocked off; empty when neither lies on the board.
std::vector<iVec2D> source_footprint(const Character* owner, const DamageInstance& hit, iVec2D* at = nullptr);

enum class Keep { farthest, nearest };
// Keeps the cells whose score is the best (ties within 0.0001), in their order.
std::vector<iVec2D> keep_best(const std::vector<iVec2D>& cells, Keep keep, double (*score)(const void*, iVec2D),
                              const void* context);
// Distances from the owner's cell, or between the owner's footprint at a cell and a footprint.
std::vector<iVec2D> keep_by_owner_distance(const Character* owner, const std::vector<iVec2D>& cells, Keep keep);
std::vector<iVec2D> keep_by_source_distance(const Character* owner, const std::vector<iVec2D>& cells,
                                            const std::vector<iVec2D>& source, Keep keep);
// One of them, uniformly, from the rules stream; the list must not be empty.
iVec2D pick(const std::vector<iVec2D>& cells);

// A data key read as text (a string, number or bool; anything else, or no key, is the fallback).
std::string text_key(const RukObject* data, const char* key, const std::string& fallback);
bool bool_key(const RukObject* data, const char* key, bool fallback);

}  // namespace reaction_rules

// The four reactions that move: through the brain's weights (when damaged, or on every attempt
// at a hit), away from the hitter, or towards it.
enum class MoveTrigger { when_damaged, any_attempt, away, towards };
template <class Self, int32_t Id, MoveTrigger Trigger>
class MoveReaction : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnAppliedStatuses(DamageInstance& damage) override;
    int64_t last_decision = -1;

private:
    void react(const DamageInstance& damage);
    void move_by_weights(Ability* move, const brennic::ai::SpeculativeAbilityMetric& weights);
    void move_from_source(Ability* move, const std::vector<iVec2D>& source, iVec2D source_cell);
    bool owner_still_able() const;
    void queue_front(TurnAction action);
};
class MoveWhenDamaged : public MoveReaction<MoveWhenDamaged, class_id::MoveWhenDamaged, MoveTrigger::when_damaged> {};
class MoveAfterAnyAttemptedAttack
    : public MoveReaction<MoveAfterAnyAttemptedAttack, class_id::MoveAfterAnyAttemptedAttack, MoveTrigger::any_attempt> {};
class MoveAwayFromDamageSource
    : public MoveReaction<MoveAwayFromDamageSource, class_id::MoveAwayFromDamageSource, MoveTrigger::away> {};
class MoveTowardsDamageSource
    : public MoveReaction<MoveTowardsDamageSource, class_id::MoveTowardsDamageSource, MoveTrigger::towards> {};

// Turns the owner towards (or away from) where the last hit came from, at its next late update.
template <class Self, int32_t Id, bool Away>
class FacingReaction : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
    void late_update() override;
    iVec2D pending_facing{0, 0};
};
class FaceLastDamage : public FacingReaction<FaceLastDamage, class_id::FaceLastDamage, false> {};
class FaceAwayLastDamage : public FacingReaction<FaceAwayLastDamage, class_id::FaceAwayLastDamage, true> {};

// Strikes back at the hitter with the first of its "ability" entries that reaches it.
class CounterAttack : public DeriveComponentWithBoilerplate<CounterAttack, Passive, class_id::CounterAttack> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
    int64_t last_decision = -1;

private:
    void counter(const DamageInstance& hit);
};

// With its chance it blocks a hit and then strikes the attacker back with its basic attack.
class ChanceToBlockAndCounter
    : public DeriveComponentWithBoilerplate<ChanceToBlockAndCounter, Passive, class_id::ChanceToBlockAndCounter> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    // 0, the count before any brain has decided: a hit blocked before the battle's first
    // decision (a cast at its start) is blocked without a counter.
    int64_t last_decision = 0;

private:
    void counter(const DamageInstance& hit);
};

// Strikes, with an ability of its own, every enemy that ends a move next to it: once an action
// for each, and one strike waiting at a time.
class CobraReflex : public DeriveComponentWithBoilerplate<CobraReflex, Passive, class_id::CobraReflex> {
public:
    void OnInit() override;
    void CharacterInAuraEndMove(Character* mover) override;
    void OnIdleUpkeep() override { triggered.clear(); }
    void OnRemove() override;
    Ability* ability = nullptr;
    bool pending = false;
    std::vector<Character*> triggered;

private:
    void strike(Character* mover);
};

// Casts one of its "ability" entries, drawn at random, at its own cell or at the farthest cell it
// faces, after the hit has passed a list of tests in data.
class AbilityReaction : public DeriveComponentWithBoilerplate<AbilityReaction, Passive, class_id::AbilityReaction> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
    int64_t last_decision = -1;

private:
    void cast(iVec2D hit_direction);
};

// The same cast, played at once inside the owner's animation queue when its current animation ends.
class ImmediateAbilityReaction
    : public DeriveComponentWithBoilerplate<ImmediateAbilityReaction, Passive, class_id::ImmediateAbilityReaction> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
    Passive* buddy = nullptr;
    bool pending = false;

private:
    void cast();
};

// Casts its ability at the cell it faces when an ally hurts it.
class AllyDamageReaction
    : public DeriveComponentWithBoilerplate<AllyDamageReaction, Passive, class_id::AllyDamageReaction> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};

}  // namespace brennic::passives
