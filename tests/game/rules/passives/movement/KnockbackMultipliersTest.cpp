// Longer pushes in the push yard: P's blow goes through the damage pipeline, its push through the
// knockback manager.
#include <string>

#include "game/rules/passives/movement/KnockbackMultipliers.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/movement/PushYard.h"

namespace knockback_multipliers_test {
namespace {

using namespace brennic;
using namespace brennic::passives;
using characters::Character;
using characters::DamageInstance;
using push_yard::Yard;

// A passive of the yard's P, G or O with its stacks; none for an empty name.
struct Holder {
    const char* passive;
    char who;
    int stacks;
};

void give(Yard& y, const Holder& h) {
    if (!*h.passive) return;
    Character* holder = h.who == 'p' ? y.p : h.who == 'g' ? y.g : y.o;
    Passive* p = y.b.attach(h.passive, holder, "");
    ASSERT_NE(p, nullptr);
    p->stacks = h.stacks;
}

TEST(KnockbackMultipliers, ThePushesOfTheOwnerOrItsSideGoFarther) {
    struct Case {
        const char* what;
        Holder holder;
        int knockback;
        int lands_at;
    };
    const Case cases[] = {
        {"no passive", {"", 'p', 1}, 1, 4},
        {"the pusher's own, doubled", {"MultiplyKnockbackDistance", 'p', 2}, 1, 5},
        {"no push stays none", {"MultiplyKnockbackDistance", 'p', 2}, 0, 3},
        {"an ally's, battle-wide, for a push credited to the pusher", {"AllyMultiplyKnockbackDistance", 'g', 2}, 1, 5},
        {"the pusher's own, battle-wide", {"AllyMultiplyKnockbackDistance", 'p', 2}, 1, 5},
        {"the pushed one's side never helps the pusher", {"AllyMultiplyKnockbackDistance", 'o', 2}, 1, 4},
        {"a blow credited to nobody, on a target nobody pushes yet", {"AllyMultiplyKnockbackDistance", 'g', 2}, -1, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Yard y;
        give(y, k.holder);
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
        Holder holder;
        int o_loses;
        int b_loses;
    };
    const Case cases[] = {
        {"no passive", {"", 'p', 1}, 1, 1},
        {"the pusher's own, tripled", {"MultiplyKnockbackDamage", 'p', 3}, 3, 3},
        // What O runs into takes O's own collision: O deals that hit.
        {"the pushed one's own raises what it runs into", {"MultiplyKnockbackDamage", 'o', 3}, 1, 3},
        // Battle-wide, only the hit on the one the dealer pushes: B is not pushed by anybody.
        {"an ally of the pusher's, battle-wide", {"AllyMultiplyKnockbackDamage", 'g', 3}, 3, 1},
        {"the pusher's own, battle-wide", {"AllyMultiplyKnockbackDamage", 'p', 2}, 2, 1},
        {"the pushed one's side never helps the pusher", {"AllyMultiplyKnockbackDamage", 'o', 3}, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Yard y;
        Character* wall = y.b.cat("B", {4, 3}, 1);
        give(y, k.holder);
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

// W's well of reach 2 at (4, 5) holds (4, 3): O, pushed three cells to the right from (3, 3), stops
// on its first step there and takes the well's hit; walking through, it is left alone.
TEST(GravityWell, APushIntoTheWellStopsThereAndHurts) {
    for (const char* data : {"{ range 2 damage_instance { damage 3 type physical } }", "{ range 2 damage 3 type physical }"}) {
        SCOPED_TRACE(data);
        Yard y;
        Character* w = y.b.cat("W", {4, 5}, 2);
        ASSERT_NE(y.b.attach("GravityWell", w, data), nullptr);
        y.b.frame();
        y.push(y.p, 3);
        EXPECT_EQ(y.o->position(), (iVec2D{4, 3}));
        EXPECT_EQ(y.o->health, 17);
    }
    Yard y;
    Character* w = y.b.cat("W", {4, 5}, 2);
    ASSERT_NE(y.b.attach("GravityWell", w, "{ range 2 damage 3 type physical }"), nullptr);
    y.b.frame();
    y.b.walk(y.o, {5, 3});
    y.run();
    EXPECT_EQ(y.o->position(), (iVec2D{5, 3})) << "a walk goes through";
    EXPECT_EQ(y.o->health, 20);
}

// W (faction 1) watches along row 5; D, its ally, strikes T there with a blow that would always
// miss; what T loses (a sure blow of 2, doubled by a sure crit).
TEST(LineOfSightTrueSightAura, TheSidesBlowsOnEnemiesInSightAreSureAndCritical) {
    struct Case {
        const char* what;
        bool blocked;
        bool sees_hidden;
        char dealer;  // 'd' W's ally, 'e' W's enemy
        char target;  // 't' W's enemy, 'a' W's ally
        int32_t type;
        int lost;
    };
    using characters::damage_type::physical;
    using characters::damage_type::spell;
    const Case cases[] = {
        {"in sight", false, false, 'd', 't', physical, 4},
        {"behind another", true, false, 'd', 't', physical, 0},
        {"behind another, to one that sees what hides", true, true, 'd', 't', physical, 4},
        {"a spell: sure, no more critical", false, false, 'd', 't', spell, 2},
        {"by an enemy of W", false, false, 'e', 't', physical, 0},
        {"on an ally of W", false, false, 'd', 'a', physical, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        bound_test::BoundBattle b;
        Character* w = b.cat("W", {1, 5}, 1);
        Character* d = b.cat("D", {6, 2}, 1);
        Character* e = b.cat("E", {8, 8}, 2);
        Character* t = b.cat("T", {5, 5}, 2);
        Character* a = b.cat("A", {6, 5}, 1);
        if (k.blocked) b.cat("X", {3, 5}, 2);
        ASSERT_NE(b.attach("LineOfSightTrueSightAura", w, "1.0"), nullptr);
        if (k.sees_hidden) { ASSERT_NE(b.attach("ShowHiddenThings", w), nullptr); }
        b.frame();
        w->recompute_stats(nullptr, false);
        Character* struck = k.target == 't' ? t : a;
        DamageInstance hit;
        hit.amount = 2;
        hit.type = k.type;
        hit.accuracy = 0.0;
        hit.source = (k.dealer == 'd' ? d : e)->grid_object;
        hit.target_cell = struck->position();
        hit.id = DamageInstance::NextID();
        struck->ReceiveDamage(hit);
        EXPECT_EQ(struck->health, 20 - k.lost);
    }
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
