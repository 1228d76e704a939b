// Counters: a character's counter within its maximum, and points traded for walks.
#include <gtest/gtest.h>

#include "tests/game/rules/statuses/instant/RecordBoardFixture.h"

namespace record_and_field_effects_test {
namespace {

// before and after are the counter's value around a single application of the status.
struct CounterRow {
    const char* status;
    int amount;
    const char* data;
    int32_t before, after;
};

TEST(CharacterCounter, StaysWithinItsMaximumOrCyclesBackRoundIt) {
    // The maximum comes from the data, either as max or as a bare number, and otherwise from the
    // amount; change defaults to 1. Clamped stops at the ends: 2 + 2 = 4 becomes 3, and 2 - 5 = -3
    // becomes 0. Cycle wraps over max + 1 values: 1 + 6 = 7 over four values gives 3, and with
    // amount 5, 2 - 7 = -5 over six values gives 1.
    const CounterRow rows[] = {
        {"IncAuxCounterClamped", 1, "{ max 3 change 2 }", 2, 3},
        {"IncAuxCounterClamped", 1, "{ max 3 change -5 }", 2, 0},
        {"IncAuxCounterClamped", 9, "4", 4, 4},
        {"IncAuxCounterClamped", 9, "4", 1, 2},
        {"IncAuxCounterClamped", 2, "", 0, 1},
        {"IncAuxCounterClamped", 2, "", 2, 2},
        {"IncAuxCounterCycle", 1, "{ max 3 }", 3, 0},
        {"IncAuxCounterCycle", 1, "{ max 3 change -1 }", 0, 3},
        {"IncAuxCounterCycle", 1, "{ max 3 change 6 }", 1, 3},
        {"IncAuxCounterCycle", 2, "", 2, 0},
        {"IncAuxCounterCycle", 5, "{ change -7 }", 2, 1},
    };
    for (const CounterRow& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + row.data + " from " + std::to_string(row.before));
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        c->ability_state.aux_counter = row.before;
        EXPECT_EQ(b.apply(row.status, c, row.amount, row.data), nullptr);
        EXPECT_EQ(c->ability_state.aux_counter, row.after);
    }
}

// heard is the one spending event the listener should record, empty for none.
struct PointsRow {
    int32_t move, act;
    int32_t move_after, act_after;
    const char* heard;
    bool recharged;
};

TEST(PointTrade, AnActionPointBecomesAWalkWhenNoneIsLeftAndTheOtherWayRound) {
    // A trade needs one kind at zero and the other above it, and moves a single point although the
    // status is applied with 4.
    const PointsRow rows[] = {
        {0, 2, 1, 1, "act 1", false},
        {3, 0, 2, 1, "move 1", true},
        {1, 1, 1, 1, "", false},
        {0, 0, 0, 0, "", false},
    };
    for (const PointsRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.move) + " move, " + std::to_string(row.act) + " act");
        // The cost of charge 3 gives the basic attack a full value to be recharged to.
        BoundBattle b("Charged { class MeleeAttackAbility cost { act_points 1 charge 3 } damage_instance { damage 1 } "
                      "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
        Character* c = b.cat("C", {2, 2}, 1);
        // The character owns its basic attack.
        delete c->basic_attack;
        c->basic_attack = b.own(c, "Charged");
        // Starts empty so that a recharge, to 3, can be seen. It is expected just when an action
        // point is gained.
        c->basic_attack->charge_counter = 0;
        // Attached before the trade so that it hears the spending.
        DebugWTF* ear = ear_on(b, c);
        c->move_points = row.move;
        c->act_points = row.act;
        EXPECT_EQ(b.apply("InterchangeMoveActPoints", c, 4), nullptr);
        EXPECT_EQ(c->move_points, row.move_after);
        EXPECT_EQ(c->act_points, row.act_after);
        // An empty heard must become an empty list, not a list holding one empty string.
        EXPECT_EQ(ear->spent, std::string(row.heard).empty() ? std::vector<std::string>{} : std::vector<std::string>{row.heard});
        EXPECT_EQ(c->basic_attack->charge_counter, row.recharged ? 3 : 0);
    }
}

}  // namespace
}  // namespace record_and_field_effects_test
