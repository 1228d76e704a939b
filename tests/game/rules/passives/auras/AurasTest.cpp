// Auras reaching the characters around their owner, and casts repeated by double-cast passives,
// driven by the battle's own routines: recomputed numbers, hits, turns and real casts of the
// demo's abilities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/passives/CoreFamilies.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/game/rules/abilities/DemoAbilityFiles.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "util/ruk/RukObject.h"

namespace auras_double_casts_test {

using namespace brennic;

struct Given {
    std::vector<std::unique_ptr<RukObject>> nodes;
    Passive* operator()(Character* c, const std::string& text) {
        nodes.push_back(std::make_unique<RukObject>(RukObject::load_from_text(text)));
        const RukObject& entry = nodes.back()->item(0);
        return attach_passive_of_class(entry.name, c, entry, false);
    }
};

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
        Character* c = t.add("C", far, 1);
        for (const std::string& e : row.on_b) ASSERT_NE(t.give(t.b, e), nullptr) << e;
        EXPECT_EQ(t.strength(t.a), row.a_strength) << row.on_b.back();
        EXPECT_EQ(t.strength(c), row.far_strength) << row.on_b.back();
        EXPECT_EQ(t.strength(t.b), 5) << "an aura leaves its own owner alone";
    }
}

TEST(Auras, AnAuraFollowsItsOwnersMovesAndStopsWithItsDeath) {
    AuraFight t;
    t.give(t.b, "StrDownAura 2");
    EXPECT_EQ(t.strength(t.a), 3);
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
        t.a->receive_damage_passives(hit, &killers, false);
        EXPECT_EQ(hit.amount, row.expected_amount) << row.aura << " " << row.amount << " of kind " << row.type;
        EXPECT_DOUBLE_EQ(hit.accuracy, row.expected_accuracy) << row.aura;
    }
}

TEST(Auras, StatusesLandAtTheTurnsOfThoseInside) {
    AuraFight t;
    Character* far = t.add("Far", {6, 4}, 2);
    t.give(t.a, "StatusAdjacentOnTheirTurnBegin { StrengthUp 1 }");
    t.give(t.a, "StatusAdjacentOnTheirTurnEnd { statuses { DexterityUp 2 } }");
    for (Character* c : {t.b, far}) {
        c->BeginTurn(TurnKind::Main);
        c->EndTurn();
        for (int i = 0; i < 600 && c->IsAnimationBusy(); ++i) FixedStepper(*t.director).step(1);
    }
    EXPECT_EQ(t.b->status_stacks("StrengthUp"), 1);
    EXPECT_EQ(t.b->status_stacks("DexterityUp"), 2);
    EXPECT_EQ(far->status_stacks("StrengthUp"), 0);
    EXPECT_EQ(t.a->status_stacks("StrengthUp"), 0) << "its own turns are not its aura's";
}

// --- Double casts: the demo's abilities, cast for real on a headless battle.
struct DoubleRow {
    const char* passive;
    const char* ability;
    int enemy_health_after;
};

TEST(DoubleCasts, AQualifyingCastIsRepeatedOnceAtItsTarget) {
    using ability_test::AbilityBattle;
    const std::vector<DoubleRow> rows = {
        {nullptr, "BasicMelee", 8},
        // Twice, and not a third time: the repeat is not the caster's own decision.
        {"DoubleCastSpellPassive 1", "BasicMelee", 6},
        {"DoubleCastTaggedSpells { tag fire }", "BasicMelee", 8},
        // Scratch costs no mana, Pounce 1: spells costing some mana, below the stacks.
        {"DoubleCastSpellIfManaCostUnderThreshold 3", "Scratch", 7},
        {"DoubleCastSpellIfManaCostUnderThreshold 3", "Pounce", 4},
        {"DoubleCastSpellIfManaCostUnderThreshold 1", "Pounce", 7},
        {"DoubleCastSpellIfManaCostUnderThreshold 3", "BasicMelee", 8},
    };
    for (const DoubleRow& row : rows) {
        AbilityBattle battle(ability_test::demo_ability_files({"abilities.ruk"}));
        Character* caster = battle.add_character("Cat", {4, 4}, 1);
        Character* enemy = battle.add_character("E", {5, 4}, 2);
        enemy->facing = {-1, 0};
        caster->mana = 10;
        Given give;
        if (row.passive) ASSERT_NE(give(caster, row.passive), nullptr);
        Ability* a = battle.give(caster, row.ability);
        caster->DoAction(TurnAction::use_ability(a, {5, 4}, {1, 0}, caster));
        // The rows count the hits: the bleeding a pounce leaves would go on at every round end.
        give(enemy, "ElementImmune blood");
        for (int frame = 0; frame < 3000; ++frame) FixedStepper(*battle.director).step(1);
        EXPECT_FALSE(a->casting) << row.ability;
        EXPECT_EQ(enemy->health, row.enemy_health_after) << (row.passive ? row.passive : "no passive") << ", " << row.ability;
    }
}

