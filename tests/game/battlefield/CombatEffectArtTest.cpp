// Shots and spell bursts drawn with the demo's battle art: a shot flies the same path and lands on
// the same step drawn or headless, its clip and shadow follow it and its hit animation holds it
// only after its hit has landed; a spell's hit waits for its clip's castpoint; the clip's script
// functions reach the battle and drive the lights; an area spell's clips play at the cells it hits.
// The drawn picture of a lit battlefield is in tests/game/pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/util/ScriptBindings.h"
#include "common/WarningCapture.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/view/characters/CharacterPlaceholderAnimation.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "game/view/battlefield/Lighting.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/rules/abilities/AbilityFixture.h"
#include "tests/game/support/BattleEffectField.h"
#include "tests/game/support/NullProgramServices.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;

namespace brennic {
namespace {

using battle_field::EffectField;

struct Flight {
    std::vector<Vec3D> path;
    int landed_at = -1;
    int gone_at = -1;
    bool art_followed = true;
    bool shadow_hidden_after_landing = true;
    bool had_art = false;
};

// A lobbed shot from the middle of cell (3, 3), half a unit up, at the empty cell (6, 5).
Flight fly(bool drawn) {
    EffectField f(drawn);
    Flight out;
    int step = 0;
    Projectile* p = SpawnProjectile(f.scene, nullptr, "Fireball", {6, 5}, {3.5, 0.5, 3.5},
                                    [&](int64_t) { out.landed_at = step; }, nullptr, RukObject::shared_null);
    EXPECT_NE(p, nullptr);
    const PooledHandle<Projectile> shot(p);
    Entity* e = p->entity;
    RendererIso* art = e->GetComponent<RendererIso>();
    const Shadow* shadow = e->GetComponent<Shadow>();
    out.had_art = art != nullptr && shadow != nullptr && art->clip_name == "Fireball";
    for (step = 1; step <= 200 && shot.valid(); ++step) {
        f.step();
        Projectile* live = shot.get();
        if (!live) {
            out.gone_at = step;
            break;
        }
        out.path.push_back(live->position);
        if (art && art->transform) {
            const Vec3D at = art->transform->position;
            out.art_followed = out.art_followed && at.x == live->position.x && at.y == live->position.y && at.z == live->position.z;
            if (live->landed() && shadow && shadow->shadow_renderer)
                out.shadow_hidden_after_landing = out.shadow_hidden_after_landing && !shadow->shadow_renderer->visible;
        }
    }
    return out;
}

TEST(CombatEffectArt, AShotFliesAndLandsTheSameDrawnAndHeadlessWhileItsArtFollowsIt) {
    const Flight headless = fly(false);
    const Flight drawn = fly(true);
    EXPECT_FALSE(headless.had_art);
    EXPECT_TRUE(drawn.had_art) << "the drawn shot has its clip and its drop shadow";
    ASSERT_GT(headless.landed_at, 0);
    EXPECT_EQ(drawn.landed_at, headless.landed_at);
    // Headless the landed shot goes in its landing step; drawn, its hit clip (14 frames) plays first.
    EXPECT_EQ(headless.gone_at, headless.landed_at);
    EXPECT_GT(drawn.gone_at, drawn.landed_at + 10);
    ASSERT_GE(drawn.path.size(), headless.path.size());
    for (size_t i = 0; i + 1 < headless.path.size(); ++i) {
        EXPECT_EQ(drawn.path[i].x, headless.path[i].x) << i;
        EXPECT_EQ(drawn.path[i].y, headless.path[i].y) << i;
        EXPECT_EQ(drawn.path[i].z, headless.path[i].z) << i;
    }
    EXPECT_TRUE(drawn.art_followed);
    EXPECT_TRUE(drawn.shadow_hidden_after_landing);
}

TEST(CombatEffectArt, AShotNamingAClipNoFileHasFliesAsThePlainShotWithAWarning) {
    test::WarningCapture warnings;
    EffectField f(true);
    Projectile* p = SpawnProjectile(f.scene, nullptr, "NoSuchShot", {5, 5}, {2.5, 0.5, 2.5}, nullptr, nullptr,
                                    RukObject::shared_null);
    ASSERT_NE(p, nullptr);
    const RendererIso* art = p->entity->GetComponent<RendererIso>();
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->clip_name, "Projectile");
    EXPECT_EQ(warnings.count_containing("NoSuchShot"), 1u);
}

// An explosion at cell (4, 4): its hit lands on the frame of the clip's castpoint (frame 5 of 28)
// and the particle holds the turn until then; the entity goes when the clip has played.
TEST(CombatEffectArt, ASpellsHitWaitsForItsClipsCastpointAndTheClipEndsItsEntity) {
    struct Run {
        int hit_at = -1;
        int gone_at = -1;
        bool held_before_hit = true;
    };
    const auto run = [](bool drawn) {
        EffectField f(drawn);
        Run r;
        int step = 0;
        SpellParticle* p = SpawnSpellParticle(f.scene, "Explosion", {4, 4}, {1, 0}, [&](int64_t) { r.hit_at = step; }, 0.0);
        if (!p) return r;
        const PooledHandle<SpellParticle> spell(p);
        for (step = 1; step <= 120; ++step) {
            if (r.hit_at < 0 && spell.valid()) r.held_before_hit = r.held_before_hit && !spell.get()->lets_turn_proceed();
            f.step();
            if (!spell.valid()) {
                r.gone_at = step;
                break;
            }
        }
        return r;
    };
    const Run headless = run(false);
    EXPECT_EQ(headless.hit_at, 0) << "nothing draws it headless: the hit lands during set-up";
    const Run drawn = run(true);
    EXPECT_GE(drawn.hit_at, 5);
    EXPECT_LE(drawn.hit_at, 7);
    EXPECT_TRUE(drawn.held_before_hit);
    EXPECT_GE(drawn.gone_at, 27);
    EXPECT_LE(drawn.gone_at, 31);
}

TEST(CombatEffectArt, ASpellsClipShakesTheScreenAndPlacesFullScreenEffectsThroughItsScripts) {
    EffectField f(true);
    SpellParticle* p = SpawnSpellParticle(f.scene, "WaterConduct", {2, 2}, {0, 0}, nullptr, 0.0);
    ASSERT_NE(p, nullptr);
    RendererIso* art = p->entity->GetComponent<RendererIso>();
    ASSERT_NE(art, nullptr);
    swf::MovieClip* clip = art->get_movieclip();
    ASSERT_NE(clip, nullptr);
    const auto call = [clip](const char* name, std::vector<Param> args) { return clip->ensureBindings().call(name, args, nullptr); };
    EXPECT_TRUE(call("ScreenShake", {Param::from_double(0.5), Param::from_double(8.0)}));
    ScreenShake* shake = p->FindSceneComponent<ScreenShake>();
    ASSERT_NE(shake, nullptr) << "the first shake adds one to the scene";
    f.step(6);
    EXPECT_TRUE(call("ScreenShake", {Param::from_double(0.2), Param::from_double(3.0)}));
    EXPECT_NEAR(shake->remaining, 0.4, 1e-9);
    EXPECT_DOUBLE_EQ(shake->amplitude, 8.0);
    EXPECT_DOUBLE_EQ(shake->duration, 0.5);
    EXPECT_TRUE(call("ScreenShake", {Param::from_double(1.0)}));
    EXPECT_DOUBLE_EQ(shake->remaining, 1.0);
    EXPECT_DOUBLE_EQ(shake->amplitude, 8.0) << "the default strength 5 does not weaken it";

    struct Case {
        std::vector<Param> args;
        int32_t layer;
    };
    const Case cases[] = {{{Param("CombatMessage_Begin")}, kFullScreenEffectLayer},
                          {{Param("CombatMessage_Begin"), Param::from_bool(true)}, kFullScreenEffectAboveLayer},
                          {{Param("CombatMessage_Begin"), Param::from_bool(false)}, kFullScreenEffectLayer}};
    for (const Case& c : cases) {
        EXPECT_TRUE(call("FullScreenEffect", c.args));
        Renderer* made = nullptr;
        for (Entity* e : f.scene->entities)
            if (Renderer* r = e->GetComponent<Renderer>(); r && r->clip_name == "CombatMessage_Begin" && e->GetComponent<AnimationDeleter>())
                made = r;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->layer, c.layer);
        EXPECT_EQ(made->transform->position.x, 640.0);
        EXPECT_EQ(made->transform->position.y, 360.0);
        made->destroy_entity();
        f.scene->cleanup();
    }
}

