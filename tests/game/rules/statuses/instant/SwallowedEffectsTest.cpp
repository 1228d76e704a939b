// The swallowed: breaking free, a collision with the partner, and the black hole.
#include <gtest/gtest.h>

#include "tests/game/rules/statuses/instant/EffectBoardFixture.h"

namespace body_cat_boss_test {
namespace {

// A failed try to break free makes the swallower use its "fail_ability" next; breaking free with an
// "ability" makes it spit with that ability next; either waits at the front of the queue.
TEST(BodyCatAndBossEffects, BreakingFreeOrFailingQueuesTheSwallowersAbilityFirst) {
    for (int amount : {0, 100}) {
        SCOPED_TRACE(amount);
        Board w;
        w.swallow(w.f, w.m);
        w.b.control->QueueCallback([] {});
        w.land("ChanceToBreakFree", amount, "{ ability Bolt fail_ability Hit }", w.m, false);
        ASSERT_EQ(w.b.control->actions.size(), 2u);
        EXPECT_EQ(w.b.control->actions.front().kind(), TurnActionKind::Callback);
        EXPECT_EQ(swallowed_characters(w.f), std::vector<Character*>{w.m}) << "still held until the ability is used";
    }
    // Without the ability the spit is plain.
    Board w;
    w.swallow(w.f, w.m);
    w.land("ChanceToBreakFree", 100, "{ ability Nothing }", w.m, false);
    EXPECT_TRUE(swallowed_characters(w.f).empty());
    EXPECT_TRUE(w.b.control->actions.empty());
}

// The partner (what the source swallowed, or what its throw holds) takes a hit of the amount that
// pushes nobody and then touches the target both ways; the target's thorns answer that touch.
TEST(BodyCatAndBossEffects, ACollisionHitsThePartnerAndBothTouch) {
    struct Row {
        const char* status;
        int amount;
        bool partner_is_target;
        int partner_health;
        int target_health;
    };
    const Row rows[] = {
        {"CollideWithThrowTarget", 3, false, 15, 20},
        {"CollideWithThrowTarget", 0, false, 18, 20},
        {"CollideWithThrowTarget", 3, true, 20, 17},
        {"CollideWithConsumed", 3, false, 15, 20},
        {"CollideWithConsumed", 0, false, 18, 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.status) + " " + std::to_string(r.amount) + (r.partner_is_target ? " onto itself" : ""));
        BoundBattle b("Toss { class ThrowAbility cost { act_points 0 } }");
        Character* s = b.cat("S", {3, 3}, 1);
        Character* t = b.cat("T", {5, 3}, 2);
        Character* p = b.cat("P", {6, 3}, 2);
        t->contact_damage.from_data = true;
        t->contact_damage.amount = 2;
        t->can_be_backstabbed = false;
        DamageInstance d;
        d.source = s->grid_object;
        d.id = DamageInstance::NextID();
        Character* partner = r.partner_is_target ? t : p;
        std::unique_ptr<Ability> toss;
        if (std::string(r.status) == "CollideWithThrowTarget") {
            toss = abilities::create_ability(s, "Toss", nullptr);
            ASSERT_NE(dynamic_cast<abilities::ThrowAbility*>(toss.get()), nullptr);
            static_cast<abilities::ThrowAbility*>(toss.get())->toss_target = PooledHandle<Character>(partner);
            d.ability = toss.get();
        } else {
            ASSERT_NE(b.apply("Consumed", partner, 1, "", s), nullptr);
            d.ability = s->spells[0];
        }
        d.ability->current_action = TurnAction::use_ability(d.ability, {5, 3}, {1, 0}, s);
        apply_status(r.status, t, r.amount, &b.keep(""), s, &d, false, true);
        EXPECT_EQ(partner->health, r.partner_is_target ? r.target_health : r.partner_health);
        EXPECT_EQ(t->health, r.target_health);
        EXPECT_EQ(s->health, 20);
    }
}

// The target leaves the board at once and falls into the black hole at the end of its flight;
// a second pull while it flies adds nothing.
TEST(BodyCatAndBossEffects, ABlackHoleDrawsItsTargetInOnce) {
    Board w;
    w.land("BlackHoleSuck", 1, "", w.s, false);
    w.land("BlackHoleSuck", 1, "", w.s, false);
    EXPECT_EQ(w.f->grid_object->cell, (iVec2D{-4000, -4000}));
    EXPECT_TRUE(w.f->being_pulled_in);
    const CombatAnimationQueue* queue = w.f->combat_animation_queue;
    const size_t flights = std::count_if(queue->steps.begin(), queue->steps.end(),
                                         [](const CombatAnimation& a) { return a.kind == CombatAnimation::FallToDeath; }) +
                           (queue->current.kind == CombatAnimation::FallToDeath ? 1 : 0);
    EXPECT_EQ(flights, 1u);
    w.b.settle();
    EXPECT_TRUE(w.f->fallen_out);
}

}  // namespace
}  // namespace body_cat_boss_test
