// The displacement manager: where a displaced character lands by each blocked behaviour, the arc
// it flies, the return flight of a bounce, reserved cells, and flights of characters that left
// the grid or were destroyed, which end without their completion.
#include <gtest/gtest.h>

#include "game/rules/characters/DisplacementManager.h"
#include "tests/game/rules/characters/CharacterFixture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace character_test {
namespace {

TEST(DisplacementManager, TheArcFollowsTheDistance) {
    struct Case {
        iVec2D to;
        double height, max_height, speed;
        double magnitude, rate;
    };
    const Case cases[] = {
        {{2, 0}, 0.0, -1.0, 1.0, 0.0, 8.0},          // one cell: no arc
        {{7, 0}, 0.0, -1.0, 1.0, 3.0, 8.0 / 6.0},    // six in a line: half the distance
        {{7, 0}, 0.0, 2.0, 2.0, 2.0, 16.0 / 6.0},    // capped by max_height; speed scales the rate
        {{1, 9}, 0.0, -1.0, 1.0, 4.5, 8.0 / 9.0},    // nine: 4.5 is under the cap of 5
        {{2, 0}, 4.0, -1.0, 1.0, 4.0, 8.0 / 5.0},    // an asked height above K wins
    };
    for (const Case& c : cases) {
        DisplaceBattle b;
        Character* a = b.add_character("A", {1, 0});
        bool landed = false;
        b.manager->DisplaceCharacterTo(a, c.to, DisplacementManager::Nearest, c.height, [&] { landed = true; }, 0, 999,
                                       c.max_height, c.speed, false);
        ASSERT_EQ(b.manager->incoming_steps.size(), 1u);
        const CombatAnimation& s = b.manager->incoming_steps.front();
        EXPECT_DOUBLE_EQ(s.magnitude, c.magnitude) << c.to.x << "," << c.to.y;
        EXPECT_DOUBLE_EQ(s.rate, c.rate) << c.to.x << "," << c.to.y;
        EXPECT_TRUE((a->grid_object->cell == c.to)) << "the grid object moves at once";
        EXPECT_TRUE(b.manager->IsBeingDisplaced(a));
        b.settle();
        EXPECT_TRUE(landed);
        EXPECT_FALSE(b.manager->IsBeingDisplaced(a));
        EXPECT_DOUBLE_EQ(a->display_position.x, c.to.x + 0.5);
        EXPECT_DOUBLE_EQ(a->display_position.z, c.to.y + 0.5);
    }
}

TEST(DisplacementManager, NearestToItsOwnCellAloneQueuesNothingSharedFliesToANeighbour) {
    DisplaceBattle b;
    Character* a = b.add_character("A", {4, 4});
    int calls = 0;
    b.manager->DisplaceCharacterTo(a, {4, 4}, DisplacementManager::Nearest, 0.0, [&] { ++calls; });
    EXPECT_FALSE(b.manager->busy());
    b.settle();
    EXPECT_EQ(calls, 0) << "never called";

    // Another character lands on the same cell: settling sends it to a free orthogonal neighbour.
    Character* other = b.add_character("B", {4, 4});
    b.manager->reserve({5, 4});
    b.manager->reserve({4, 5});
    b.manager->reserve({3, 4});
    EXPECT_TRUE(b.manager->SettleCharacter(other, false));
    b.settle();
    EXPECT_TRUE((other->grid_object->cell == iVec2D{4, 3})) << "the one orthogonal cell neither reserved nor taken";
}

TEST(DisplacementManager, BlockedBehaviours) {
    DisplaceBattle b;
    Character* a = b.add_character("A", {1, 1});
    b.add_character("Wall", {5, 1});

    // BounceBack: flies there without the grid object, then back where it began.
    int calls = 0;
    b.manager->DisplaceCharacterTo(a, {5, 1}, DisplacementManager::BounceBack, 0.0, [&] { ++calls; });
    EXPECT_TRUE((a->grid_object->cell == iVec2D{1, 1}));
    b.settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE((a->grid_object->cell == iVec2D{1, 1}));
    EXPECT_DOUBLE_EQ(a->display_position.x, 1.5) << "the return flight brought the picture back";

    // NoReturn: the picture stays at the target, the grid object where it was.
    b.manager->DisplaceCharacterTo(a, {5, 1}, DisplacementManager::NoReturn, 0.0, nullptr);
    b.settle();
    EXPECT_TRUE((a->grid_object->cell == iVec2D{1, 1}));
    EXPECT_DOUBLE_EQ(a->display_position.x, 5.5);
    a->display_position = a->cell_display_position({1, 1});

    // BounceNearby: the grid object goes at once to a cell beside the blocked target.
    b.manager->DisplaceCharacterTo(a, {5, 1}, DisplacementManager::BounceNearby, 0.0, nullptr);
    const iVec2D g = a->grid_object->cell;
    EXPECT_EQ(manhattan(g, {5, 1}), 1) << g.x << "," << g.y;
    b.settle();
    EXPECT_TRUE(a->grid_object->cell == g);
}

TEST(DisplacementManager, BounceNearbyWithNowhereToGoDropsTheDisplacement) {
    DisplaceBattle b;
    b.grid->resize(3, 1);
    b.manager->clear_reserved();
    Character* a = b.add_character("A", {0, 0});
    b.add_character("B", {1, 0});
    b.add_character("C", {2, 0});
    // Its own cell would do (it leaves it), unless reserved.
    b.manager->reserve({0, 0});
    bool called = false;
    b.manager->DisplaceCharacterTo(a, {2, 0}, DisplacementManager::BounceNearby, 0.0, [&] { called = true; });
    EXPECT_FALSE(b.manager->busy());
    b.settle();
    EXPECT_FALSE(called);
    EXPECT_TRUE((a->grid_object->cell == iVec2D{0, 0}));
}

TEST(DisplacementManager, AReservedCellIsNeverALandingCell) {
    DisplaceBattle b;
    Character* a = b.add_character("A", {0, 0});
    b.manager->reserve({6, 6});
    b.manager->DisplaceCharacterTo(a, {6, 6}, DisplacementManager::Nearest, 0.0, nullptr);
    EXPECT_FALSE((a->grid_object->cell == iVec2D{6, 6}));
    EXPECT_EQ(manhattan(a->grid_object->cell, {6, 6}), 1);
}

// Members of one non-zero team group do not block each other's landing; group 0 is no group,
// and another group blocks as anyone does.
TEST(DisplacementManager, OneTeamGroupLandsTogetherAndOtherGroupsBlock) {
    struct Case {
        int32_t flier_group, sitter_group;
        bool lands_on_the_cell;
    };
    const Case cases[] = {{3, 3, true}, {0, 0, false}, {3, 0, false}, {0, 3, false}, {3, 4, false}};
    for (const Case& k : cases) {
        DisplaceBattle b;
        Character* a = b.add_character("A", {0, 0});
        Character* s = b.add_character("S", {6, 6});
        a->grid_object->team_group = k.flier_group;
        s->grid_object->team_group = k.sitter_group;
        b.manager->DisplaceCharacterTo(a, {6, 6}, DisplacementManager::Nearest, 0.0, nullptr);
        EXPECT_EQ(a->grid_object->cell == (iVec2D{6, 6}), k.lands_on_the_cell) << k.flier_group << " onto " << k.sitter_group;
    }
}

// The flight of a character that leaves the grid, or whose character is destroyed, is dropped
// in the next update without its completion, and nothing touches the character.
TEST(DisplacementManager, FlightsOfCharactersGoneEndWithoutTheirCompletion) {
    DisplaceBattle b;
    Character* a = b.add_character("A", {0, 0});
    Character* c = b.add_character("C", {0, 2});
    int calls = 0;
    b.manager->DisplaceCharacterTo(a, {6, 0}, DisplacementManager::Nearest, 0.0, [&] { ++calls; });
    b.manager->DisplaceCharacterTo(c, {6, 2}, DisplacementManager::Nearest, 0.0, [&] { ++calls; });
    b.step(nullptr, 2);
    a->grid_object->RemoveFromGrid(true);
    c->destroy_entity();
    b.scene->cleanup();
    b.step(nullptr);
    EXPECT_FALSE(b.manager->busy());
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace character_test
