// What lies on the demo's boards for the cats to pick up, made from the demo's own data: the meal
// and the coin on the developer's board, the coins a fallen rat held and the food a plump
// pigeon's popped corpse leaves, each collected by a cat's own walk onto it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/rules/passives/PassiveByName.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/passives/items/Pickups.h"
#include "tests/common/WarningCapture.h"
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

    // The cats' coins are the party's: they go to its purse, not into the cat's pockets.
    const int32_t held = cat->held_coins, purse = b.services.party_coins();
    walk_onto(b, cat, coin_cell);
    EXPECT_FALSE(lying(coin_held));
    EXPECT_EQ(b.services.party_coins(), purse + 1);
    EXPECT_EQ(cat->held_coins, held);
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
    const int32_t held = cat->held_coins, purse = b.services.party_coins();
    walk_onto(b, cat, pile_cell);
    EXPECT_EQ(b.services.party_coins(), purse + 3);
    EXPECT_EQ(cat->held_coins, held);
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

// A battle of the adventure (any act but the first screen's 0) on one of the run's boards.
Options run_battle(const std::string& level, uint64_t seed, int32_t act = 1) {
    Options o;
    o.level = level;
    o.seed = seed;
    o.prepare_scene = [act](Scene& scene) { battle_services(*scene.director).adventure.act = act; };
    return o;
}

// The coins and meals lying on the board.
std::vector<Character*> lying_pickups(DemoBattle& b) {
    std::vector<Character*> out;
    for (Character* c : b.characters())
        if (lying(c) && c->grid_object->layer == battlefield::TacticsLayer::Pickups) out.push_back(c);
    return out;
}

// Each battle of a run lays two to four pickups on free cells as it begins, each a coin or a
// meal from the demo's own data, and one of them is the cats' for the walking onto it.
TEST(DemoPickups, ABattleOfTheRunLaysTwoToFourCoinsOrMealsOnFreeCells) {
    for (const char* level : {"alley", "meadow", "rooftop"}) {
        SCOPED_TRACE(level);
        size_t without = 0;
        {
            PassivesByName installed;
            DemoBattle b(run_battle(level, 7, 0));
            b.step();
            without = lying_pickups(b).size();
        }
        PassivesByName installed;
        test::WarningCapture warnings;
        DemoBattle b(run_battle(level, 7));
        ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
        b.step();
        EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
        const std::vector<Character*> pickups = lying_pickups(b);
        ASSERT_GE(pickups.size(), without + 2);
        ASSERT_LE(pickups.size(), without + 4);
        for (Character* p : pickups) {
            EXPECT_TRUE(p->name == "Coin" || p->name == "Food" || p->name == "BigFood" || p->name == "BiggestFood") << p->name;
            EXPECT_TRUE(b.grid->in_bounds(p->position()));
            ASSERT_NE(pickup_of(p), nullptr) << p->name;
            for (Character* o : b.characters())
                if (o != p && lying(o) && o->grid_object->layer != battlefield::TacticsLayer::Pickups) {
                    EXPECT_NE(o->position(), p->position()) << p->name << " lies under " << o->name;
                }
            for (Character* q : pickups)
                if (q != p) { EXPECT_NE(q->position(), p->position()) << "two pickups on one cell"; }
        }

        // The one farthest to the east, so that the cell west of it is on the board.
        Character* taken = *std::max_element(pickups.begin(), pickups.end(), [](Character* l, Character* r) {
            return l->position().x < r->position().x;
        });
        const PooledHandle<Character> held(taken);
        const bool coin = taken->name == "Coin";
        Character* cat = b.find("Pickle");
        ASSERT_NE(cat, nullptr);
        cat->health = cat->max_health - 5;
        const int32_t coins = b.services.party_coins(), hurt = cat->health;
        for (Character* o : b.characters())
            if (o != cat && lying(o) && o->position() == taken->position() + iVec2D{-1, 0}) o->grid_object->Move({-4000, -4000}, true, true);
        walk_onto(b, cat, taken->position());
        EXPECT_FALSE(lying(held)) << "collected";
        if (coin)
            EXPECT_GT(b.services.party_coins(), coins);
        else
            EXPECT_GT(cat->health, hurt);
    }
}