// A clip of the art that calls "SetLightSource" drives a light: its colour transform is the
// light's colour, its horizontal scale (signed by the matrix's determinant) the light's size; once
// the clip is gone the light goes dark. A god ray's "SetLightFlickerDriver" names its driver.
TEST(CombatEffectArt, ClipsDriveTheirLightsThroughTheScriptFunctions) {
    EffectField f(true);
    RendererIso* art = f.scene->AddComponent<RendererIso>(f.scene->create_entity(), std::string("Fireball"));
    ASSERT_NE(art, nullptr);
    auto* hooks = art->AddComponent<AnimatedLightSourceHooks>();
    ASSERT_NE(hooks, nullptr);
    swf::MovieClip* root = art->get_movieclip();
    ASSERT_NE(root, nullptr);
    auto* glow = new swf::MovieClip(root->timeline);
    glow->instance_id = 4242;
    glow->color_transform.mult[0] = 0.5f;
    glow->color_transform.add[0] = 0.25f;
    glow->color_transform.mult[1] = 0.4f;
    glow->color_transform.mult[2] = 0.1f;
    glow->matrix.a = -1.5f;
    root->addChild(glow, true);
    std::vector<Param> args{Param::from_pointer(glow), Param::from_bool(true)};
    ASSERT_TRUE(root->ensureBindings().call("SetLightSource", args, nullptr));
    LightSource* light = hooks->light;
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(hooks->clip_id, 4242);
    EXPECT_FLOAT_EQ(light->multiply.r, 0.75f);
    EXPECT_FLOAT_EQ(light->multiply.g, 0.4f);
    EXPECT_FLOAT_EQ(light->multiply.b, 0.1f);
    EXPECT_DOUBLE_EQ(light->size, -1.5) << "a mirrored clip gives a negative size";
    EXPECT_EQ(art->tag & 1, 1) << "the art that carries its own light is not lit";
    for (uint32_t i = 0; i < root->children.size(); ++i)
        if (root->children[i] == glow) root->removeChildAt(int(i));
    f.step();
    EXPECT_EQ(hooks->clip_id, -1);
    EXPECT_EQ(light->multiply.r + light->multiply.g + light->multiply.b, 0.0f);

    auto* ray = f.scene->AddComponent<GodRay>(f.scene->create_entity(), Vec2D{2.5, 2.5}, int32_t{2}, std::string("GodRay"));
    ASSERT_NE(ray, nullptr);
    ASSERT_NE(ray->renderer, nullptr);
    std::vector<Param> driver{Param("flicker"), Param::from_double(2.0)};
    ASSERT_TRUE(ray->renderer->get_movieclip()->ensureBindings().call("SetLightFlickerDriver", driver, nullptr));
    EXPECT_EQ(ray->driver_clip, "flicker");
    EXPECT_EQ(ray->driver_divisor, 2.0);
}

