// How often a character acts, through the battle's own round ends and stat recomputes: a pattern
// of bonus turns moving on one entry a round, and a sleeper that wakes after its rounds.
#include <gtest/gtest.h>

#include <vector>

#include "game/rules/passives/turns/TurnPatterns.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace turn_patterns_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;

// Rounds 1 to 4 use entries 0, 1, 2 and 0 again; an entry that names an initiative adjustment
// shows it at once (one without leaves the owner's initiative to its next recompute).
TEST(BonusTurnPattern, EachRoundTakesTheNextEntryRoundAndRoundAgain) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    c->recompute_stats(nullptr, true);
    const int32_t initiative = c->initiative;
    ASSERT_NE(b.attach("BonusTurnPattern", c,
                       "{ pattern [ { stacked_bonus_turns 1 initiative_adjustment 5 } "
                       "{ round_start_bonus_turns 2 takes_main_turn false } { dispersed_bonus_turns 3 initiative_adjustment 0 } ] }"),
              nullptr);
    // The owner's numbers as the next recompute makes them, once the passive has started.
    b.frame();
    c->recompute_stats(nullptr, true);
    struct Round {
        int stacked, round_start, dispersed;
        bool main;
        int initiative_up;
    };
    constexpr int kUnsaid = -1;
    const Round rounds[] = {{1, 0, 0, true, 5}, {0, 2, 0, false, kUnsaid}, {0, 0, 3, true, 0}, {1, 0, 0, true, 5}};
    for (size_t i = 0; i < std::size(rounds); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            b.round_end(c);
            b.frame();
        }
        EXPECT_EQ(c->turn_order.stacked_bonus_turns, rounds[i].stacked);
        EXPECT_EQ(c->turn_order.round_start_bonus_turns, rounds[i].round_start);
        EXPECT_EQ(c->turn_order.dispersed_bonus_turns, rounds[i].dispersed);
        EXPECT_EQ(c->turn_order.takes_main_turn, rounds[i].main);
        if (rounds[i].initiative_up != kUnsaid) { EXPECT_EQ(c->initiative - initiative, rounds[i].initiative_up); }
    }
}

// Two stacks and sure chances: two rounds asleep, awake from the third; with no chance to count
// down it never wakes.
TEST(SkipFirstRounds, TheOwnerSleepsThroughItsRoundsThenWakes) {
    struct Case {
        const char* data;
        std::vector<bool> awake_after;
    };
    for (const Case& k : {Case{"2", {false, true, true}}, Case{"{ stacks 2 countdown_chance 0 }", {false, false, false}},
                          Case{"{ stacks 1 pop_chance 0% }", {false, false, false}}}) {
        SCOPED_TRACE(k.data);
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        auto* p = b.attach("SkipFirstRounds", c, k.data);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(c->turn_order.takes_turns);
        for (bool awake : k.awake_after) {
            b.round_end(c);
            b.frame();
            EXPECT_EQ(c->turn_order.takes_turns, awake);
        }
        EXPECT_EQ(p->removed, k.awake_after.back());
    }
}

}  // namespace
}  // namespace turn_patterns_test
