// Two of the demo's own combatants trade blows with the demo's own abilities, and every hit
// lands as their definitions say it must.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/game/rules/abilities/AbilityFixture.h"
#include "tests/game/rules/characters/InstalledCharacters.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

std::string demo_file(const std::string& path) {
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rat and the beetle of demo/data/characters/characters.ruk, face to face. By their data:
// the rat has 12 health and no shield, the beetle 10 health and 2 shield points; both have luck 5
// and no crit chance of their own data, so no blow is critical; every blow lands (accuracy 1).
// The rat bites with Gnaw (4) and scratches with Scratch (3), the beetle bites with BasicMelee (2)
// (demo/data/abilities/abilities.ruk); plain amounts take no stat bonus. The rat's bites outweigh
// the beetle's: it is the beetle that falls.
TEST(DemoExchange, TheRatAndTheBeetleTradeBlowsAsTheirDataSay) {
    brennic::test::InstalledCharacters characters(demo_file("demo/data/characters/characters.ruk"));
    AbilityBattle b(demo_file("demo/data/abilities/abilities.ruk"));
    Character* rat = b.add_character("Rat", {4, 4}, 2);
    Character* beetle = b.add_character("Beetle", {5, 4}, 1);
    rat->init("Rat", false, false);
    beetle->init("Beetle", false, false);
    // The beetle fights on the player's side here.
    beetle->base_faction = 1;
    rat->start();
    beetle->start();
    rat->Face({1, 0}, true, false);
    beetle->Face({-1, 0}, true, false);
    ASSERT_EQ(rat->health, 12);
    ASSERT_EQ(beetle->health, 10);
    ASSERT_EQ(beetle->shield, 2);
    EXPECT_EQ(rat->crit_chance, 0);
    EXPECT_EQ(beetle->crit_chance, 0);

    Ability* rat_bite = b.give(rat, "Gnaw");
    Ability* rat_scratch = b.give(rat, "Scratch");
    Ability* beetle_bite = b.give(beetle, "BasicMelee");
    auto strike = [&](Character* by, Ability* with, Character* at) {
        TurnAction action = TurnAction::use_ability(with, at->position(), by->facing, by);
        by->act_points = 1;
        by->DoAction(action);
        b.settle();
        by->FinishCast(false);
    };
    struct Blow {
        Character* by;
        Ability* with;
        Character* at;
        int rat_health, beetle_health, beetle_shield;
    };
    const Blow blows[] = {
        // 4 on the shield's 2 points: the shield takes 2, the health the other 2.
        {rat, rat_bite, beetle, 12, 8, 0},
        {beetle, beetle_bite, rat, 10, 8, 0},
        {rat, rat_scratch, beetle, 10, 5, 0},
        {beetle, beetle_bite, rat, 8, 5, 0},
        {rat, rat_bite, beetle, 8, 1, 0},
        {beetle, beetle_bite, rat, 6, 1, 0},
        // The rat's fourth blow fells the beetle.
        {rat, rat_scratch, beetle, 6, 0, 0},
    };
    int i = 0;
    for (const Blow& k : blows) {
        strike(k.by, k.with, k.at);
        EXPECT_EQ(rat->health, k.rat_health) << "blow " << i;
        EXPECT_EQ(beetle->health, k.beetle_health) << "blow " << i;
        EXPECT_EQ(beetle->shield, k.beetle_shield) << "blow " << i;
        EXPECT_EQ(k.by->casting, nullptr) << "blow " << i << ": the finished cast ends";
        ++i;
    }
    EXPECT_TRUE(beetle->dead);
    EXPECT_FALSE(rat->dead);
}

// The rat king and the crow queen carry a melee damage bonus in their data ("melee_damage_bonus"
// 2, the king's before his mutation moves his strength), and their basic attacks name it in their
// damage: the king's swipe is 2 and the queen's peck 4, each with the bonus on top. The same swipe
// in the paws of a beetle (strength 5) and a rat (strength 4) takes their own bonus, strength - 5.
TEST(DemoExchange, TheRoyalsBasicAttacksCarryTheirMeleeDamageBonus) {
    brennic::test::InstalledCharacters characters(demo_file("demo/data/characters/characters.ruk"));
    AbilityBattle b(demo_file("demo/data/abilities/abilities.ruk"));
    struct Case {
        const char* striker;
        const char* size;
        const char* attack;
        int expected_bonus;  // -99: whatever the mutation made of it, at least 1
    };
    const Case cases[] = {
        {"CrowQueen", "2x2", "RoyalPeck", 2},
        {"RatKing", "2x2", "RoyalSwipe", -99},
        {"Beetle", "1x1", "RoyalSwipe", 0},
        {"Rat", "1x1", "RoyalSwipe", -1},
    };
    const iVec2D cells[] = {{2, 2}, {2, 8}, {8, 2}, {8, 8}};
    int i = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.striker);
        const iVec2D cell = cells[i++];
        Character* striker = b.add_character(k.striker, cell, 2, k.size);
        striker->init(k.striker, false, false);
        striker->start();
        // Hurt a little: the queen's keen first strike (a crit chance at full health) stays out.
        striker->health = striker->max_health - 1;
        striker->recompute_stats(nullptr, false);
        ASSERT_EQ(striker->crit_chance, 0);
        if (k.expected_bonus == -99) {
            EXPECT_EQ(striker->bonus_melee_damage, striker->base_melee_damage_bonus + striker->stats[0] - 5);
            EXPECT_GE(striker->bonus_melee_damage, 1);
        } else {
            EXPECT_EQ(striker->bonus_melee_damage, k.expected_bonus);
        }
        // A plain target beside it, facing it, with no shield.
        Character* target = b.add_character("Target", cell + iVec2D{-1, 0}, 1);
        target->health = target->max_health = 20;
        target->shield = 0;
        striker->Face({-1, 0}, true, false);
        target->Face({1, 0}, true, false);
        Ability* attack = b.give(striker, k.attack);
        attack->refresh_data();
        const int expected = std::max(1, (k.attack == std::string("RoyalPeck") ? 4 : 2) + striker->bonus_melee_damage);
        EXPECT_EQ(attack->tooltip_values.at(0), expected) << "the tooltip shows the blow's figure";
        TurnAction action = TurnAction::use_ability(attack, target->position(), striker->facing, striker);
        striker->act_points = 1;
        striker->DoAction(action);
        b.settle();
        striker->FinishCast(false);
        EXPECT_EQ(20 - target->health, expected);
    }
}

}  // namespace
}  // namespace ability_test
