// The passives that add to the blows their holder deals or answer the blows it takes, on the
// ability board: A at (3,5) strikes O ahead of it at (4,5) with its basic attack (2 physical
// damage) or casts its spell there (3 spell damage), and what O and A hold afterwards tells.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace dealt_hit_passives_test {
namespace {

using namespace bound_test;

struct Board {
    BoundBattle b;
    Character* a = b.cat("A", {3, 5}, 1);
    Character* o = b.cat("O", {4, 5}, 2);
};

// Held by A, 2 stacks: the strike on a poisoned and bleeding O worsens both by 2, the spell neither.
TEST(DealtHitPassives, DirtyClawsWorsenThePoisonAndBleedingOfAPhysicalBlow) {
    for (bool spell : {false, true}) {
        SCOPED_TRACE(spell ? "the spell" : "the strike");
        Board t;
        ASSERT_NE(t.b.attach("DirtyClaws", t.a, "2"), nullptr);
        t.b.apply("Poison", t.o, 1);
        t.b.apply("Bleed", t.o, 1);
        t.b.frame();
        if (spell)
            t.b.cast(t.a, t.a->spells[0], {4, 5});
        else
            t.b.strike(t.a);
        EXPECT_EQ(t.o->status_stacks("Poison"), spell ? 1 : 3);
        EXPECT_EQ(t.o->status_stacks("Bleed"), spell ? 1 : 3);
    }
}

// A blow of 2 crits for sure with 2 or more stacks, not with 1.
TEST(DealtHitPassives, SmallBlowsCritForSure) {
    for (int stacks : {1, 2, 3}) {
        SCOPED_TRACE(stacks);
        Board t;
        Passive* p = t.b.attach("AutoCritLowDamage", t.a, std::to_string(stacks));
        ASSERT_NE(p, nullptr);
        p->stacks = stacks;
        t.b.frame();
        t.b.strike(t.a);
        if (stacks >= 2)
            EXPECT_LT(t.o->health, 18) << "a crit";
        else
            EXPECT_EQ(t.o->health, 18);
    }
}

// Held by A: O poisoned when the blow cost it health or shield, not when it cost nothing.
TEST(DealtHitPassives, WhoeverTheOwnerHurtTakesTheStatuses) {
    struct Case {
        const char* what;
        int amount;
        int32_t shield;
        int poison;
    };
    const Case cases[] = {{"health lost", 2, 0, 1}, {"shield lost", 2, 5, 1}, {"nothing lost", 0, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board t;
        ASSERT_NE(t.b.attach("ExtraStatusWhenDealingDamage", t.a, "{ statuses { Poison 1 } }"), nullptr);
        t.o->shield = k.shield;
        t.b.frame();
        t.b.hit(t.o, k.amount, t.a);
        EXPECT_EQ(t.o->status_stacks("Poison"), k.poison);
    }
}

// Held by O: whoever hurts O is poisoned; a heal, a blow of nobody or O's own blow are not answered.
TEST(DealtHitPassives, WhoeverHurtsTheOwnerTakesTheStatuses) {
    struct Case {
        const char* what;
        int amount;
        bool from_a;
        bool from_self;
        int poison;
    };
    const Case cases[] = {
        {"a blow", 2, true, false, 1},
        {"a heal", -2, true, false, 0},
        {"a blow of nobody", 2, false, false, 0},
        {"its own blow", 2, false, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board t;
        ASSERT_NE(t.b.attach("StatusDamagers", t.o, "{ Poison 1 }"), nullptr);
        t.b.frame();
        t.b.hit(t.o, k.amount, k.from_a ? t.a : k.from_self ? t.o : nullptr);
        EXPECT_EQ(t.a->status_stacks("Poison"), k.from_a ? k.poison : 0);
        EXPECT_EQ(t.o->status_stacks("Poison"), 0);
    }
}

// Held by A with 3 stacks, its leeching strike that pushes 1 cell deals nothing, pushes 3 and
// applies its leeches three times; the spell is left alone.
TEST(DealtHitPassives, ANumbingStrikeDealsNothingAndLeechesThriceOver) {
    BoundBattle b(
        "Latch { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 2 knockback 1 type "
        "physical "
        "  effects { Leeches 2 } } target { target_mode direction aoe_mode custom custom_aoe [[1 0]] } } ");
    Character* a = b.cat("A", {3, 5}, 1);
    Ability* strike = a->basic_attack;
    a->basic_attack = b.own(a, "Latch");
    delete strike;
    Passive* p = b.attach("NumbingLeeches", a, "3");
    ASSERT_NE(p, nullptr);
    p->stacks = 3;
    b.frame();
    b.refresh(a);
    EXPECT_EQ(p->priority, 999999);
    const DamageInstance& d = a->basic_attack->damage_instance;
    EXPECT_EQ(d.amount, 0);
    EXPECT_EQ(d.knockback, 3);
    ASSERT_EQ(d.effects.size(), 3u);
    for (uint32_t i = 0; i < d.effects.size(); ++i)
        EXPECT_EQ(d.effects[i].name, std::string("Leeches"));
    EXPECT_EQ(a->spells[0]->damage_instance.amount, 3);
}

// Held by O with 2 stacks: healed, it splashes both of its enemies half a second later, not its
// ally; a heal that finds it whole sends nothing.
TEST(DealtHitPassives, AHealedOwnerSplashesEveryEnemy) {
    for (bool hurt : {true, false}) {
        SCOPED_TRACE(hurt ? "hurt" : "whole");
        Board t;
        Character* far_foe = t.b.cat("F", {8, 8}, 1);
        Character* friend_ = t.b.cat("G", {6, 6}, 2);
        Passive* p = t.b.attach("DamageEnemiesOnHeal", t.o, "2");
        ASSERT_NE(p, nullptr);
        p->stacks = 2;
        t.b.frame();
        if (hurt) t.o->health = 10;
        t.b.hit(t.o, -3, friend_);
        EXPECT_EQ(t.a->health, 20) << "not at once";
        for (int i = 0; i < 120; ++i) t.b.frame();
        EXPECT_EQ(t.a->health, hurt ? 18 : 20);
        EXPECT_EQ(far_foe->health, hurt ? 18 : 20);
        EXPECT_EQ(friend_->health, 20);
    }
}

} // namespace
} // namespace dealt_hit_passives_test