TEST(DoubleCasts, AStunnedOwnerDoesNotRepeat) {
    using ability_test::AbilityBattle;
    AbilityBattle battle(ability_test::demo_ability_files({"abilities.ruk"}));
    Character* caster = battle.add_character("Cat", {4, 4}, 1);
    Character* enemy = battle.add_character("E", {5, 4}, 2);
    enemy->facing = {-1, 0};
    Given give;
    give(caster, "DoubleCastSpellPassive 1");
    caster->flags.set(static_cast<size_t>(Element::stunned));
    Ability* a = battle.give(caster, "BasicMelee");
    caster->DoAction(TurnAction::use_ability(a, {5, 4}, {1, 0}, caster));
    for (int frame = 0; frame < 3000; ++frame) FixedStepper(*battle.director).step(1);
    EXPECT_EQ(enemy->health, 8);
}


// --- Cast triggers: a real cast of a demo ability, and the StrengthUp the caster ends with.
TEST(CastTriggers, TheListLandsForTheCastsItsClassNames) {
    using ability_test::AbilityBattle;
    struct Row {
        const char* passive;
        const char* ability;
        int stacks;
    };
    const std::vector<Row> rows = {
        {"StatusOnCastSpell { StrengthUp 1 }", "Scratch", 1},
        {"StatusOnCastSpell { StrengthUp 1 }", "BasicMelee", 0},
        {"StatusOnUseBasicAttack { StrengthUp 1 }", "BasicMelee", 1},
        {"StatusOnUseBasicAttack { StrengthUp 1 }", "Scratch", 0},
        {"StatusAfterCastSpell { StrengthUp 2 }", "Pounce", 2},
        {"StatusOnUseAbilityWithManaCost { StrengthUp 1 }", "Pounce", 1},
        {"StatusOnUseAbilityWithManaCost { StrengthUp 1 }", "Scratch", 0},
        {"StatusOnUseAbilityWithManaCost { mana 0 StrengthUp 1 }", "Scratch", 1},
        {"ScaledStatusOnSpendMana { StrengthUp 1 }", "Pounce", 1},
    };
    for (const Row& row : rows) {
        AbilityBattle battle(ability_test::demo_ability_files({"abilities.ruk"}));
        Character* caster = battle.add_character("Cat", {4, 4}, 1);
        Character* enemy = battle.add_character("E", {5, 4}, 2);
        enemy->facing = {-1, 0};
        caster->mana_matters = true;
        caster->mana = 10;
        Given give;
        ASSERT_NE(give(caster, row.passive), nullptr);
        Ability* a = battle.give(caster, row.ability);
        caster->DoAction(TurnAction::use_ability(a, {5, 4}, {1, 0}, caster));
        for (int frame = 0; frame < 3000; ++frame) FixedStepper(*battle.director).step(1);
        EXPECT_FALSE(a->casting);
        EXPECT_EQ(caster->status_stacks("StrengthUp"), row.stacks) << row.passive << " casting " << row.ability;
    }
}

}  // namespace auras_double_casts_test
