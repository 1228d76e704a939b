// The stat statuses raise their owner's numbers at every recomputation and only while they last;
// their brittle forms break at the first hit that costs health or shield.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace brennic {
namespace {

using bound_test::BoundBattle;

struct Numbers {
    std::array<int32_t, Character::kStatCount> stats{};
    int32_t max_health = 0, max_mana = 0, crit_chance = 0;
};

Numbers numbers_of(const Character* c) {
    return {c->stats, c->max_health, c->max_mana, c->crit_chance};
}

// A status applied by name, and what the owner's numbers gain: at once (the maximum health and
// mana the stacks bring) and at the next recomputation (every number it raises).
struct StatCase {
    const char* status;
    int stacks;
    // Gained by the seven stats (strength, dexterity, constitution, intelligence, speed,
    // charisma, luck) at the recomputation.
    std::array<int32_t, Character::kStatCount> stats;
    int32_t health_at_once, mana_at_once;
    int32_t health, mana, crit_chance;
};

TEST(StatStatuses, EachRaisesItsNumbersAtEveryRecomputationWhileItLasts) {
    const StatCase cases[] = {
        {"StrengthUp", 2, {2, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0},
        {"DexterityUp", 3, {0, 3, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0},
        {"ConstitutionUp", 2, {0, 0, 2, 0, 0, 0, 0}, 8, 0, 8, 0, 0},
        {"IntelligenceUp", 1, {0, 0, 0, 1, 0, 0, 0}, 0, 0, 0, 0, 0},
        {"SpeedUp", 2, {0, 0, 0, 0, 2, 0, 0}, 0, 0, 0, 0, 0},
        {"CharismaUp", 2, {0, 0, 0, 0, 0, 2, 0}, 0, 6, 0, 6, 0},
        {"LuckUp", 1, {0, 0, 0, 0, 0, 0, 1}, 0, 0, 0, 0, 2},
        {"LuckUp", -2, {0, 0, 0, 0, 0, 0, -2}, 0, 0, 0, 0, -4},
        {"AllStatsUp", 1, {1, 1, 1, 1, 1, 1, 1}, 4, 3, 4, 3, 2},
        {"BrittleStrengthUp", 3, {3, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0},
        {"BrittleConstitutionUp", 1, {0, 0, 1, 0, 0, 0, 0}, 4, 0, 4, 0, 0},
        {"BrittleCharismaUp", 1, {0, 0, 0, 0, 0, 1, 0}, 0, 3, 0, 3, 0},
        {"BrittleAllStatsUp", 2, {2, 2, 2, 2, 2, 2, 2}, 8, 6, 8, 6, 4},
        {"BrittleDexterityUp", 1, {0, 1, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0},
        {"BrittleIntelligenceUp", 1, {0, 0, 0, 1, 0, 0, 0}, 0, 0, 0, 0, 0},
        {"BrittleSpeedUp", 1, {0, 0, 0, 0, 1, 0, 0}, 0, 0, 0, 0, 0},
        {"BrittleLuckUp", 1, {0, 0, 0, 0, 0, 0, 1}, 0, 0, 0, 0, 2},
        {"CritChanceUp", 15, {0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 15},
        {"InstantMaxHealthUp", 5, {0, 0, 0, 0, 0, 0, 0}, 5, 0, 5, 0, 0},
        {"InstantMaxManaUp", 4, {0, 0, 0, 0, 0, 0, 0}, 0, 4, 0, 4, 0},
    };
    for (const StatCase& k : cases) {
        SCOPED_TRACE(std::string(k.status) + " " + std::to_string(k.stacks));
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        // A chance of its own that starts at 0, so that luck's share of it shows.
        c->base_crit_chance = 0;
        b.frame();
        c->recompute_stats(nullptr, false);
        const Numbers before = numbers_of(c);
        Status* s = b.apply(k.status, c, k.stacks);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(c->max_health - before.max_health, k.health_at_once);
        EXPECT_EQ(c->max_mana - before.max_mana, k.mana_at_once);

        c->recompute_stats(nullptr, false);
        const Numbers with = numbers_of(c);
        for (int stat = 0; stat < Character::kStatCount; ++stat)
            EXPECT_EQ(with.stats[stat] - before.stats[stat], k.stats[stat]) << "stat " << stat;
        EXPECT_EQ(with.max_health - before.max_health, k.health);
        EXPECT_EQ(with.max_mana - before.max_mana, k.mana);
        EXPECT_EQ(with.crit_chance - before.crit_chance, k.crit_chance);
        c->recompute_stats(nullptr, false);
        EXPECT_EQ(numbers_of(c).stats, with.stats) << "added once per recomputation, never heaped up";

        s->Remove();
        c->recompute_stats(nullptr, false);
        const Numbers after = numbers_of(c);
        EXPECT_EQ(after.stats, before.stats) << "back to normal once it is gone";
        EXPECT_EQ(after.crit_chance, before.crit_chance);
        EXPECT_EQ(after.max_health, before.max_health);
        EXPECT_EQ(after.max_mana, before.max_mana);
    }
}

// A hit that costs the owner health or shield breaks a brittle form; a heal, a miss-like hit of
// nothing and the plain forms stay.
struct BrittleCase {
    const char* status;
    int hit;
    int shield;
    bool stays;
};

TEST(StatStatuses, ABrittleFormBreaksAtTheFirstHitThatCostsHealthOrShield) {
    const BrittleCase cases[] = {
        {"BrittleStrengthUp", 2, 0, false},
        {"BrittleAllStatsUp", 2, 0, false},
        {"BrittleLuckUp", 2, 5, false},  // the shield takes the whole hit
        {"BrittleSpeedUp", -3, 0, true},
        {"BrittleCharismaUp", 0, 0, true},
        {"StrengthUp", 2, 0, true},
    };
    for (const BrittleCase& k : cases) {
        SCOPED_TRACE(std::string(k.status) + " hit " + std::to_string(k.hit));
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        Character* foe = b.cat("Foe", {5, 4}, 2);
        b.frame();
        c->health = 15;
        if (k.shield) c->GainShield(k.shield, false);
        ASSERT_NE(b.apply(k.status, c, 1, "", foe), nullptr);
        b.hit(c, k.hit, foe);
        if (k.shield) { EXPECT_EQ(c->health, 15) << "the shield took it"; }
        EXPECT_EQ(c->status_stacks(k.status), k.stays ? 1 : 0);
    }
}

// Charisma brought into the battle fills the mana it adds when its owner spawns in.
TEST(StatStatuses, CharismaHeldAtSpawnInFillsTheManaItAdds) {
    for (const char* status : {"CharismaUp", "AllStatsUp", "BrittleCharismaUp"}) {
        SCOPED_TRACE(status);
        BoundBattle b;
        Character* c = b.cat("Cat", {4, 4}, 1);
        c->mana = 1;
        ASSERT_NE(b.apply(status, c, 2), nullptr);
        b.frame();
        EXPECT_EQ(c->mana, 3);
    }
    BoundBattle b;
    Character* c = b.cat("Cat", {4, 4}, 1);
    c->mana = 1;
    ASSERT_NE(b.apply("StrengthUp", c, 2), nullptr);
    b.frame();
    EXPECT_EQ(c->mana, 1) << "only charisma fills mana";
}

// Maximum health raised at once stays on its owner through death, so a revived owner keeps it.
TEST(StatStatuses, InstantMaximumHealthOutlivesItsOwnersDeath) {
    BoundBattle b;
    Character* c = b.cat("Cat", {4, 4}, 1);
    b.frame();
    ASSERT_NE(b.apply("InstantMaxHealthUp", c, 3), nullptr);
    ASSERT_NE(b.apply("StrengthUp", c, 3), nullptr);
    c->dead = true;
    c->for_each_passive([](Passive* p) { p->OnOwnerDeath(); });
    EXPECT_EQ(c->status_stacks("InstantMaxHealthUp"), 3);
    EXPECT_EQ(c->status_stacks("StrengthUp"), 0);
}

// A raised chance of critical blows reaches the blows of the caster's abilities, which double.
TEST(StatStatuses, ARaisedCriticalChanceMakesTheCastersStrikesCritical) {
    for (bool raised : {false, true}) {
        SCOPED_TRACE(raised ? "raised" : "not raised");
        BoundBattle b;
        Character* cat = b.cat("Cat", {4, 4}, 1);
        Character* foe = b.cat("Foe", {5, 4}, 2);
        cat->base_crit_chance = 0;
        if (raised) { ASSERT_NE(b.apply("CritChanceUp", cat, 100), nullptr); }
        b.frame();
        b.strike(cat);
        EXPECT_EQ(foe->health, raised ? 20 - 4 : 20 - 2);
    }
}

}  // namespace
}  // namespace brennic
