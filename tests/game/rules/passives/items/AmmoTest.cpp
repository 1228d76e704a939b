// Ammo goes once nothing is left.

#include "tests/game/rules/passives/turns/MarkBoardFixture.h"

namespace round_and_mark_test {
namespace {

// The count goes once nothing is left, however it came down to nothing or below.
TEST(MarkStatuses, AmmoGoesOnceNothingIsLeft) {
    struct Case {
        int first;
        int added;      // a second application by name
        int taken;      // stacks subtracted afterwards, the count allowed below 0
        bool kept;
        int left;
    };
    const Case cases[] = {
        {3, -1, 0, true, 2},
        {2, -2, 0, false, 0},
        {1, -2, 0, false, 0},
        {3, 0, 3, false, 0},
        {3, 0, 5, false, 0},
        {3, 0, 2, true, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.first) + " " + std::to_string(k.added) + " -" + std::to_string(k.taken));
        Board w;
        Status* ammo = w.b.apply("Ammo", w.o, k.first);
        ASSERT_NE(ammo, nullptr);
        if (k.added != 0) w.b.apply("Ammo", w.o, k.added);
        if (k.taken != 0) ammo->SubtractStacks(k.taken, false);
        EXPECT_EQ(live(w.o, "Ammo"), k.kept ? 1 : 0);
        if (k.kept) { EXPECT_EQ(w.o->status_stacks("Ammo"), k.left); }
    }
}

}  // namespace
}  // namespace round_and_mark_test