// A cat that takes more out of the pickups it spawns turns the random pickup into its bigger kinds.
TEST(DemoPickups, TheBiggerRandomPickupsAreBiggerCoinsAndMeals) {
    PassivesByName installed;
    test::WarningCapture warnings;
    DemoBattle b(run_battle("alley", 7));
    b.step();
    const std::map<std::string, std::vector<std::string>> kinds{
        {"RandomPickup", {"Coin", "Food"}},
        {"RandomBiggerPickup", {"Coin", "BigFood"}},
        {"RandomBiggestPickup", {"BigFood", "BiggestFood"}},
    };
    for (const auto& [name, made] : kinds) {
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) {
            Character* c = battle_services(*b.director).create_character(b.scene->create_entity(), name, false, false);
            ASSERT_NE(c, nullptr) << name;
            seen.insert(c->name);
            ASSERT_NE(c->grid_object, nullptr);
            EXPECT_EQ(c->grid_object->layer, battlefield::TacticsLayer::Pickups) << name;
            c->grid_object->RemoveFromGrid(true);
        }
        EXPECT_EQ(seen, std::set<std::string>(made.begin(), made.end())) << name;
    }
    EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
}

// Now and then a pigeon has landed on a board of the run, away from the cats. It is no one's
// foe, but the cats may hunt it (and the board is cleared only once they have); a cat that brings
// it down grows stronger and finds an item rising from it.
TEST(DemoPickups, APigeonLandsOnSomeBattlesOfTheRunAndRewardsTheCatThatBringsItDown) {
    int with_bird = 0;
    uint64_t bird_seed = 0;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        PassivesByName installed;
        test::WarningCapture warnings;
        DemoBattle b(run_battle("alley", seed));
        b.step();
        EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
        int birds = 0;
        for (Character* c : b.characters()) birds += c->name == "Bird" && lying(c);
        EXPECT_LE(birds, 1);
        if (birds == 1 && bird_seed == 0) bird_seed = seed;
        with_bird += birds;
    }
    EXPECT_GE(with_bird, 1) << "a fifth of the battles, tilted by the team's luck";
    EXPECT_LE(with_bird, 15);
    ASSERT_NE(bird_seed, 0u);
    {
        PassivesByName installed;
        DemoBattle b(run_battle("alley", bird_seed, 0));
        b.step();
        for (Character* c : b.characters()) EXPECT_NE(c->name, "Bird") << "no bird before the run";
    }

    {
        // Its own turns, played by its brain, go by without a fault.
        PassivesByName installed;
        test::WarningCapture warnings;
        DemoBattle b(run_battle("alley", bird_seed));
        b.services.thinks = [](const Character& c) { return c.name == "Bird"; };
        b.step();
        const int32_t round = b.control->round;
        b.run_until([&] { return b.control->round >= round + 2 || b.level->victory || b.level->defeat; }, 6000);
        const auto bird_turn = [](const std::string& line) { return line.rfind("turn Bird", 0) == 0; };
        EXPECT_TRUE(std::any_of(b.services.trace.begin(), b.services.trace.end(), bird_turn));
        EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
    }

    PassivesByName installed;
    test::WarningCapture warnings;
    DemoBattle b(run_battle("alley", bird_seed));
    b.step();
    Character* bird = nullptr;
    for (Character* c : b.characters())
        if (c->name == "Bird") bird = c;
    ASSERT_NE(bird, nullptr);
    EXPECT_TRUE(b.grid->in_bounds(bird->position()));
    EXPECT_FALSE(bird->IsPlayerEnemy()) << "no one's foe";
    Character* cat = b.find("Pickle");
    ASSERT_NE(cat, nullptr);
    EXPECT_TRUE(cat->IsEnemy(bird)) << "but the cats may hunt it";

    ASSERT_EQ(b.scene->first_of_type(ItemBagger::kTypeId), nullptr);
    const int32_t strength = cat->status_stacks("StrengthUp");
    const KillerList killers{cat};
    bird->Die(true, &killers, false);
    EXPECT_EQ(cat->status_stacks("StrengthUp"), strength + 1);
    const auto* bag = static_cast<const ItemBagger*>(b.scene->first_of_type(ItemBagger::kTypeId));
    ASSERT_NE(bag, nullptr) << "an item for the party";
    EXPECT_FALSE(bag->item.empty()) << "drawn from the alley's loot";
    EXPECT_EQ(bag->target.get(), bird) << "rising from the bird";

    // The enemies down and the bird's corpse aside, the battle is won.
    for (Character* c : b.characters())
        if (!c->dead && c->IsPlayerEnemy()) c->Die(true, nullptr, true);
    EXPECT_TRUE(b.level->NoEnemiesLeft());
    EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
}

}  // namespace
}  // namespace brennic::demo_battle