// A hook's chain is drawn link by link from the head back to the thrower's end, each link a
// renderer of the shot's own entity; a link clip that no file has draws no links.
TEST(CombatEffectArt, AChainIsDrawnWithOneLinkPerSpacingAndAMissingLinkClipDrawsNone) {
    struct Case {
        const char* params;
        bool links_drawn;
    } cases[] = {{"chain_movieclip ChainLink chain_distance 0.25", true}, {"chain_movieclip NoSuchLink chain_distance 0.25", false}};
    for (const Case& c : cases) {
        EffectField f(true);
        const RukObject params = RukObject::load_from_text(c.params);
        Projectile* p = SpawnProjectile(f.scene, nullptr, "Projectile", {6, 2}, {1.5, 0.5, 2.5}, nullptr, nullptr, params);
        ASSERT_NE(p, nullptr) << c.params;
        ASSERT_NE(p->chain, nullptr) << c.params;
        f.step(12);
        const ProjectileChain* chain = p->entity->GetComponent<ProjectileChain>();
        ASSERT_NE(chain, nullptr);
        std::vector<const RendererIso*> links;
        for (const RendererIso* r : p->entity->GetComponents<RendererIso>())
            if (r->clip_name == chain->link_clip && r->visible) links.push_back(r);
        if (!c.links_drawn) {
            EXPECT_TRUE(links.empty()) << c.params;
            continue;
        }
        ASSERT_GT(chain->link_count(), 4) << c.params;
        ASSERT_EQ(int32_t(links.size()), chain->link_count()) << c.params;
        for (size_t k = 0; k < links.size(); ++k) {
            const Vec3D want = chain_link_position(*chain, int32_t(k));
            EXPECT_NEAR(links[k]->transform->position.x, want.x, 1e-9) << k;
            EXPECT_NEAR(links[k]->transform->position.z, want.z, 1e-9) << k;
            EXPECT_NE(links[k]->transform, p->entity->GetComponent<RendererIso>()->transform) << "each link stands on its own";
        }
    }
}

