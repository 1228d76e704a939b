// Auras: their shapes and admission, following their owner, and what they do to those inside.
#include <gtest/gtest.h>

#include "tests/game/rules/passives/auras/AuraFightFixture.h"

namespace auras_double_casts_test {
namespace {

// Sets up small fights in which one character holds an aura, then reads the stat, hit or statuses
// of another to see whether and how the aura reached it. Rows of a table each get a fresh fight,
// so no aura carries over. Characters are bound to their grid occupants here, both the fixture's
// two and those added later, and passives attached through the shared helper live in nodes that
// last as long as the fight.
struct AuraFight : passive_test::Battle {
    Given give;
    AuraFight() {
        grid->width = 8;
        grid->height = 6;
        for (Character* c : {a, b}) c->grid_object->character = c;
    }
    Character* add(const std::string& name, iVec2D cell, int faction) {
        Character* c = add_character(name, cell, faction);
        c->grid_object->character = c;
        return c;
    }
    int strength(Character* c) {
        // Stats are worked out again before each read, so the result reflects where the auras
        // reach now and not at an earlier call.
        c->recompute_stats(nullptr, true);
        return c->stats[Character::kStr];
    }
};

// A's strength (base 5) with the aura on B next to it, and on a third character at `far`.
struct AuraRow {
    std::vector<std::string> on_b;
    int a_strength;
    int far_strength;
};

TEST(Auras, ShapesAndAdmissionDecideWhoTheyReach) {
    const iVec2D far{6, 4};
    // Stacks come off the base of 5, and separate auras add up: 5 - 2 - 1 = 2 in the second row.
    // Custom cells are offsets from the owner; A stands one cell lower in x than B, so [[-1 0]]
    // reaches it and [[1 0]] does not. Without a range given, the far character keeps its 5.
    const std::vector<AuraRow> rows = {
        {{"StrDownAura 2"}, 3, 5},
        {{"StrDownAura 2", "StrDownAura 1"}, 2, 5},
        {{"StrDownAura { stacks 2 range global }"}, 3, 3},
        {{"StrDownAura { stacks 2 range global square true }"}, 3, 3},
        {{"StrDownAura { stacks 2 aura_effects_enemies false }"}, 5, 5},
        {{"StrDownAura { stacks 2 custom_range [[1 0]] }"}, 5, 5},
        {{"StrDownAura { stacks 2 custom_range [[-1 0]] }"}, 3, 5},
        {{"StrDownAura { stacks 2 aura_requires_tag shiny }"}, 5, 5},
        {{"DepressionAura 1"}, 4, 5},
        {{"AllStatsAura 2"}, 7, 5},
    };
    for (const AuraRow& row : rows) {
        AuraFight t;
        // C is on A's side, so distance and not faction sets the two apart.
        Character* c = t.add("C", far, 1);
        for (const std::string& e : row.on_b) ASSERT_NE(t.give(t.b, e), nullptr) << e;
        EXPECT_EQ(t.strength(t.a), row.a_strength) << row.on_b.back();
        EXPECT_EQ(t.strength(c), row.far_strength) << row.on_b.back();
        EXPECT_EQ(t.strength(t.b), 5) << "an aura leaves its own owner alone";
    }
}

// Each stat-lowering aura on B takes its stacks off its own stat of A, next to B, and leaves the
// others as they were.
TEST(Auras, EachStatDownAuraLowersItsOwnStatOnly) {
    struct Row {
        const char* aura;
        int stat;
    };
    const Row rows[] = {
        {"StrDownAura 2", Character::kStr},
        {"DexDownAura 2", Character::kDex},
        {"SpdDownAura 2", Character::kSpd},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.aura);
        AuraFight t;
        t.a->recompute_stats(nullptr, true);
        // Taken before the aura is attached, so the differences below come from its 2 stacks
        // alone.
        const auto before = t.a->stats;
        ASSERT_NE(t.give(t.b, row.aura), nullptr);
        t.a->recompute_stats(nullptr, true);
        for (int k : {Character::kStr, Character::kDex, Character::kSpd})
            EXPECT_EQ(t.a->stats[k], before[k] - (k == row.stat ? 2 : 0)) << "stat " << k;
    }
}

TEST(Auras, AnAuraFollowsItsOwnersMovesAndStopsWithItsDeath) {
    AuraFight t;
    t.give(t.b, "StrDownAura 2");
    EXPECT_EQ(t.strength(t.a), 3);
    // A silent move, which runs no move hooks, must shift the aura too: out of A's reach here,
    // then back beside it.
    t.b->grid_object->Move({5, 3}, true, false);
    EXPECT_EQ(t.strength(t.a), 5);
    t.b->grid_object->Move({1, 2}, true, false);
    EXPECT_EQ(t.strength(t.a), 3);
    t.b->Die(true, nullptr, true);
    EXPECT_EQ(t.strength(t.a), 5);
}

TEST(Auras, DamageAmpAndDodgeAurasChangeTheHitsOfThoseInside) {
    struct Row {
        const char* aura;
        int amount;
        int type;
        bool cant_miss;
        int expected_amount;
        double expected_accuracy;
    };
    // The amplifier adds its stacks to physical damage above zero, 5 + 2 = 7, and leaves zero,
    // healing and spells alone. Dodge lowers accuracy instead, 1 - 0.5 = 0.5, for spells as well,
    // but a hit that cannot miss stays at 1. The chance may be written as a percentage or a
    // fraction.
    for (const Row& row : {Row{"DamageAmpAura 2", 5, damage_type::physical, true, 7, 1.0},
                           Row{"DamageAmpAura 2", 0, damage_type::physical, true, 0, 1.0},
                           Row{"DamageAmpAura 2", -3, damage_type::heal, true, -3, 1.0},
                           Row{"DamageAmpAura 2", 5, damage_type::spell, true, 5, 1.0},
                           Row{"AllyDodgeChanceAura { chance \"100%\" }", 3, damage_type::physical, false, 3, 0.0},
                           Row{"AllyDodgeChanceAura { chance 0.5 }", 3, damage_type::spell, false, 3, 0.5},
                           Row{"AllyDodgeChanceAura { chance 0.5 }", 3, damage_type::physical, true, 3, 1.0}}) {
        AuraFight t;
        // The aura's owner D stands by A, its ally; B strikes A.
        Character* d = t.add("D", {1, 2}, 1);
        t.give(d, row.aura);
        DamageInstance hit;
        hit.source = t.b->grid_object;
        hit.amount = row.amount;
        hit.type = row.type;
        hit.cant_miss = row.cant_miss;
        hit.can_backstab = false;
        KillerList killers;
        // The passives change the hit in place, so its amount and accuracy are read back
        // afterwards.
        t.a->receive_damage_passives(hit, &killers, false);
        EXPECT_EQ(hit.amount, row.expected_amount) << row.aura << " " << row.amount << " of kind " << row.type;
        EXPECT_DOUBLE_EQ(hit.accuracy, row.expected_accuracy) << row.aura;
    }
}

TEST(Auras, StatusesLandAtTheTurnsOfThoseInside) {
    AuraFight t;
    Character* far = t.add("Far", {6, 4}, 2);
    // A status may be given directly or inside a statuses block; both forms are covered.
    t.give(t.a, "StatusAdjacentOnTheirTurnBegin { StrengthUp 1 }");
    t.give(t.a, "StatusAdjacentOnTheirTurnEnd { statuses { DexterityUp 2 } }");
    for (Character* c : {t.b, far}) {
        c->BeginTurn(TurnKind::Main);
        c->EndTurn();
        // Lets the turn's animations finish before the next character begins; the cap of 600 steps
        // keeps a stuck animation from hanging the test.
        for (int i = 0; i < 600 && c->IsAnimationBusy(); ++i) FixedStepper(*t.director).step(1);
    }
    EXPECT_EQ(t.b->status_stacks("StrengthUp"), 1);
    EXPECT_EQ(t.b->status_stacks("DexterityUp"), 2);
    EXPECT_EQ(far->status_stacks("StrengthUp"), 0);
    EXPECT_EQ(t.a->status_stacks("StrengthUp"), 0) << "its own turns are not its aura's";
}

}  // namespace
}  // namespace auras_double_casts_test
