// A battle for the passives that work on their owner's abilities, its next action and its partners:
// the 10 x 10 ability board with cats that walk ("Walk"), strike ("Hit", 2 physical damage to the
// cell ahead) and cast a spell ("Bolt", 3 spell damage at range 1 to 3, 2 mana), passives attached
// by name with data written in the test, and the battle's own routines to play casts, walks,
// hits, kills and turn ends.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/abilities/AbilityFixture.h"
#include "tests/game/rules/passives/PassivesByName.h"

namespace bound_test {

using namespace brennic;
using namespace brennic::passives;

inline const char* kBaseAbilities =
    "Walk { class MoveAbility cost { move_points 1 act_points 0 } "
    "  target { range_mode ground_move min_range 1 max_range 3 aoe_mode none restrictions [must_be_moveable must_move] } } "
    "Hit { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 2 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } "
    "Bolt { class MeleeAttackAbility cost { mana 2 act_points 0 } damage_instance { damage 3 type spell } "
    "  target { min_range 1 max_range 3 max_aoe 0 knockback_mode zero } } ";

struct BoundBattle : ability_test::AbilityBattle {
    explicit BoundBattle(const std::string& more = "") : AbilityBattle(std::string(kBaseAbilities) + more) {
        // Abilities and passives named at run time are built as the running game builds them
        // (`by_name` puts the makers back after).
        character_makers().ability = [](Character* owner, const std::string& name) -> Ability* {
            return abilities::create_ability(owner, name, nullptr).release();
        };
    }
    ~BoundBattle() { director.reset(); }

    // A character with the walk as its basic move, the strike as its basic attack, the spell in
    // its first spell slot, 10 mana that its casts pay and 20 health.
    Character* cat(const std::string& name, iVec2D cell, int faction) {
        Character* c = add_character(name, cell, faction);
        c->basic_move = own(c, "Walk");
        c->basic_attack = own(c, "Hit");
        c->spells.push_back(own(c, "Bolt"));
        // Kept through every recomputation of the numbers: 3 x charisma 5 - 5.
        c->base_mana = -5;
        c->max_mana = 10;
        c->mana = 10;
        c->mana_matters = true;
        c->max_health = 20;
        c->health = 20;
        c->move_points = 5;
        c->act_points = 5;
        // As a character whose data names no critical values: no chance of its own, and a
        // critical blow that a passive grants doubles.
        c->base_crit_chance = -999;
        c->base_crit_multiplier = 2.0;
        c->crit_multiplier = 2.0;
        return c;
    }

    // Bare ground on every cell of the board, so a hit on a cell reaches its ground.
    void lay_bare_ground() {
        for (int32_t y = 0; y < static_cast<int32_t>(grid->height); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(grid->width); ++x)
                battlefield::create_tile_of_class(class_id::BlankTile, scene)->object->Move({x, y}, true, false);
    }

    // An ability for one of the character's slots, which the character owns itself.
    Ability* own(Character* c, const std::string& name) {
        std::unique_ptr<Ability> made = abilities::create_ability(c, name, nullptr);
        EXPECT_TRUE(made) << name;
        return made.release();
    }

    // The data stays alive with the battle, as content data does.
    const RukObject& keep(const std::string& text) {
        data.push_back(text.empty() ? RukObject{} : RukObject::load_from_text("v " + text).child("v"));
        return data.back();
    }

    Passive* attach(const std::string& name, Character* owner, const std::string& text = "") {
        return attach_passive_of_class(name, owner, keep(text), false);
    }
    Status* apply(const std::string& name, Character* target, int amount, const std::string& text = "",
                  Character* source = nullptr) {
        return apply_status(name, target, amount, &keep(text), source ? source : target, nullptr, false, true);
    }

    // Casts through the character's own action and plays the cast out.
    void cast(Character* c, Ability* a, iVec2D target, iVec2D facing = {1, 0}) {
        c->DoAction(TurnAction::use_ability(a, target, facing, c));
        settle();
        c->FinishCast(false);
    }
    void walk(Character* c, iVec2D to) { cast(c, c->basic_move, to); }
    void strike(Character* c, iVec2D facing = {1, 0}) { cast(c, c->basic_attack, c->position(), facing); }

    // A hit on the character as a cast's hit lands: its source's grid object, amount and type.
    void hit(Character* target, int amount, Character* from = nullptr, int32_t type = damage_type::physical) {
        DamageInstance d;
        d.amount = amount;
        d.type = type;
        d.source = from ? from->grid_object : nullptr;
        d.id = DamageInstance::NextID();
        target->ReceiveDamage(d);
    }

    // One fixed step of the scene: new components start, then the update phases run.
    void frame() {
        scene->start_pending();
        scene->run_fixed_phases();
    }

    void end_turn(Character* c) { run_turn_end_hooks(c); }
    void begin_turn(Character* c) { run_turn_begin_hooks(c); }
    void round_end(Character* c) { run_round_end_hooks(c); }

    // Re-reads every ability of the character now.
    void refresh(Character* c) {
        abilities::bump_refresh_counter(c);
        for (Ability* a : c->get_abilities(true)) a->RefreshIfStale();
        for (auto& a : c->abilities) a->RefreshIfStale();
    }

    // Plays the turn controller's queue as the controller does between decisions: each cast by
    // its own character, played out, each other action where it stands. The casts a passive
    // queued are never their character's own choice. Answers how many casts there were.
    int play_queued_casts() {
        int casts = 0;
        for (int guard = 0; guard < 50 && !control->actions.empty(); ++guard) {
            TurnAction action = std::move(control->actions.front());
            control->actions.pop_front();
            if (action.kind() == TurnActionKind::UseAbility) {
                ++casts;
                EXPECT_TRUE(action.plain.extra) << "triggered by a passive, not its character's own decision";
                if (Character* c = action.source()) {
                    c->DoAction(std::move(action));
                    settle();
                    c->FinishCast(false);
                }
                continue;
            }
            control->ExecuteAction(std::move(action));
        }
        return casts;
    }

    // The battle at rest: the turn controller, with nothing to do, raises the pre-idle upkeep, and
    // the casts that brings are played out.
    void rest() {
        control->battle_began = true;
        control->start_delay = -1.0;
        for (int i = 0; i < 5; ++i) {
            frame();
            play_queued_casts();
            settle();
        }
    }

    std::deque<RukObject> data;
    brennic::test::PassivesByName by_name;
};

// The test's own character definitions, which names built at run time are built from, for as
// long as it lives.
struct InstalledCharacters {
    explicit InstalledCharacters(const char* definitions) {
        auto content = std::make_shared<characters::CharacterContent>();
        content->characters = RukObject::load_from_text(definitions);
        characters::set_character_content(content);
    }
    ~InstalledCharacters() { characters::set_character_content(nullptr); }
};

// How many live passives of a class a character holds.
inline int live(Character* c, const std::string& name) {
    int n = 0;
    for (passives::Passive* p : c->get_passives())
        if (p && !p->removed && p->IsA(name)) ++n;
    return n;
}

}  // namespace bound_test