// A spell that stands in for the character on its cell draws that character at the spots its clip
// marks, hiding the character's own picture, holds the turn while it plays and gives the picture
// back when its clip has played; on an empty cell it plays its "miss_particle" instead.
// A character standing on a cell, drawn as a tile clip.
characters::Character* fighter_on(EffectField& f, iVec2D cell) {
    Entity* e = f.scene->create_entity();
    auto* fighter = f.scene->AddComponent<characters::Character>(e);
    auto* o = f.scene->AddComponent<TacticsObject>(e);
    o->init();
    o->solid = 1;
    o->Move(cell, true, false);
    fighter->renderer = f.scene->AddComponent<RendererIso>(e, std::string("DirtTile"));
    return fighter;
}

TEST(CombatEffectArt, ASpellStandingInForACharacterShowsItAtTheClipsSpotsUntilTheClipEnds) {
    EffectField f(true);
    characters::Character* fighter = fighter_on(f, {4, 4});
    ASSERT_EQ(f.grid->character_at({4, 4}, TacticsLayer::Characters), fighter);

    const RukObject params = RukObject::load_from_text("fx_is_placeholder_animation true miss_particle HealSparkle");
    const auto cast_at = [&](iVec2D cell) {
        auto* s = f.scene->AddComponent<SpellParticle>(f.scene->create_entity());
        s->init("MagicBurst", -1, cell, 0.0, params, [](int64_t) {});
        return PooledHandle<SpellParticle>(s);
    };
    const PooledHandle<SpellParticle> spell = cast_at({4, 4});
    ASSERT_TRUE(spell.valid());
    auto* placeholder = spell.get()->GetComponent<characters::CharacterPlaceholderAnimation>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->target.get(), fighter);
    RendererIso* art = spell.get()->GetComponent<RendererIso>();
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->clip_name, "MagicBurst");

    static swf::Timeline spot_timeline = [] {
        swf::Timeline t;
        t.frames.resize(2);
        return t;
    }();
    auto* spot = new swf::MovieClip(&spot_timeline);
    art->get_movieclip()->addChild(spot, true);
    std::vector<Param> args{Param::from_pointer(spot)};
    ASSERT_TRUE(art->get_movieclip()->ensureBindings().call("initCharacterPlaceholder", args, nullptr));
    EXPECT_FALSE(fighter->renderer->visible) << "the clip shows the fighter in its place";
    ASSERT_EQ(spot->children.size(), 1u);
    auto* ref = dynamic_cast<swf::ReferenceRenderer*>(spot->first_child());
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->liveTarget(), fighter->renderer->display);
    EXPECT_FALSE(spell.get()->lets_turn_proceed());

    int gone_at = -1;
    for (int step = 1; step <= 60 && gone_at < 0; ++step) {
        f.step();
        if (!spell.valid()) gone_at = step;
    }
    EXPECT_GE(gone_at, 20) << "it lives as long as its clip";
    EXPECT_TRUE(fighter->renderer->visible) << "the fighter's own picture is back";

    const PooledHandle<SpellParticle> missed = cast_at({1, 1});
    ASSERT_TRUE(missed.valid());
    EXPECT_EQ(missed.get()->GetComponent<characters::CharacterPlaceholderAnimation>(), nullptr);
    RendererIso* miss_art = missed.get()->GetComponent<RendererIso>();
    ASSERT_NE(miss_art, nullptr);
    EXPECT_EQ(miss_art->clip_name, "HealSparkle");
}

