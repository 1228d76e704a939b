// Double casts: a qualifying cast is repeated once at its target.
#include <gtest/gtest.h>

#include "tests/game/rules/passives/auras/AuraFightFixture.h"

namespace auras_double_casts_test {
namespace {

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
        if (row.passive) { ASSERT_NE(give(caster, row.passive), nullptr); }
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

}  // namespace
}  // namespace auras_double_casts_test
