// Effects that count the statuses held, the coins in a range, the run-away count and the drain.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace brennic {
namespace {

using bound_test::BoundBattle;
using items::Equipment;

// Every status of the named class, or of a class derived from it, holds twice its count.
TEST(StatusCountEffects, DoublingAndCleansingWorkOnTheStatusesTheTargetHolds) {
    BoundBattle b;
    Character* c = b.cat("Cat", {4, 4}, 1);
    Character* foe = b.cat("Foe", {5, 4}, 2);
    b.frame();
    b.apply("Bleed", c, 3);
    b.apply("BrittleLuckUp", c, 2);
    b.apply("BrittleSpeedUp", c, -1);
    b.apply("StrengthUp", c, 1);
    b.apply("DoubleStatus", c, 1, "Bleed", foe);
    EXPECT_EQ(c->status_stacks("Bleed"), 6);
    Character* applier = nullptr;
    c->for_each_passive([&](Passive* p) {
        if (p->type_name() == "Bleed") applier = static_cast<Status*>(p)->get_source();
    });
    EXPECT_EQ(applier, foe) << "the doubler becomes its applier";
    b.apply("DoubleStatus", c, 1, "BrittleStatusBase", foe);
    EXPECT_EQ(c->status_stacks("BrittleLuckUp"), 4);
    EXPECT_EQ(c->status_stacks("BrittleSpeedUp"), -2);
    EXPECT_EQ(c->status_stacks("StrengthUp"), 1);

    // Cleansing takes the purgeable debuffs (a buff with a negative count among them) and gives
    // two charges for each.
    b.apply("Weakness", c, 2);
    b.apply("Cleanse", c, 2);
    EXPECT_EQ(c->status_stacks("Bleed"), 0);
    EXPECT_EQ(c->status_stacks("Weakness"), 0);
    EXPECT_EQ(c->status_stacks("BrittleSpeedUp"), 0);
    EXPECT_EQ(c->status_stacks("BrittleLuckUp"), 4);
    EXPECT_EQ(c->status_stacks("StrengthUp"), 1);
    EXPECT_EQ(c->divine_shield, 6);
    b.apply("Cleanse", c, 2);
    EXPECT_EQ(c->divine_shield, 6) << "nothing left to cleanse";
}

// The coins fall between "min" and "max", both included; luck pushes them to either end.
TEST(StatusCountEffects, CoinsInARangeFallWithinItAndLeanWithLuck) {
    struct CoinCase {
        const char* data;
        double luck;
        int lowest, highest;
    };
    const CoinCase cases[] = {
        {"{ min 3 max 3 }", 0.0, 3, 3},
        {"{ min 2 max 5 }", 0.0, 2, 5},
        {"", 0.0, 0, 1},
        {"{ min 2 max 5 }", 60.0, 5, 5},
        {"{ min 2 max 5 }", -60.0, 2, 2},
    };
    for (const CoinCase& k : cases) {
        SCOPED_TRACE(std::string(k.data) + " luck " + std::to_string(k.luck));
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        b.frame();
        int lowest = 1 << 20, highest = -1;
        for (int i = 0; i < 40; ++i) {
            c->held_coins = 0;
            c->luck_bonus = k.luck;
            b.apply("GainCoinsRange", c, 1, k.data);
            lowest = std::min(lowest, c->held_coins);
            highest = std::max(highest, c->held_coins);
        }
        EXPECT_EQ(lowest, k.lowest);
        EXPECT_EQ(highest, k.highest);
    }
}

// The run-away count waits longer; a character without one is left alone.
TEST(StatusCountEffects, ARunAwayCountWaitsTheAmountLonger) {
    BoundBattle b;
    Character* c = b.cat("Cat", {4, 4}, 1);
    Character* other = b.cat("Other", {6, 4}, 1);
    b.frame();
    Passive* run = b.attach("RunInXTurns", c);
    ASSERT_NE(run, nullptr);
    run->stacks = 3;
    b.apply("AddExtraTurnsBeforeRun", c, 2);
    EXPECT_EQ(run->stacks, 5);
    EXPECT_EQ(b.apply("AddExtraTurnsBeforeRun", other, 2), nullptr);
}

// The drain hits every living player cat on the source's side, the source too, and no other.
TEST(StatusCountEffects, TheDrainHitsEveryLivingPlayerCatOnTheSourcesSide) {
    BoundBattle b;
    Character* golem = b.cat("Golem", {4, 4}, 1);
    Character* ally = b.cat("Ally", {6, 4}, 1);
    Character* stray = b.cat("Stray", {2, 4}, 1);
    Character* foe = b.cat("Foe", {8, 4}, 2);
    cats::CatData records[4];
    Character* all[] = {golem, ally, stray, foe};
    for (int i = 0; i < 4; ++i) {
        all[i]->cat = &records[i];
        all[i]->is_player_cat = i != 2;
    }
    b.frame();
    apply_status("DrainAllyCatsForFleshGolem", foe, 3, nullptr, golem, nullptr, false, true);
    EXPECT_EQ(golem->health, 17);
    EXPECT_EQ(ally->health, 17);
    EXPECT_EQ(stray->health, 20) << "not a player cat";
    EXPECT_EQ(foe->health, 20) << "not on the source's side";
    for (Character* c : all) c->cat = nullptr;
}

}  // namespace
}  // namespace brennic
