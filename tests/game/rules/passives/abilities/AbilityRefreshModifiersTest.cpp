// Passives that edit the owner's abilities at every refresh, on the demo's abilities: each row
// is the passive entry, the ability, and what the refreshed ability holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/CoreFamilies.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/PassiveFixture.h"
#include "tests/game/rules/abilities/DemoAbilityFiles.h"
#include "tests/game/rules/passives/PassivesByName.h"
#include "util/ruk/RukObject.h"

namespace refresh_modifiers_test {

using namespace brennic;
using namespace brennic::passives;
using ability_test::AbilityBattle;

struct Row {
    const char* entry;
    const char* ability;
    // A std::function rather than a plain function pointer, because the AddElementsToBasicAttack
    // row captures the water helper. It is asked once a row, after the passive is attached and the
    // ability has been refreshed twice.
    std::function<bool(const Ability&)> holds;
};

// Rows come in two sorts: those where the edit must show, and those where the same entry must
// leave an ability outside its pick alone. Every row also checks that the ability returns to its
// own values once the passive is removed.
TEST(AbilityRefreshModifiers, EachEditsTheAbilitiesItsTestPicksAtEveryRefresh) {
    // One "water" in the entry has to set all three water elements. The row that uses this asks it
    // of both the main damage and the splash damage.
    auto water = [](const DamageInstance& d) {
        return d.elements.has(Element::water) && d.elements.has(Element::greater_water) && d.elements.has(Element::lesser_water);
    };
    // The expected numbers follow from the demo's base values. BasicMelee deals 2, so AddDamage 2
    // gives 4, a multiplier of 150% gives 3 and a cap of 1 gives 1. Roar's area is 2, so a bonus
    // of 1 gives 3, while a bonus of 40 stops at 30 instead of reaching 42. Scratch has no area,
    // and AOEBonus leaves it at 0. Changing these abilities in the demo data changes the results
    // here.
    const std::vector<Row> rows = {
        // BasicMelee: a basic attack of 2; Scratch: a spell of 3; Roar: an area spell of 2.
        {"AddStatusToBasicAttack { Bleed 2 }", "BasicMelee", [](const Ability& a) { return a.damage_instance.EffectStacks("Bleed") == 2; }},
        {"AddStatusToBasicAttack { Bleed 2 }", "Scratch", [](const Ability& a) { return !a.damage_instance.HasEffect("Bleed"); }},
        {"AddStatusToBasicMeleeAttack { Bleed 1 }", "BasicMelee", [](const Ability& a) { return a.damage_instance.HasEffect("Bleed"); }},
        {"AddStatusToBasicMeleeAttack { Bleed 1 }", "BasicShot", [](const Ability& a) { return !a.damage_instance.HasEffect("Bleed"); }},
        {"AddStatusToSpells { Burn 1 }", "Scratch", [](const Ability& a) { return a.damage_instance.HasEffect("Burn"); }},
        {"AddStatusToSpells { Burn 1 }", "BasicMelee", [](const Ability& a) { return !a.damage_instance.HasEffect("Burn"); }},
        {"AddStatusToAllDamageAbilities { Burn 1 }", "Hiss", [](const Ability& a) { return !a.damage_instance.HasEffect("Burn"); }},
        {"AddStatusToAllDamageAbilities { Burn 1 }", "Scratch", [](const Ability& a) { return a.damage_instance.HasEffect("Burn"); }},
        {"AddElementsToBasicAttack [water]", "BasicMelee",
         [water](const Ability& a) { return water(a.damage_instance) && water(a.splash_damage); }},
        {"AddElementsToSpells [fire]", "BasicMelee", [](const Ability& a) { return !a.damage_instance.elements.has(Element::fire); }},
        {"AddDamage 2", "BasicMelee", [](const Ability& a) { return a.damage_instance.amount == 4; }},
        {"AddDamage 2", "Scratch", [](const Ability& a) { return a.damage_instance.amount == 3; }},
        {"CapBasicAttackDamage 1", "BasicMelee", [](const Ability& a) { return a.damage_instance.amount == 1; }},
        {"BasicAttackDamageMultiplier \"150%\"", "BasicMelee", [](const Ability& a) { return a.damage_instance.amount == 3; }},
        {"BasicAttackCritChance 0.5", "BasicMelee", [](const Ability& a) { return a.damage_instance.crit_chance == 0.5; }},
        {"AOEBonus 1", "Scratch", [](const Ability& a) { return a.target_info.max_aoe == 0; }},
        {"AOEBonus 40", "Roar", [](const Ability& a) { return a.target_info.max_aoe == 30; }},
        {"AOEBonus 1", "Roar", [](const Ability& a) { return a.target_info.max_aoe == 3; }},
        {"BasicAttackAOEBonus 1", "BasicMelee", [](const Ability& a) { return a.target_info.max_aoe == 1; }},
        {"BasicAttackStatusSwap [Weakness Bleed]", "Roar",
         [](const Ability& a) { return a.damage_instance.EffectStacks("Bleed") == 2 && !a.damage_instance.HasEffect("Weakness"); }},
        {"DisableSpells 1", "Scratch", [](const Ability& a) { return a.cost_info.cant_cast; }},
        {"DisableSpells 1", "BasicMelee", [](const Ability& a) { return !a.cost_info.cant_cast; }},
        {"AddSelfStatusToBasicAttack { Wet 1 }", "BasicMelee",
         [](const Ability& a) { return a.self_from_data && a.self_damage.HasEffect("Wet"); }},
        // Fireball: a fire spell of 4.
        {"AddStatusToElementAbilities { element fire Burn 1 }", "Fireball",
         [](const Ability& a) { return a.damage_instance.EffectStacks("Burn") == 1 && a.damage_instance.effects.size() == 1; }},
        {"AddStatusToElementAbilities { element fire Burn 1 }", "Scratch", [](const Ability& a) { return !a.damage_instance.HasEffect("Burn"); }},
        {"AddStatusToElementAbilities { element nonsense Burn 1 }", "Fireball", [](const Ability& a) { return !a.damage_instance.HasEffect("Burn"); }},
        {"AddDamageToElementAbilities { element fire damage 2 }", "Fireball", [](const Ability& a) { return a.damage_instance.amount == 6; }},
        {"AddDamageToElementAbilities { element water damage 2 }", "Fireball", [](const Ability& a) { return a.damage_instance.amount == 4; }},
        {"AddDamageToBasicAttack 2", "BasicMelee", [](const Ability& a) { return a.damage_instance.amount == 4; }},
        {"AddStatusToFirstBasicAttack { Bleed 1 }", "BasicMelee", [](const Ability& a) { return a.damage_instance.HasEffect("Bleed"); }},
        {"AddStatusToBasicAttackWithCooldown { Bleed 1 }", "BasicMelee", [](const Ability& a) { return a.damage_instance.HasEffect("Bleed"); }},
        {"AddStatusToFirstSpellEachTurn { Bleed 1 }", "Scratch", [](const Ability& a) { return a.damage_instance.HasEffect("Bleed"); }},
        {"AddStatusToFirstSpellEachTurn { Bleed 1 }", "BasicMelee", [](const Ability& a) { return !a.damage_instance.HasEffect("Bleed"); }},
        // The same edits as statuses.
        {"DamageUp 2", "BasicMelee", [](const Ability& a) { return a.damage_instance.amount == 4; }},
        {"TempDamageUp 1", "BasicMelee", [](const Ability& a) { return a.damage_instance.amount == 3; }},
        {"TempDamageUp 1", "Scratch", [](const Ability& a) { return a.damage_instance.amount == 3; }},
        {"TempBasicAttackBonusAOE 2", "BasicMelee", [](const Ability& a) { return a.target_info.max_aoe == 2; }},
        {"TempBasicAttackBonusAOE 2", "Roar", [](const Ability& a) { return a.target_info.max_aoe == 2; }},
        {"EmptyMind 1", "Scratch", [](const Ability& a) { return a.cost_info.cant_cast; }},
        {"EmptyMind 1", "BasicMelee", [](const Ability& a) { return !a.cost_info.cant_cast; }},
        {"MakeBasicAttackPull 1", "BasicMelee",
         [](const Ability& a) {
             // The pull is made of two edits, the distance and the mode, so both are recorded
             // before the passive is attached and compared again after it is removed.
             return a.damage_instance.knockback == 1 && a.target_info.knockback_mode == abilities::KnockbackMode::tile_to_character;
         }},
    };
    for (const Row& row : rows) {
        // A new battle for each row, so no passive or edited ability carries over from the row
        // before.
        AbilityBattle battle(ability_test::demo_ability_files({"abilities.ruk"}));
        Character* caster = battle.add_character("Cat", {4, 4}, 1);
        Ability* a = battle.give(caster, row.ability);
        // The values to return to are read after a refresh, so the comparison at the end sets one
        // refreshed state against another.
        a->refresh_data();
        const int knockback = a->damage_instance.knockback;
        const abilities::KnockbackMode mode = a->target_info.knockback_mode;
        const int amount = a->damage_instance.amount;
        const size_t effects = a->damage_instance.effects.size();
        const int max_aoe = a->target_info.max_aoe;
        // The entry is parsed as an object whose first item has the passive's class as its name
        // and the passive's data as its value: "AddDamage 2" gives an item named AddDamage that
        // holds 2.
        const RukObject node = RukObject::load_from_text(row.entry);
        Passive* p = attach_passive_of_class(node.item(0).name, caster, node.item(0), false);
        ASSERT_NE(p, nullptr) << row.entry;
        a->refresh_data();
        // The second refresh shows that edits start again from the ability's own data and do not
        // pile up: AddDamage 2 on BasicMelee must still give 4, not 6.
        a->refresh_data();
        EXPECT_TRUE(row.holds(*a)) << row.entry << " on " << row.ability;
        // Gone with the passive at the next refresh.
        p->Remove();
        a->refresh_data();
        EXPECT_EQ(a->damage_instance.amount, amount) << row.entry;
        EXPECT_EQ(a->damage_instance.effects.size(), effects) << row.entry;
        EXPECT_EQ(a->target_info.max_aoe, max_aoe) << row.entry;
        // Compared with false and not with a recorded value, so an ability used in a row has to be
        // castable on its own.
        EXPECT_FALSE(a->cost_info.cant_cast) << row.entry;
        EXPECT_EQ(a->damage_instance.knockback, knockback) << row.entry;
        EXPECT_EQ(a->target_info.knockback_mode, mode) << row.entry;
    }
}

// A weapon and a trinket of the caster's, beside the demo's abilities.
const char* const kWornAbilities = R"(
Claw {
    class MeleeAttackAbility
    meta { class Colorless is_weapon true }
    damage_instance { type physical damage 2 }
    target { min_range 1 max_range 1 min_aoe 0 max_aoe 0 }
}
Bauble {
    class AOESpellAbility
    meta { class Colorless is_trinket true }
    damage_instance { type spell damage 1 }
    target { min_range 1 max_range 1 min_aoe 0 max_aoe 0 }
}
)";

