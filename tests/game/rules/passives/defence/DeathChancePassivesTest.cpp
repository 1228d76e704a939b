// The passives that keep working over their owner's death, on the ability board: C dies by a
// blow, its numbers are worked out again, and the round's end comes through the battle's hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/Lobbing.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace death_chance_passives_test {

using namespace bound_test;

TEST(DeathChancePassives, TheCorpseTakesTheStacksMoreHits) {
    BoundBattle b;
    Character* c = b.cat("C", {2, 2}, 1);
    Character* k = b.cat("K", {1, 2}, 2);
    ASSERT_NE(b.attach("AddCorpseHealth", c, "2"), nullptr);
    b.frame();
    c->recompute_stats(nullptr, true);
    const int32_t own = c->base_corpse_health;
    EXPECT_EQ(c->corpse_health, own + 2);
    b.hit(c, 100, k);
    ASSERT_TRUE(c->dead);
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->corpse_health, own + 2) << "it keeps working on the corpse";
}

// C (20 health at most) with the chance to revive at 100%, or none, at the round's end.
TEST(DeathChancePassives, ARoundsEndMayBringTheOwnerBack) {
    struct Case {
        const char* data;
        bool dead_first;
        bool dead_after;
        int health_after;
        int strength_up;
    };
    const Case cases[] = {
        {"{ stacks 100 health 50% }", true, false, 10, 0},
        {"{ stacks 100 }", true, false, 1, 0},
        // The living are set to the revival's health too, down as well as up; with none given
        // they keep their own and only get the statuses.
        {"{ stacks 100 health 3 statuses { StrengthUp 1 } }", false, false, 3, 1},
        {"{ stacks 100 health 50% }", false, false, 10, 0},
        {"{ stacks 100 statuses { StrengthUp 1 } }", false, false, 8, 1},
        {"{ stacks 0 health 3 }", false, false, 8, 0},
        {"{ stacks 0 health 50% }", true, true, 0, 0},
        // A mod's share far past the whole: the health is held, not cast out of the int's range.
        {"{ stacks 100 health 99999999999.0% }", true, false, 20, 0},
        {"{ stacks 100 health -99999999999.0% }", true, false, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + (k.dead_first ? " on the dead" : " on the living"));
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        Character* killer = b.cat("K", {1, 2}, 2);
        ASSERT_NE(b.attach("ChanceToRevive", c, k.data), nullptr);
        b.frame();
        if (k.dead_first) {
            b.hit(c, 100, killer);
            ASSERT_TRUE(c->dead);
        } else {
            c->health = 8;
        }
        b.round_end(c);
        EXPECT_EQ(c->dead, k.dead_after);
        if (!k.dead_after) { EXPECT_EQ(c->health, k.health_after); }
        EXPECT_EQ(c->status_stacks("StrengthUp"), k.strength_up);
    }
}

// Through the character's own round upkeep: a living owner hurt down to 8 is set to the
// revival's health just as a corpse comes back with it.
TEST(DeathChancePassives, TheRoundsUpkeepSetsTheRevivalsHealthOnTheDeadAndTheLiving) {
    for (const bool dead_first : {false, true}) {
        SCOPED_TRACE(dead_first ? "on the dead" : "on the living");
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        Character* killer = b.cat("K", {1, 2}, 2);
        ASSERT_NE(b.attach("ChanceToRevive", c, "{ stacks 100 health 15 }"), nullptr);
        b.frame();
        if (dead_first) {
            // A blow of just its health: the corpse stays on the board.
            b.hit(c, c->health, killer);
            ASSERT_TRUE(c->dead);
            ASSERT_TRUE(c->grid_object && c->grid_object->is_on_grid());
        } else {
            b.hit(c, c->health - 8, killer);
            ASSERT_EQ(c->health, 8);
        }
        c->RoundUpkeep();
        EXPECT_FALSE(c->dead);
        EXPECT_EQ(c->health, 15);
    }
}

// The pickups the detectors turn up, lying under whoever walks by.
const char* kFinds =
    "Coin { properties { type object layer pickups takes_turns false } } "
    "SmallRock { properties { type object layer pickups takes_turns false } } "
    "Gem { properties { type object layer pickups takes_turns false } } ";

std::vector<iVec2D> cells_of(BoundBattle& b, const std::string& name) {
    std::vector<iVec2D> out;
    for (Character* c : battlefield::scene_characters(*b.grid))
        if (c->name == name && c->grid_object && !c->grid_object->removed && b.grid->in_bounds(c->position()))
            out.push_back(c->position());
    return out;
}

// C walks one cell east off (3,3), on which a coin may already lie: what lies there afterwards.
TEST(DeathChancePassives, DetectorsTurnUpThingsOnTheCellsLeftBehind) {
    struct Case {
        const char* passive;
        const char* data;
        bool coin_there;
        const char* found;
        size_t count;  // of the found name on the board afterwards
    };
    const Case cases[] = {
        {"MetalDetector", "100", false, "Coin", 1},
        {"MetalDetector", "100", true, "Coin", 1},  // never a second coin
        {"MetalDetector", "0", false, "Coin", 0},
        {"RockDetector", "100", false, "SmallRock", 1},
        {"RockDetector", "100", true, "SmallRock", 0},  // the coin is a character
        {"ObjectDetector", "{ object Gem }", false, "Gem", 1},
        {"ObjectDetector", "{ object [Gem Gem] chance 100% }", false, "Gem", 1},
        {"ObjectDetector", "{ object Gem chance 0% }", false, "Gem", 0},
        {"ObjectDetector", "{ object Gem }", true, "Gem", 0},
        {"ObjectDetector", "{ chance 100% }", false, "Gem", 0},  // names nothing: warned, inert
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " " + k.data + (k.coin_there ? " over a coin" : ""));
        InstalledCharacters content(kFinds);
        BoundBattle b;
        b.control->start_delay = -1.0;
        Character* c = b.cat("C", {3, 3}, 1);
        if (k.coin_there) {
            Character* coin = characters::SpawnCharacter("Coin", b.scene);
            ASSERT_NE(coin, nullptr);
            coin->grid_object->Move({3, 3}, true, false);
        }
        ASSERT_NE(b.attach(k.passive, c, k.data), nullptr);
        b.frame();
        b.walk(c, {4, 3});
        ASSERT_EQ(c->position(), (iVec2D{4, 3}));
        const std::vector<iVec2D> found = cells_of(b, k.found);
        ASSERT_EQ(found.size(), k.count);
        for (iVec2D at : found) EXPECT_EQ(at, (iVec2D{3, 3}));
    }
}

}  // namespace death_chance_passives_test
