// Statuses that raise one of their owner's numbers while they last, applied by name and read back
// after the owner recomputes its numbers, through the battle's own turn ends, casts and hits.
#include <functional>

#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace stat_status_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::Character;

using Number = std::function<int(const Character*)>;

const Number strength = [](const Character* c) { return c->stats[Character::kStr]; };
const Number dexterity = [](const Character* c) { return c->stats[Character::kDex]; };
const Number speed = [](const Character* c) { return c->stats[Character::kSpd]; };
const Number luck = [](const Character* c) { return c->stats[Character::kLck]; };
const Number movement = [](const Character* c) { return c->movement; };
const Number initiative = [](const Character* c) { return c->initiative; };
const Number range = [](const Character* c) { return c->bonus_range; };
const Number melee_range = [](const Character* c) { return c->bonus_melee_range; };
const Number melee_damage = [](const Character* c) { return c->bonus_melee_damage; };
const Number max_health = [](const Character* c) { return c->max_health; };

struct Case {
    const char* status;
    int amount;
    Number number;
    // What the number moves by while the status lasts.
    int moves_by;
    // Gone at the end of its owner's turn.
    bool turn_long;
};

const Case kCases[] = {
    {"StrengthUp", 3, strength, 3, false},
    // Strength feeds the melee damage bonus, one for one.
    {"StrengthUp", 3, melee_damage, 3, false},
    {"StrengthUp", -2, strength, -2, false},
    {"SpeedUp", 2, speed, 2, false},
    // Speed gives two points of initiative each.
    {"SpeedUp", 2, initiative, 4, false},
    {"SpeedUp_WithoutInitiative", 2, speed, 2, false},
    {"SpeedUp_WithoutInitiative", 2, initiative, 0, false},
    {"MovementUp", 2, movement, 2, false},
    {"RangeUp", 1, range, 1, false},
    {"MeleeRangeUp", 1, melee_range, 1, false},
    {"MaxHPUp", 4, max_health, 4, false},
    {"TempStrengthUp", 2, strength, 2, true},
    {"TempDexterityUp", 2, dexterity, 2, true},
    {"TempSpeedUp", 1, speed, 1, true},
    {"TempLuckUp", 3, luck, 3, true},
    {"TempMovement", 2, movement, 2, true},
    {"TempMovement", -9, movement, -9, true},
    {"TempRangeUp", 2, range, 2, true},
    {"TempMeleeRangeUp", 1, melee_range, 1, true},
};

TEST(StatStatuses, EachMovesItsNumberWhileItLastsAndTheNumberComesBackAfter) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(std::string(k.status) + " " + std::to_string(k.amount));
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        c->recompute_stats(nullptr, true);
        const int before = k.number(c);
        ASSERT_NE(b.apply(k.status, c, k.amount), nullptr);
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(k.number(c), before + k.moves_by);
        // A second recomputation adds nothing more: the status keeps no number of its own.
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(k.number(c), before + k.moves_by);
        b.end_turn(c);
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(k.number(c), k.turn_long ? before : before + k.moves_by);
        EXPECT_EQ(c->status_stacks(k.status) != 0, !k.turn_long);
    }
}

// The maximum grows the moment stacks are added, so health can be filled up to it before the
// next recomputation, and never falls below 1.
TEST(StatStatuses, MaximumHealthGrowsAtOnceAndNeverBelowOne) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    c->max_health = 20;
    b.apply("MaxHPUp", c, 5);
    EXPECT_EQ(c->max_health, 25);
    b.apply("MaxHPUp", c, 2);
    EXPECT_EQ(c->max_health, 27);
    c->max_health = 3;
    b.apply("MaxHPUp", c, -9);
    EXPECT_EQ(c->max_health, 1);
}

// Slowness holds movement to two cells and takes ten points of initiative.
TEST(StatStatuses, SlownessHoldsMovementToTwoAndTakesInitiative) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    b.apply("MovementUp", c, 4);
    c->recompute_stats(nullptr, true);
    const int initiative_before = c->initiative;
    ASSERT_GT(c->movement, 2);
    b.apply("Slow", c, 1);
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->movement, 2);
    EXPECT_EQ(c->initiative, initiative_before - 10);
}

// A bonus for the next cast waits unarmed through recomputations and goes once a cast of the
// owner's own has completed.
TEST(StatStatuses, ANextCastBonusLastsUntilTheOwnersNextCastCompletes) {
    for (const char* name : {"TempCritChanceUp", "NextActionLuckUp"}) {
        SCOPED_TRACE(name);
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        b.cat("F", {4, 3}, 2);
        c->recompute_stats(nullptr, true);
        const int crit = c->crit_chance, lucky = c->stats[Character::kLck];
        b.apply(name, c, 30);
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->crit_chance, crit);
        EXPECT_EQ(c->stats[Character::kLck], lucky);
        EXPECT_EQ(c->status_stacks(name), 30);
        b.strike(c);
        EXPECT_EQ(c->status_stacks(name), 0);
    }
}

// One percent of accuracy less per stack on the owner's aimed hits: at 100 its strike misses.
TEST(StatStatuses, MissChanceTakesAccuracyFromTheOwnersHits) {
    for (int stacks : {0, 100}) {
        SCOPED_TRACE(stacks);
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        Character* f = b.cat("F", {4, 3}, 2);
        if (stacks) b.apply("MissChance", c, stacks);
        b.strike(c);
        EXPECT_EQ(f->health, stacks ? 20 : 18);
    }
}

}  // namespace
}  // namespace stat_status_test
