// The food a mover leaves behind, which a won battle turns into allied flies.
#include "tests/game/rules/passives/enemies/FlyBattleFixture.h"

namespace bound_test {
namespace {

// The first two steps leave (2,2) and (3,2), but only the first drops Meat. After idle_upkeep()
// the next step drops one again, on (4,2), the cell just left and not the one entered.
TEST(FliesAndRot, AMoverLeavesOneObjectPerIdlePeriodOnAnEmptyCellItLeft) {
    FlyBattle b;
    Character* c = b.cat("Butcher", {2, 2}, 1);
    Character* other = b.cat("Other", {2, 6}, 1);
    b.frame();
    ASSERT_NE(b.attach("SpawnMeatOnMove", c, "{ object Meat }"), nullptr);
    b.frame();
    b.walk(c, {3, 2});
    b.walk(c, {4, 2});
    std::vector<Character*> meat = b.named("Meat");
    ASSERT_EQ(meat.size(), 1u) << "one per idle period";
    EXPECT_EQ(meat[0]->position(), (iVec2D{2, 2}));
    c->idle_upkeep();
    b.walk(c, {5, 2});
    EXPECT_EQ(b.named("Meat").size(), 2u);
    EXPECT_EQ(b.named("Meat")[1]->position(), (iVec2D{4, 2}));
    // Another character on the cell it leaves: nothing is left there.
    c->idle_upkeep();
    // The other character is put on (5,2) while the mover still stands there, so the cell is taken
    // at the moment the mover leaves it. The idle upkeep before it rules out the once-per-period
    // limit as the reason for no drop.
    other->grid_object->Move({5, 2}, true, false);
    c->grid_object->Move({6, 2}, false, false);
    EXPECT_EQ(b.named("Meat").size(), 2u) << "the cell it left is taken";
}

TEST(FliesAndRot, AWonBattleTurnsTheFoodIntoAlliedFliesAndRecruitsTheFlyingBugs) {
    FlyBattle b;
    Character* duke = b.cat("Duke", {1, 1}, 1);
    Character* food = b.food({5, 5});
    Character* not_food = b.cat("Stone", {7, 7}, 0);
    // Being on the pickups layer must not be enough to be eaten, so this one shares the layer
    // without being food.
    not_food->grid_object->layer = TacticsLayer::Pickups;
    Character* wild_bug = b.creature("Gnat", {8, 2}, 2, true, true);
    Character* rat = b.creature("Rat", {8, 4}, 2, false, false);
    b.frame();
    b.attach("DukeOfFlies", duke);
    // A gnat of the player's side, and the rat left on its own side.
    wild_bug->base_faction = wild_bug->faction = wild_bug->native_faction = 1;
    battlefield::AdventureState& adventure = battlefield::battle_services(*b.director).adventure;
    const size_t familiars = adventure.familiars.size();
    for (Character* c : battlefield::scene_characters(*b.grid)) c->OnBattleEnd(true);
    b.settle();
    EXPECT_TRUE(food->dead);
    EXPECT_TRUE(food->grid_object->removed);
    EXPECT_FALSE(not_food->grid_object->removed) << "only food is eaten";
    std::vector<Character*> flies = b.named("AllyRotFly");
    ASSERT_EQ(flies.size(), 1u);
    EXPECT_EQ(flies[0]->base_faction, 1);
    EXPECT_GE(wild_bug->familiar_index, 0) << "the flying bug is recruited";
    EXPECT_EQ(rat->familiar_index, -1);
    // The one new entry is the recruited gnat's; the AllyRotFly made from the food adds none.
    EXPECT_EQ(adventure.familiars.size(), familiars + 1);
}

// A lost battle feeds no flies.
TEST(FliesAndRot, ALostBattleLeavesTheFood) {
    FlyBattle b;
    Character* duke = b.cat("Duke", {1, 1}, 1);
    Character* food = b.food({5, 5});
    b.frame();
    b.attach("DukeOfFlies", duke);
    // The same setup as a win but for the false passed to each battle end, so the result alone
    // decides whether the food is turned.
    for (Character* c : battlefield::scene_characters(*b.grid)) c->OnBattleEnd(false);
    EXPECT_FALSE(food->dead);
    EXPECT_TRUE(b.named("AllyRotFly").empty());
}

}  // namespace
}  // namespace bound_test
