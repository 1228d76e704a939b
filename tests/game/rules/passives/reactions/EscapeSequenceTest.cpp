// The escape after a hit on the ability board: blows received through the damage pipeline, the
// statuses given at the scene's next frame once the owner is at rest.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace escape_sequence_test {
namespace {

using namespace bound_test;

TEST(EscapeSequence, AHarmfulHitGivesTheStatusesOnceTheOwnerIsAtRest) {
    struct Case {
        const char* data;
        int blow;
        int strength_after_frame;
    };
    const Case cases[] = {
        {"{ statuses { StrengthUp 1 } }", 3, 1},
        {"{ StrengthUp 2 }", 3, 2},
        {"{ statuses { StrengthUp 1 } }", 0, 0},
        {"{ statuses { StrengthUp 1 } }", -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data) + " blow " + std::to_string(c.blow));
        BoundBattle b;
        Character* owner = b.cat("Owner", {4, 4}, 1);
        Character* foe = b.cat("Foe", {6, 4}, 2);
        ASSERT_NE(b.attach("EscapeSequence", owner, c.data), nullptr);
        b.hit(owner, c.blow, foe);
        EXPECT_EQ(owner->status_stacks("StrengthUp"), 0) << "not during the blow";
        b.frame();
        EXPECT_EQ(owner->status_stacks("StrengthUp"), c.strength_after_frame);
        b.frame();
        EXPECT_EQ(owner->status_stacks("StrengthUp"), c.strength_after_frame) << "once a hit";
    }
}

// A hit in the frame the escape began is its own; a hit after the next frame sets it off again.
TEST(EscapeSequence, AHitAfterTheEscapeHasSettledSetsItOffAgain) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {4, 4}, 1);
    Character* foe = b.cat("Foe", {6, 4}, 2);
    b.attach("EscapeSequence", owner, "{ statuses { StrengthUp 1 } }");
    b.hit(owner, 2, foe);
    b.frame();
    b.hit(owner, 2, foe);
    b.frame();
    EXPECT_EQ(owner->status_stacks("StrengthUp"), 1);
    b.hit(owner, 2, foe);
    b.frame();
    EXPECT_EQ(owner->status_stacks("StrengthUp"), 2);
}

}  // namespace
}  // namespace escape_sequence_test
