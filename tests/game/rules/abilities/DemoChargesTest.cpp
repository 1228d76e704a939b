// The demo's abilities that carry their caster, each cast by a demo character on a headless
// battle: where it ends, what its foes lose and what it pays, worked out by hand from
// demo/data/abilities/charges.ruk; and their texts in English and German.
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "tests/game/rules/abilities/DemoAbilityFiles.h"
#include "tests/game/rules/characters/CharacterFixture.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

std::string charge_definitions() { return demo_ability_files({"abilities.ruk", "charges.ruk"}); }

struct Foe {
    iVec2D cell;
    int expected_health;
};

struct ChargeCase {
    const char* ability;
    iVec2D target;
    iVec2D facing;
    std::vector<Foe> foes;
    iVec2D end;
    int mana_left;
    bool aim_check = true;
    bool starts_off_board = false;
    bool swallowed_first_foe = false;
};

Character* g_charge_swallowed = nullptr;

// The caster stands at (4, 4) facing +x with 10 health and 10 mana; its basic attack is
// BasicMelee; foes have 10 health, belong to faction 2 and face the caster.
TEST(DemoCharges, EachKindIsCastByADemoCharacter) {
    const std::vector<ChargeCase> cases = {
        {"Charge", {4, 4}, {1, 0}, {{{7, 4}, 7}}, {6, 4}, 9},
        {"Lunge", {4, 4}, {1, 0}, {{{8, 4}, 6}}, {7, 4}, 8},
        // Through the foe to the full range; trampling itself does the damage, not the dash.
        {"Stampede", {4, 4}, {1, 0}, {{{6, 4}, 10}}, {9, 4}, 8},
        {"Skewer", {4, 4}, {1, 0}, {{{5, 4}, 7}, {{7, 4}, 7}}, {8, 4}, 8},
        // Bumps the foe with the splash damage, bounces back and runs out its range.
        {"Ricochet", {4, 4}, {1, 0}, {{{7, 4}, 7}}, {0, 4}, 8},
        {"Leap", {4, 7}, {0, 1}, {{{4, 8}, 7}, {{5, 4}, 10}}, {4, 7}, 9},
        {"Beam", {4, 4}, {1, 0}, {{{6, 4}, 7}, {{8, 4}, 10}}, {4, 4}, 8},
        {"Gulp", {6, 4}, {1, 0}, {{{6, 4}, 7}}, {6, 4}, 8},
        {"Devour", {5, 4}, {1, 0}, {{{5, 4}, 6}}, {4, 4}, 9},
        {"Digest", {4, 4}, {1, 0}, {{kOffMapCell, 6}}, {4, 4}, 9, true, false, true},
        // The follow-up basic attack (2) is free.
        {"Mimic", {5, 4}, {1, 0}, {{{5, 4}, 8}}, {4, 4}, 9},
        {"Vanish", {4, 4}, {1, 0}, {}, kOffMapCell, 9},
        {"Reappear", {6, 6}, {1, 0}, {{{6, 6}, 7}, {{7, 6}, 7}}, {6, 6}, 10, false, true},
    };
    for (const ChargeCase& k : cases) {
        AbilityBattle b(charge_definitions());
        Entity* e = b.scene->create_entity();
        auto* displacement = b.scene->AddComponent<DisplacementManager>(e);
        displacement->grid = b.grid;
        displacement->clear_reserved();
        auto* knockback = b.scene->AddComponent<KnockbackManager>(e);
        knockback->grid = b.grid;
        Character* caster = b.add_character("Cat", {4, 4}, 1);
        caster->mana_matters = true;
        caster->mana = 10;
        caster->basic_attack = b.give(caster, "BasicMelee");
        // The slot only borrows it: the character's ability list owns it.
        struct Unslot {
            Character* c;
            ~Unslot() { c->basic_attack = nullptr; }
        } unslot{caster};
        std::vector<Character*> foes;
        for (const Foe& f : k.foes) {
            foes.push_back(b.add_character("Foe", f.cell, 2));
            foes.back()->facing = {(f.cell.x < 4) - (f.cell.x > 4), (f.cell.y < 4) - (f.cell.y > 4)};
        }
        if (k.starts_off_board) caster->grid_object->Move(kOffMapCell, true, false);
        g_charge_swallowed = k.swallowed_first_foe ? foes.front() : nullptr;
        passive_links().swallowed_characters_of = [](const Character*) {
            return g_charge_swallowed ? std::vector<Character*>{g_charge_swallowed} : std::vector<Character*>{};
        };
        Ability* a = b.give(caster, k.ability);
        ASSERT_EQ(a->CastRefusal(false), "") << k.ability;
        if (k.aim_check) {
            const Cells aims = a->IsDirectional() ? a->TargetDirections(caster->position()) : a->TargetTiles();
            const iVec2D wanted = a->IsDirectional() ? k.facing : k.target;
            EXPECT_TRUE(std::find(aims.begin(), aims.end(), wanted) != aims.end())
                << k.ability << " cannot aim at " << text({wanted}) << " among " << text(aims);
        }
        caster->DoAction(TurnAction::use_ability(a, k.target, k.facing, caster));
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 2000; ++i) {
                bool busy = displacement->busy();
                ComponentListRef<CombatAnimationQueue> queues = b.grid->GetSceneComponents<CombatAnimationQueue>();
                for (uint32_t q = 0; q < queues.size(); ++q)
                    if (queues[q]->IsBusy()) {
                        queues[q]->advance(0.25);
                        busy = true;
                    }
                displacement->advance(0.25);
                knockback->late_update();
                b.run_callback_delays();
                if (!busy) break;
            }
            // A follow-up cast waits in the caster's pending action; the turn controller plays it.
            if (round == 0 && caster->pending_action.kind() == TurnActionKind::UseAbility) {
                TurnAction follow = caster->pending_action;
                caster->pending_action = TurnAction();
                caster->DoAction(follow);
            }
        }
        passive_links().swallowed_characters_of = nullptr;
        EXPECT_FALSE(a->casting) << k.ability;
        EXPECT_EQ(text({caster->position()}), text({k.end})) << k.ability;
        EXPECT_EQ(caster->mana, k.mana_left) << k.ability;
        for (size_t i = 0; i < foes.size(); ++i) EXPECT_EQ(foes[i]->health, k.foes[i].expected_health) << k.ability << " foe " << i;
    }
}

