// Reloads: one comes after the last point is spent and is paid by the next spending.

#include "tests/game/rules/passives/turns/ReloadBoardFixture.h"

namespace reload_trail_test {
namespace {

struct ReloadCase {
    const char* status;
    int stacks;
    int casts;
    bool holds_turn;
    int points_before;
    // After the casts: the points of its kind left, the stacks and the armed reload.
    int points_after;
    int stacks_after;
    bool armed_after;
    int reloads_shown;
};

// Each cast that leaves no point of the status's kind gives one back and arms the reload; the
// next cast that spends one pays a stack. Only in the owner's own turn, only at 0 points left.
const ReloadCase kReloads[] = {
    {"Quivered", 1, 1, true, 1, 1, 1, true, 1},
    {"Quivered", 1, 2, true, 1, 0, 0, false, 1},
    {"Quivered", 2, 3, true, 1, 0, 0, false, 2},
    {"Quivered", 2, 2, true, 1, 1, 1, true, 2},
    {"Quivered", 1, 1, false, 1, 0, 1, false, 0},
    {"Quivered", 1, 1, true, 2, 1, 1, false, 0},
    {"MoveQuivered", 1, 1, true, 1, 1, 1, true, 1},
    {"MoveQuivered", 1, 2, true, 1, 0, 0, false, 1},
    {"MoveQuivered", 1, 1, false, 1, 0, 1, false, 0},
};

TEST(ReloadStatuses, AReloadComesAfterTheLastPointIsSpentAndIsPaidByTheNextSpending) {
    for (const ReloadCase& k : kReloads) {
        SCOPED_TRACE(std::string(k.status) + " stacks " + std::to_string(k.stacks) + " casts " + std::to_string(k.casts) +
                     (k.holds_turn ? "" : " out of turn") + " points " + std::to_string(k.points_before));
        Board w;
        const bool act = std::string(k.status) == "Quivered";
        int32_t& points = act ? w.o->act_points : w.o->move_points;
        points = k.points_before;
        if (!k.holds_turn) w.b.control->current_character = w.t;
        Status* status = w.b.apply(k.status, w.o, k.stacks);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->priority, 99999);
        iVec2D at = w.o->position();
        for (int i = 0; i < k.casts; ++i) {
            if (act) {
                w.b.cast(w.o, w.shoot, at, {0, 1});
            } else {
                at = {at.x, at.y + 1};
                w.b.cast(w.o, w.step, at);
            }
        }
        EXPECT_EQ(points, k.points_after);
        EXPECT_EQ(live(w.o, k.status), k.stacks_after > 0 ? 1 : 0);
        if (k.stacks_after > 0) {
            EXPECT_EQ(status->stacks, k.stacks_after);
            const bool armed = act ? static_cast<Quivered*>(status)->armed : static_cast<MoveQuivered*>(status)->armed;
            EXPECT_EQ(armed, k.armed_after);
        }
        const std::string popup = act ? "TextPopup_COMBAT_POPUP_RELOAD" : "TextPopup_COMBAT_POPUP_RELOAD_MOVE";
        EXPECT_EQ(w.heard(popup), k.reloads_shown);
        EXPECT_EQ(w.heard(act ? "TextPopup_Reload" : "TextPopup_ReloadMove"), k.reloads_shown);
    }
}

// A reload the turn never used is dropped as the next turn begins, and costs no stack.
TEST(ReloadStatuses, AnUnusedReloadIsDroppedAtTheNextTurnBeginForFree) {
    Board w;
    auto* q = static_cast<Quivered*>(w.b.apply("Quivered", w.o, 1));
    w.b.cast(w.o, w.shoot, w.o->position(), {0, 1});
    ASSERT_TRUE(q->armed);
    w.b.begin_turn(w.o);
    EXPECT_FALSE(q->armed);
    EXPECT_EQ(q->stacks, 1);
    // The next spending pays nothing: there is no reload to pay for.
    w.o->act_points = 2;
    w.b.cast(w.o, w.shoot, w.o->position(), {0, 1});
    EXPECT_EQ(q->stacks, 1);
    EXPECT_EQ(w.o->act_points, 1);
}

}  // namespace
}  // namespace reload_trail_test
