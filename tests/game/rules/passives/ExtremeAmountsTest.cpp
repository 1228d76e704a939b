// A mod may give any passive or status an amount at either end of the int range, and stacking
// holds counts there. Every class data can name, taken at both ends on a cat that is struck and
// strikes back, recomputes its numbers and plays a turn and a round: sums and products of such
// amounts are held to the range, and effects repeated by the amount stop at kMaxRepetitions, so
// the sanitized build sees no overflow and nothing runs two billion times. Then both fall.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/util/ruk/RukErrorCapture.h"
#include "util/core/HeldInt.h"

namespace extreme_test {
namespace {

using namespace bound_test;

// These four take an element's name as their data, and a number is none: that is a fatal error
// of the content, not an amount.
bool element_named(std::string_view name) {
    for (std::string_view e : {"BreakOnElement", "BrittleDuringElement", "FragileDuringElement", "FreePathfindElement"})
        if (name == e) return true;
    return false;
}

// The class with that data attached twice (so that the second stacks onto the first where the
// class stacks) to a cat that recomputes its numbers, starts the battle and its round, begins a
// turn, is struck and strikes back, ends the turn and the round; then both fall, for what the
// class does at a death.
void play_attached(std::string_view name, const std::string& data) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {3, 3}, 1);
    Character* foe = b.cat("Foe", {4, 3}, 2);
    b.attach(std::string(name), owner, data);
    b.attach(std::string(name), owner, data);
    owner->recompute_stats(nullptr, false);
    // The battle's start and its first round, as the turn control raises them.
    BattleServices& services = battle_services(*b.director);
    for (PassiveHook hook : {PassiveHook::PreBattleStart, PassiveHook::BattleStart, PassiveHook::NewRound,
                             PassiveHook::RoundBegin})
        services.passive_hook(*owner, hook);
    b.begin_turn(owner);
    owner->recompute_stats(nullptr, false);
    b.hit(owner, 3, foe);
    b.hit(foe, 3, owner);
    b.end_turn(owner);
    b.round_end(owner);
    owner->recompute_stats(nullptr, false);
    b.hit(foe, 1000000, owner);
    b.hit(owner, 1000000, foe);
    b.settle();
}

TEST(ExtremeAmounts, EveryPassiveAndStatusTakesTheIntsEndsAsItsAmount) {
    // A number where a class asks its data for a field is reported, as the game reports it.
    test::RukErrorCapture capture;
    size_t played = 0;
    for (std::string_view name : attachable_passive_names()) {
        if (element_named(name)) continue;
        SCOPED_TRACE(std::string(name));
        for (const char* amount : {"-2147483648", "2147483647"}) {
            play_attached(name, amount);
            ++played;
        }
    }
    EXPECT_GT(played, 2000u);
}

// The same for the numbers a class reads from its data: counts, ranges, distances, chances and
// thresholds at either end, or a range between the ends (drawn inclusively).
TEST(ExtremeAmounts, EveryPassiveAndStatusTakesTheIntsEndsInItsDataFields) {
    const char* kFields[] = {
        "amount", "cap", "chance", "chance_per_damage", "chance_to_break", "circular_variance", "corpse_health",
        "count", "crit_chance", "damage", "damage_multiplier", "damage_threshold", "delay", "dice_size", "distance",
        "duration", "durability_loss", "fights", "health", "health_percent", "health_threshold", "height",
        "initiative", "initiative_adjustment", "kills", "knockback", "knockback_damage", "luck_increase", "mana",
        "max", "max_bounces", "max_dist", "max_distance", "max_radius", "max_range", "min", "min_dist",
        "min_radius", "min_range", "move", "move_speed_multiplier", "multiplier", "number", "odds", "priority",
        "priority_adjustment", "radius", "range", "reduction", "reset_percent", "revive_health",
        "round_end_bonus_turns", "round_start_bonus_turns", "rounds", "scale", "shield", "size", "speed",
        "splash_damage", "stack_scale", "stacks", "stacked_bonus_turns", "state_health", "threshold",
        "threshold_flat", "threshold_percent", "triggers_limit", "turns", "value", "weak_threshold",
        "advantage_softcap", "allstats_increase", "bonus_crit_chance", "bonus_crit_damage", "bonus_divine_shield",
        "crit_multiplier_bonus", "dispersed_bonus_turns", "evenly_dispersed_bonus_turns", "eat_damage",
        "stored_food_value", "cycle_start", "wait_till_turn", "coins", "addstacks"};
    test::RukErrorCapture capture;
    size_t played = 0;
    for (const char* n : {"2147483647", "-2147483648", "[-2147483648 2147483647]", "[2147483647 2147483647]"}) {
        std::string data = "{ ";
        for (const char* field : kFields) data += std::string(field) + " " + n + " ";
        data += "}";
        SCOPED_TRACE(n);
        for (std::string_view name : attachable_passive_names()) {
            if (element_named(name)) continue;
            SCOPED_TRACE(std::string(name));
            play_attached(name, data);
            ++played;
        }
    }
    EXPECT_GT(played, 4000u);
}

TEST(ExtremeAmounts, HeldArithmeticStopsAtTheEndItPassed) {
    EXPECT_EQ(held(int64_t{INT32_MAX} + 1), INT32_MAX);
    EXPECT_EQ(held(int64_t{INT32_MIN} - 1), INT32_MIN);
    EXPECT_EQ(held_product(INT32_MIN, -1), INT32_MAX);
    EXPECT_EQ(held_product(-7, 3), -21);
    EXPECT_EQ(held_from_double(-6.44e9), INT32_MIN);
    EXPECT_EQ(held_from_double(2.9), 2);
    EXPECT_EQ(held_from_double(-2.9), -2);
    EXPECT_EQ(held_from_double(std::nan("")), 0);
    int32_t n = INT32_MIN;
    hold_add(n, -2);
    EXPECT_EQ(n, INT32_MIN);
    hold_add(n, int64_t{INT32_MAX} * 3);
    EXPECT_EQ(n, INT32_MAX);
    EXPECT_EQ(repetitions(-5), 0);
    EXPECT_EQ(repetitions(12), 12);
    EXPECT_EQ(repetitions(INT32_MAX), kMaxRepetitions);
}

}  // namespace
}  // namespace extreme_test
