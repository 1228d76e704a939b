// There is one alpha, the newest.
#include <string>

#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/turns/AlphaTurns.h"
#include "game/rules/passives/turns/CyborgTurns.h"
#include "game/rules/passives/stats/AlphaCat.h"
#include "game/rules/passives/items/Ammo.h"
#include "game/rules/passives/spawns/Bounty.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/turns/MarkBoardFixture.h"

namespace round_and_mark_test {
namespace {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
namespace damage_type = characters::damage_type;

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
