// The statuses that last a turn: each goes at its own turn boundary.

#include "tests/game/rules/passives/turns/ReloadBoardFixture.h"

namespace reload_trail_test {
namespace {

// The plain turn-long statuses: each goes at its turn boundary, and not at the other one.
TEST(TurnLongStatuses, EachGoesAtItsOwnTurnBoundary) {
    struct Case {
        const char* status;
        int stacks;
        // Live count after the owner's turn begins, then after it ends, then after the next begins.
        int after_begin, after_end, after_next_begin;
    };
    const Case cases[] = {
        {"TempBackstab", 30, 1, 0, 0},
        {"TempInitiativeChange", 2, 0, 0, 0},
        {"TempInjuryImmunity", 2, 1, 1, 0},
        {"TempInjuryImmunity", 3, 1, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.status) + " " + std::to_string(k.stacks));
        Board w;
        Status* s = w.b.apply(k.status, w.o, k.stacks);
        ASSERT_NE(s, nullptr);
        w.b.begin_turn(w.o);
        EXPECT_EQ(live(w.o, k.status), k.after_begin);
        w.b.end_turn(w.o);
        EXPECT_EQ(live(w.o, k.status), k.after_end);
        w.b.begin_turn(w.o);
        EXPECT_EQ(live(w.o, k.status), k.after_next_begin);
    }
    // A change of turn order applied in the middle of a turn lasts to the end of it.
    Board w;
    w.b.apply("TempInitiativeChange", w.o, 2);
    w.b.end_turn(w.o);
    EXPECT_EQ(w.o->status_stacks("TempInitiativeChange"), 2);
}

// An injury immunity stays on its dying owner and is still heard there; the death leaves the
// owner no injury.
TEST(TurnLongStatuses, AnInjuryImmunityOutlivesItsOwnerAndSparesItTheInjury) {
    Board w;
    w.b.apply("TempInjuryImmunity", w.o, 2);
    w.o->death_injury.clear();
    w.o->Die(false, nullptr, true);
    ASSERT_TRUE(w.o->dead);
    EXPECT_EQ(live(w.o, "TempInjuryImmunity"), 1);
    EXPECT_EQ(w.o->death_injury, "no_injury");
    // Applied to the corpse, it lands.
    Board v;
    v.o->Die(false, nullptr, true);
    EXPECT_NE(v.b.apply("TempInjuryImmunity", v.o, 1), nullptr);
    EXPECT_EQ(live(v.o, "TempInjuryImmunity"), 1);
}

}  // namespace
}  // namespace reload_trail_test
