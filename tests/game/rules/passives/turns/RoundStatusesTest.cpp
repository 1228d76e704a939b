// Statuses that act at each round: alpha turns and the cyborg's lists.

#include "tests/game/rules/passives/turns/MarkBoardFixture.h"

namespace round_and_mark_test {
namespace {

// Each instance adds a turn at the start of the rounds while it lasts; a stack goes at each round
// end, and the last takes its turn back.
TEST(RoundStatuses, AlphaTurnsGiveATurnAtEachRoundStartWhileTheyLast) {
    for (int applications : {0, 1, 2}) {
        SCOPED_TRACE(applications);
        Board w;
        for (int i = 0; i < applications; ++i) ASSERT_NE(w.b.apply("AlphaTurns", w.o, 2), nullptr);
        EXPECT_EQ(w.round_start_turns(w.o), applications);
        EXPECT_EQ(w.round_start_turns(w.a), 0);
        w.b.round_end(w.o);
        EXPECT_EQ(live(w.o, "AlphaTurns"), applications);
        EXPECT_EQ(w.o->turn_order.round_start_bonus_turns, applications);
        w.b.round_end(w.o);
        EXPECT_EQ(live(w.o, "AlphaTurns"), 0);
        EXPECT_EQ(w.o->turn_order.round_start_bonus_turns, 0);
    }
}

// The list lands on the owner as each round begins, for the stacks' worth of rounds; the data's
// "stacks" counts the rounds and is no status of the list.
TEST(RoundStatuses, CyborgTurnsApplyTheirListAtEachRoundBegin) {
    for (const char* data : {"{ statuses { StrengthUp 1 } }", "{ stacks 2 StrengthUp 1 }"}) {
        SCOPED_TRACE(data);
        Board w;
        w.b.apply("CyborgTurns", w.o, 2, data);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 0);
        w.b.control->NextTurn();
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 1);
        EXPECT_EQ(w.o->status_stacks("CyborgTurns"), 1);
        EXPECT_FALSE(w.o->HasStatus("stacks"));
        // On to the next round: every turn of this one passes, the round ends and the next begins.
        const int32_t round = w.b.control->round;
        for (int i = 0; i < 40 && w.b.control->round == round; ++i) w.b.control->NextTurn();
        ASSERT_EQ(w.b.control->round, round + 1);
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 2);
        EXPECT_EQ(live(w.o, "CyborgTurns"), 0);
        for (int i = 0; i < 40 && w.b.control->round == round + 1; ++i) w.b.control->NextTurn();
        EXPECT_EQ(w.o->status_stacks("StrengthUp"), 2);
    }
}

}  // namespace
}  // namespace round_and_mark_test