struct ReturnFacingCase {
    const char* ability;
    iVec2D foe;
    iVec2D facing_after;
};

// Back on the board, a caster with a brain turns the way that brain would have it face (toward
// the nearest foe), whichever way it faced when it left; "dont_orient" keeps the old facing.
TEST(DemoCharges, ComingBackOntoTheBoardTurnsTowardTheNearestFoe) {
    const std::string definitions = demo_ability_files({"abilities.ruk", "charges.ruk", "yard_dog.ruk"}) +
                                    "Stay { class ReturnToMapAbility graphics { dont_orient true } cost { must_be_offmap true } "
                                    "target { range_mode square min_range 0 max_range 9 min_aoe 0 max_aoe 0 } }\n";
    const ReturnFacingCase cases[] = {
        {"Reappear", {2, 6}, {-1, 0}},
        {"Reappear", {6, 9}, {0, 1}},
        {"YardDogDrop", {2, 6}, {-1, 0}},
        {"Stay", {2, 6}, {1, 0}},
    };
    for (const ReturnFacingCase& k : cases) {
        AbilityBattle b(definitions);
        Entity* e = b.scene->create_entity();
        auto* displacement = b.scene->AddComponent<DisplacementManager>(e);
        displacement->grid = b.grid;
        displacement->clear_reserved();
        auto* knockback = b.scene->AddComponent<KnockbackManager>(e);
        knockback->grid = b.grid;
        Character* caster = b.add_character("Cat", {4, 4}, 1);
        caster->brain = b.scene->AddComponent<ai::Brain>(caster->entity);
        caster->brain->init(caster, RukObject{});
        Character* foe = b.add_character("Foe", k.foe, 2);
        caster->grid_object->Move(kOffMapCell, true, false);
        caster->facing = caster->target_facing = {1, 0};
        Ability* a = b.give(caster, k.ability);
        // Cast as the game casts its free drops (the yard dog's is cast by its controller), so no
        // cost stands in the way.
        TurnAction cast = TurnAction::use_ability(a, {6, 6}, {1, 0}, caster);
        cast.plain.extra = true;
        caster->DoAction(cast, true);
        for (int i = 0; i < 2000 && (a->casting || displacement->busy()); ++i) {
            caster->combat_animation_queue->advance(0.25);
            displacement->advance(0.25);
            knockback->late_update();
        }
        EXPECT_FALSE(a->casting) << k.ability;
        EXPECT_EQ(text({caster->position()}), text({{6, 6}})) << k.ability;
        EXPECT_EQ(text({caster->facing}), text({k.facing_after})) << k.ability << " with a foe at " << text({foe->position()});
    }
}

// The beam's hit waits its delay from the castpoint while the cast animation plays on: the foe is
// struck within a frame of the castpoint, long before the animation ends.
TEST(DemoCharges, TheBeamStrikesItsDelayAfterTheCastpointWhileTheCastPlaysOn) {
    character_test::ScriptedView view;  // outlives the battle that shows through it
    view.clips["cast"] = {60, {5}};
    AbilityBattle b(charge_definitions());
    set_character_view(*b.director, &view);
    Character* caster = b.add_character("Cat", {4, 4}, 1);
    caster->mana_matters = true;
    caster->mana = 10;
    Character* foe = b.add_character("Foe", {6, 4}, 2);
    Ability* a = b.give(caster, "Beam");
    caster->DoAction(TurnAction::use_ability(a, {4, 4}, {1, 0}, caster));
    int struck_at = -1;
    for (int i = 0; i < 600 && a->casting; ++i) {
        view.tick({caster, foe});
        FixedStepper(*b.director).step(1);
        if (struck_at < 0 && foe->health < 10) {
            ASSERT_TRUE(view.animating(*caster)) << "struck only after the cast animation";
            struck_at = view.playing[caster].frame;
        }
    }
    set_character_view(*b.director, nullptr);
    EXPECT_FALSE(a->casting);
    EXPECT_EQ(foe->health, 7);
    // 6 / 3600 s is less than one frame: the castpoint's frame, or the next.
    EXPECT_GE(struck_at, 5);
    EXPECT_LE(struck_at, 6);
}

TEST(DemoCharges, NamesAndDescriptionsInBothLanguages) {
    expect_demo_ability_texts(charge_definitions(), "charges.csv", {
        {"Charge", "Charge", "Run up to 4 cells and strike the first foe in the way for 3 damage.", "Ansturm",
         "Renne bis zu 4 Felder und triff den ersten Feind im Weg für 3 Schaden."},
        {"Ricochet", "Ricochet", "Dash and bounce off walls and foes up to 2 times; each bump deals 3 damage.", "Abpraller",
         "Sprinte und pralle bis zu 2-mal von Wänden und Feinden ab; jeder Stoß verursacht 3 Schaden."},
        {"Vanish", "Vanish", "Leave the board.", "Verschwinden", "Verlasse das Spielfeld."},
    });
}

}  // namespace
}  // namespace ability_test
