// What the game's own view does when a status asks for a face or for other music, and when a
// character's rules ask for one of its own animations: in the alley drawn with the demo's cat art,
// a cat's face becomes the one named, the game's music director changes its layer and song, and a
// fighter that dodges or blocks a blow plays the reaction in its facing and stands idle again; a
// creature walks, sleeps, reels, droops, skids and is thrown up and falls in poses of its own; on
// the drawn rooftop a creature that changes its form stands in that form's poses; a pushed fighter
// or tile is drawn sliding with its push (a crit's shroud staying behind where the blow landed),
// and a corpse put back from off the board is drawn where it lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "brennicswf/renderer/MovieClip.h"
#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/SingingCat.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "game/view/music/QuilsicController.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic::demo_battle {
namespace {

struct ShownAlley {
    art_shell::DemoArtShell shell{{"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf"}, true};
    AnimatorCharacterView view;
    battlefield::CombatEffectPresentation effects;
    std::unique_ptr<DemoBattle> battle;
    music::QuilsicController* music = nullptr;

    // The alley, or the level `board` names, with its cats placed where `placed` says, drawn from `seed`.
    explicit ShownAlley(const std::string& board = "alley", std::vector<std::pair<std::string, iVec2D>> placed = {},
                        uint64_t seed = Options{}.seed) {
        art_shell::drawn_demo_swf("swfs/combat.swf");
        art_shell::drawn_demo_swf("swfs/creatures.swf");
        art_shell::drawn_demo_swf("swfs/cats.swf");
        Options options;
        options.workers = 0;
        options.level = board;
        options.placed = std::move(placed);
        options.seed = seed;
        options.prepare = [this](Director& d) {
            d.context.shell = &shell;
            install_character_look(d);
            set_character_view(d, &view);
            d.set_presentation(&effects);
            music = d.shared_scene->AddComponent<music::QuilsicController>(d.shared_scene->create_entity());
        };
        options.build_scene = [](Scene& scene, const std::string& level) {
            scene.AddComponent<battlescene::TacticsTest>(scene.create_entity(), level, false, false, false);
        };
        battle = std::make_unique<DemoBattle>(options);
        battle->step(70);
    }
    ~ShownAlley() {
        if (battle && battle->director) {
            set_character_view(*battle->director, nullptr);
            battle->director->set_presentation(nullptr);
        }
    }
    Character* drawn_cat() const {
        for (Character* c : battle->characters())
            if (c->IsPlayerCatWithData() && !c->dead && c->cat_parts) return c;
        return nullptr;
    }
};

TEST(ShownAndHeardArt, ACatsFaceBecomesTheOneNamed) {
    ShownAlley alley;
    Character* cat = alley.drawn_cat();
    ASSERT_NE(cat, nullptr);
    const RukObject face = RukObject::load_from_text("v angry").child("v");
    apply_status("SetDefaultFace", cat, 1, &face, nullptr, nullptr, false, true);
    EXPECT_EQ(cat->cat_parts->face_name, "angry");
}

// "CatPartsTransform" carried by a hit: the drawn cat keeps the parts the data names and is drawn
// anew with them; a palette named by a cat class takes that class's palette, a later entry of the
// same key wins, and a class without a palette gives 0 and says so.
TEST(ShownAndHeardArt, ACatsPartsAreDrawnAsAHitsDataSays) {
    struct Case {
        const char* data;
        std::map<std::string, int32_t> settings;
        size_t errors;
    };
    const Case cases[] = {
        {"{ tail 2 palette Fighter }", {{"tail", 2}, {"palette", 3}}, 0},
        {"{ palette 5 palette 6 texture 1 }", {{"palette", 6}, {"texture", 1}}, 0},
        {"{ palette NoSuchClass }", {{"palette", 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        ShownAlley alley;
        Character* cat = alley.drawn_cat();
        ASSERT_NE(cat, nullptr);
        Character* other = nullptr;
        for (Character* o : alley.battle->characters())
            if (o != cat && o->grid_object) other = o;
        ASSERT_NE(other, nullptr);
        std::vector<std::string> errors;
        RukErrorCallback saved = ruk_error_callback();
        ruk_error_callback() = [&errors](const std::string& m) { errors.push_back(m); };
        const RukObject data = RukObject::load_from_text(std::string("v ") + c.data).child("v");
        const int32_t drawn_before = cat->cat_parts->update_count;
        DamageInstance d;
        d.amount = 0;
        d.type = damage_type::spell;
        d.source = other->grid_object;
        d.id = DamageInstance::NextID();
        d.effects.push_back(DamageInstance::StatusApplication{intern_status_name("CatPartsTransform"), 1, 1.0, &data});
        cat->ReceiveDamage(d);
        ruk_error_callback() = saved;
        std::map<std::string, int32_t> settings(cat->cat_parts->part_settings.begin(), cat->cat_parts->part_settings.end());
        EXPECT_EQ(settings, c.settings);
        EXPECT_GT(cat->cat_parts->update_count, drawn_before) << "drawn anew";
        EXPECT_EQ(cat->cat_parts->visuals.palette_override, c.settings.at("palette"));
        EXPECT_EQ(errors.size(), c.errors);
    }
}

TEST(ShownAndHeardArt, TheGamesMusicChangesItsLayerAndSong) {
    struct Case {
        const char* data;
        int layer;
        const char* music;  // what plays afterwards
    };
    const Case cases[] = {
        {"{ new_song alley_theme new_layer boss crossfade_speed 2 }", 3, "alley_theme"},
        {"{ new_layer map }", 1, ""},
        {"house_theme", 0, "house_theme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        ShownAlley alley;
        ASSERT_NE(alley.music, nullptr);
        ASSERT_EQ(&alley.battle->director->presentation(), &alley.effects) << "the game's view answers";
        ASSERT_EQ(cats::FindQuilsicController(alley.battle->director.get()), alley.music);
        alley.music->layer = 0;
        alley.music->current_music.clear();
        Character* cat = alley.drawn_cat();
        ASSERT_NE(cat, nullptr);
        const RukObject data = RukObject::load_from_text(std::string("v ") + c.data).child("v");
        apply_status("SwitchMusic", cat, 1, &data, nullptr, nullptr, false, true);
        EXPECT_EQ(alley.music->layer, c.layer);
        EXPECT_EQ(alley.music->current_music, c.music);
    }
}

TEST(ShownAndHeardArt, TheBattleGoesUndrawnForAMomentWhileTheBoardIsScrambledAndItsTurnsGoOn) {
    ShownAlley alley;
    Character* cat = alley.drawn_cat();
    ASSERT_NE(cat, nullptr);
    Scene* battle = alley.battle->scene;
    ASSERT_FALSE(battle->render_hidden);
    apply_status("ScrambleEverything", cat, 1, nullptr, cat, nullptr, false, true);
    EXPECT_TRUE(battle->render_hidden) << "black while everybody is set down anew";
    EXPECT_EQ(battle->first_of_type(CallbackDelay::kTypeId), nullptr) << "the black-out holds no turn of the battle";
    EXPECT_FALSE(battlefield::detached_effects_hold_turn(*battle));
    alley.battle->step(30);
    EXPECT_TRUE(battle->render_hidden) << "half a second in";
    alley.battle->step(30);
    EXPECT_FALSE(battle->render_hidden) << "drawn again after three quarters of a second";
}

// A blow of `other` on `target` through the damage pipeline: missed, or blocked by the target.
void strike_for_reaction(Character& target, Character& other, bool blocked) {
    DamageInstance d;
    d.amount = 3;
    d.type = damage_type::physical;
    d.source = other.grid_object;
    d.id = DamageInstance::NextID();
    if (blocked) {
        d.cant_miss = true;
        d.blocked = true;
    } else {
        d.accuracy = -10.0;
    }
    target.ReceiveDamage(d);
}

// The battle holds in the turn it is in: nobody acts on, and what was under way plays out.
void hold_alley_battle(ShownAlley& alley) {
    alley.battle->services.choose = [](Character&) { return battlefield::TurnAction(); };
    alley.battle->step(120);
}

Character* drawn_alley_creature(const ShownAlley& alley) {
    for (Character* c : alley.battle->characters())
        if (!c->IsPlayerCatWithData() && !c->dead && c->grid_object && c->entity->GetComponent<Animator>()) return c;
    return nullptr;
}

// The cat fighter and the alley's creatures carry both reactions: the one asked for plays once in
// the character's facing, holds the character's queue while it plays, and gives way to the idle.
TEST(ShownAndHeardArt, AFighterDodgesAMissedBlowAndBracesAgainstABlockedOneThenStandsIdle) {
    for (const bool cat_case : {true, false}) {
        for (const bool blocked : {false, true}) {
            const std::string reaction = blocked ? "blocked" : "dodge";
            SCOPED_TRACE(std::string(cat_case ? "cat " : "creature ") + reaction);
            ShownAlley alley;
            Character* target = cat_case ? alley.drawn_cat() : drawn_alley_creature(alley);
            ASSERT_NE(target, nullptr);
            Character* other = nullptr;
            for (Character* o : alley.battle->characters())
                if (o != target && o->grid_object) other = o;
            ASSERT_NE(other, nullptr);
            Animator* a = target->entity->GetComponent<Animator>();
            ASSERT_NE(a, nullptr);
            ASSERT_NE(target->combat_animation_queue, nullptr);
            hold_alley_battle(alley);
            ASSERT_FALSE(a->running.active || a->queued.active) << "nothing plays before the blow";
            const int health = target->health;

            strike_for_reaction(*target, *other, blocked);
            EXPECT_EQ(target->health, health);
            EXPECT_TRUE(target->combat_animation_queue->IsBusy()) << "the character's next steps wait for it";
            alley.battle->step(2);
            ASSERT_TRUE(a->running.active);
            EXPECT_EQ(a->running.animation, reaction);
            swf::MovieClip* clip = a->get_target();
            ASSERT_NE(clip, nullptr);
            const std::string label = clip->currentLabel();
            EXPECT_TRUE(label == reaction + "F" || label == reaction + "B") << label;

            int steps = 0;
            while ((a->running.active || target->combat_animation_queue->IsBusy()) && steps < 120) {
                alley.battle->step(1);
                ++steps;
            }
            EXPECT_LT(steps, 120) << "the reaction ends";
            EXPECT_FALSE(a->running.active);
            EXPECT_EQ(a->current.state, kAnimIdle);
            EXPECT_EQ(clip->currentLabel().rfind("idle", 0), 0u) << clip->currentLabel();
        }
    }
}

// As the alley plays on, every fighter starts its turns in its "StartTurn" pose, the cats as the
// creatures, in the facing it stands in.
TEST(ShownAndHeardArt, FightersStartTheirTurnsInTheirTurnPose) {
    ShownAlley alley;
    std::set<std::string> seen;
    for (int i = 0; i < 1200 && seen.size() < 2; ++i) {
        alley.battle->step(1);
        for (Character* c : alley.battle->characters()) {
            const Animator* a = c->entity ? c->entity->GetComponent<Animator>() : nullptr;
            if (!a || !a->running.active || a->running.animation != "StartTurn") continue;
            swf::MovieClip* clip = a->get_target();
            const std::string label = clip ? clip->currentLabel() : std::string();
            EXPECT_TRUE(label == "StartTurnF" || label == "StartTurnB") << c->name << " " << label;
            seen.insert(c->IsPlayerCatWithData() ? "cat" : "creature");
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"cat", "creature"}));
}

// A shell closing asks for "turtlestart", which the demo's creatures do not carry: nothing plays,
// nothing waits for it, and the character stands as it stood.
TEST(ShownAndHeardArt, AnAnimationTheArtLacksIsSkippedAndHoldsNothing) {
    ShownAlley alley;
    Character* creature = drawn_alley_creature(alley);
    ASSERT_NE(creature, nullptr);
    Animator* a = creature->entity->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    hold_alley_battle(alley);
    ASSERT_FALSE(character_look(creature->director).has_animation(*creature, "turtlestart"));
    const size_t queued = creature->combat_animation_queue->steps.size();
    apply_status("Invulnerable", creature, 1, nullptr, creature, nullptr, false, true);
    EXPECT_EQ(creature->combat_animation_queue->steps.size(), queued) << "no wait for an animation that never plays";
    EXPECT_FALSE(a->running.active || a->queued.active);
    alley.battle->step(2);
    EXPECT_FALSE(a->running.active);
    EXPECT_EQ(a->current.state, kAnimIdle);
}

// A creature that runs off with no clip for it leaves a dust cloud where it stood.
TEST(ShownAndHeardArt, ACreatureWithoutARunningOffClipLeavesADustCloud) {
    ShownAlley alley;
    Character* creature = drawn_alley_creature(alley);
    ASSERT_NE(creature, nullptr);
    hold_alley_battle(alley);
    ASSERT_FALSE(character_look(creature->director).has_animation(*creature, "runAway"));
    Scene* battle = alley.battle->scene;
    ASSERT_EQ(battle->first_of_type(battlefield::SpellParticle::kTypeId), nullptr);
    const Vec3D stood = creature->display_position;
    creature->RunAway(false);
    const auto* cloud = static_cast<battlefield::SpellParticle*>(battle->first_of_type(battlefield::SpellParticle::kTypeId));
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->clip, "Dustcloud");
    EXPECT_NEAR(cloud->position.x, stood.x, 0.01);
    EXPECT_FALSE(creature->grid_object->is_on_grid()) << "the creature has left the board";
}

// The rooftop's hedgehog, once the first wave has fallen and the second brings it in (null when
// it does not come).
Character* second_wave_hedgehog(DemoBattle& b) {
    for (Character* c : b.characters())
        if (!c->is_player_cat && c->kill_required_now && !c->dead) c->Die(true, nullptr, false);
    Character* hog = nullptr;
    b.run_until(
        [&] {
            if (b.level->current_wave < 1) return false;
            for (Character* c : b.characters())
                if (c->name == "Hedgehog" && !c->dead && c->grid_object && !c->grid_object->removed) hog = c;
            return hog != nullptr;
        },
        3000);
    return hog;
}

// The rooftop's hedgehog, struck by a cat, rolls itself up by its own reaction and then stands and
// flinches as its clip's ball of spines; as its turn begins it unrolls out of the ball and stands
// as a hedgehog again.
TEST(ShownAndHeardArt, TheRooftopsHedgehogStandsAndFlinchesAsABallWhileRolledUp) {
    PassivesByName installed;
    ShownAlley roof("rooftop", kRooftopTeamCells);
    DemoBattle& b = *roof.battle;
    Character* bramble = b.find("Bramble");
    ASSERT_NE(bramble, nullptr);
    std::function<TurnAction(Character&)> plan;
    b.services.choose = [&](Character& c) { return plan ? plan(c) : TurnAction(TurnActionKind::BrainEndTurn); };
    Character* hog = second_wave_hedgehog(b);
    ASSERT_NE(hog, nullptr) << "the second wave brought no hedgehog";
    FormChanger* forms = form_changer_of(hog);
    ASSERT_NE(forms, nullptr);
    Animator* a = hog->entity->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    const iVec2D beside = free_cell_beside(*b.grid, *hog);
    ASSERT_TRUE(b.grid->in_bounds(beside)) << "no free cell beside the hedgehog";
    bramble->grid_object->Move(beside, true, true);
    hog->base_health = hog->max_health = hog->health = 30;

    // Bramble strikes twice in one turn: the first blow rolls the hedgehog up, the second finds it
    // rolled up. The labels the hedgehog's clip shows are kept, each with the form it showed in.
    int blows = 0;
    bool hog_turn_began = false;
    plan = [&](Character& c) {
        if (&c != bramble || blows >= 2 || hog_turn_began) return TurnAction(TurnActionKind::BrainEndTurn);
        ++blows;
        bramble->act_points = std::max(bramble->act_points, 1);
        return TurnAction::use_ability(bramble->basic_attack, hog->position(), bramble->GetFacingTowards(hog->position()), bramble);
    };
    std::vector<std::pair<std::string, std::string>> shown;
    const auto note = [&] {
        swf::MovieClip* clip = a->get_target();
        const std::string label = clip ? clip->currentLabel() : std::string();
        if (!label.empty() && (shown.empty() || shown.back() != std::pair(label, forms->current_form)))
            shown.emplace_back(label, forms->current_form);
        if (b.control->current_character == hog) hog_turn_began = true;
    };
    // The first entry from `from` on of the animation `stem` in either facing, and in `form`.
    const auto shown_index = [&](const std::string& stem, const std::string& form, size_t from) {
        for (size_t i = from; i < shown.size(); ++i)
            if ((shown[i].first == stem + "F" || shown[i].first == stem + "B") && shown[i].second == form) return i;
        return shown.size();
    };
    const auto trail = [&] {
        std::string t;
        for (const auto& [label, form] : shown) t += label + "(" + form + ") ";
        return t;
    };
    ASSERT_TRUE(b.run_until(
        [&] {
            note();
            return hog_turn_began && !a->running.active && shown_index("idle", "Open", shown_index("unroll", "Open", 0)) < shown.size();
        },
        6000))
        << blows << " blows; shown: " << trail();
    EXPECT_EQ(blows, 2);

    const size_t curls = shown_index("curl", "Open", 0);
    ASSERT_LT(curls, shown.size()) << "struck, it rolls itself up: " << trail();
    size_t rolled = curls;
    while (rolled < shown.size() && shown[rolled].second != "Curled") ++rolled;
    ASSERT_LT(rolled, shown.size()) << trail();
    EXPECT_EQ(rolled, shown_index("idleCurled", "Curled", curls)) << "rolled up, it stands as a ball at once: " << trail();
    const size_t flinches = shown_index("hitCurled", "Curled", rolled);
    EXPECT_LT(flinches, shown.size()) << "the second blow finds a ball: " << trail();
    const size_t hops = shown_index("StartTurnCurled", "Curled", rolled);
    EXPECT_LT(hops, shown.size()) << "its turn begins with the ball's hop: " << trail();
    const size_t unrolls = shown_index("unroll", "Open", rolled);
    ASSERT_LT(unrolls, shown.size()) << trail();
    EXPECT_LT(shown_index("idle", "Open", unrolls), shown.size()) << "unrolled, it stands as a hedgehog again: " << trail();
    for (size_t i = unrolls; i < shown.size(); ++i) EXPECT_EQ(shown[i].first.find("Curled"), std::string::npos) << trail();
}

// On the drawn meadow, played by every side's own brain, the old mole's heaps pass what they hold
// along, take it in, toss it to her and she gulps it: each step plays its clip in the facing the
// heap or the mole stands in. Most of the meadow's battles end, the cats beaten, before a heap has
// passed a cat along; in this seed's one a cat is gulped, and later one is passed from heap to heap.
TEST(ShownAndHeardArt, TheMeadowsMoleAndHerHeapsPlayEveryStepOfTheirHunt) {
    PassivesByName installed;
    ShownAlley meadow("meadow", {}, 27);
    DemoBattle& b = *meadow.battle;
    b.services.thinks = [](const Character&) { return true; };
    std::set<std::string> played;
    for (int i = 0; i < 12000; ++i) {
        b.step(1);
        for (Character* c : b.characters()) {
            if (c->name != "Molehill" && c->name != "OldMole") continue;
            Animator* a = c->entity ? c->entity->GetComponent<Animator>() : nullptr;
            swf::MovieClip* clip = a && a->running.active ? a->get_target() : nullptr;
            if (clip) played.insert(clip->currentLabel());
        }
    }
    // A step whose clip is missing ends at once and never plays.
    for (const std::string step : {"pass", "receive", "toss", "consumeCat"}) {
        const bool shown = std::any_of(played.begin(), played.end(), [&](const std::string& label) {
            return label.rfind(step, 0) == 0 && (label.back() == 'F' || label.back() == 'B');
        });
        EXPECT_TRUE(shown) << step;
    }
}

// A sure blow of 1 from Soot at the cell that pushes whoever stands there one cell along x.
DamageInstance soots_push(ShownAlley& alley, iVec2D at, int32_t dx) {
    DamageInstance push;
    push.amount = 1;
    push.type = damage_type::physical;
    push.cant_miss = true;
    push.knockback = 1;
    push.direction = {dx, 0};
    push.source = alley.battle->find("Soot")->grid_object;
    push.target_cell = at;
    push.id = DamageInstance::NextID();
    return push;
}

// A hit that pushes a fighter one cell: the cat is drawn where the push has it at every step, at
// the pushed share of the way from its cell toward the next. A free way takes it over in eight
// steps; the board's edge stops it three quarters of the way out, at the bump, and it comes back.
TEST(ShownAndHeardArt, APushedFighterSlidesToTheNextCellOrBumpsTheEdgeAndComesBack) {
    struct Case {
        const char* name;
        int32_t dx;
        // Where the picture stands at each step of the push, in cells along the push from the
        // cell's centre, until it rests.
        std::vector<double> shown;
        int32_t rests_at;
    };
    const Case cases[] = {
        {"free", 1, {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0}, 1},
        {"edge", -1, {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.625, 0.5, 0.375, 0.25, 0.125, 0.0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownAlley alley("alley", {{"Marigold", {0, 3}}});
        Character* cat = alley.battle->find("Marigold");
        ASSERT_NE(cat, nullptr);
        hold_alley_battle(alley);
        const iVec2D from = cat->grid_object->cell;
        ASSERT_EQ(from, (iVec2D{0, 3}));
        ASSERT_TRUE(cat->grid_object->grid->characters_at({1, 3}, battlefield::TacticsLayer::Characters).empty());
        auto* drawn = cat->entity->GetComponent<Transform>();
        ASSERT_NE(drawn, nullptr);
        ASSERT_NEAR(drawn->position.x, from.x + 0.5, 1e-9);

        cat->ReceiveDamage(soots_push(alley, from, c.dx));
        for (size_t i = 0; i < c.shown.size(); ++i) {
            alley.battle->step(1);
            EXPECT_NEAR(drawn->position.x, from.x + 0.5 + c.dx * c.shown[i], 1e-9) << "step " << i + 1;
            EXPECT_NEAR(drawn->position.z, from.y + 0.5, 1e-9) << "step " << i + 1;
        }
        alley.battle->step(30);
        EXPECT_EQ(cat->grid_object->cell, (iVec2D{c.rests_at, 3}));
        EXPECT_NEAR(drawn->position.x, c.rests_at + 0.5, 1e-9) << "it rests on its cell";
    }
}

// A critical hit that pushes a fighter leaves its shroud where the blow landed: the shroud backs
// off behind the fighter as far as the push carries it away from the viewer, and no further; a
// push towards the viewer leaves it standing. Once the fighter is carried off beyond the shroud's
// reach, the shroud stops following and stays where it stood.
TEST(ShownAndHeardArt, ACritsShroudStaysBehindAPushedFighter) {
    struct Case {
        const char* name;
        int32_t from_x;
        int32_t dx;
        // How far the push took the fighter away from the viewer, in world units.
        double away;
    };
    const double k = 0.7071067811865476;
    const Case cases[] = {
        {"pushed away", 0, 1, k},
        {"pushed towards the viewer", 1, -1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownAlley alley("alley", {{"Marigold", {c.from_x, 3}}});
        Character* cat = alley.battle->find("Marigold");
        ASSERT_NE(cat, nullptr);
        hold_alley_battle(alley);
        const iVec2D from = cat->grid_object->cell;
        ASSERT_EQ(from, (iVec2D{c.from_x, 3}));
        auto* drawn = cat->entity->GetComponent<Transform>();
        ASSERT_NE(drawn, nullptr);
        const Vec3D hit_at = drawn->position;

        DamageInstance blow = soots_push(alley, from, c.dx);
        blow.crit = true;
        cat->ReceiveDamage(blow);
        RendererIso* shroud = nullptr;
        for (Component* r : alley.battle->scene->components_by_type[0])
            if (auto* iso = dynamic_cast<RendererIso*>(r); iso && !iso->destroyed && iso->clip_name == "CritShroud") shroud = iso;
        ASSERT_NE(shroud, nullptr) << "the crit drew no shroud";
        ASSERT_NE(shroud->transform, nullptr);
        const PooledHandle<RendererIso> still_there(shroud);
        const iVec2D to{from.x + c.dx, from.y};
        // The crit's hit pause holds the push back for a while.
        const auto resting = [&] { return cat->grid_object->cell == to && std::abs(drawn->position.x - (to.x + 0.5)) < 1e-9; };
        for (int i = 0; i < 120 && !resting(); ++i) alley.battle->step(1);
        alley.battle->step(1);
        ASSERT_EQ(cat->grid_object->cell, to);
        ASSERT_NEAR(drawn->position.x, to.x + 0.5, 1e-9) << "the push is over";
        ASSERT_TRUE(still_there.valid()) << "the shroud went before the push ended";

        // Behind the hit point by the depth the push reached (and the hair it keeps behind), lifted
        // as it backs off.
        const double depth = c.away + 0.001;
        const Vec3D at = shroud->transform->position;
        EXPECT_NEAR(at.x, hit_at.x + depth * k, 1e-9);
        EXPECT_NEAR(at.z, hit_at.z + depth * k, 1e-9);
        EXPECT_NEAR(at.y, hit_at.y - depth * 0.8944271909999159, 1e-9);

        // Ported far off, the fighter leaves the shroud behind where it stood.
        cat->display_position.x += 20.0;
        cat->display_position.z += 20.0;
        cat->display_jump = true;
        alley.battle->step(2);
        ASSERT_TRUE(still_there.valid());
        EXPECT_NEAR(shroud->transform->position.x, at.x, 1e-9);
        EXPECT_NEAR(shroud->transform->position.z, at.z, 1e-9);
    }
}

// A pushed tile slides as a fighter does: its art is drawn an eighth of a cell further each step
// and comes to rest on the next cell.
TEST(ShownAndHeardArt, APushedTilesArtSlidesToTheNextCell) {
    ShownAlley alley;
    hold_alley_battle(alley);
    DemoBattle& b = *alley.battle;
    battlefield::TacticsTile* tile = nullptr;
    for (int32_t y = 0; y < int32_t(b.grid->height) && !tile; ++y)
        for (int32_t x = 0; x + 1 < int32_t(b.grid->width) && !tile; ++x)
            if (auto* t = b.grid->tile_at({x, y}, battlefield::TacticsLayer::Tiles); t && t->entity->GetComponent<RendererIso>())
                tile = t;
    ASSERT_NE(tile, nullptr) << "the alley's ground is drawn";
    battlefield::TacticsObject* o = tile->object;
    const iVec2D from = o->cell;
    auto* drawn = tile->entity->GetComponent<Transform>();
    ASSERT_NE(drawn, nullptr);
    o->knockback = {1, 0};
    auto* knockbacks = static_cast<battlefield::KnockbackManager*>(b.scene->first_of_type(battlefield::KnockbackManager::kTypeId));
    ASSERT_NE(knockbacks, nullptr);
    ASSERT_TRUE(knockbacks->QueueKnockback(o));
    // The battle lays out its tiles' art in its update, ahead of the push's step in the same frame.
    b.step(1);
    EXPECT_NEAR(drawn->position.x, from.x + 0.5, 1e-9);
    for (int i = 1; i <= 8; ++i) {
        b.step(1);
        EXPECT_NEAR(drawn->position.x, from.x + 0.5 + i / 8.0, 1e-9) << "step " << i;
        EXPECT_NEAR(drawn->position.z, from.y + 0.5, 1e-9) << "step " << i;
    }
    b.step(5);
    EXPECT_EQ(o->cell, (from + iVec2D{1, 0}));
    EXPECT_NEAR(drawn->position.x, from.x + 1.5, 1e-9);
}

// A cat taken off the board that dies out there lies on the board as a corpse: it is drawn on the
// cell it was put back on from that step on, not where its picture stood off the board, nor
// blended in from there.
TEST(ShownAndHeardArt, ACorpseBroughtBackFromOffTheBoardIsDrawnOnItsCellAtOnce) {
    ShownAlley alley;
    Character* cat = alley.drawn_cat();
    ASSERT_NE(cat, nullptr);
    hold_alley_battle(alley);
    auto* drawn = cat->entity->GetComponent<Transform>();
    ASSERT_NE(drawn, nullptr);
    ASSERT_TRUE(alley.battle->grid->in_bounds(cat->settled_cell));
    // As a rule takes a character off the board: a silent move off it, its picture put there too.
    cat->grid_object->Move(battlefield::kOffMapCell, true, false);
    cat->display_position = cat->cell_display_position(battlefield::kOffMapCell);
    alley.battle->step(1);
    EXPECT_LT(drawn->position.x, -1000.0) << "drawn off the board while it is off it";

    cat->Die(true, nullptr, false);
    alley.battle->step(1);
    const iVec2D at = cat->grid_object->cell;
    ASSERT_TRUE(alley.battle->grid->in_bounds(at)) << "the corpse lies on the board";
    const Vec3D want = cat->grid_object->display_position(at);
    for (const Vec3D& p : {drawn->position, drawn->previous_position}) {
        EXPECT_NEAR(p.x, want.x, 1e-9);
        EXPECT_NEAR(p.y, want.y, 1e-9);
        EXPECT_NEAR(p.z, want.z, 1e-9);
    }
}

// The label a character's clip shows now (empty when it has no clip).
std::string shown_label(const Character& c) {
    const Animator* a = c.entity ? c.entity->GetComponent<Animator>() : nullptr;
    swf::MovieClip* clip = a ? a->get_target() : nullptr;
    return clip ? clip->currentLabel() : std::string();
}

bool in_a_facing(const std::string& label, const std::string& pose) { return label == pose + "F" || label == pose + "B"; }

// A neighbouring cell of the character's that is on the board and free, and the step to it.
iVec2D free_step_from(const Character& c) {
    const battlefield::TacticsGrid& grid = *c.grid_object->grid;
    for (const iVec2D d : {iVec2D{-1, 0}, iVec2D{1, 0}, iVec2D{0, -1}, iVec2D{0, 1}}) {
        const iVec2D at{c.grid_object->cell.x + d.x, c.grid_object->cell.y + d.y};
        if (grid.in_bounds(at) && grid.characters_at(at, battlefield::TacticsLayer::Characters).empty()) return d;
    }
    return {0, 0};
}

// Played by every side's own brain, the creatures of the demo's boards go where they go in their
// clips' walk, in the facing they walk in, not standing idle as they are carried along.
TEST(ShownAndHeardArt, CreaturesWalkInTheirOwnWalk) {
    for (const char* board : {"alley", "rooftop", "meadow", "foundry"}) {
        SCOPED_TRACE(board);
        ShownAlley shown(board);
        DemoBattle& b = *shown.battle;
        // Who walked, with every label their clips showed while they did.
        std::map<std::string, std::set<std::string>> walked;
        for (int i = 0; i < 3000; ++i) {
            b.step(1);
            for (Character* c : b.characters()) {
                if (c->IsPlayerCatWithData() || c->dead || !c->entity) continue;
                const Animator* a = c->entity->GetComponent<Animator>();
                if (a && !a->running.active && a->current.state == kAnimWalk) walked[c->name].insert(shown_label(*c));
            }
        }
        EXPECT_FALSE(walked.empty()) << "no creature walked";
        for (const auto& [who, labels] : walked)
            for (const std::string& label : labels) EXPECT_TRUE(in_a_facing(label, "walk")) << who << " showed " << label;
    }
}

// The battle's label of one creature of each kind the alley starts with.
std::vector<std::string> alley_creature_kinds() {
    ShownAlley alley;
    std::set<std::string> kinds;
    std::vector<std::string> out;
    for (Character* c : alley.battle->characters())
        if (!c->IsPlayerCatWithData() && !c->dead && c->grid_object && c->entity->GetComponent<Animator>() &&
            kinds.insert(c->name).second)
            out.push_back(alley.battle->label(*c));
    return out;
}

// A blow that throws a creature up and away: past its flinch it flies up flung backwards, flips
// over at the top, comes down head first and lands, then stands idle again, each in its facing.
TEST(ShownAndHeardArt, ACreatureThrownUpByABlowFliesUpFlipsFallsAndLands) {
    const std::vector<std::string> kinds = alley_creature_kinds();
    ASSERT_GE(kinds.size(), 3u);
    for (const std::string& who : kinds) {
        SCOPED_TRACE(who);
        ShownAlley alley;
        Character* creature = alley.battle->find(who);
        ASSERT_NE(creature, nullptr);
        hold_alley_battle(alley);
        ASSERT_FALSE(creature->knockback_immune);
        const iVec2D away = free_step_from(*creature);
        ASSERT_NE(away, (iVec2D{0, 0})) << "nowhere to throw it";
        const RukObject data = RukObject::load_from_text("v { distance 1 }").child("v");
        DamageInstance blow;
        blow.amount = 1;
        blow.type = damage_type::physical;
        blow.cant_miss = true;
        blow.direction = away;
        blow.source = alley.battle->find("Soot")->grid_object;
        blow.id = DamageInstance::NextID();
        blow.effects.push_back(DamageInstance::StatusApplication{intern_status_name("KnockUpAndAway"), 1, 1.0, &data});
        const iVec2D from = creature->grid_object->cell;
        creature->ReceiveDamage(blow);

        std::vector<std::string> shown;
        for (int i = 0; i < 240; ++i) {
            alley.battle->step(1);
            const std::string label = shown_label(*creature);
            if (shown.empty() || shown.back() != label) shown.push_back(label);
        }
        std::string trail;
        for (const std::string& l : shown) trail += l + " ";
        EXPECT_EQ(creature->grid_object->cell, (iVec2D{from.x + away.x, from.y + away.y})) << "thrown a cell away";
        // The first label from `from_index` on that shows the pose in a facing.
        const auto first = [&](const std::string& pose, size_t from_index) {
            for (size_t i = from_index; i < shown.size(); ++i)
                if (in_a_facing(shown[i], pose)) return i;
            return shown.size();
        };
        const size_t up = first("hit_up", 0);
        ASSERT_LT(up, shown.size()) << trail;
        const size_t over = first("hit_up2down", up);
        ASSERT_LT(over, shown.size()) << trail;
        const size_t down = first("hit_down", over);
        ASSERT_LT(down, shown.size()) << trail;
        const size_t land = first("hit_land", down);
        ASSERT_LT(land, shown.size()) << trail;
        EXPECT_TRUE(in_a_facing(shown.back(), "idle")) << "it stands again: " << trail;
    }
}

// Soot's push along the freest way from the character's cell, two or three cells (a push of one
// is over while the blow's flinch still plays).
void push_along(ShownAlley& alley, Character& c) {
    const iVec2D at = c.grid_object->cell;
    const auto free_run = [&](iVec2D d) {
        int32_t n = 0;
        for (; n < 3; ++n) {
            const iVec2D cell{at.x + d.x * (n + 1), at.y + d.y * (n + 1)};
            if (!alley.battle->grid->in_bounds(cell) ||
                !alley.battle->grid->characters_at(cell, battlefield::TacticsLayer::Characters).empty())
                break;
        }
        return n;
    };
    iVec2D way{0, 0};
    int32_t run = 0;
    for (const iVec2D d : {iVec2D{-1, 0}, iVec2D{1, 0}, iVec2D{0, -1}, iVec2D{0, 1}})
        if (const int32_t n = free_run(d); n > run) {
            run = n;
            way = d;
        }
    ASSERT_GE(run, 2) << "no two free cells beside it";
    DamageInstance push = soots_push(alley, at, way.x);
    push.direction = way;
    push.knockback = run;
    c.ReceiveDamage(push);
}

void fall_asleep(ShownAlley&, Character& c) { ASSERT_NE(apply_status("Sleep", &c, 2, nullptr, nullptr, nullptr, false, true), nullptr); }
void be_stunned(ShownAlley&, Character& c) { ASSERT_NE(apply_status("Stun", &c, 2, nullptr, nullptr, nullptr, false, true), nullptr); }

// What befalls a creature shows in a pose of its own: asleep it dozes, stunned it reels, nearly
// beaten it droops, and pushed it skids along, each in its facing.
TEST(ShownAndHeardArt, ACreatureShowsWhatBefallsItInPosesOfItsOwn) {
    struct Case {
        const char* pose;
        std::function<void(ShownAlley&, Character&)> befall;
    };
    const Case cases[] = {
        {"sleepLoop", fall_asleep},
        {"stunned", be_stunned},
        {"weak",
         [](ShownAlley&, Character& c) {
             ASSERT_GE(c.weak_threshold, 1);
             c.health = 1;
         }},
        {"knockback", push_along},
    };
    const std::vector<std::string> kinds = alley_creature_kinds();
    ASSERT_GE(kinds.size(), 3u);
    for (const std::string& who : kinds)
        for (const Case& k : cases) {
            SCOPED_TRACE(who + " " + k.pose);
            ShownAlley alley;
            Character* creature = alley.battle->find(who);
            ASSERT_NE(creature, nullptr);
            hold_alley_battle(alley);
            k.befall(alley, *creature);
            std::set<std::string> shown;
            for (int i = 0; i < 40; ++i) {
                alley.battle->step(1);
                shown.insert(shown_label(*creature));
            }
            std::string all;
            for (const std::string& l : shown) all += l + " ";
            EXPECT_TRUE(shown.count(std::string(k.pose) + "F") || shown.count(std::string(k.pose) + "B")) << all;
        }
}
// Rolled up, the rooftop's hedgehog falls asleep, reels and is pushed along as its ball of spines,
// not opening up for any of them.
TEST(ShownAndHeardArt, TheRooftopsHedgehogRolledUpSleepsReelsAndIsPushedAsItsBall) {
    struct Case {
        const char* pose;
        void (*befall)(ShownAlley&, Character&);
    };
    const Case cases[] = {{"sleepLoopCurled", fall_asleep}, {"stunnedCurled", be_stunned}, {"knockbackCurled", push_along}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pose);
        PassivesByName installed;
        ShownAlley roof("rooftop", kRooftopTeamCells);
        DemoBattle& b = *roof.battle;
        b.services.choose = [](Character&) { return TurnAction(TurnActionKind::BrainEndTurn); };
        Character* hog = second_wave_hedgehog(b);
        ASSERT_NE(hog, nullptr) << "the second wave brought no hedgehog";
        FormChanger* forms = form_changer_of(hog);
        ASSERT_NE(forms, nullptr);
        hold_alley_battle(roof);
        // Set down where a push has room: the second wave comes in at the board's edge.
        const auto free = [&](iVec2D cell) {
            return b.grid->in_bounds(cell) && b.grid->characters_at(cell, battlefield::TacticsLayer::Characters).empty();
        };
        iVec2D room = battlefield::kNoCell;
        for (int32_t y = 0; y < int32_t(b.grid->cells.height) && room == battlefield::kNoCell; ++y)
            for (int32_t x = 3; x < int32_t(b.grid->cells.width) && room == battlefield::kNoCell; ++x)
                if (free({x, y}) && free({x - 1, y}) && free({x - 2, y}) && free({x - 3, y})) room = {x, y};
        ASSERT_NE(room, battlefield::kNoCell);
        hog->grid_object->Move(room, true, true);
        ASSERT_TRUE(forms->ChangeForm("Curled", false));
        b.step(5);
        ASSERT_TRUE(in_a_facing(shown_label(*hog), "idleCurled")) << shown_label(*hog);
        k.befall(roof, *hog);
        std::set<std::string> shown;
        for (int i = 0; i < 40; ++i) {
            b.step(1);
            shown.insert(shown_label(*hog));
        }
        std::string all;
        for (const std::string& l : shown) all += l + " ";
        EXPECT_TRUE(shown.count(std::string(k.pose) + "F") || shown.count(std::string(k.pose) + "B")) << all;
        for (const std::string& l : shown) EXPECT_NE(l.find("Curled"), std::string::npos) << "it opened up: " << all;
    }
}

}  // namespace
}  // namespace brennic::demo_battle