// Tells whether the character has a live passive of this type. One marked destroyed or removed
// does not count, even while it is still in the component list. The cast to Passive is made on the
// strength of the name alone, so pass only the name of a passive class.
bool holds_component(const Character* c, std::string_view type) {
    for (const Component* k : c->entity->components)
        if (k && !k->destroyed && k->type_name() == type && !static_cast<const Passive*>(k)->removed) return true;
    return false;
}

// What the temporary-effect passives add to an ability is the caster's from the cast's start to
// its end only, through a real cast: the status's amount read over the caster's own stats.
TEST(AbilityRefreshModifiers, TemporaryEffectsAreTheCastersOnlyWhileTheCastLasts) {
    struct Case {
        const char* passive;
        const char* ability;
        // One flag answers for both stages: whether the refreshed ability lists the temporary
        // effects, and whether the caster has them during the cast.
        bool carries;
    };
    // Claw is a melee attack but also a weapon, so the basic attack passive passes it by and the
    // equipment one takes it. Bauble shows that a trinket counts as equipment too.
    const std::vector<Case> cases = {
        {"AddTemporaryEffectsToBasicAttack", "BasicMelee", true},
        {"AddTemporaryEffectsToBasicAttack", "Scratch", false},
        {"AddTemporaryEffectsToBasicAttack", "Claw", false},
        {"AddTemporaryEffectsToEquipment", "Claw", true},
        {"AddTemporaryEffectsToEquipment", "Bauble", true},
        {"AddTemporaryEffectsToEquipment", "BasicMelee", false},
    };
    // The passives a cast hands out are built by name as the running game builds them.
    brennic::test::PassivesByName running_game_makers;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive) + " on " + k.ability);
        // The worn abilities are appended to the demo's text, so Claw and Bauble are given by name
        // just as BasicMelee is.
        AbilityBattle battle(ability_test::demo_ability_files({"abilities.ruk"}) + kWornAbilities);
        Character* caster = battle.add_character("Cat", {4, 4}, 1);
        Character* enemy = battle.add_character("E", {5, 4}, 2);
        enemy->health = enemy->max_health = 50;
        // The 7 is the number looked for later as Weakness stacks. It is set on the base stats, so
        // the recompute has to follow, and both have to come before the ability is refreshed.
        caster->base_stats[Character::kStr] = 7;
        caster->recompute_stats(nullptr, false);
        Ability* a = battle.give(caster, k.ability);
        ASSERT_NE(a, nullptr);
        // One entry holds two kinds of effect: Weakness is a status whose amount names a stat, and
        // KnockbackImmunity is a passive. The refresh sorts them into the ability's two temporary
        // lists, one in each.
        const RukObject node = RukObject::load_from_text(std::string(k.passive) + " { Weakness str KnockbackImmunity 1 }");
        Passive* p = attach_passive_of_class(node.item(0).name, caster, node.item(0), false);
        ASSERT_NE(p, nullptr);
        a->refresh_data();
        // Refreshed twice so that the sizes below also prove the lists are rebuilt: an effect
        // added again at each refresh would make them 2.
        a->refresh_data();
        ASSERT_EQ(a->temporary_statuses.size(), k.carries ? 1u : 0u);
        ASSERT_EQ(a->temporary_passives.size(), k.carries ? 1u : 0u);
        if (k.carries) {
            EXPECT_TRUE(a->temporary_statuses[0].is("Weakness"));
            EXPECT_EQ(a->temporary_statuses[0].stacks, 7) << "read over the caster's strength";
            EXPECT_EQ(a->temporary_passives[0]->name, "KnockbackImmunity");
        }
        caster->act_points = 5;
        caster->mana = 10;
        // The target cell is the enemy's, and the direction is the step to it from the caster: {5,
        // 4} less {4, 4} is {1, 0}.
        caster->DoAction(TurnAction::use_ability(a, {5, 4}, {1, 0}, caster));
        // These two checks have to stand between DoAction and FinishCast, since that is the only
        // stretch in which the caster holds the effects.
        EXPECT_EQ(caster->HasStatus("Weakness"), k.carries) << "during the cast";
        EXPECT_EQ(holds_component(caster, "KnockbackImmunity"), k.carries) << "during the cast";
        battle.settle();
        caster->FinishCast(false);
        // If the cast were still running, the checks below would say nothing about its end, so the
        // case stops here.
        ASSERT_FALSE(a->casting);
        EXPECT_FALSE(caster->HasStatus("Weakness")) << "after the cast";
        EXPECT_FALSE(holds_component(caster, "KnockbackImmunity")) << "after the cast";
        p->Remove();
        a->refresh_data();
        EXPECT_TRUE(a->temporary_statuses.empty());
        EXPECT_TRUE(a->temporary_passives.empty());
    }
}

