// Statuses that repeat their owner's next qualifying cast, driven by real casts of the demo's
// abilities on a headless battle: which casts qualify, the stack each repeat costs, the end of
// the turn that ends the turn-long one, and the stunned owner that makes no repeat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/abilities/DemoAbilityFiles.h"
#include "tests/game/rules/passives/PassiveFixture.h"

namespace double_cast_statuses_test {

using namespace brennic;

struct CastRow {
    const char* status;
    int stacks;
    const char* ability;
    bool stunned;
    // The enemy's health (10) after the cast has run out, and the stacks left on the caster.
    int enemy_health_after;
    int stacks_after;
};

TEST(DoubleCastStatuses, TheNextQualifyingCastIsRepeatedAtItsTargetForAStack) {
    // BasicMelee hits for 2 and is no spell; Scratch and Pounce are spells hitting for 3.
    const std::vector<CastRow> rows = {
        {"DoubleCast", 1, "BasicMelee", false, 6, 0},
        // One repeat per cast of the owner's own: the repeat itself is not repeated.
        {"DoubleCast", 2, "BasicMelee", false, 6, 1},
        {"DoubleCastSpell", 1, "BasicMelee", false, 8, 1},
        {"DoubleCastSpell", 1, "Scratch", false, 4, 0},
        // The turn-long one repeats any spell, and is gone with the turn the cast ended.
        {"DoubleCastSpellThisTurn", 2, "Pounce", false, 4, 0},
        {"DoubleCastSpellThisTurn", 1, "BasicMelee", false, 8, 0},
        // Stunned by then: the stack goes, and nothing is repeated.
        {"DoubleCast", 2, "BasicMelee", true, 8, 1},
    };
    for (const CastRow& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + std::to_string(row.stacks) + " " + row.ability +
                     (row.stunned ? " stunned" : ""));
        ability_test::AbilityBattle battle(ability_test::demo_ability_files({"abilities.ruk"}));
        Character* caster = battle.add_character("Cat", {4, 4}, 1);
        Character* enemy = battle.add_character("E", {5, 4}, 2);
        enemy->facing = {-1, 0};
        static const RukObject blood = RukObject::load_from_text("ElementImmune blood");
        attach_passive_of_class("ElementImmune", enemy, blood.item(0), false);
        caster->mana = 10;
        ASSERT_NE(apply_status(row.status, caster, row.stacks, nullptr, nullptr, nullptr, false, true), nullptr);
        if (row.stunned) caster->flags.set(static_cast<size_t>(Element::stunned));
        Ability* a = battle.give(caster, row.ability);
        caster->DoAction(TurnAction::use_ability(a, {5, 4}, {1, 0}, caster));
        for (int frame = 0; frame < 3000; ++frame) FixedStepper(*battle.director).step(1);
        EXPECT_FALSE(a->casting);
        EXPECT_EQ(enemy->health, row.enemy_health_after);
        EXPECT_EQ(caster->status_stacks(row.status), row.stacks_after);
    }
}

TEST(DoubleCastStatuses, TheTurnLongOneEndsWithItsOwnersTurn) {
    ability_test::AbilityBattle battle(ability_test::demo_ability_files({"abilities.ruk"}));
    Character* caster = battle.add_character("Cat", {4, 4}, 1);
    ASSERT_NE(apply_status("DoubleCastSpellThisTurn", caster, 3, nullptr, nullptr, nullptr, false, true), nullptr);
    ASSERT_NE(apply_status("DoubleCastSpell", caster, 3, nullptr, nullptr, nullptr, false, true), nullptr);
    caster->BeginTurn(TurnKind::Main);
    caster->EndTurn();
    for (int i = 0; i < 600 && caster->IsAnimationBusy(); ++i) FixedStepper(*battle.director).step(1);
    EXPECT_EQ(caster->status_stacks("DoubleCastSpellThisTurn"), 0);
    EXPECT_EQ(caster->status_stacks("DoubleCastSpell"), 3) << "the other lasts";
}

// The first cast knocks the enemy it hits out of reach, so its cell cannot be aimed at again: the
// repeat, the status's and the passive's alike, goes at the castable cell nearest it, or nowhere.
TEST(DoubleCastStatuses, ARepeatWhoseCellCanNoLongerBeAimedAtTakesTheNearestThatCan) {
    const std::string poke =
        "Poke { class AOESpellAbility damage_instance { type physical damage 2 knockback 1 } "
        "target { min_range 1 max_range 2 min_aoe 0 max_aoe 0 restrictions [must_have_enemy] } }";
    struct Row {
        const char* source;  // the status, or the passive's entry
        bool passive;
        bool others;  // two more enemies in reach: one near the first's cell, one farther
    };
    const std::vector<Row> rows = {
        {"DoubleCast", false, true},
        {"DoubleCastSpellPassive 1", true, true},
        {"DoubleCast", false, false},
        {"DoubleCastSpellPassive 1", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.source) + (row.others ? " with others" : " alone"));
        ability_test::AbilityBattle battle(poke);
        Character* caster = battle.add_character("Cat", {4, 4}, 1);
        battle.scene->AddComponent<KnockbackManager>(battle.grid->entity);
        Character* first = battle.add_character("E1", {6, 4}, 2);
        Character* near = row.others ? battle.add_character("E2", {5, 5}, 2) : nullptr;
        Character* far = row.others ? battle.add_character("E3", {2, 4}, 2) : nullptr;
        for (Character* c : {first, near, far})
            if (c) c->grid_object->character = c;
        first->facing = {-1, 0};
        RukObject entry_text;
        if (row.passive) {
            entry_text = RukObject::load_from_text(row.source);
            ASSERT_NE(attach_passive_of_class(entry_text.item(0).name, caster, entry_text.item(0), false), nullptr);
        } else {
            ASSERT_NE(apply_status(row.source, caster, 1, nullptr, nullptr, nullptr, false, true), nullptr);
        }
        Ability* a = battle.give(caster, "Poke");
        caster->DoAction(TurnAction::use_ability(a, {6, 4}, {1, 0}, caster));
        for (int frame = 0; frame < 3000; ++frame) FixedStepper(*battle.director).step(1);
        EXPECT_FALSE(a->casting);
        EXPECT_EQ(first->position(), (iVec2D{7, 4})) << "knocked out of reach";
        EXPECT_EQ(first->health, 8) << "hit once";
        if (row.others) {
            EXPECT_LT(near->health, 10) << "the nearest castable cell takes the repeat";
            EXPECT_EQ(far->health, 10);
        }
        EXPECT_EQ(caster->pending_action.kind(), TurnActionKind::None) << "nothing left waiting";
    }
}

}  // namespace double_cast_statuses_test
