// What lies on the demo's boards for the cats to pick up, made from the demo's own data: the meal
// and the coin on the developer's board, the coins a fallen rat held and the food a plump
// pigeon's popped corpse leaves, each collected by a cat's own walk onto it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/items/Pickups.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

bool lying(const Character* p) { return p && p->grid_object && !p->grid_object->removed && p->grid_object->is_on_grid(); }
// A collected pickup leaves the board and, with its entity, the battle: held weakly.
bool lying(const PooledHandle<Character>& p) { return lying(p.get()); }

// The pickups of that definition lying on the board.
std::vector<Character*> lying_named(DemoBattle& b, const std::string& name) {
    std::vector<Character*> out;
    for (Character* c : b.characters())
        if (c->name == name && lying(c)) out.push_back(c);
    return out;
}

// The cat stands next to the cell (quietly, as the console would put it) and walks onto it with
// its own move.
void walk_onto(DemoBattle& b, Character* cat, iVec2D cell) {
    cat->grid_object->Move(cell + iVec2D{-1, 0}, true, true);
    cat->move_points = std::max(cat->move_points, 1);
    b.step();
    ASSERT_NE(cat->basic_move, nullptr);
    cat->DoAction(TurnAction::use_ability(cat->basic_move, cell, {1, 0}, cat));
    b.finish_casts();
    // Until the walk has played out (the battle's own turns go on meanwhile).
    b.run_until([&] { return cat->position() == cell && !cat->casting; }, 120);
    ASSERT_EQ(cat->position(), cell) << "the walk reaches the pickup";
}

TEST(DemoPickups, TheDevelopersBoardHoldsAMealAndACoinThatACatWalksOntoAndPicksUp) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    b.step();
    const std::vector<Character*> meals = lying_named(b, "Food"), coins = lying_named(b, "Coin");
    ASSERT_EQ(meals.size(), 1u) << "the level lays a meal";
    ASSERT_EQ(coins.size(), 1u) << "and a coin";
    Character* meal = meals[0];
    Character* coin = coins[0];
    const PooledHandle<Character> meal_held(meal), coin_held(coin);
    EXPECT_EQ(meal->grid_object->layer, battlefield::TacticsLayer::Pickups);
    ASSERT_NE(dynamic_cast<HealthPickup*>(pickup_of(meal)), nullptr);
    ASSERT_NE(dynamic_cast<CoinPickup*>(pickup_of(coin)), nullptr);
    EXPECT_GE(pickup_of(meal)->frame, 1);
    EXPECT_LE(pickup_of(meal)->frame, 3) << "one of the food art's three frames";

    Character* cat = b.find("Pickle");
    ASSERT_NE(cat, nullptr);
    cat->health = cat->max_health - 5;
    const int32_t hurt = cat->health;
    const iVec2D coin_cell = coin->position();
    walk_onto(b, cat, meal->position());
    EXPECT_FALSE(lying(meal_held)) << "eaten";
    EXPECT_EQ(cat->health, hurt + 3) << "the meal's three stacks";

    const int32_t held = cat->held_coins;
    walk_onto(b, cat, coin_cell);
    EXPECT_FALSE(lying(coin_held));
    EXPECT_EQ(cat->held_coins, held + 1);
}

TEST(DemoPickups, AFallenRatLeavesItsCoinsAndAPlumpPigeonsCorpseLeavesFood) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    b.step();
    Character* rat = b.find("Rat(8,5)");
    Character* pigeon = b.find("PlumpPigeon(8,1)");
    ASSERT_NE(rat, nullptr);
    ASSERT_NE(pigeon, nullptr);
    // Its data makes it meaty as it arrives; the meal it leaves is the one for its stacks.
    const int32_t meaty = pigeon->status_stacks("Meaty");
    ASSERT_GE(meaty, 1);
    const std::string meal_name = meaty == 1 ? "Food" : meaty == 2 ? "BigFood" : "BiggestFood";

    rat->held_coins = 3;
    const iVec2D rat_cell = rat->position();
    rat->Die(true, nullptr, false);
    rat->PopCorpse(true);
    b.step();
    std::vector<Character*> piles = lying_named(b, "Coin");
    piles.erase(std::remove_if(piles.begin(), piles.end(), [&](Character* c) { return c->position() == iVec2D{4, 6}; }),
                piles.end());
    ASSERT_EQ(piles.size(), 1u) << "one pile of the rat's coins";
    EXPECT_EQ(pickup_of(piles[0])->stacks, 3);
    EXPECT_LE(std::abs(piles[0]->position().x - rat_cell.x) + std::abs(piles[0]->position().y - rat_cell.y), 2);

    const iVec2D pigeon_cell = pigeon->position();
    pigeon->Die(true, nullptr, false);
    pigeon->PopCorpse(true);
    b.step();
    const std::vector<Character*> food = lying_named(b, meal_name);
    std::vector<Character*> dropped;
    for (Character* f : food)
        if (f->position() == pigeon_cell) dropped.push_back(f);
    ASSERT_EQ(dropped.size(), 1u) << "one meal on the pigeon's cell";
    const PooledHandle<Character> meal(dropped[0]);
    const iVec2D pile_cell = piles[0]->position();

    Character* cat = b.find("Pickle");
    ASSERT_NE(cat, nullptr);
    const int32_t held = cat->held_coins;
    walk_onto(b, cat, pile_cell);
    EXPECT_EQ(cat->held_coins, held + 3);
    const int32_t gives = pickup_of(meal.get())->stacks;
    EXPECT_GE(gives, 3);
    cat->health = cat->max_health - 10;
    walk_onto(b, cat, pigeon_cell);
    EXPECT_FALSE(lying(meal));
    EXPECT_EQ(cat->health, cat->max_health - 10 + gives);
}

// What lies on the board decides nothing: the battle is won once the enemies are down and lost
// once the cats are, with the meal and the coin still lying there.
TEST(DemoPickups, ABattleIsDecidedWhateverLiesOnTheBoard) {
    for (bool cats_fall : {false, true}) {
        PassivesByName installed;
        DemoBattle b({.level = "blank"});
        b.step();
        ASSERT_EQ(lying_named(b, "Food").size(), 1u);
        EXPECT_FALSE(b.level->NoEnemiesLeft());
        EXPECT_FALSE(b.level->PlayerSideDefeated());
        for (Character* c : b.characters())
            if (c->grid_object && c->grid_object->layer != battlefield::TacticsLayer::Pickups && c->is_player_cat == cats_fall)
                c->Die(true, nullptr, true);
        EXPECT_EQ(b.level->NoEnemiesLeft(), !cats_fall) << cats_fall;
        EXPECT_EQ(b.level->PlayerSideDefeated(), cats_fall) << cats_fall;
        EXPECT_EQ(lying_named(b, "Food").size(), 1u);
    }
}

}  // namespace
}  // namespace brennic::demo_battle
