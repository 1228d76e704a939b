// Enemies that act outside their brain's ordinary decision: a fish on dry land flops toward
// water, a character strikes an enemy that ends its turn, one runs at whoever killed an ally, a
// sentinel counters whoever stops moving in its sight, and a swallower digests a swallowed corpse.
// The rules they share (how data names an ability, what an instant action of the owner is) are
// in enemy_rules, for the other scripted enemies as well.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

namespace enemy_rules {

// Data that is one plain value (text, number or bool) is the ability's name; anything else
// gives the class's default.
std::string ability_name_direct(const RukObject* data, const std::string& fallback);
// Data that is an object whose "ability" is one plain value names it; anything else gives the
// default.
std::string ability_name_keyed(const RukObject* data, const std::string& fallback = "attack");
// The owner's ability of that name; one it lacks is the data's mistake, warned of by name
// unless quiet, and nothing is found.
Ability* find_ability(Character* owner, const std::string& name, bool quiet = false);
// Marks the action as the owner's instant action: triggered at once, not the owner's own cast.
TurnAction& make_instant(TurnAction& action, Character* owner);
bool stunned(const Character& c);
bool immobile(const Character& c);
// The owner has started and the battle has begun a turn.
bool battle_under_way(const Character& c);

}  // namespace enemy_rules

// Data: the move ability's name ("move").
class GroundFlopper : public DeriveComponentWithBoilerplate<GroundFlopper, Passive, class_id::GroundFlopper> {
public:
    void OnInit() override;
    TurnAction OnRequestAction() override;
};

// Data: the strike's name ("attack").
class TargetEnemyOnEndTurn
    : public DeriveComponentWithBoilerplate<TargetEnemyOnEndTurn, Passive, class_id::TargetEnemyOnEndTurn> {
public:
    void OnAnyCharacterEndTurn(Character* ender) override;
};

// Data: "character_filter" (the dead allies' definition names), "move_ability", "move_far".
class MoveTowardsKillers
    : public DeriveComponentWithBoilerplate<MoveTowardsKillers, Passive, class_id::MoveTowardsKillers> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
    // The turn controller's decision count at the last move; -1 before any.
    int64_t last_decision = -1;

private:
    void move_toward(const PooledHandle<Character>& killer, const std::vector<iVec2D>& goal, Ability* move);
};

// Data: "ability" and the filters of who is countered.
class MovementReaction
    : public DeriveComponentWithBoilerplate<MovementReaction, Passive, class_id::MovementReaction> {
public:
    void OnInit() override;
    void CharacterInAuraEndMove(Character* mover) override;
    void OnEndMove() override;
    // Queues one counter against the mover (or the ability's best use without one).
    void CheckCounter(Character* mover);

    bool pending = false;
    // Never cleared: each passive counters once in its life.
    bool countered = false;

private:
    void counter_now(Character* mover, Ability* ability);
};

// Data: "ability" ("attack"), used at the owner's own cell while it holds a dead swallowed body.
class DigestDeadBodies
    : public DeriveComponentWithBoilerplate<DigestDeadBodies, Passive, class_id::DigestDeadBodies> {
public:
    void late_update() override;
    bool queued = false;
    // Set once a digestion found no ability of the data's name; no further digestion is tried.
    bool lacks_ability = false;

private:
    bool holds_dead_body() const;
};

}  // namespace brennic::passives
