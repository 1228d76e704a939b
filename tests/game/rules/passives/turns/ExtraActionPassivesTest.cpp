// Extra points each turn entry, lifted limits and refunded charge, on the ability board: turns
// begin through the battle's turn hooks, casts go through the cat's own action, and refreshes
// through the ability's own re-reading.
#include <gtest/gtest.h>

#include <string>

#include "engine/ComponentSystem/Component.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/items/Equipment.h"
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
        if (held) { ASSERT_NE(b.attach("RemoveOncePerFightRestriction", c, ""), nullptr); }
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
        c->luck_bonus = 3;
        ASSERT_NE(b.attach("AbilityChargeRefundChance", c, k.data), nullptr);
        b.frame();
        ASSERT_EQ(charged->cost_info.charge, 2);
        ASSERT_EQ(charged->charge_counter, 2);
        b.cast(c, charged, {2, 2});
        EXPECT_EQ(charged->charge_counter, k.refunded ? 2 : 0);
    }
}

// A weapon and a trinket of charge 1, limited to 2 uses a fight; an item's draught that aims at
// nothing and a thrown one that aims at cells 4 off; a weapon that hits for 4, pushes 1 cell and
// poisons.
const char* kItems =
    "Swing { class MeleeAttackAbility meta { is_weapon true } cost { act_points 0 charge 1 uses_per_fight 2 } "
    "  damage_instance { damage 1 type physical } target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Charm { class MeleeAttackAbility meta { is_trinket true } cost { act_points 0 charge 1 uses_per_fight 2 } "
    "  damage_instance { damage 1 type physical } target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Draught { class MeleeAttackAbility tags [consumable] cost { act_points 0 } damage_instance { heal 2 type physical } "
    "  target { target_mode none } } "
    "Flask { class MeleeAttackAbility tags [consumable] cost { act_points 0 } damage_instance { heal 2 type physical } "
    "  target { target_mode tile min_range 1 max_range 4 } } "
    "Edge { class MeleeAttackAbility meta { is_weapon true } cost { act_points 0 } "
    "  damage_instance { damage 4 knockback 1 type physical effects { Poison 1 } } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] } } ";

// One stack: within a turn entry the first use the owner spends comes back at once and the second
// does not; a new entry brings it back. A use spent by a passive's cast is not refilled; the limit
// a fight grows by the stack.
TEST(ExtraActionPassives, TheWeaponOrTrinketIsReadyAgainOnceAnEntry) {
    struct Case {
        const char* passive;
        const char* item;
    };
    for (const Case& k : {Case{"ExtraWeaponAttacks", "Swing"}, Case{"ExtraTrinketUses", "Charm"}}) {
        SCOPED_TRACE(k.passive);
        BoundBattle b(kItems);
        Character* c = b.cat("C", {2, 2}, 1);
        b.cat("E", {3, 2}, 2);
        Ability* item = b.give(c, k.item);
        b.control->running_turn_id = 7;
        ASSERT_NE(b.attach(k.passive, c, "1"), nullptr);
        b.frame();
        b.refresh(c);
        EXPECT_EQ(item->cost_info.uses_per_fight, 3);
        ASSERT_EQ(item->charge_counter, 1);
        b.cast(c, item, {2, 2});
        EXPECT_EQ(item->charge_counter, 1) << "the first use comes back";
        b.cast(c, item, {2, 2});
        EXPECT_EQ(item->charge_counter, 0) << "the second does not";
        b.control->running_turn_id = 8;
        b.begin_turn(c);
        // A passive's cast pays nothing; one made while the weapon is spent leaves it spent.
        item->charge_counter = 0;
        TurnAction granted = TurnAction::use_ability(item, {2, 2}, {1, 0}, c);
        granted.plain.extra = true;
        c->DoAction(granted);
        b.settle();
        c->FinishCast(false);
        EXPECT_EQ(item->charge_counter, 0) << "a passive's cast is not refilled";
        item->charge_counter = 1;
        b.cast(c, item, {2, 2});
        EXPECT_EQ(item->charge_counter, 1) << "the entry's use is still there";
    }
}

