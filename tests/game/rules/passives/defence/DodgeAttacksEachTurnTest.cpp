// The dodge kept topped up: K's blows spend the owner's Dodge through the damage pipeline, and
// the owner's turn beginning tops it up again to the passive's stacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace dodge_top_up_test {
namespace {

using namespace bound_test;

TEST(DodgeAttacksEachTurn, TheOwnersDodgeComesBackToItsStacksAsItArrivesAndAtEachTurn) {
    struct Case {
        const char* what;
        int dodge_before;
        int after_arriving;
        int blows;
        int after_the_turn;
    };
    // Worked through for the third row: 5 stacks stay 5 on attaching, one blow leaves 4, and the
    // turn adds nothing since 4 is already above the passive's 3.
    const Case cases[] = {
        {"no dodge: one applied, spent whole, applied again", 0, 3, 3, 3},
        {"a smaller dodge is raised", 1, 3, 2, 3},
        {"a larger dodge is never lowered", 5, 5, 1, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        Character* foe = b.cat("K", {3, 2}, 2);
        b.frame();
        // The earlier Dodge has to be on the owner before the passive is attached, because the
        // next check reads the top-up made on arrival.
        if (k.dodge_before) b.apply("Dodge", c, k.dodge_before);
        ASSERT_NE(b.attach("DodgeAttacksEachTurn", c, "3"), nullptr);
        EXPECT_EQ(c->status_stacks("Dodge"), k.after_arriving);
        const int32_t health = c->health;
        // Each blow costs one stack, so a row's blows must not exceed after_arriving, or one would
        // land and change the health.
        for (int i = 0; i < k.blows; ++i) b.hit(c, 4, foe);
        EXPECT_EQ(c->health, health) << "every blow was dodged";
        EXPECT_EQ(c->status_stacks("Dodge"), k.after_arriving - k.blows);
        b.frame();
        b.begin_turn(foe);
        EXPECT_EQ(c->status_stacks("Dodge"), k.after_arriving - k.blows) << "only the owner's own turn";
        b.begin_turn(c);
        EXPECT_EQ(c->status_stacks("Dodge"), k.after_the_turn);
        // One more blow shows that the stacks left after the turn still dodge, beyond being
        // counted.
        b.hit(c, 4, foe);
        EXPECT_EQ(c->health, health);
    }
}

}  // namespace
}  // namespace dodge_top_up_test
