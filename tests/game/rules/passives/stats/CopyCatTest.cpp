// The copycat on the ability board: O, a cat of the player's, holds a copying spell in its first
// slot; A, another of the player's cats (Bolt, Zip and the contextual Zap), and E, an enemy,
// decide on casts in their turns through the turn controller, and what O's first slot holds
// afterwards tells.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/passives/stats/CopyCat.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/OneCastBrain.h"

namespace copycat_test {
namespace {

using bound_test::BoundBattle;
using bound_test::DicerBrain;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;

const char* kCopyAbilities =
    "Copy1 { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type spell } "
    "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } bonus_passives { CopyCatPassive_Initializer 1 } } "
    "Copy2 { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type spell } "
    "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } bonus_passives { CopyCatPassive_Initializer 2 } } "
    "Bolt2 { class MeleeAttackAbility cost { mana 2 act_points 0 } damage_instance { damage 5 type spell } "
    "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } "
    "Zip { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type spell } "
    "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } "
    "Zap { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type spell } tags [contextual] "
    "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } ";

struct Board {
    BoundBattle b{kCopyAbilities};
    brennic::test::InstalledContent content;
    CatData o_cat;
    CatData a_cat;
    Character* o = nullptr;
    Character* a = nullptr;
    Character* e = nullptr;

    explicit Board(const char* copying_spell) {
        content->ability_definitions = b.definitions;
        o = player_cat("O", {2, 2}, o_cat, copying_spell);
        a = player_cat("A", {2, 6}, a_cat, "Bolt");
        a_cat.abilities.spells = {"Bolt", "Zip", "Zap", "None"};
        a->recompute_item_effects();
        e = b.cat("E", {7, 7}, 2);
    }
    Character* player_cat(const char* name, iVec2D cell, CatData& cat, const char* first_spell) {
        cat.abilities.basic_move = "Walk";
        cat.abilities.basic_attack = "Hit";
        cat.abilities.spells = {first_spell, "None", "None", "None"};
        Character* c = b.cat(name, cell, 1);
        c->cat = &cat;
        c->is_player_cat = c->has_cat_data = true;
        c->spells.resize(4, nullptr);
        c->recompute_item_effects();
        return c;
    }
    std::string first_spell() const { return o->spells[0] ? o->spells[0]->name : "-"; }

    // The decider's turn: its brain decides on the cast and the controller hands the decision to
    // every character's passives before playing it.
    void decide(Character* decider, Ability* ability, iVec2D target) {
        auto* brain = b.scene->AddComponent<DicerBrain>(decider->entity);
        brain->init(decider, RukObject::shared_null);
        decider->brain = brain;
        brain->decision = TurnAction::use_ability(ability, target, {1, 0}, decider);
        b.control->current_character = decider;
        b.control->running_turn_id = 1;
        for (int frame = 0; frame < 600 && !brain->decided; ++frame) b.frame();
        for (int frame = 0; frame < 600; ++frame) {
            b.frame();
            b.settle();
            decider->FinishCast(false);
            if (b.control->current_character != decider) break;
        }
    }
};

TEST(CopyCat, TheCopyingSpellBecomesTheSpellAnotherPartyCatDecidesOn) {
    struct Case {
        const char* what;
        const char* copying_spell;
        char decider;  // 'A' the party cat, 'E' the enemy
        int slot;      // the decider's spell slot, -1 its basic attack
        const char* first_spell_after;
    };
    const Case cases[] = {
        {"a party cat's spell", "Copy1", 'A', 0, "Bolt"},
        {"a party cat's spell, a level up", "Copy2", 'A', 0, "Bolt2"},
        // Zip has no next level: it is copied as it is.
        {"a spell with no next level", "Copy2", 'A', 1, "Zip"},
        {"a contextual spell", "Copy1", 'A', 2, "Copy1"},
        {"an enemy's spell", "Copy1", 'E', 0, "Copy1"},
        {"a party cat's basic attack", "Copy1", 'A', -1, "Copy1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Board w(k.copying_spell);
        w.b.frame();
        ASSERT_EQ(w.first_spell(), k.copying_spell);
        EXPECT_EQ(live(w.o, "CopyCatPassive"), 1);
        Character* d = k.decider == 'A' ? w.a : w.e;
        Ability* cast = k.slot < 0 ? d->basic_attack : d->spells[static_cast<size_t>(k.slot)];
        ASSERT_NE(cast, nullptr);
        w.decide(d, cast, k.slot < 0 ? d->position() : d->position() + iVec2D{1, 0});
        EXPECT_EQ(w.first_spell(), k.first_spell_after);
    }
}

TEST(CopyCat, OnlyASpellSlotKeepsACopier) {
    BoundBattle b{kCopyAbilities};
    Character* c = b.cat("C", {2, 2}, 1);
    Ability* attack = c->basic_attack;
    c->basic_attack = b.own(c, "Copy1");
    delete attack;
    b.frame();
    EXPECT_EQ(live(c, "CopyCatPassive_Initializer"), 1);
    EXPECT_EQ(live(c, "CopyCatPassive"), 0);
}

}  // namespace
}  // namespace copycat_test