// The demo's own spell art marks its spot: "SpiritLift" holds a child clip whose frame script
// passes itself to "initCharacterPlaceholder", so the fighter it stands in for shows in that spot,
// lifted with the clip, until the clip ends.
TEST(CombatEffectArt, TheDemosSpiritLiftShowsTheFighterItStandsInForAtTheSpotItsArtMarks) {
    EffectField f(true);
    characters::Character* fighter = fighter_on(f, {4, 4});
    auto* made = f.scene->AddComponent<SpellParticle>(f.scene->create_entity());
    made->init("SpiritLift", -1, iVec2D{4, 4}, 0.0, RukObject::load_from_text("fx_is_placeholder_animation true"),
               [](int64_t) {});
    const PooledHandle<SpellParticle> spell(made);
    RendererIso* art = made->GetComponent<RendererIso>();
    ASSERT_NE(art, nullptr);
    ASSERT_EQ(art->clip_name, "SpiritLift");

    // The reference to the fighter's picture inside the clip, wherever the clip placed its spot.
    const std::function<const swf::ReferenceRenderer*(const swf::DisplayObject*)> shown_in =
        [&](const swf::DisplayObject* o) -> const swf::ReferenceRenderer* {
        if (const auto* ref = dynamic_cast<const swf::ReferenceRenderer*>(o)) return ref;
        const auto* box = o && o->kind() >= 1 && o->kind() <= 2 ? static_cast<const swf::DisplayObjectContainer*>(o) : nullptr;
        for (uint32_t i = 0; box && i < box->children.size(); ++i)
            if (const swf::ReferenceRenderer* found = shown_in(box->children[i])) return found;
        return nullptr;
    };
    f.step(2);
    ASSERT_TRUE(spell.valid());
    const swf::ReferenceRenderer* ref = shown_in(art->get_movieclip());
    ASSERT_NE(ref, nullptr) << "the clip's spot asked for the fighter";
    EXPECT_EQ(ref->liveTarget(), fighter->renderer->display);
    EXPECT_FALSE(fighter->renderer->visible) << "the clip shows the fighter in its place";
    EXPECT_FALSE(spell.get()->lets_turn_proceed());

    int gone_at = -1;
    for (int step = 1; step <= 90 && gone_at < 0; ++step) {
        f.step();
        if (!spell.valid()) gone_at = step;
    }
    EXPECT_GE(gone_at, 25) << "it lives as long as its clip";
    EXPECT_TRUE(fighter->renderer->visible) << "the fighter's own picture is back";
}