// Two stacks: an ordinary turn ended without acting brings a turn at the round's end and doubles
// the mana regained until the next turn begins; a turn with a walk in it brings neither.
TEST(ExtraActionPassives, APassedTurnBringsATurnAtTheRoundsEndAndMoreMana) {
    for (bool walked : {false, true}) {
        SCOPED_TRACE(walked ? "walked" : "passed");
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        ASSERT_NE(b.attach("AllowPassTurn", c, "2"), nullptr);
        b.frame();
        b.control->current_character = c;
        b.begin_turn(c);
        c->recompute_stats(nullptr, true);
        const int32_t regen = c->mana_regen;
        ASSERT_NE(regen, 0);
        if (walked) b.walk(c, {3, 2});
        b.end_turn(c);
        EXPECT_EQ(b.control->extra_turns[int64_t{c->id}], walked ? 0 : 1);
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->mana_regen, walked ? regen : regen * 2);
        b.begin_turn(c);
        c->recompute_stats(nullptr, true);
        EXPECT_EQ(c->mana_regen, regen) << "until its next turn begins";
    }
}

// The cat's items, by id, in its record; an ability of an item not worn is no equipped consumable.
struct Worn {
    explicit Worn(Character* c) : character(c) {
        record.equipment[items::Equipment::kTrinket] = items::Equipment("Bottle");
        record.equipment[items::Equipment::kTrinket].id = 41;
        c->cat = &record;
    }
    ~Worn() { character->cat = nullptr; }
    Character* character;
    cats::CatData record;
};

// The draught that aims at nothing is aimed at a cell up to 20 (or 1) off; the flask keeps its aim
// and reach, and a draught of an item not worn is left alone.
TEST(ExtraActionPassives, ConsumablesOfWornItemsAimAtACellFarOrNear) {
    struct Case {
        const char* passive;
        const char* ability;
        int64_t item;
        TargetMode mode;
        int32_t range;
    };
    const Case cases[] = {
        {"ConsumablesInfiniteRange", "Draught", 41, TargetMode::tile, 20},
        {"ConsumablesMeleeRange", "Draught", 41, TargetMode::tile, 1},
        {"ConsumablesInfiniteRange", "Flask", 41, TargetMode::tile, 4},
        {"ConsumablesMeleeRange", "Draught", 99, TargetMode::none, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " on " + k.ability + " of item " + std::to_string(k.item));
        BoundBattle b(kItems);
        Character* c = b.cat("C", {2, 2}, 1);
        Worn worn(c);
        Ability* a = b.give(c, k.ability);
        a->source_item_id = k.item;
        const int32_t before = a->target_info.max_range;
        ASSERT_NE(b.attach(k.passive, c, ""), nullptr);
        b.frame();
        b.refresh(c);
        EXPECT_EQ(a->target_info.target_mode, k.mode);
        EXPECT_EQ(a->target_info.max_range, k.range < 0 ? before : k.range);
    }
}

// Two copies of one stack: the first triples the weapon's damage, push and poison, the second adds
// nothing; the bare strike is no weapon. A consumable multiplier leaves the weapon alone.
TEST(ExtraActionPassives, ItemEffectsAreMultipliedOnceByTheCopiesStacks) {
    struct Case {
        const char* passive;
        int copies;
        int32_t times;
    };
    const Case cases[] = {
        {"WeaponActiveEffectsMultiplierBonus", 1, 2},
        {"WeaponActiveEffectsMultiplierBonus", 2, 3},
        {"ConsumableEffectsMultiplierBonus", 2, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " x" + std::to_string(k.copies));
        BoundBattle b(kItems);
        Character* c = b.cat("C", {2, 2}, 1);
        Ability* edge = b.give(c, "Edge");
        for (int i = 0; i < k.copies; ++i) ASSERT_NE(b.attach(k.passive, c, "1"), nullptr);
        b.frame();
        b.refresh(c);
        EXPECT_EQ(edge->damage_instance.amount, 4 * k.times);
        EXPECT_EQ(edge->damage_instance.knockback, k.times);
        EXPECT_EQ(edge->damage_instance.effects.size(), static_cast<uint32_t>(k.times));
        EXPECT_EQ(c->basic_attack->damage_instance.amount, 2);
    }
}

}  // namespace extra_action_passives_test
