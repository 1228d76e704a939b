// There is one alpha, the newest.

#include "tests/game/rules/passives/turns/MarkBoardFixture.h"

namespace round_and_mark_test {
namespace {

// The newest alpha is the only one; the mark is the status's, rebuilt with every recompute.
TEST(MarkStatuses, ThereIsOneAlphaTheNewest) {
    Board w;
    EXPECT_FALSE(w.alpha(w.o));
    w.b.apply("AlphaCat", w.o, 1);
    EXPECT_TRUE(w.alpha(w.o));
    w.b.apply("AlphaCat", w.a, 1);
    EXPECT_FALSE(w.alpha(w.o));
    EXPECT_EQ(live(w.o, "AlphaCat"), 0);
    EXPECT_TRUE(w.alpha(w.a));
    // The mark is the status's: it goes when the status does.
    AlphaCat* mark = w.a->GetLiveComponent<AlphaCat>();
    ASSERT_NE(mark, nullptr);
    mark->Remove();
    EXPECT_FALSE(w.alpha(w.a));
}

}  // namespace
}  // namespace round_and_mark_test
