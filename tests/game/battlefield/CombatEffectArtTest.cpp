// Shots and spell bursts drawn with the demo's battle art: a shot flies the same path and lands on
// the same step drawn or headless, its clip and shadow follow it and its hit animation holds it
// only after its hit has landed; a spell's hit waits for its clip's castpoint; the clip's script
// functions reach the battle; and a small lit battlefield with a shot in flight, splatters, a
// drop shadow and a distortion ring matches its reference picture, with its light and the
// shadow's offset checked against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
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
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "game/view/battlefield/DistortionRings.h"
#include "game/view/battlefield/Lighting.h"
#include "rendering/support/GlTestContext.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

// The demo's battle art, loaded once.
swf::SWF& battle_art() {
    static std::unique_ptr<swf::SWF> file = [] {
        disptest::setup();
        swf::install_draw_hooks();
        swf::install_drawing_display_hooks();
        swf::register_script_tags();
        return art_shell::load_demo_swf("swfs/combat.swf");
    }();
    return *file;
}

// The battle art's symbols; with GL, the demo's shaders as materials.
class BattleArtShell : public art_shell::SymbolShell {
public:
    explicit BattleArtShell(bool with_gl) : SymbolShell([] { return std::vector<swf::SWF*>{&battle_art()}; }), gl_(with_gl) {}
    Material* material(const std::string& name, const std::string& shader) override {
        if (!gl_) return nullptr;
        std::unique_ptr<Material>& slot = materials_[name];
        if (!slot) slot = std::make_unique<Material>(test::GlTestContext::get().shader(shader));
        return slot.get();
    }

private:
    bool gl_;
    std::map<std::string, std::unique_ptr<Material>> materials_;
};

// A 10 x 10 battle scene, drawn (art, render core and the effects' presentation) or headless.
struct EffectField {
    BattleArtShell shell;
    CombatEffectPresentation view;
    Director director;
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;

    explicit EffectField(bool drawn, bool with_gl = false) : shell(with_gl) {
        battle_art();
        director.seed_random(7);
        scene = director.CreateScene("Battle");
        if (drawn) {
            director.context.shell = &shell;
            director.set_presentation(&view);
            scene->AddComponent<RenderCore>(scene->create_entity(), 40);
        }
        grid = scene->AddComponent<TacticsGrid>(scene->create_entity());
        grid->init();
    }
    ~EffectField() {
        director.set_presentation(nullptr);
        director.destroy_all();
    }
    void step(int n = 1) { FixedStepper(director).step(n); }
};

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

// Links stand every `spacing` from the head back toward the thrower.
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

// The battle's own shaders compile on this path: the ground's light, the god rays, the rings.
TEST(CombatEffectArt, TheBattleShadersOfTheDemoDataCompile) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    test::WarningCapture warnings;
    for (const char* name : {"ground_lighting.shader", "godray_with_noise.shader", "distortion_ring.shader"}) {
        Shader* shader = gl.shader(name);
        EXPECT_TRUE(shader->compiled) << name;
        EXPECT_NE(shader->program_name(), 0u) << name;
    }
    EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
}

// ---- the reference picture ----

constexpr int kPictureWidth = 360, kPictureHeight = 260;
constexpr double kPixelsPerUnit = 60.0;
// The battlefield point drawn at the picture point (180, 160).
constexpr Vec3D kPictureCentre{4.5, 0.0, 4.5};

// Where a battlefield point lands in the picture, from the projection's own definition: x runs
// 2/sqrt 5 across and 1/sqrt 5 up per unit, y 2/sqrt 5 back across and 1/sqrt 5 up, height up.
std::pair<int, int> picture_point(Vec3D p) {
    const double s5 = std::sqrt(5.0);
    const double across = 2.0 / s5 * ((p.x - kPictureCentre.x) - (p.z - kPictureCentre.z));
    const double up = 1.0 / s5 * ((p.x - kPictureCentre.x) + (p.z - kPictureCentre.z)) + p.y;
    return {int(std::floor(180.0 + kPixelsPerUnit * across)), int(std::floor(160.0 - kPixelsPerUnit * up))};
}

test::Rgb scaled(int rgb, double f) {
    const auto c = [f](int v) { return int(std::lround(std::min(255.0, v * f))); };
    return {c((rgb >> 16) & 255), c((rgb >> 8) & 255), c(rgb & 255)};
}