// The statuses among these modifiers: the temporary ones go at their owner's turn end, a
// damage bonus brought to nothing goes, and a mind emptied of spells earns a turn per enemy
// it kills.
TEST(AbilityRefreshModifiers, TheStatusKindsGoAtTheirMomentAndAnEmptyMindEarnsTurnsByKills) {
    for (const char* name : {"TempDamageUp", "TempBasicAttackBonusAOE", "DamageUp", "EmptyMind"}) {
        SCOPED_TRACE(name);
        passive_test::Battle t;
        // Two stacks, so that one turn end tells the kinds apart: a status that lost a single
        // stack would still be there with 1, while the temporary ones must go whole.
        Status* s = apply_status(name, t.a, 2, nullptr, t.a, nullptr, false, true);
        ASSERT_NE(s, nullptr);
        run_turn_end_hooks(t.a);
        // The expected result is read from the name: TempDamageUp and TempBasicAttackBonusAOE must
        // be removed, DamageUp and EmptyMind must stay. A status added to the list has to fit this
        // naming.
        const bool temporary = std::string_view(name).starts_with("Temp");
        EXPECT_EQ(s->removed, temporary) << "at the owner's turn end";
    }
    {
        passive_test::Battle t;
        Status* s = apply_status("DamageUp", t.a, 2, nullptr, t.a, nullptr, false, true);
        ASSERT_NE(s, nullptr);
        // A second application returns the same status and adds to it, 2 + 1 = 3, so the -3 that
        // follows brings it to exactly 0.
        EXPECT_EQ(apply_status("DamageUp", t.a, 1, nullptr, t.a, nullptr, false, true), s);
        EXPECT_EQ(s->stacks, 3);
        apply_status("DamageUp", t.a, -3, nullptr, t.a, nullptr, false, true);
        EXPECT_TRUE(s->removed) << "brought to 0 stacks";
    }
    struct Kill {
        int victim_faction;
        int turns_earned;
    };
    // The same death is played twice with only the victim's faction changed: one of faction 2
    // earns the killer a turn, one of faction 1 earns nothing.
    for (const Kill k : {Kill{2, 1}, Kill{1, 0}}) {
        passive_test::Battle t;
        ASSERT_NE(apply_status("EmptyMind", t.a, 1, nullptr, t.a, nullptr, false, true), nullptr);
        Character* victim = t.add_character("V", {4, 2}, k.victim_faction);
        const KillerList killers = {t.a};
        // The kill is credited through the killer list passed to Die, so no attack has to be
        // played out.
        victim->Die(false, &killers, false);
        ASSERT_TRUE(victim->dead);
        EXPECT_EQ(t.control->extra_turns[int64_t{t.a->id}], k.turns_earned) << "victim of faction " << k.victim_faction;
    }
}

