// The split move on the ability board, on bare ground: a four-cell stride walked through the
// owner's own move, the turn begun through the turn's routine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace splittable_move_test {
namespace {

using namespace bound_test;

const char* kStride =
    "Stride { class MoveAbility cost { move_points 1 act_points 0 } "
    "  target { range_mode ground_move min_range 1 max_range 4 aoe_mode none restrictions [must_be_moveable must_move] } } ";

struct Walker {
    BoundBattle b{kStride};
    Character* c = nullptr;
    explicit Walker(const std::vector<int>& stacks) {
        b.lay_bare_ground();
        c = b.cat("Walker", {1, 1}, 1);
        // The slot owns its ability: the walk it held goes.
        delete c->basic_move;
        c->basic_move = b.own(c, "Stride");
        for (int s : stacks) {
            Passive* p = b.attach("SplittableMove", c);
            EXPECT_NE(p, nullptr);
            p->stacks = s;
        }
        b.begin_turn(c);
        b.refresh(c);
    }
    int range() const { return c->basic_move->target_info.max_range; }
    void walk_by(int cells) { b.walk(c, {c->position().x + cells, c->position().y}); }
};

TEST(SplittableMove, AShortMoveLeavesTheRestOfTheRangeForLater) {
    struct Case {
        const char* what;
        std::vector<int> stacks;
        std::vector<int> walks;
        int range_after, move_points_after;
    };
    const Case cases[] = {
        {"one cell of four", {1}, {1}, 3, 5},
        {"the whole range: no split", {1}, {4}, 4, 4},
        {"no splits", {0}, {1}, 4, 4},
        {"one split, then no more", {1}, {1, 2}, 3, 4},
        {"two splits", {2}, {1, 1, 1}, 2, 4},
        {"two passives of one kind add up", {1, 1}, {1, 1, 1}, 2, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Walker w(k.stacks);
        ASSERT_EQ(w.range(), 4);
        ASSERT_EQ(w.c->move_points, 5);
        for (int cells : k.walks) w.walk_by(cells);
        EXPECT_EQ(w.range(), k.range_after);
        EXPECT_EQ(w.c->move_points, k.move_points_after);
    }
}

// A new turn gives the splits and the whole range back.
TEST(SplittableMove, ANewTurnStartsAgain) {
    Walker w({1});
    w.walk_by(1);
    ASSERT_EQ(w.range(), 3);
    w.c->move_points = 5;
    w.b.begin_turn(w.c);
    w.b.refresh(w.c);
    EXPECT_EQ(w.range(), 4);
    w.walk_by(2);
    EXPECT_EQ(w.range(), 2);
    EXPECT_EQ(w.c->move_points, 5);
}

// The owner's own turn start gives the whole range back, also when the shortened move was
// already read again in the turn before (as the board does to show what is left).
TEST(SplittableMove, TheTurnsStartGivesTheWholeRangeBack) {
    Walker w({1});
    w.walk_by(1);
    w.c->basic_move->RefreshIfStale();
    ASSERT_EQ(w.range(), 3);
    w.c->BeginTurn(battlefield::TurnKind::Main);
    w.c->basic_move->RefreshIfStale();
    EXPECT_EQ(w.range(), 4);
}

// The statuses that hand out move points start the splits again, with the move's whole range.
TEST(SplittableMove, StatusesThatHandOutMovesStartTheSplitsAgain) {
    for (const char* status : {"RefreshMovePoints", "InterchangeMoveActPoints"}) {
        SCOPED_TRACE(status);
        Walker w({1});
        w.walk_by(1);
        w.walk_by(1);
        ASSERT_EQ(w.range(), 3) << "the one split spent";
        if (std::string(status) == "InterchangeMoveActPoints") w.c->act_points = 0;
        w.b.apply(status, w.c, 5);
        EXPECT_EQ(w.range(), 4);
        w.walk_by(1);
        EXPECT_EQ(w.range(), 3) << "a split again";
    }
}

}  // namespace
}  // namespace splittable_move_test
