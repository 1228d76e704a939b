// The stat shapers on real recomputations of the numbers, and the passives that react to one hit,
// move or shield loss each, driven through the battle's own routines: hits received, previews of
// hits, shield gained, moves ended. Every passive is attached by the name data gives it.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "util/ruk/RukObject.h"

namespace hit_triggers_test {

using namespace brennic;
using passive_test::Battle;

// The fixture's fight, with blows that may come from an ability or be critical.
struct Fight : passive_test::Fight {
    DamageInstance blow(Character* from, int amount, bool with_ability = false, bool crit = false) {
        DamageInstance d;
        d.source = from ? from->grid_object : nullptr;
        d.amount = amount;
        d.type = damage_type::physical;
        d.cant_miss = true;
        d.can_backstab = false;
        d.crit = crit;
        // Any ability will do: the hooks only ask whether the hit came from one.
        if (with_ability) d.ability = reinterpret_cast<Ability*>(&ability_stand_in);
        d.id = DamageInstance::NextID();
        return d;
    }
    void hit(Character* from, Character* to, int amount, bool with_ability = false, bool crit = false) {
        to->ReceiveDamage(blow(from, amount, with_ability, crit));
    }
    // A's move of one cell comes to its end.
    void walk_a() {
        a->grid_object->cell = {1, 2};
        a->EndMove(false);
    }
    // An ally of A of the cat kind, with health to lose.
    Character* ally_cat() {
        Character* c = add_character("C", {3, 3}, 1);
        c->grid_object->character = c;
        c->kind = CharacterKind::cat;
        c->base_health = 20;
        c->recompute_stats(nullptr, true);
        c->health = c->max_health;
        return c;
    }
    int stacks(Character* c) const { return c->status_stacks("StrengthUp"); }
    int ability_stand_in = 0;
};

// --- Stat shapers: each row gives A its passives and base stats, then recomputes twice.
TEST(StatShapers, EachReshapesTheSevenStatsInItsPlaceAmongThePassives) {
    using Stats = std::array<int32_t, 7>;  // str, dex, con, int, spd, cha, lck
    struct Row {
        std::vector<std::string> entries;
        Stats base;
        Stats after;
    };
    const std::vector<Row> rows = {
        {{"BaseStatMultiply \"150%\""}, {5, 5, 5, 5, 5, 5, 5}, {8, 8, 8, 8, 8, 8, 8}},
        {{"BaseStatMultiply 0.5"}, {5, -3, 4, 0, 1, 2, 3}, {3, -1, 2, 0, 1, 1, 2}},
        {{"BaseStatMultiply true"}, {5, 6, 7, 8, 9, 1, 2}, {5, 6, 7, 8, 9, 1, 2}},
        // The multiplier acts before the stat adders add to the stats.
        {{"AddStrength 1", "BaseStatMultiply 2"}, {5, 1, 1, 1, 1, 1, 1}, {11, 2, 2, 2, 2, 2, 2}},
        {{"StatMinimum 4"}, {2, 6, 4, 3, -1, 5, 0}, {4, 6, 4, 4, 4, 5, 4}},
        {{"CharismaIsMaxStat true"}, {6, 4, 2, 3, 1, 9, 5}, {6, 4, 2, 3, 1, 6, 5}},
        // Charisma is copied after the adders, then the floor lifts it.
        {{"StatMinimum 4", "CharismaIsMaxStat true", "AddDexterity 1"}, {2, 2, 1, 1, 1, 9, 0}, {4, 4, 4, 4, 4, 4, 4}},
        {{"CharismaIsMaxStat true", "AddLuck 4"}, {2, 2, 1, 1, 1, 1, 3}, {2, 2, 1, 1, 1, 7, 7}},
    };
    for (const Row& row : rows) {
        Fight t;
        t.a->base_stats = row.base;
        for (const std::string& e : row.entries) ASSERT_NE(t.give(t.a, e), nullptr) << e;
        t.a->recompute_stats(nullptr, true);
        t.a->recompute_stats(nullptr, true);
        EXPECT_EQ(t.a->stats, row.after) << row.entries.front();
    }
}

// A level value is the floor, and with no data the multiplier is 1.
TEST(StatShapers, FromALevelValueTheFloorIsTheLevelAndTheMultiplierOne) {
    Fight t;
    t.a->base_stats = {1, 2, 3, 9, 5, 6, 7};
    ASSERT_NE(attach_passive_at_level("BaseStatMultiply", t.a, 3), nullptr);
    ASSERT_NE(attach_passive_at_level("StatMinimum", t.a, 5), nullptr);
    t.a->recompute_stats(nullptr, true);
    EXPECT_EQ(t.a->stats, (std::array<int32_t, 7>{5, 5, 5, 9, 5, 6, 7}));
}

// --- Hit triggers: a passive entry on A, the routine that raises the moment, the StrengthUp
// stacks that land on A and on B.
TEST(HitTriggers, EachAppliesItsListWhenItsHitOrMoveComesAndOnlyThen) {
    struct Row {
        const char* entry;
        std::function<void(Fight&)> event;
        int a_stacks;
        int b_stacks;
    };
    const std::vector<Row> rows = {
        {"CritsApplyStatus { StrengthUp 2 }", [](Fight& t) { t.hit(t.a, t.b, 2, false, true); }, 0, 2},
        {"CritsApplyStatus { StrengthUp 2 }", [](Fight& t) { t.hit(t.a, t.b, 2); }, 0, 0},
        // On a critical hit on itself the target is the owner.
        {"CritsApplyStatus { StrengthUp 2 }", [](Fight& t) { t.hit(t.a, t.a, 2, false, true); }, 2, 0},
        {"StatusOnDealtDamage { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 3); }, 1, 0},
        {"StatusOnDealtDamage { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.a, 3); }, 0, 0},
        {"StatusOnDealtDamage { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 0); }, 0, 0},
        {"StatusOnDealtDamage { StrengthUp 1 }", [](Fight& t) { t.b->shield = 5; t.hit(t.a, t.b, 2); }, 1, 0},
        {"StatusOnDealtDamage { StrengthUp 1 }", [](Fight& t) { t.b->divine_shield = 1; t.hit(t.a, t.b, 2); }, 1, 0},
        {"StatusOnDealtDamageWithAbility { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 3); }, 0, 0},
        {"StatusOnDealtDamageWithAbility { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 3, true); }, 1, 0},
        {"StatusOnDealtDamageWithAbility { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.a, 3, true); }, 0, 0},
        // 3 health and 2 shield reach the threshold of 5.
        {"StatusOnDealtDamageThreshold { threshold 5 StrengthUp 1 }",
         [](Fight& t) { t.b->shield = 2; t.hit(t.a, t.b, 5); }, 1, 0},
        {"StatusOnDealtDamageThreshold { threshold 5 StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 4); }, 0, 0},
        // 4 health left, a blow of 7: 3 overkill, counted only when asked for.
        {"StatusOnDealtDamageThreshold { threshold 5 StrengthUp 1 }",
         [](Fight& t) { t.b->health = 4; t.hit(t.a, t.b, 7); }, 0, 0},
        {"StatusOnDealtDamageThreshold { threshold 5 count_overkill true StrengthUp 1 }",
         [](Fight& t) { t.b->health = 4; t.hit(t.a, t.b, 7); }, 1, 0},
        {"StatusOnDealtDamageThreshold { threshold 1 StrengthUp 1 }",
         [](Fight& t) { t.b->divine_shield = 1; t.hit(t.a, t.b, 9); }, 1, 0},
        {"StatusOnDealtDamageThreshold { statuses { StrengthUp 2 } threshold 3 }", [](Fight& t) { t.hit(t.a, t.b, 3); }, 2, 0},
        {"StatusOnTookDamageFromEnemyAbility { StrengthUp 1 }", [](Fight& t) { t.hit(t.b, t.a, 2, true); }, 1, 0},
        {"StatusOnTookDamageFromEnemyAbility { StrengthUp 1 }", [](Fight& t) { t.hit(t.b, t.a, 2); }, 0, 0},
        {"StatusOnTookDamageFromEnemyAbility { StrengthUp 1 }", [](Fight& t) { t.hit(nullptr, t.a, 2, true); }, 0, 0},
        {"StatusOnTookDamageFromEnemyAbility { StrengthUp 1 }",
         [](Fight& t) {
             Character* ally = t.add_character("Ally", {3, 3}, 1);
             ally->grid_object->character = ally;
             t.hit(ally, t.a, 2, true);
         }, 0, 0},
        {"ScaledStatusOnLoseShield { StrengthUp 2 }", [](Fight& t) { t.a->shield = 3; t.hit(t.b, t.a, 5); }, 6, 0},
        {"ScaledStatusOnLoseShield { StrengthUp 2 }", [](Fight& t) { t.a->shield = 3; t.hit(t.b, t.a, 1); }, 2, 0},
        // B is A's enemy; C, a cat, is A's ally; an object dying counts for neither.
        {"StatusOnAnyDeath { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 99); }, 1, 0},
        {"StatusOnAnyDeath { StrengthUp 1 }", [](Fight& t) { t.b->kind = CharacterKind::object; t.hit(t.a, t.b, 99); }, 0, 0},
        {"StatusOnEnemyDeath { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 99); }, 1, 0},
        {"StatusOnEnemyDeath { StrengthUp 1 }", [](Fight& t) { t.hit(t.b, t.ally_cat(), 99); }, 0, 0},
        {"StatusOnAllyCatDeath { StrengthUp 1 }", [](Fight& t) { t.hit(t.b, t.ally_cat(), 99); }, 1, 0},
        {"StatusOnAllyCatDeath { StrengthUp 1 }", [](Fight& t) { t.hit(t.a, t.b, 99); }, 0, 0},
        {"StatusOnAllyCatDeath { StrengthUp 1 }", [](Fight& t) { t.a->kind = CharacterKind::cat; t.hit(t.b, t.a, 99); }, 0, 0},
        {"StatusKillers { StrengthUp 2 }", [](Fight& t) { t.hit(t.b, t.a, 99); }, 0, 2},
        {"StatusKillers { StrengthUp 2 }", [](Fight& t) { t.hit(nullptr, t.a, 99); }, 0, 0},
        {"StatusOnEndMove { StrengthUp 1 }", [](Fight& t) { t.walk_a(); }, 0, 0},
        {"StatusOnEndMove { StrengthUp 1 }", [](Fight& t) { t.control->battle_began = true; t.walk_a(); }, 1, 0},
    };
    for (const Row& row : rows) {
        Fight t;
        ASSERT_NE(t.give(t.a, row.entry), nullptr) << row.entry;
        row.event(t);
        EXPECT_EQ(t.stacks(t.a), row.a_stacks) << row.entry;
        EXPECT_EQ(t.stacks(t.b), row.b_stacks) << row.entry;
    }
}

TEST(HitTriggers, ExtraShieldGrowsEveryShieldGainAndNoLoss) {
    Fight t;
    ASSERT_NE(t.give(t.a, "GainExtraShield 2"), nullptr);
    t.a->GainShield(1, false);
    EXPECT_EQ(t.a->shield, 3);
    t.hit(t.b, t.a, 2);
    EXPECT_EQ(t.a->shield, 1) << "a loss is not changed";
}

// The first hit on each target in a turn: +stacks, or certain to crit; a preview shows it and
// does not use it up; a new turn starts afresh.
TEST(HitTriggers, TheFirstHitOnEachTargetInATurnIsStrongerOrCertainToCrit) {
    Fight t;
    Character* c = t.add_character("C", {3, 1}, 2);
    c->grid_object->character = c;
    c->base_health = 20;
    c->recompute_stats(nullptr, true);
    c->health = c->max_health;
    ASSERT_NE(t.give(t.a, "SpreadPainBonus 2"), nullptr);
    t.control->current_character = t.a;
    t.control->running_turn_id = 4;
    auto lost = [&](Character* target) {
        const int before = target->health;
        t.hit(t.a, target, 3);
        return before - target->health;
    };
    const std::vector<SpeculatedHit> preview = t.b->SpeculateDamage(t.blow(t.a, 3), false, false);
    ASSERT_FALSE(preview.empty());
    EXPECT_EQ(preview.front().amount, -5) << "the preview shows the bonus";
    EXPECT_EQ(lost(t.b), 5) << "and leaves it for the real hit";
    EXPECT_EQ(lost(t.b), 3);
    EXPECT_EQ(lost(c), 5);
    t.control->running_turn_id = 5;
    EXPECT_EQ(lost(t.b), 5) << "the next turn";

    Fight u;
    ASSERT_NE(u.give(u.a, "SpreadPainBonusCrit true"), nullptr);
    u.control->current_character = u.a;
    u.control->running_turn_id = 1;
    u.hit(u.a, u.b, 3);
    EXPECT_EQ(u.b->health, u.b->max_health - 6) << "a certain crit doubles the blow";
    const int before = u.b->health;
    u.hit(u.a, u.b, 3);
    EXPECT_EQ(before - u.b->health, 3);
}

}  // namespace hit_triggers_test