// The first-use modifiers, through real casts of the demo's basic attack and spell: whether the
// refreshed ability still carries the statuses after each moment.
TEST(AbilityRefreshModifiers, FirstUseModifiersCarryTheirStatusesUntilTheirMomentPasses) {
    struct Moment {
        const char* what;  // "melee", "spell", "idle" (the battle falls idle), "turn" (a turn begins)
        bool carries;      // the refreshed ability of the row still carries the status afterwards
    };
    // The moments of a case run in order in one battle, each starting from what the last one left
    // behind.
    struct Case {
        const char* entry;
        const char* ability;
        std::vector<Moment> moments;
        // Whether the passive itself is removed after the last moment, which differs from merely
        // not adding its status for now.
        bool passive_gone;
    };
    // The first moment of each case is a cast of the other kind, which must not use the modifier
    // up. The matching cast then takes the status away. The cooldown form gets it back when the
    // battle falls idle and the spell form at the next turn, while the plain first attack form is
    // spent for good.
    const std::vector<Case> cases = {
        {"AddStatusToFirstBasicAttack { Bleed 1 }", "BasicMelee", {{"spell", true}, {"melee", false}}, true},
        {"AddStatusToBasicAttackWithCooldown { Bleed 1 }", "BasicMelee", {{"spell", true}, {"melee", false}, {"idle", true}}, false},
        {"AddStatusToFirstSpellEachTurn { Bleed 1 }", "Scratch", {{"melee", true}, {"spell", false}, {"turn", true}}, false},
    };
    for (const Case& k : cases) {
        AbilityBattle battle(ability_test::demo_ability_files({"abilities.ruk"}));
        Character* caster = battle.add_character("Cat", {4, 4}, 1);
        Character* enemy = battle.add_character("E", {5, 4}, 2);
        enemy->health = enemy->max_health = 50;
        // Static, so the text is parsed once and the data outlives every battle whose enemy was
        // given it.
        static const RukObject blood = RukObject::load_from_text("ElementImmune blood");
        attach_passive_of_class("ElementImmune", enemy, blood.item(0), false);
        Ability* melee = battle.give(caster, "BasicMelee");
        Ability* spell = battle.give(caster, "Scratch");
        // The ability whose statuses are checked after every moment, which is not always the one
        // being cast.
        Ability* watched = std::string(k.ability) == "Scratch" ? spell : melee;
        const RukObject node = RukObject::load_from_text(k.entry);
        Passive* p = attach_passive_of_class(node.item(0).name, caster, node.item(0), false);
        ASSERT_NE(p, nullptr) << k.entry;
        for (const Moment& m : k.moments) {
            const std::string what = m.what;
            if (what == "melee" || what == "spell") {
                Ability* cast = what == "melee" ? melee : spell;
                // The cast uses what the last refresh left on the ability, so it is refreshed
                // first to take in the modifier's present state.
                cast->refresh_data();
                // Filled again before every cast, so that an earlier cast in the same case cannot
                // leave the caster short.
                caster->act_points = 5;
                caster->mana = 10;
                const int enemy_health = enemy->health;
                caster->DoAction(TurnAction::use_ability(cast, {5, 4}, {1, 0}, caster));
                battle.settle();
                caster->FinishCast(false);
                ASSERT_FALSE(cast->casting) << k.entry;
                // A cast that did no damage could leave the modifier unspent for the wrong reason,
                // so the case goes on only when the enemy has lost health.
                ASSERT_LT(enemy->health, enemy_health) << k.entry << ": the " << m.what << " landed";
            } else if (what == "idle") {
                // The idle and turn moments call their hooks directly, without playing the battle
                // forward to them.
                caster->idle_upkeep();
            } else {
                run_turn_begin_hooks(caster);
            }
            // Using up or renewing the modifier shows on the ability only after a refresh, so one
            // is needed before looking.
            watched->refresh_data();
            EXPECT_EQ(watched->damage_instance.HasEffect("Bleed"), m.carries) << k.entry << " after " << m.what;
        }
        EXPECT_EQ(p->removed, k.passive_gone) << k.entry;
    }
}

}  // namespace refresh_modifiers_test
