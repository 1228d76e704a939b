// The summoned double on the ability board: its spawner's strikes and spells cast through their
// own actions, the copy cast alongside by the owner.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace mimic_spawner_test {
namespace {

using namespace bound_test;

// Frames until the turn controller has given the idle characters their upkeep: it waits out the
// battle's opening delay first.
void pass_opening_delay(BoundBattle& b) {
    for (int i = 0; i < 120 && b.control->start_delay >= 0.0; ++i) b.frame();
    b.frame();
}

// S strikes to its right; M, its double two rows down, strikes with it, to its right when it copies
// and to its left when it mirrors.
TEST(MimicSpawnerAttacks, TheDoubleStrikesAsItsSpawnerStrikes) {
    struct Case {
        const char* what;
        int stacks;
        bool spawner_alive;
        bool spell;  // the spawner casts its spell rather than striking
        bool spawned_by_s;
        int east_loss, west_loss;
    };
    const Case cases[] = {
        {"copies", 1, true, false, true, 2, 0},
        {"mirrors", -1, true, false, true, 0, 2},
        {"not a spell", 1, true, true, true, 0, 0},
        {"not another's double", 1, true, false, false, 0, 0},
        {"not for a dead spawner", 1, false, false, true, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* s = b.cat("S", {2, 2}, 1);
        Character* m = b.cat("M", {4, 6}, 1);
        Character* east = b.cat("East", {5, 6}, 2);
        Character* west = b.cat("West", {3, 6}, 2);
        Character* mark = b.cat("Mark", {4, 2}, 2);
        Character* other = b.cat("Other", {8, 8}, 1);
        m->spawner = PooledHandle<Character>(k.spawned_by_s ? s : other);
        Passive* p = b.attach("MimicSpawnerAttacks", m);
        ASSERT_NE(p, nullptr);
        p->stacks = k.stacks;
        pass_opening_delay(b);
        if (!k.spawner_alive) s->dead = true;
        if (k.spell)
            b.cast(s, s->spells[0], mark->position());
        else
            b.strike(s, {1, 0});
        b.settle();
        m->FinishCast(false);
        EXPECT_EQ(20 - east->health, k.east_loss);
        EXPECT_EQ(20 - west->health, k.west_loss);
    }
}

// A fresh double copies nothing until it is unlocked: by its owner's idle upkeep, which the turn
// controller gives between actions once the battle's opening delay has passed, or by the end of a
// cast it hears.
TEST(MimicSpawnerAttacks, AFreshDoubleCopiesNothingUntilItIsUnlocked) {
    for (const bool upkeep_first : {false, true}) {
        SCOPED_TRACE(upkeep_first ? "after an idle upkeep" : "straight away");
        BoundBattle b;
        Character* s = b.cat("S", {2, 2}, 1);
        Character* m = b.cat("M", {4, 6}, 1);
        Character* east = b.cat("East", {5, 6}, 2);
        m->spawner = PooledHandle<Character>(s);
        b.attach("MimicSpawnerAttacks", m, "1");
        if (upkeep_first) pass_opening_delay(b);
        b.strike(s, {1, 0});
        m->FinishCast(false);
        EXPECT_EQ(20 - east->health, upkeep_first ? 2 : 0);
        b.strike(s, {1, 0});
        m->FinishCast(false);
        EXPECT_EQ(20 - east->health, upkeep_first ? 4 : 2) << "the first strike's end unlocks it";
    }
}

// One copy until a cast completes; the double's reach is its spawner's.
TEST(MimicSpawnerAttacks, OneCopyForEachStrikeAndTheSpawnersReach) {
    BoundBattle b;
    Character* s = b.cat("S", {2, 2}, 1);
    Character* m = b.cat("M", {4, 6}, 1);
    Character* east = b.cat("East", {5, 6}, 2);
    m->spawner = PooledHandle<Character>(s);
    b.attach("MimicSpawnerAttacks", m, "1");
    pass_opening_delay(b);
    b.strike(s, {1, 0});
    b.settle();
    m->FinishCast(false);
    b.strike(s, {1, 0});
    b.settle();
    m->FinishCast(false);
    EXPECT_EQ(20 - east->health, 4) << "each strike copied once";
    s->base_bonus_range = 2;
    s->recompute_stats(nullptr, true);
    m->recompute_stats(nullptr, true);
    EXPECT_EQ(m->bonus_range, s->bonus_range);
    EXPECT_GT(m->bonus_range, 0);
}

}  // namespace
}  // namespace mimic_spawner_test