// A darkening spell darkens the screen from its set-up, before its art shows, and for as long as it
// lives, its shadows too unless it says not, with its own art and, when it asks, the characters on
// its cell left bright; once it has gone the screen brightens again and the list of bright
// renderers is emptied.
TEST(CombatEffectArt, ADarkeningSpellDarkensTheScreenWhileItLivesAndCanKeepItsCellBright) {
    struct Case {
        const char* params;
        bool shadows;
        bool cell_bright;
    } cases[] = {
        {"darken_screen true", true, false},
        {"darken_screen true darken_screen_include_shadows false", false, false},
        {"darken_screen true darken_screen_exclude_characters_on_tile true", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        EffectField f(true);
        characters::Character* fighter = fighter_on(f, {4, 4});
        characters::Character* neighbour = fighter_on(f, {5, 4});
        const RukObject params = RukObject::load_from_text(c.params);
        auto* made = f.scene->AddComponent<SpellParticle>(f.scene->create_entity());
        made->init("Explosion", -1, iVec2D{4, 4}, 0.25, params, [](int64_t) {});
        const PooledHandle<SpellParticle> spell(made);
        ScreenDarkener* d = made->FindSceneComponent<ScreenDarkener>();
        ASSERT_NE(d, nullptr) << "the set-up makes the darkener";
        EXPECT_DOUBLE_EQ(d->hold, kSpellDarkeningHold);
        EXPECT_EQ(d->include_shadows != 0, c.shadows);
        EXPECT_EQ(d->is_excluded(fighter->renderer), c.cell_bright);
        EXPECT_FALSE(d->is_excluded(neighbour->renderer));
        EXPECT_EQ(made->GetComponent<RendererIso>(), nullptr) << "the art waits out its delay";

        f.step(16);
        ASSERT_TRUE(spell.valid());
        RendererIso* art = spell.get()->GetComponent<RendererIso>();
        ASSERT_NE(art, nullptr);
        EXPECT_TRUE(d->is_excluded(art)) << "the spell's own art stays bright";
        EXPECT_DOUBLE_EQ(d->intensity, 1.0);
        int steps = 0;
        bool held = true;
        while (spell.valid() && steps < 120) {
            f.step();
            ++steps;
            held = held && (!spell.valid() || d->intensity >= 1.0);
        }
        ASSERT_FALSE(spell.valid());
        EXPECT_GE(steps, 20) << "it lives as long as its clip";
        EXPECT_TRUE(held) << "dark all the while";
        f.step(90);
        EXPECT_DOUBLE_EQ(d->intensity, 0.0);
        EXPECT_TRUE(d->excluded.empty());
    }
}

// Links stand every `spacing` from the head back toward the thrower.
// An area spell cast in a drawn battle plays a clip at every cell its rules hit: the centre's clip
// at the target, the area's elsewhere, each in the palette row its data names. Every cell's hit
// waits for its clip's castpoint, and the spell does to the board what it does headless.
struct AreaCast {
    std::map<std::pair<int32_t, int32_t>, std::pair<std::string, int32_t>> art;
    // Per cell: the step its art first showed, the art's mirror, the particle's own mirror and
    // the material the particle asked for.
    std::map<std::pair<int32_t, int32_t>, int> shown_at;
    std::map<std::pair<int32_t, int32_t>, std::pair<double, double>> mirrors;
    std::map<std::pair<int32_t, int32_t>, std::string> materials;
    std::vector<iVec2D> hit_cells;
    int32_t victim_health_when_art_showed = -1;
    int32_t victim_health = -1;
    int32_t bystander_health = -1;
    bool sources_are_caster = true;
    bool completed = false;
    bool darkened = false;
};

constexpr const char* kPaletteBurst = "center_particle Explosion area_particle WaterConduct palette 2 center_palette 5";

AreaCast cast_area_spell(bool drawn, const std::string& graphics = kPaletteBurst) {
    battle_field::BattleArtShell shell(false);
    CombatEffectPresentation view;
    AreaCast out;
    ability_test::AbilityBattle b(
        "Burst { class AOESpellAbility damage_instance { damage 3 } target { min_range 1 max_range 6 min_aoe 0 max_aoe 1 } "
        "graphics { " + graphics + " } }");
    if (drawn) {
        battle_field::battle_art();
        b.director->context.shell = &shell;
        b.director->set_presentation(&view);
        b.scene->AddComponent<RenderCore>(b.scene->create_entity(), 40);
    }
    Character* caster = b.add_character("C", {1, 1}, 1);
    Character* victim = b.add_character("V", {5, 4}, 2);
    Character* bystander = b.add_character("B", {5, 5}, 2);
    FixedStepper(*b.director).step(1);
    Ability* burst = b.give(caster, "Burst");
    caster->DoAction(TurnAction::use_ability(burst, {5, 4}, {1, 0}, caster));
    for (int i = 0; i < 600 && (burst->casting || !b.grid->GetSceneComponents<SpellParticle>().empty()); ++i) {
        FixedStepper(*b.director).step(1);
        if (const ScreenDarkener* d = b.grid->FindSceneComponent<ScreenDarkener>(); d && d->intensity > 0.0) out.darkened = true;
        ComponentListRef<SpellParticle> spells = b.grid->GetSceneComponents<SpellParticle>();
        for (uint32_t k = 0; k < spells.size(); ++k) {
            const SpellParticle* p = spells[k];
            const RendererIso* r = p && p->is_live() && !p->destroyed ? p->GetComponent<RendererIso>() : nullptr;
            if (!r || !r->transform) continue;
            if (out.victim_health_when_art_showed < 0) out.victim_health_when_art_showed = int32_t(victim->health);
            const std::pair<int32_t, int32_t> cell{int32_t(std::floor(r->transform->position.x)),
                                                   int32_t(std::floor(r->transform->position.z))};
            out.art[cell] = {r->clip_name, p->palette};
            out.shown_at.emplace(cell, i);
            out.mirrors[cell] = {r->transform->flip.x, p->mirror_x};
            out.materials[cell] = p->particle_material;
            out.sources_are_caster = out.sources_are_caster && p->source == caster->grid_object;
        }
    }
    out.completed = !burst->casting;
    out.hit_cells = burst->hit_cells;
    out.victim_health = int32_t(victim->health);
    out.bystander_health = int32_t(bystander->health);
    b.director->set_presentation(nullptr);
    b.director->context.shell = nullptr;
    return out;
}

TEST(CombatEffectArt, ADrawnAreaSpellPlaysItsClipsAtTheCellsItHitsInThePalettesItsDataNames) {
    const AreaCast headless = cast_area_spell(false);
    const AreaCast drawn = cast_area_spell(true);
    ASSERT_TRUE(headless.completed);
    ASSERT_TRUE(drawn.completed);
    EXPECT_TRUE(headless.art.empty()) << "nothing is drawn headless";
    ASSERT_GT(drawn.hit_cells.size(), 1u);
    EXPECT_EQ(drawn.hit_cells, headless.hit_cells);
    EXPECT_EQ(drawn.art.size(), drawn.hit_cells.size());
    for (iVec2D c : drawn.hit_cells) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const auto found = drawn.art.find({c.x, c.y});
        ASSERT_NE(found, drawn.art.end()) << "no clip at a cell the spell hits";
        const bool centre = c == iVec2D{5, 4};
        EXPECT_EQ(found->second.first, centre ? "Explosion" : "WaterConduct");
        EXPECT_EQ(found->second.second, centre ? 5 : 2);
    }
    EXPECT_TRUE(drawn.sources_are_caster) << "the caster's cast waits for its clips";
    EXPECT_EQ(drawn.victim_health_when_art_showed, 10) << "the hit waits for the castpoint";
    EXPECT_EQ(drawn.victim_health, headless.victim_health);
    EXPECT_EQ(drawn.bystander_health, headless.bystander_health);
    EXPECT_LT(drawn.victim_health, 10);
    EXPECT_LT(drawn.bystander_health, 10);
}