TEST(CombatEffectArt, ALitBattlefieldWithAShotInFlightMatchesItsReference) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    EffectField f(true, true);

    // Ambient 0.45 and one white light the size of a cell at the middle of cell (4, 4).
    auto* lighting = f.scene->AddComponent<Lighting>(f.scene->create_entity());
    const RukObject lighting_data = RukObject::load_from_text("ambient 0.45");
    lighting->init(lighting_data);
    Entity* lamp = f.scene->create_entity();
    f.scene->AddComponent<Transform>(lamp)->position = {4.5, 0.0, 4.5};
    f.scene->AddComponent<LightSource>(lamp)->init(1, Color(1, 1, 1, 1), Color(0, 0, 0, 0));

    // Nine tiles around cell (4, 4).
    const char* kTiles[3][3] = {{"DirtTile", "GrassTile", "GrassTile"}, {"GrassTile", "RoadTile", "WaterTile"}, {"RoadTile", "WaterTile", "RockTile"}};
    std::vector<RendererIso*> ground;
    for (int x = 3; x <= 5; ++x)
        for (int z = 3; z <= 5; ++z) {
            auto* tile = f.scene->AddComponent<RendererIso>(f.scene->create_entity(), std::string(kTiles[x - 3][z - 3]));
            tile->set_layer(kCombatEffectLayer);
            tile->transform->position = {x + 0.5, 0.0, z + 0.5};
            ground.push_back(tile);
        }
    const auto splat = [&](Vec3D at, int frame) {
        auto* r = f.scene->AddComponent<RendererIso>(f.scene->create_entity(), std::string("Splatter"));
        r->get_movieclip()->gotoAndStop(frame);
        r->transform->position = at;
        f.scene->AddComponent<Splatter>(r->entity);
        ground.push_back(r);
    };
    splat({3.15, 0.0, 4.85}, 0);
    splat({5.1, 0.0, 3.3}, 2);

    // A lob from the middle of cell (3, 3) at the empty cell (5, 5), slow enough to be exactly
    // half-way, above the middle of cell (4, 4), after 30 steps.
    const RukObject shot_data = RukObject::load_from_text("speed 2.8284271247461903 use_rotation false");
    Projectile* shot = SpawnProjectile(f.scene, nullptr, "Projectile", {5, 5}, {3.5, 0.5, 3.5}, nullptr, nullptr, shot_data);
    ASSERT_NE(shot, nullptr);
    auto* ring = f.scene->AddComponent<DistortionRing>(f.scene->create_entity());
    // A ring over the far corner, half a second old: a quarter unit out, clear of the cells the
    // test reads.
    ring->init({5.5, 0.0, 5.5}, 2.5, 1.0, 0.75);
    ASSERT_NE(ring->material, nullptr);
    ASSERT_NE(ring->quad_buffer, nullptr);

    f.step(30);
    // Half-way: height 0.5 x (1 - 0.5) plus the lob's peak min(d / 3 + 1/6, 3) for d = 2 sqrt 2.
    const double peak = 2.0 * std::sqrt(2.0) / 3.0 + 1.0 / 6.0;
    ASSERT_NEAR(shot->position.x, 4.5, 1e-9);
    ASSERT_NEAR(shot->position.z, 4.5, 1e-9);
    ASSERT_NEAR(shot->position.y, 0.25 + peak, 1e-9);
    std::array<Lighting::Rgba, 144> mul{}, add{};
    lighting->fill_texels(mul, add);
    ScreenDarkener* darkener = lighting->darkener;
    ASSERT_NE(darkener, nullptr);
    Shadow* shadow = shot->entity->GetComponent<Shadow>();
    ASSERT_NE(shadow, nullptr);
    shadow->prerender();
    RendererIso* shot_art = shot->entity->GetComponent<RendererIso>();
    ASSERT_NE(shot_art, nullptr);
    ring->prerender();

    std::vector<RendererIso*> all = ground;
    all.push_back(shadow->shadow_renderer);
    all.push_back(shot_art);
    for (RendererIso* r : all) {
        r->pixels_per_unit = kPixelsPerUnit;
        r->y_sign = -1;
        r->sync_display_object();
        r->transform->always_update();
    }
    ring->transform->always_update();
    // Farther rows first: the rows with the larger x + y stand higher and behind.
    std::stable_sort(ground.begin(), ground.end(), [](RendererIso* a, RendererIso* b) {
        const bool a_mark = a->clip_name == "Splatter", b_mark = b->clip_name == "Splatter";
        if (a_mark != b_mark) return b_mark;
        return a->transform->position.x + a->transform->position.z > b->transform->position.x + b->transform->position.z;
    });
    const auto lit = [&](RendererIso* r) {
        RenderStateStack& s = render_state_stack();
        s.push();
        if (ScreenDarkener::lights_packet(r->layer, r->tag)) s.concat_color_transform(darkener->sprite_lighting(r->transform->position));
        r->draw_to_camera();
        s.pop();
    };
    // Gradient fills (the shot, the splash of light) draw with the demo's gradient shader, as in
    // the game; the material is handed back afterwards.
    static Material gradient(gl.shader("default_gradient.shader"));
    gradient.standard = true;
    Material* const previous_gradient = DefaultGradientMaterial;
    DefaultGradientMaterial = &gradient;
    set_current_material(DefaultMaterial);
    const test::Picture p = test::render_scene(kPictureWidth, kPictureHeight, [&] {
        RenderStateStack& s = render_state_stack();
        s.push();
        // World units to picture pixels, height up; the centre point at (180, 160).
        const Vec2D c = iso_project(kPictureCentre);
        Matrix4 m;
        m.m[0] = float(kPixelsPerUnit);
        m.m[5] = float(-kPixelsPerUnit);
        m.m[12] = float(180.0 - kPixelsPerUnit * c.x);
        m.m[13] = float(160.0 + kPixelsPerUnit * c.y);
        s.multiply_transform(m);
        for (RendererIso* r : ground) lit(r);
        shadow->shadow_renderer->draw_to_camera();
        lit(shot_art);
        ring->draw_to_camera();
        s.pop();
    });
    DefaultGradientMaterial = previous_gradient;

    // The light's cells by hand: falloff 1 - clamp(d - 0.5, 0, 1) at the whole-cell distance d,
    // screen-blended over the ambient 0.45: its own cell 1, a side neighbour 1 - 0.5 x 0.55, a
    // diagonal one 1 - (1 - (1.5 - sqrt 2)) x 0.55. Each tile's middle is one flat colour.
    const double side = 1.0 - 0.5 * 0.55, diagonal = 1.0 - (1.0 - (1.5 - std::sqrt(2.0))) * 0.55;
    struct Probe {
        Vec3D at;
        int colour;
        double light;
    } probes[] = {
        {{3.5, 0, 4.5}, 0x4f7a4a, side},      // grass beside the light
        {{4.5, 0, 3.5}, 0x4f7a4a, side},      // grass on the other side
        {{3.5, 0, 3.5}, 0x7a5a48, diagonal},  // dirt at the corner
        {{3.5, 0, 5.5}, 0x4f7a4a, diagonal},  // grass at the left corner
        {{5.5, 0, 3.5}, 0x6e5f86, diagonal},  // the road at the right corner
    };
    for (const Probe& pr : probes) {
        const auto [x, y] = picture_point(pr.at);
        EXPECT_TRUE(test::near(p.at(x, y), scaled(pr.colour, pr.light), 3))
            << "cell (" << pr.at.x << ", " << pr.at.z << ") at " << x << ", " << y << ": " << p.at(x, y) << " expected "
            << scaled(pr.colour, pr.light);
    }
    // The shadow lies on the ground straight below the shot, as many pixels down as the shot is
    // high: the middle of the lit road there is darkened by the shadow's 1b1020 at half alpha.
    const auto [sx, sy] = picture_point({4.5, 0.0, 4.5});
    const double a = 0x80 / 255.0;
    const test::Rgb road = scaled(0x6e5f86, 1.0);
    const auto over = [a](int under, int top) { return int(std::lround(under * (1 - a) + top * a)); };
    EXPECT_TRUE(test::near(p.at(sx, sy), test::Rgb{over(road.r, 0x1b), over(road.g, 0x10), over(road.b, 0x20)}, 3)) << p.at(sx, sy);
    const auto [hx, hy] = picture_point(shot->position);
    EXPECT_EQ(hx, sx);
    EXPECT_LE(std::abs((sy - hy) - kPixelsPerUnit * shot->position.y), 1.0);
    // The shot's pebble, not the background, is drawn there.
    EXPECT_FALSE(test::near(p.at(hx, hy), test::kClearRgb, 10)) << p.at(hx, hy);
    test::expect_matches_reference(p, "lit_battlefield_with_a_shot");
}

}  // namespace
}  // namespace brennic
