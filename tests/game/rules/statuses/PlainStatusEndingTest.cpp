// A plain status may go at its turn end or at the next idle moment.

#include "tests/game/rules/passives/bosses/ArenaFixture.h"

namespace boss_countdown_test {
namespace {

// One goes at its owner's turn end, the other at its owner's next idle moment.
TEST(PlainStatuses, AStatusMayGoAtTheTurnEndOrAtTheNextIdleMoment) {
    Arena a;
    a.b.apply("DoubleLoot", a.o, 1);
    a.b.apply("ExistUntilIdleUpkeep", a.o, 1);
    a.o->idle_upkeep();
    EXPECT_EQ(live(a.o, "ExistUntilIdleUpkeep"), 0);
    EXPECT_EQ(live(a.o, "DoubleLoot"), 1);
    a.b.begin_turn(a.o);
    EXPECT_EQ(live(a.o, "DoubleLoot"), 1);
    a.b.end_turn(a.o);
    EXPECT_EQ(live(a.o, "DoubleLoot"), 0);
}

}  // namespace
}  // namespace boss_countdown_test
