// The strike around the owner when a walk of its ends, on the ability board: walks cast through
// the owner's own move, the owner's idle upkeep arming it.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace damage_neighbors_test {
namespace {

using namespace bound_test;

TEST(DamageNeighborsAfterMove, AFinishedWalkHitsEveryNeighbourByTheCellsWalked) {
    struct Case {
        const char* what;
        const char* data;
        bool idle_upkeep_first;
        iVec2D walk_to;
        int east_foe_loss;   // the foe at (6, 4)
        int south_ally_loss; // the ally at (5, 5)
        int far_foe_loss;    // the foe at (8, 4), never beside the owner
    };
    const Case cases[] = {
        {"three cells walked, the formula's X", "{ damage X type physical }", true, {5, 4}, 3, 3, 0},
        {"a plain number", "{ damage 2 type physical }", true, {5, 4}, 2, 2, 0},
        {"one cell walked", "{ damage X type physical }", true, {3, 4}, 0, 0, 0},
        {"not armed before an idle upkeep", "{ damage X type physical }", false, {5, 4}, 0, 0, 0},
        {"a heal", "{ heal 2 }", true, {5, 4}, -2, -2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* owner = b.cat("Owner", {2, 4}, 1);
        Character* east = b.cat("East", {6, 4}, 2);
        Character* south = b.cat("South", {5, 5}, 1);
        Character* far = b.cat("Far", {8, 4}, 2);
        east->health = south->health = far->health = 10;
        // Faced towards the owner, so that no blow of its lands in a back.
        east->facing = {-1, 0};
        south->facing = {0, -1};
        ASSERT_NE(b.attach("DamageNeighborsAfterMove", owner, k.data), nullptr);
        if (k.idle_upkeep_first) owner->idle_upkeep();
        b.walk(owner, k.walk_to);
        ASSERT_EQ(owner->position(), k.walk_to);
        EXPECT_EQ(10 - east->health, k.east_foe_loss);
        EXPECT_EQ(10 - south->health, k.south_ally_loss);
        EXPECT_EQ(10 - far->health, k.far_foe_loss);
        EXPECT_EQ(owner->health, 20) << "never itself";
    }
}

// Once for each finished move: a second walk before the next idle upkeep counts only its own cells.
TEST(DamageNeighborsAfterMove, EachWalkCountsItsOwnCells) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {1, 4}, 1);
    Character* foe = b.cat("Foe", {6, 4}, 2);
    foe->facing = {-1, 0};
    b.attach("DamageNeighborsAfterMove", owner, "{ damage X type physical }");
    owner->idle_upkeep();
    b.walk(owner, {3, 4});
    EXPECT_EQ(foe->health, 20);
    b.walk(owner, {5, 4});
    EXPECT_EQ(foe->health, 18) << "two cells on the second walk";
}

// The strike pushes each neighbour away from the owner, along the side it stands on (the board
// has no knockback runner: the push stays on each struck object).
TEST(DamageNeighborsAfterMove, TheStrikePushesEachNeighbourAway) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {2, 4}, 1);
    Character* east = b.cat("East", {6, 4}, 2);
    Character* south = b.cat("South", {5, 5}, 1);
    Character* north = b.cat("North", {5, 3}, 2);
    east->facing = {-1, 0};
    south->facing = {0, -1};
    north->facing = {0, 1};
    b.attach("DamageNeighborsAfterMove", owner, "{ damage 1 type physical knockback 1 }");
    owner->idle_upkeep();
    b.walk(owner, {5, 4});
    ASSERT_EQ(owner->position(), (iVec2D{5, 4}));
    EXPECT_EQ(east->grid_object->knockback, (iVec2D{1, 0}));
    EXPECT_EQ(south->grid_object->knockback, (iVec2D{0, 1}));
    EXPECT_EQ(north->grid_object->knockback, (iVec2D{0, -1}));
    EXPECT_EQ(owner->grid_object->knockback, (iVec2D{0, 0}));
}

}  // namespace
}  // namespace damage_neighbors_test
