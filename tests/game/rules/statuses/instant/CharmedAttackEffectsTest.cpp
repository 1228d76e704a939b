// A charmed strike waits its turn, then strikes for the other side.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/rules/statuses/instant/EffectBoardFixture.h"

namespace body_cat_boss_test {
namespace {

// The charmed strike waits at the back of the queue; when it comes the character is charmed and
// strikes at once: where its brain aims for its new side, or along its facing. It needs no hit to
// carry it: applied from a list, it strikes all the same.
TEST(BodyCatAndBossEffects, ACharmedStrikeWaitsItsTurnThenStrikesForTheOtherSide) {
    for (const char* status : {"CharmedForceAttack", "CharmedFacingForceAttack"})
        for (const bool with_hit : {true, false}) {
            SCOPED_TRACE(std::string(status) + (with_hit ? " carried by a hit" : " without a hit"));
            BoundBattle b;
            Character* s = b.cat("S", {3, 3}, 1);
            Character* f = b.cat("F", {4, 3}, 2);
            Character* g = b.cat("G", {5, 3}, 2);
            f->brain = b.scene->AddComponent<ai::Brain>(f->entity);
            f->brain->owner = f;
            f->facing = {1, 0};
            b.frame();
            DamageInstance d;
            d.source = s->grid_object;
            d.id = DamageInstance::NextID();
            EXPECT_EQ(apply_status(status, f, 1, nullptr, s, with_hit ? &d : nullptr, false, true), nullptr);
            ASSERT_EQ(b.control->actions.size(), 1u);
            EXPECT_EQ(live_stacks(f, "TempCharmed"), 0) << "nothing before its turn";
            TurnAction forced = b.control->actions.front();
            b.control->actions.pop_front();
            forced.callback();
            EXPECT_EQ(live_stacks(f, "TempCharmed"), 1);
            b.settle();
            EXPECT_EQ(g->health, 18) << "its old friend is struck";
            EXPECT_EQ(s->health, 20);
        }
    // A stunned character queues nothing.
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    b.frame();
    DamageInstance d;
    d.source = s->grid_object;
    f->flags.set(21);
    apply_status("CharmedForceAttack", f, 1, nullptr, s, &d, false, true);
    EXPECT_TRUE(b.control->actions.empty());
}

}  // namespace
}  // namespace body_cat_boss_test