// What an area spell's graphics data says reaches the drawn art of every cell: the delay by
// distance, a flip drawn at random (the art mirrored as its particle is), the material and the
// darkening; and drawn or headless the spell does the same to the board.
TEST(CombatEffectArt, AnAreaSpellsGraphicsDataReachesTheArtOfEveryCellItHits) {
    struct Case {
        const char* graphics;
        int area_later_by;
        bool random_flip;
        const char* material;
        bool darkens;
    } cases[] = {
        {"particle Explosion delay 6", 6, false, "", false},
        {"particle Explosion fx_random_flip true", 0, true, "", false},
        {"particle Explosion particle_mat distorter darken_screen true", 0, false, "distorter", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.graphics);
        const AreaCast headless = cast_area_spell(false, k.graphics);
        const AreaCast drawn = cast_area_spell(true, k.graphics);
        ASSERT_TRUE(drawn.completed);
        ASSERT_EQ(drawn.hit_cells, headless.hit_cells);
        ASSERT_EQ(drawn.art.size(), drawn.hit_cells.size());
        const int centre = drawn.shown_at.at({5, 4});
        int flipped = 0;
        for (iVec2D c : drawn.hit_cells) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
            const std::pair<int32_t, int32_t> at{c.x, c.y};
            EXPECT_EQ(drawn.shown_at.at(at) - centre, (c == iVec2D{5, 4} ? 0 : k.area_later_by));
            const auto [art_mirror, particle_mirror] = drawn.mirrors.at(at);
            EXPECT_EQ(art_mirror, particle_mirror) << "the art is mirrored as its particle";
            flipped += art_mirror < 0;
            EXPECT_EQ(drawn.materials.at(at), k.material);
        }
        // Cast to the right, no cell's own direction mirrors its art; only the random flip does.
        if (k.random_flip) EXPECT_GT(flipped, 0);
        else EXPECT_EQ(flipped, 0);
        EXPECT_EQ(drawn.darkened, k.darkens);
        EXPECT_EQ(drawn.victim_health, headless.victim_health);
        EXPECT_EQ(drawn.bystander_health, headless.bystander_health);
        EXPECT_LT(drawn.victim_health, 10);
    }
}

