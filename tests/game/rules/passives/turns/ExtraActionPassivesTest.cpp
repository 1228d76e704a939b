// Extra points each turn entry, lifted limits and refunded charge, on the ability board: turns
// begin through the battle's turn hooks, casts go through the cat's own action, and refreshes
// through the ability's own re-reading.
#include <gtest/gtest.h>

#include <string>

#include "engine/ComponentSystem/Component.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace extra_action_passives_test {

using namespace bound_test;

const char* kLimited =
    "Once { class MeleeAttackAbility cost { act_points 0 uses_per_fight 2 charge 3 } damage_instance { damage 1 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Charged { class MeleeAttackAbility cost { act_points 0 charge 2 } damage_instance { damage 1 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ";

// Two stacks during the owner's turn entry 7: two points at once, none again within the entry,
// two more as its next entry begins, and two taken back when it is disabled within that entry,
// never below 0.
TEST(ExtraActionPassives, ExtraPointsComeOnceAnEntryAndGoWhenDisabled) {
    struct Case {
        const char* passive;
        bool move;
    };
    for (const Case& k : {Case{"ExtraMovePoints", true}, Case{"ExtraBasicAttacks", false}}) {
        SCOPED_TRACE(k.passive);
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        int32_t& points = k.move ? c->move_points : c->act_points;
        b.control->running_turn_id = 7;
        points = 1;
        Passive* p = b.attach(k.passive, c, "2");
        ASSERT_NE(p, nullptr);
        b.frame();
        EXPECT_EQ(points, 3);
        b.begin_turn(c);
        EXPECT_EQ(points, 3) << "once an entry";
        b.control->running_turn_id = 8;
        points = 1;
        b.begin_turn(c);
        EXPECT_EQ(points, 3);
        points = 1;
        p->disable();
        EXPECT_EQ(points, 0) << "never below 0";
        p->enable();
        EXPECT_EQ(points, 2) << "enabled again, it grants for the entry anew";
    }
}

// The limited ability's refresh lifts its limit and leaves it a charge of 1.
TEST(ExtraActionPassives, TheOncePerFightLimitIsLiftedAtEachRefresh) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "not held");
        BoundBattle b(kLimited);
        Character* c = b.cat("C", {2, 2}, 1);
        Ability* once = b.own(c, "Once");
        c->spells.push_back(once);
        if (held) ASSERT_NE(b.attach("RemoveOncePerFightRestriction", c, ""), nullptr);
        b.frame();
        b.refresh(c);
        EXPECT_EQ(once->cost_info.uses_per_fight, held ? 0 : 2);
        EXPECT_EQ(once->cost_info.charge, held ? 1 : 3);
    }
}

// A cast of an ability that needs a charge of 2, with the refund certain (the luck softened or
// not) or never.
TEST(ExtraActionPassives, ACastMayHaveItsChargeBack) {
    struct Case {
        const char* data;
        bool refunded;
    };
    const Case cases[] = {
        {"1", true},
        {"{ chance 100% advantage_softcap 1 }", true},
        {"0", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        BoundBattle b(kLimited);
        Character* c = b.cat("C", {2, 2}, 1);
        b.cat("E", {3, 2}, 2);
        Ability* charged = b.own(c, "Charged");
        c->spells.push_back(charged);
        c->luck = 3;
        ASSERT_NE(b.attach("AbilityChargeRefundChance", c, k.data), nullptr);
        b.frame();
        ASSERT_EQ(charged->cost_info.charge, 2);
        ASSERT_EQ(charged->charge_counter, 2);
        b.cast(c, charged, {2, 2});
        EXPECT_EQ(charged->charge_counter, k.refunded ? 2 : 0);
    }
}

}  // namespace extra_action_passives_test
