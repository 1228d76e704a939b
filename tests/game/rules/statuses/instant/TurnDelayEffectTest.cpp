// A turn delay holds the battle for its seconds of game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/DamageInstance.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace field_and_turn_effects_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using battlefield::TacticsTile;
using characters::DamageInstance;

int pending_tags(BoundBattle& b) {
    int n = 0;
    ComponentListRef<PendingAnimationTag> tags = b.grid->GetSceneComponents<PendingAnimationTag>();
    for (uint32_t k = 0; k < tags.size(); ++k) n += tags[k] && tags[k]->is_live() && !tags[k]->destroyed;
    return n;
}

TEST(FieldAndTurnEffects, ATurnDelayHoldsTheBattleForItsSecondsOfGameTime) {
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    b.frame();
    ASSERT_EQ(pending_tags(b), 0);
    b.apply("TurnControlDelay", s, 1, "1.5");
    ASSERT_EQ(pending_tags(b), 1) << "the turns wait";
    int frames = 0;
    while (pending_tags(b) > 0 && frames < 1000) {
        b.frame();
        ++frames;
    }
    const int expected = static_cast<int>(1.5 / b.director->dt);
    EXPECT_GE(frames, expected - 1);
    EXPECT_LE(frames, expected + 2);
}

// A delay whose data is no number of seconds is told of, naming its target, and holds nothing
// past the next step; a number is not told of.
TEST(FieldAndTurnEffects, ADelayOfNoNumberIsToldOfAndHoldsNothing) {
    struct Case {
        const char* data;
        bool warned;
    };
    for (const Case k : {Case{"0.5", false}, Case{"soon", true}, Case{"[1 2]", true}}) {
        SCOPED_TRACE(k.data);
        test::WarningCapture warnings;
        BoundBattle b;
        Character* s = b.cat("S", {3, 3}, 1);
        b.frame();
        b.apply("TurnControlDelay", s, 1, k.data);
        EXPECT_EQ(warnings.count_containing("TurnControlDelay on S"), k.warned ? 1u : 0u);
        b.frame();
        b.frame();
        EXPECT_EQ(pending_tags(b), k.warned ? 0 : 1);
    }
}

}  // namespace
}  // namespace field_and_turn_effects_test
