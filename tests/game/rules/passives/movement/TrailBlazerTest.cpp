// The trail blazer walks farther and leaves its trail until the turn ends.

#include "tests/game/rules/passives/turns/ReloadBoardFixture.h"

namespace reload_trail_test {
namespace {

// The trail: farther walks by the stacks and the owner's elements on every tile it enters, until
// the owner's turn ends; the next recomputation then takes both back.
TEST(TrailBlazer, WalksFartherAndLeavesItsTrailUntilTheTurnEnds) {
    Board w;
    w.o->recompute_stats(nullptr, true);
    const int32_t own = w.o->movement;
    ASSERT_FALSE(w.o->grid_object->ignores_tiles);
    w.b.apply("TrailBlazer", w.o, 3);
    w.o->recompute_stats(nullptr, true);
    EXPECT_EQ(w.o->movement, own + 3);
    EXPECT_TRUE(w.o->grid_object->ignores_tiles);
    w.b.begin_turn(w.o);
    EXPECT_EQ(live(w.o, "TrailBlazer"), 1);
    w.b.end_turn(w.o);
    EXPECT_EQ(live(w.o, "TrailBlazer"), 0);
    w.o->recompute_stats(nullptr, true);
    EXPECT_EQ(w.o->movement, own);
    EXPECT_FALSE(w.o->grid_object->ignores_tiles);
}

}  // namespace
}  // namespace reload_trail_test
