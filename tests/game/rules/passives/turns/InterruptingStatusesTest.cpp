// Statuses that stop their owner in the middle of what it does: a stun, ice or stone landing
// while a cast plays out, and the statue a charmed stone makes of its owner.
#include <algorithm>
#include <string>

#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace interrupting_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;

// A two-part strike: the first part hurts for 1, its follow-up ("Hit") for 2.
const char* kCombo = "Combo { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 } "
                     "target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } "
                     "chain_ability Hit } ";

// The cast stops where the status finds it: its queued strike goes, its follow-up never comes,
// and the cast still ends, so the turn can go on.
TEST(InterruptingStatuses, AStunIceOrStoneStopsTheCastItFindsAndItsFollowUp) {
    for (const char* status : {"Stun", "Freeze", "Petrify"}) {
        SCOPED_TRACE(status);
        BoundBattle b(kCombo);
        Character* c = b.cat("C", {2, 2}, 1);
        Character* dummy = b.cat("Dummy", {3, 2}, 2);
        Character* other = b.cat("Other", {6, 6}, 2);
        delete c->basic_attack;
        c->basic_attack = b.own(c, "Combo");
        Ability* combo = c->basic_attack;
        c->DoAction(TurnAction::use_ability(combo, c->position(), {1, 0}, c));
        ASSERT_EQ(c->casting, combo);
        ASSERT_TRUE(combo->chain_pending);
        ASSERT_NE(b.apply(status, c, 2, "", other), nullptr);
        EXPECT_FALSE(combo->casting) << "the cast no longer runs";
        EXPECT_FALSE(combo->chain_pending);
        b.settle();
        c->FinishCast(false);
        b.settle();
        EXPECT_EQ(dummy->health, 20) << "neither the strike nor its follow-up landed";
        EXPECT_EQ(c->casting, nullptr) << "the cast is over";
        EXPECT_EQ(c->pending_action.kind(), TurnActionKind::None);
    }
}

// A confused caster that strikes itself instead stops its cast there: the follow-up never comes
// and the blow it gives itself is its strength's. Confused by someone far luckier, it always does.
TEST(InterruptingStatuses, AConfusedCasterWhoStrikesItselfDropsTheRestOfItsCast) {
    BoundBattle b(kCombo);
    Character* c = b.cat("C", {2, 2}, 1);
    Character* dummy = b.cat("Dummy", {3, 2}, 2);
    Character* lucky = b.cat("Lucky", {6, 6}, 2);
    lucky->base_stats[Character::kLck] = lucky->stats[Character::kLck] = 1000;
    delete c->basic_attack;
    c->basic_attack = b.own(c, "Combo");
    ASSERT_NE(b.apply("Confusion", c, 2, "", lucky), nullptr);
    const int own = c->health;
    const int str = std::max(1, c->stats[Character::kStr]);
    b.cast(c, c->basic_attack, c->position());
    b.settle();
    c->FinishCast(false);
    b.settle();
    EXPECT_EQ(c->health, own - str) << "it struck itself once";
    EXPECT_GE(dummy->health, 19) << "the follow-up never landed";
    EXPECT_EQ(c->casting, nullptr) << "the cast is over";
}

// Without a status the same cast lands both parts: what the tests above hold back is the cast.
TEST(InterruptingStatuses, TheSameCastUninterruptedLandsBothParts) {
    BoundBattle b(kCombo);
    Character* c = b.cat("C", {2, 2}, 1);
    Character* dummy = b.cat("Dummy", {3, 2}, 2);
    delete c->basic_attack;
    c->basic_attack = b.own(c, "Combo");
    b.cast(c, c->basic_attack, c->position());
    b.settle();
    c->FinishCast(false);
    b.settle();
    EXPECT_EQ(dummy->health, 17);
}

// The statue of whoever petrified it walks the plain walk and strikes with its rock; once the
// stone is gone its own walk comes back and the rock goes with the stone.
TEST(InterruptingStatuses, TheStatueWalksThePlainWalkAndLosesItsRockWithTheStone) {
    BoundBattle b("DefaultMove { class MoveAbility cost { move_points 1 act_points 0 } "
                  "  target { range_mode ground_move min_range 1 max_range 2 aoe_mode none restrictions [must_be_moveable must_move] } } "
                  "AnimatedRockAttack { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 2 type physical } "
                  "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ");
    Character* by = b.cat("Petrifier", {2, 2}, 1);
    Character* s = b.cat("Statue", {5, 5}, 2);
    s->definition = &b.keep("{ abilities { move Walk attack Hit } }");
    s->recompute_item_effects();
    ASSERT_NE(s->basic_move, nullptr);
    ASSERT_EQ(s->basic_move->name, "Walk");
    Status* stone = b.apply("PetrifyCharmed", s, 2, "", by);
    ASSERT_NE(stone, nullptr);
    ASSERT_NE(s->basic_move, nullptr);
    EXPECT_EQ(s->basic_move->name, "DefaultMove");
    EXPECT_NE(s->FindAbility("AnimatedRockAttack", true), nullptr);
    stone->Remove();
    b.frame();
    ASSERT_NE(s->basic_move, nullptr);
    EXPECT_EQ(s->basic_move->name, "Walk");
    EXPECT_EQ(s->FindAbility("AnimatedRockAttack", true), nullptr) << "the rock goes with the stone";
}

}  // namespace
}  // namespace interrupting_test
