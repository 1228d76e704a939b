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

}  // namespace
}  // namespace ability_test