TEST(CombatEffectArt, ChainLinksStandAtTheirSpacingFromTheHeadTowardTheThrower) {
    ProjectileChain chain;
    chain.spacing = 0.25;
    chain.anchor = {1.0, 0.5, 1.0};
    chain.end_point = {4.0, 0.5, 5.0};
    struct Case {
        int32_t k;
        Vec3D expected;
    } cases[] = {{0, {4.0, 0.5, 5.0}}, {1, {3.85, 0.5, 4.8}}, {20, {1.0, 0.5, 1.0}}};
    EXPECT_EQ(chain.link_count(), 20);
    for (const Case& c : cases) {
        const Vec3D at = chain_link_position(chain, c.k);
        EXPECT_NEAR(at.x, c.expected.x, 1e-12) << c.k;
        EXPECT_NEAR(at.y, c.expected.y, 1e-12) << c.k;
        EXPECT_NEAR(at.z, c.expected.z, 1e-12) << c.k;
    }
}

// The frame's clear colour as the program holds it.
class ClearColourProgram : public test::NullProgramServices {
public:
    void set_clear_colour(const std::array<float, 4>& colour) override { clear = colour; }
    std::array<float, 4> clear_colour() const override { return clear; }
    std::array<float, 4> clear{0.2f, 0.3f, 0.4f, 1.0f};
};

// A scramble blacks the battle out for three quarters of a second: its scene is not drawn, the
// sound is ducked away and the frame is cleared to black. A second scramble half a second in
// starts the moment over, and afterwards the scene, the sound and the frame's own colour come
// back; a sound muted by its owner stays muted.
TEST(RealityScrambler, TheBlackoutLastsItsMomentFromTheLastScrambleAndGivesEverythingBack) {
    EffectField f(true);
    ClearColourProgram program;
    menus::set_program_services(f.director, &program);
    auto* audio = f.scene->AddComponent<AudioCore>(f.scene->create_entity());
    ASSERT_NE(audio, nullptr);
    f.step();
    const std::array<float, 4> black{0.0f, 0.0f, 0.0f, 1.0f};
    const std::array<float, 4> own = program.clear;
    const auto steps_for = [&](double seconds) { return static_cast<int>(std::lround(seconds / f.director.dt)); };
    const auto dark = [&] { return f.scene->render_hidden && audio->duck_all == 1.0 && program.clear == black; };
    const auto light = [&] { return !f.scene->render_hidden && audio->duck_all == 0.0 && program.clear == own; };

    f.director.presentation().black_out(f.grid, 0.75);
    EXPECT_TRUE(dark());
    f.step(steps_for(0.5));
    EXPECT_TRUE(dark());
    f.director.presentation().black_out(f.grid, 0.75);
    f.step(steps_for(0.5));
    EXPECT_TRUE(dark()) << "a second after the first scramble, half a second after the second";
    f.step(steps_for(0.3));
    EXPECT_TRUE(light());
    ComponentTypeList* scramblers = f.scene->type_list(RealityScrambler::kTypeId);
    ASSERT_NE(scramblers, nullptr);
    EXPECT_EQ(scramblers->size(), 1u) << "the second scramble used the first one's";
    EXPECT_FALSE(audio->muted);

    audio->muted = true;
    f.director.presentation().black_out(f.grid, 0.75);
    EXPECT_TRUE(dark());
    f.step(steps_for(0.8));
    EXPECT_TRUE(light());
    EXPECT_TRUE(audio->muted) << "the blackout gave back a sound its owner had muted";
    menus::set_program_services(f.director, nullptr);
}

}  // namespace
}  // namespace brennic
