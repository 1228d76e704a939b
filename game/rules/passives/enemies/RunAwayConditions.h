// Enemies that leave the battle of their own accord once something has happened: enough coins
// collected, their kittens dead, the player's cats beaten, charmed or all caught in their traps,
// mana spent, a number of turns gone. The condition is asked at each begin of the owner's turn
// (again at every action request when the data allows a decision mid-turn), and a yes answers
// the owner's next action request with a run away; a stunned or immobile owner never runs.
#pragma once

#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

class CustomRunAwayCondition : public DeriveComponentWithBoilerplate<CustomRunAwayCondition, Passive, class_id::CustomRunAwayCondition> {
public:
    virtual bool ShouldRunAway() { return false; }

    void OnInit() override;
    void OnTurnBegin() override { run_now = ShouldRunAway(); }
    TurnAction OnRequestAction() override;

    bool run_now = false;
    bool allow_decision_mid_turn = false;
};

// Once its coins reach the count: data's "count", the data itself as a number, else 8.
class RunWhenHasCoins : public DeriveComponentWithBoilerplate<RunWhenHasCoins, CustomRunAwayCondition, class_id::RunWhenHasCoins> {
public:
    static constexpr int kDefaultCount = 8;
    bool ShouldRunAway() override;
};

// Once no living "Kitten" of its side is left.
class RunWhenKittensDead
    : public DeriveComponentWithBoilerplate<RunWhenKittensDead, CustomRunAwayCondition, class_id::RunWhenKittensDead> {
public:
    bool ShouldRunAway() override;
};

// Once its phylactery has healed all it may.
class RunWhenMaxPhylacteryHeal
    : public DeriveComponentWithBoilerplate<RunWhenMaxPhylacteryHeal, CustomRunAwayCondition, class_id::RunWhenMaxPhylacteryHeal> {
public:
    bool ShouldRunAway() override { return max_heal_reached; }
    bool max_heal_reached = false;
};

class RunWhenOutOfMana : public DeriveComponentWithBoilerplate<RunWhenOutOfMana, CustomRunAwayCondition, class_id::RunWhenOutOfMana> {
public:
    bool ShouldRunAway() override;
};

// Once no player cat is left alive; while its owner lives the player is not beaten, and the cats
// come back when it runs.
class RunWhenWonFight : public DeriveComponentWithBoilerplate<RunWhenWonFight, CustomRunAwayCondition, class_id::RunWhenWonFight> {
public:
    bool ShouldRunAway() override;
    void update() override;
    void OnRunAway() override;
    bool won = false;
};

// Once every player cat it has seen was hurt by one of its own traps.
class RunWhenCatsTrappedOnceEach
    : public DeriveComponentWithBoilerplate<RunWhenCatsTrappedOnceEach, CustomRunAwayCondition, class_id::RunWhenCatsTrappedOnceEach> {
public:
    void OnInit() override;
    bool ShouldRunAway() override;
    void CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool speculative) override;
    std::vector<int32_t> seen_cats;
    std::vector<int32_t> trapped_cats;
};

// Once every player cat on the grid fights for its side; the cats it charmed leave with it.
class RunWhenLastPlayerCatIsCharmed
    : public DeriveComponentWithBoilerplate<RunWhenLastPlayerCatIsCharmed, CustomRunAwayCondition, class_id::RunWhenLastPlayerCatIsCharmed> {
public:
    // The first charmed cat leaves this long after the owner, each next one a quarter second later.
    static constexpr double kFirstDelay = 0.5;
    static constexpr double kDelayStep = 0.25;
    bool ShouldRunAway() override;
    void OnRunAway() override;
};

// In the owner's turn numbered by its count.
class RunInXTurns : public DeriveComponentWithBoilerplate<RunInXTurns, CustomRunAwayCondition, class_id::RunInXTurns> {
public:
    void OnTurnBegin() override;
    bool ShouldRunAway() override { return turns_seen >= stacks; }
    int32_t turns_seen = 0;
};

}  // namespace brennic::passives
