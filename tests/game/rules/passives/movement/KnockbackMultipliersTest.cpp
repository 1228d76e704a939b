// Longer pushes in the push yard: P's blow goes through the damage pipeline, its push through the
// knockback manager.
#include <string>

#include "game/rules/passives/movement/KnockbackMultipliers.h"
#include "tests/game/rules/passives/movement/PushYard.h"

namespace knockback_multipliers_test {
namespace {

using namespace brennic;
using namespace brennic::passives;
using characters::Character;
using characters::DamageInstance;
using push_yard::Yard;

TEST(KnockbackMultipliers, ThePushesOfTheOwnerOrItsSideGoFarther) {
    struct Case {
        const char* what;
        const char* passive;
        char holder;
        int stacks;
        int knockback;
        int lands_at;
    };
    const Case cases[] = {
        {"no passive", "", 'p', 1, 1, 4},
        {"the pusher's own, doubled", "MultiplyKnockbackDistance", 'p', 2, 1, 5},
        {"no push stays none", "MultiplyKnockbackDistance", 'p', 2, 0, 3},
        {"an ally's, battle-wide, for a push credited to the pusher", "AllyMultiplyKnockbackDistance", 'g', 2, 1, 5},
        {"the pusher's own, battle-wide", "AllyMultiplyKnockbackDistance", 'p', 2, 1, 5},
        {"the pushed one's side never helps the pusher", "AllyMultiplyKnockbackDistance", 'o', 2, 1, 4},
        {"a blow credited to nobody, on a target nobody pushes yet", "AllyMultiplyKnockbackDistance", 'g', 2, -1, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Yard y;
        if (*k.passive) {
            Character* holder = k.holder == 'p' ? y.p : k.holder == 'g' ? y.g : y.o;
            Passive* p = y.b.attach(k.passive, holder, "");
            ASSERT_NE(p, nullptr);
            p->stacks = k.stacks;
        }
        y.b.frame();
        // P's blow pushes O to the right; the battle-wide form counts it when the blow credits P
        // with the push (or P is pushing O already).
        DamageInstance d;
        d.amount = 0;
        d.type = characters::damage_type::physical;
        d.source = y.p->grid_object;
        d.hit_visual = k.knockback < 0 ? nullptr : y.p->grid_object;
        d.direction = {1, 0};
        d.knockback = k.knockback < 0 ? 1 : k.knockback;
        d.target_cell = y.o->position();
        d.id = DamageInstance::NextID();
        y.o->ReceiveDamage(d);
        y.run();
        EXPECT_EQ(y.o->position(), (iVec2D{k.lands_at, 3}));
    }
}

// P's blow pushes O into B: O and B each take the collision's damage, raised by the collision passive
// of whoever deals it or is credited with the push.
TEST(KnockbackMultipliers, TheCollisionsOfTheOwnerOrItsSideHitHarder) {
    struct Case {
        const char* what;
        const char* passive;
        char holder;
        int stacks;
        int o_loses;
        int b_loses;
    };
    const Case cases[] = {
        {"no passive", "", 'p', 1, 1, 1},
        {"the pusher's own, tripled", "MultiplyKnockbackDamage", 'p', 3, 3, 3},
        // What O runs into takes O's own collision: O deals that hit.
        {"the pushed one's own raises what it runs into", "MultiplyKnockbackDamage", 'o', 3, 1, 3},
        // Battle-wide, only the hit on the one the dealer pushes: B is not pushed by anybody.
        {"an ally of the pusher's, battle-wide", "AllyMultiplyKnockbackDamage", 'g', 3, 3, 1},
        {"the pusher's own, battle-wide", "AllyMultiplyKnockbackDamage", 'p', 2, 2, 1},
        {"the pushed one's side never helps the pusher", "AllyMultiplyKnockbackDamage", 'o', 3, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Yard y;
        Character* wall = y.b.cat("B", {4, 3}, 1);
        if (*k.passive) {
            Character* holder = k.holder == 'p' ? y.p : k.holder == 'g' ? y.g : y.o;
            Passive* p = y.b.attach(k.passive, holder, "");
            ASSERT_NE(p, nullptr);
            p->stacks = k.stacks;
        }
        y.b.frame();
        y.push(y.p, 1);
        EXPECT_EQ(y.o->position(), (iVec2D{3, 3})) << "B stops the push";
        EXPECT_EQ(y.o->health, 20 - k.o_loses);
        EXPECT_EQ(wall->health, 20 - k.b_loses);
        EXPECT_EQ(y.p->health, 20) << "the pusher takes nothing";
    }
}

// Every hit but a collision keeps its damage, the pusher's own blow included: O loses what it
// loses without the passives.
TEST(KnockbackMultipliers, OrdinaryHitsKeepTheirDamage) {
    int32_t without = -1;
    for (const char* passive : {"", "MultiplyKnockbackDamage", "AllyMultiplyKnockbackDamage"}) {
        SCOPED_TRACE(passive);
        Yard y;
        if (*passive) {
            Passive* p = y.b.attach(passive, y.p, "");
            ASSERT_NE(p, nullptr);
            p->stacks = 3;
        }
        y.b.frame();
        DamageInstance d;
        d.amount = 4;
        d.type = characters::damage_type::physical;
        d.source = y.p->grid_object;
        d.hit_visual = y.p->grid_object;
        d.direction = {1, 0};
        d.knockback = 1;
        d.target_cell = y.o->position();
        d.id = DamageInstance::NextID();
        y.o->ReceiveDamage(d);
        y.run();
        EXPECT_EQ(y.o->position(), (iVec2D{4, 3}));
        EXPECT_LT(y.o->health, 20);
        if (without < 0) without = y.o->health;
        EXPECT_EQ(y.o->health, without);
    }
}

// Whatever the owner's blow pushes gains its statuses; another's push gives none.
TEST(KnockbackMultipliers, WhatTheOwnerKnocksBackGainsItsStatuses) {
    Yard y;
    ASSERT_NE(y.b.attach("StatusThingsKnockedBack", y.p, "{ statuses { GainCoins 2 } }"), nullptr);
    y.b.frame();
    y.push(y.g, 1);
    EXPECT_EQ(y.o->held_coins, 0) << "another's push";
    y.push(y.p, 1);
    EXPECT_EQ(y.o->held_coins, 2);
}

TEST(ShowHiddenThings, TheOwnerSeesWhatHidesWhileItHoldsThePassive) {
    Yard y;
    y.o->recompute_stats(nullptr, false);
    EXPECT_FALSE(y.o->sees_hidden);
    Passive* p = y.b.attach("ShowHiddenThings", y.o, "");
    ASSERT_NE(p, nullptr);
    y.b.frame();
    y.o->recompute_stats(nullptr, false);
    EXPECT_TRUE(y.o->sees_hidden);
    p->Remove();
    y.o->recompute_stats(nullptr, false);
    EXPECT_FALSE(y.o->sees_hidden);
}

}  // namespace
}  // namespace knockback_multipliers_test
