// The status lists that land for the casts their class names.
#include <gtest/gtest.h>

#include "tests/game/rules/passives/auras/AuraFightFixture.h"

namespace auras_double_casts_test {
namespace {

// A caster with mana to spend, and a foe on the cell east of it facing it.
struct CasterFacingAFoe {
    ability_test::AbilityBattle battle{ability_test::demo_ability_files({"abilities.ruk"})};
    Character* caster = battle.add_character("Cat", {4, 4}, 1);
    Character* enemy = battle.add_character("E", {5, 4}, 2);
    CasterFacingAFoe() {
        enemy->facing = {-1, 0};
        caster->mana_matters = true;
        caster->mana = 10;
    }
};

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
        CasterFacingAFoe f;
        AbilityBattle& battle = f.battle;
        Character* caster = f.caster;
        Given give;
        ASSERT_NE(give(caster, row.passive), nullptr);
        Ability* a = battle.give(caster, row.ability);
        caster->DoAction(TurnAction::use_ability(a, {5, 4}, {1, 0}, caster));
        for (int frame = 0; frame < 3000; ++frame) FixedStepper(*battle.director).step(1);
        EXPECT_FALSE(a->casting);
        EXPECT_EQ(caster->status_stacks("StrengthUp"), row.stacks) << row.passive << " casting " << row.ability;
    }
}

// A spell cast again at once is one cast to what waits for the cast's end: the list lands after
// the repeat, once.
TEST(CastTriggers, AfterASpellCastAgainTheListLandsOnceAtTheLastCastsEnd) {
    using ability_test::AbilityBattle;
    CasterFacingAFoe f;
    AbilityBattle& battle = f.battle;
    Character* caster = f.caster;
    Given give;
    ASSERT_NE(give(caster, "StatusAfterCastSpell { StrengthUp 2 }"), nullptr);
    ASSERT_NE(apply_status("CastAgain", caster, 1, nullptr, nullptr, nullptr, false, true), nullptr);
    Ability* a = battle.give(caster, "Pounce");
    int casts = 0, strength_at_first_end = -1;
    caster->DoAction(TurnAction::use_ability(a, {5, 4}, {1, 0}, caster));
    for (int frame = 0; frame < 3000; ++frame) {
        const bool was_casting = a->casting;
        FixedStepper(*battle.director).step(1);
        if (was_casting && !a->casting && ++casts == 1) strength_at_first_end = caster->status_stacks("StrengthUp");
    }
    EXPECT_FALSE(a->casting);
    EXPECT_EQ(casts, 2) << "the spell and its repeat";
    EXPECT_EQ(strength_at_first_end, 0) << "the repeat was still to come";
    EXPECT_EQ(caster->status_stacks("StrengthUp"), 2);
}

}  // namespace
}  // namespace auras_double_casts_test
