// The wereman's trigger casts the receiver's ability the first time only.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/bosses/WeremanTransformation.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace boss_difficulty_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;

TEST(WeremanTransformationReceiver, TheTriggerCastsTheReceiversAbilityOnlyTheFirstTime) {
    BoundBattle b;
    Character* wereman = b.cat("Wereman", {5, 5}, 2);
    Character* ahead = b.cat("Ahead", {6, 5}, 1);
    // Facing {1, 0} from {5, 5} points at {6, 5}, where Ahead stands, so its health tells whether
    // the cast landed.
    wereman->facing = {1, 0};
    auto* receiver = dynamic_cast<WeremanTransformationReceiver*>(b.attach("WeremanTransformationReceiver", wereman, "Hit"));
    ASSERT_NE(receiver, nullptr);
    EXPECT_FALSE(receiver->triggered);
    // The stun has to go on before the trigger, or the first health check would say nothing about
    // casting while stunned.
    b.apply("Stun", wereman, 1);
    b.apply("TriggerWerewolfTransform", wereman, 1);
    b.settle();
    EXPECT_TRUE(receiver->triggered);
    EXPECT_EQ(ahead->health, 18) << "cast even though stunned";
    b.apply("TriggerWerewolfTransform", wereman, 1);
    // Settle before looking again: a second cast still playing out would leave the health at 18
    // and pass unnoticed.
    b.settle();
    EXPECT_EQ(ahead->health, 18) << "once only";

    // Plain has had no receiver attached, and applying the trigger to it gives back null.
    Character* plain = b.cat("Plain", {1, 1}, 2);
    EXPECT_EQ(b.apply("TriggerWerewolfTransform", plain, 1), nullptr);
}

}  // namespace
}  // namespace boss_difficulty_test
