// The passives that blow up the fallen, on the ability board: A at (3,5) strikes C ahead of it at
// (4,5) with its basic attack (2 physical damage); D and E stand beside C, F two cells from it.
// What each has lost a moment later tells who burst and how hard.
#include <gtest/gtest.h>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace death_explosions_test {
namespace {

using namespace bound_test;

struct BurstCase {
    const char* what;
    const char* passive;
    // Held by the striker A, else by E, C's neighbour on A's side.
    bool held_by_striker;
    int copies;
    int stacks;
    int c_health;
    bool popped;
    int a_lost, d_lost, e_lost, f_lost;
};

const BurstCase kBursts[] = {
    // The overkill of 1 bursts one cell wide and spares the striker.
    {"an overkill", "ExplodeOverkilledEnemies", true, 1, 1, 1, true, 0, 1, 1, 0},
    {"an overkill by a wider burst", "ExplodeOverkilledEnemies", true, 1, 2, 1, true, 0, 1, 1, 1},
    {"a kill with nothing to spare", "ExplodeOverkilledEnemies", true, 1, 1, 2, false, 0, 0, 0, 0},
    {"a blow that leaves its target standing", "ExplodeOverkilledEnemies", true, 1, 1, 5, false, 0, 0, 0, 0},
    // Three copies burst once, with 3, sparing nobody.
    {"a fall to 0 near three party copies", "AllUnitsExplodeOnDeath", false, 3, 1, 2, true, 3, 3, 3, 0},
    {"a blow that leaves its target standing near the party", "AllUnitsExplodeOnDeath", false, 1, 1, 5, false, 0, 0,
     0, 0},
};

TEST(DeathExplosions, TheFallenBurstOnTheirCellsAsThePassiveSays) {
    for (const BurstCase& k : kBursts) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        b.lay_bare_ground();
        Character* a = b.cat("A", {3, 5}, 1);
        Character* c = b.cat("C", {4, 5}, 2);
        Character* d = b.cat("D", {5, 5}, 2);
        Character* e = b.cat("E", {4, 6}, 1);
        Character* f = b.cat("F", {4, 3}, 2);
        for (int i = 0; i < k.copies; ++i) {
            Passive* p = b.attach(k.passive, k.held_by_striker ? a : e);
            ASSERT_NE(p, nullptr);
            p->stacks = k.stacks;
        }
        b.frame();
        c->health = k.c_health;
        b.strike(a);
        EXPECT_EQ(c->corpse_popped, k.popped);
        for (int i = 0; i < 60; ++i) b.frame();
        EXPECT_EQ(a->max_health - a->health, k.a_lost);
        EXPECT_EQ(d->max_health - d->health, k.d_lost);
        EXPECT_EQ(e->max_health - e->health, k.e_lost);
        EXPECT_EQ(f->max_health - f->health, k.f_lost);
    }
}

} // namespace
} // namespace death_explosions_test
