// The battle's named materials (liquids, ground, full-screen effects): made at set-up with their
// shaders, textures and values, given the battle's clocks and the camera's matrices every frame,
// and drawn by the tiles the Parts give them to, with the border clips of auto-tiled tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/CombatShaders.h"
#include "game/view/battlefield/TileArt.h"
#include "game/view/battlescene/TacticsTest.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "rendering/Shader.h"
#include "rendering/Texture.h"
#include "util/ruk/RukObject.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/BattleEffectField.h"

using namespace brennic::battlefield;
using namespace brennic::battlescene;

namespace brennic::demo_battle {
namespace {

Options drawn_battle(battle_field::BattleArtShell& shell) {
    Options options;
    options.prepare = [&shell](Director& d) { d.context.shell = &shell; };
    options.build_scene = [](Scene& scene, const std::string& level) {
        scene.AddComponent<TacticsTest>(scene.create_entity(), level, false, false, false);
    };
    return options;
}

// The values as the material's first draw would upload them: its program linked first.
std::vector<float> held(Material* m, const char* name, size_t count) {
    std::vector<float> out(count, -1.0f);
    if (m->shader) m->shader->built();
    const auto slot = m->names.find(std::string(name));
    if (slot == m->names.end()) return {};
    std::memcpy(out.data(), m->slots[size_t(slot->second)].value, count * sizeof(float));
    return out;
}

int32_t held_int(Material* m, const char* name) {
    if (m->shader) m->shader->built();
    const auto slot = m->names.find(std::string(name));
    if (slot == m->names.end()) return -1;
    int32_t v = 0;
    std::memcpy(&v, m->slots[size_t(slot->second)].value, sizeof v);
    return v;
}

CombatShaders* shaders_of(DemoBattle& b) { return static_cast<CombatShaders*>(b.scene->first_of_type(CombatShaders::kTypeId)); }

TEST(CombatShaders, TheDrawnBattleMakesEveryMaterialWithItsShaderTexturesAndValues) {
    QUILL_REQUIRE_GL();
    battle_field::BattleArtShell shell(true);
    DemoBattle b(drawn_battle(shell));
    TacticsTest& t = *static_cast<TacticsTest*>(b.scene->first_of_type(TacticsTest::kTypeId));
    CombatShaders* shaders = shaders_of(b);
    ASSERT_NE(shaders, nullptr);
    EXPECT_EQ(shaders->entity, t.entity) << "on the battle's own entity";
    EXPECT_EQ(shaders->camera, t.main_camera);
    for (const char* name : CombatShaders::material_names()) {
        Material* m = shell.material(name, "");
        ASSERT_NE(m, nullptr) << name;
        ASSERT_NE(m->shader, nullptr) << name;
        EXPECT_TRUE(m->shader->built()) << name;
        EXPECT_EQ(m->shader->name, CombatShaders::shader_of(name)) << name;
    }
    // Each sampler on its unit, with the image of the demo's textures.
    struct Sampled {
        const char* material;
        const char* file;
        int32_t unit;
    };
    const std::vector<Sampled> textures{
        {"water", "waterbottom.png", 6},          {"water", "watertop.png", 7},       {"water", "flowing_debris.png", 9},
        {"blood", "bloodbottom.png", 6},          {"blood", "flowing_blood.png", 9},  {"freezingwater", "freezingwatertop.png", 7},
        {"oil", "oilbottom.png", 6},              {"creep", "creeptop.png", 7},       {"toxic", "mutatebottom.png", 6},
        {"lava", "lavatop.png", 7},               {"ice", "ice.png", 6},              {"ice", "ice_distortion.png", 7},
        {"godray", "perlinnoise.png", 6},         {"mist", "perlinnoise.png", 6},     {"road", "road.png", 6},
        {"glitchvignette", "color_noise_large.png", 6}, {"shimmervignette", "perlinnoise.png", 6},
        {"crazyeye", "eyestrip1.png", 6},         {"crazyeye", "eyestrip3.png", 8},
    };
    for (const Sampled& s : textures) {
        Material* m = shell.material(s.material, "");
        Texture2D* image = shell.texture(s.file);
        EXPECT_EQ(m->texture_units[size_t(s.unit)].texture, image) << s.material << " " << s.file;
        EXPECT_GT(image->width, 1) << s.file << " is the demo's own image, not the missing-file square";
    }
    for (const char* flowing : {"water", "blood", "freezingwater"}) {
        Material* m = shell.material(flowing, "");
        EXPECT_EQ(m->texture_units[8].texture, &FlowMap::texture()) << flowing;
        EXPECT_EQ(held_int(m, "flow_map"), 8) << flowing;
    }
    for (const char* reflecting : {"water", "oil", "creep", "toxic", "lava", "ice"})
        EXPECT_EQ(held_int(shell.material(reflecting, ""), "reflections"), CombatShaders::kReflectionUnit) << reflecting;
    struct Value {
        const char* material;
        const char* name;
        std::vector<float> value;
    };
    const std::vector<Value> values{
        {"water", "distortfactor", {1, 1, 0, 0}},       {"water", "reflection_transparency", {0.25f}},
        {"water", "scroll", {-0.01f, 0.05f, -0.1f, -0.01f}}, {"water", "flowmap_padding", {1.0f}},
        {"blood", "distortscale", {1, 1}},              {"oil", "distortfactor", {1, 5, 0, 0}},
        {"oil", "distortscale", {1, 3}},                {"oil", "reflection_transparency", {0.1f}},
        {"creep", "distortfactor", {2, 2, 0.5f, 2}},    {"creep", "scroll", {0, 0, 0, 0}},
        {"toxic", "distortscale", {1, 1}},              {"lava", "distortfactor", {1, 1, 0.2f, 1}},
        {"lava", "reflection_transparency", {0.0f}},    {"meatpulse", "pulse_speed", {4.0f}},
        {"meatpulse", "pulse_amount", {0.0025f}},       {"meatpulse_ground", "pulse_amount", {0.000625f}},
        {"meatpulse_ground", "pulse_resolution", {25.0f}}, {"crazyeye", "eye_weights", {1, 0, 0}},
    };
    for (const Value& v : values) EXPECT_EQ(held(shell.material(v.material, ""), v.name, v.value.size()), v.value) << v.material << " " << v.name;
    // The water's currents have their map, once.
    ComponentTypeList* maps = b.scene->type_list(FlowMap::kTypeId);
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->size(), 1u);
}

// Every frame: the clocks by the battle's unpaused time (each liquid at its own pace), the eye
// weights easing to their targets with a half-life of 0.15 s, the glitch counters stepping at
// their uneven intervals, and the camera's matrices from screen to world and ground.
// The shadow materials read the shade camera's picture of the characters on its texture unit.
TEST(CombatShaders, TheShadowMaterialsReadTheShadeCamerasPicture) {
    QUILL_REQUIRE_GL();
    battle_field::BattleArtShell shell(true);
    DemoBattle b(drawn_battle(shell));
    TacticsTest& t = *static_cast<TacticsTest*>(b.scene->first_of_type(TacticsTest::kTypeId));
    for (const char* name : {"shadow_occluded", "shadow_occluded_spelldissolve"}) {
        Material* m = shell.material(name, "");
        ASSERT_NE(m, nullptr) << name;
        ASSERT_NE(m->shader, nullptr) << name;
        EXPECT_TRUE(m->shader->built()) << name;
        EXPECT_EQ(m->shader->name, std::string(name) + ".shader");
        EXPECT_EQ(held_int(m, "shaded"), TacticsTest::kShadeTextureUnit) << name;
        EXPECT_EQ(held_int(m, "bitmap_atlas"), 1) << name << ": the atlases are bound";
    }
    ASSERT_NE(t.shade_camera, nullptr);
    EXPECT_TRUE(t.shade_camera->layer_mask[size_t(TacticsTest::kShadeLayer)]);
    EXPECT_FALSE(t.main_camera->layer_mask[size_t(TacticsTest::kShadeLayer)]) << "drawn once, by the shade camera";
}

// The battle makes the cats' shared palette material from its palette map. Cats drawn before any
// battle make it from the shader that holds the palettes itself, so the map must hold the same
// colours: key-coloured art drawn in either, at each palette (the ends held to the first and the
// last), comes out alike, and the palettes differ from each other.
TEST(CombatShaders, TheCatsPaletteMaterialReadsThePaletteMapAndDrawsTheCatsColoursOfTheirOwnShader) {
    QUILL_REQUIRE_GL();
    battle_field::BattleArtShell shell(true);
    DemoBattle b(drawn_battle(shell));
    Material* battle_palettes = shell.material("paletted", "");
    ASSERT_NE(battle_palettes, nullptr);
    ASSERT_NE(battle_palettes->shader, nullptr);
    EXPECT_TRUE(battle_palettes->shader->built());
    EXPECT_EQ(battle_palettes->shader->name, "paletted_full.shader");
    EXPECT_EQ(held_int(battle_palettes, "palettemap"), 6);
    Texture2D* map = shell.texture(TacticsTest::kPaletteTexture);
    EXPECT_EQ(battle_palettes->texture_units[6].texture, map);
    EXPECT_EQ(map->width, 3) << "the demo's own map, not the missing-file square";
    EXPECT_EQ(map->height, 9) << "palette 0 and the eight palettes of the cats";

    Material* own_palettes = shell.material("paletted_in_its_shader", "paletted.shader");
    ASSERT_NE(own_palettes, nullptr);
    ASSERT_TRUE(own_palettes->shader && own_palettes->shader->built());
    // "MagicBurst" at frame 6: a red disc of radius 30 art pixels, a green one of 18, a blue core of 7.
    auto* art = b.scene->AddComponent<RendererIso>(b.scene->create_entity(), "MagicBurst");
    ASSERT_NE(art, nullptr);
    art->get_movieclip()->gotoAndStop(6);
    art->pixels_per_unit = 60.0;
    art->y_sign = -1;
    art->sync_display_object();
    art->transform->always_update();
    const auto draw = [&](Material* shared, int32_t palette) {
        std::unique_ptr<Material> own = shared->clone();
        own->set_int("palette", palette);
        art->material = own.get();
        set_current_material(DefaultMaterial);
        const test::Picture p = test::render_scene(200, 200, [&] {
            RenderStateStack& s = render_state_stack();
            s.push();
            Matrix4 m;
            const Vec2D c = iso_project(art->transform->position);
            m.m[0] = 60.0f;
            m.m[5] = -60.0f;
            m.m[12] = float(100.0 - 60.0 * c.x);
            m.m[13] = float(100.0 + 60.0 * c.y);
            s.multiply_transform(m);
            art->draw_to_camera();
            s.pop();
        });
        art->material = nullptr;
        return std::array<test::Rgb, 3>{p.at(76, 100), p.at(112, 100), p.at(100, 100)};
    };
    std::vector<std::array<test::Rgb, 3>> seen;
    for (int32_t palette : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(palette);
        const std::array<test::Rgb, 3> theirs = draw(own_palettes, palette);
        const std::array<test::Rgb, 3> battles = draw(battle_palettes, palette);
        for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(test::near(battles[k], theirs[k], 1)) << k << ": " << battles[k] << " against " << theirs[k];
        EXPECT_FALSE(test::near(theirs[0], test::Rgb{255, 0, 0}, 8)) << "the base coat takes a palette's colour";
        if (palette >= 1 && palette <= 8) seen.push_back(battles);
    }
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_FALSE(test::near(seen[i][0], seen[i - 1][0], 2) && test::near(seen[i][1], seen[i - 1][1], 2)) << i;
}

TEST(CombatShaders, EachFrameMovesTheClocksUnlessPausedAndGivesTheCamerasMatrices) {
    QUILL_REQUIRE_GL();
    battle_field::BattleArtShell shell(true);
    DemoBattle b(drawn_battle(shell));
    TacticsTest& t = *static_cast<TacticsTest*>(b.scene->first_of_type(TacticsTest::kTypeId));
    CombatShaders& s = *shaders_of(b);
    s.timer = 0.0;
    s.prerender();
    s.prerender();
    const float two = float(2.0 / 60.0);
    struct Clock {
        const char* material;
        float factor;
    };
    for (const Clock& c : std::vector<Clock>{{"water", 1}, {"blood", 1}, {"freezingwater", 1}, {"oil", 0.5f}, {"creep", 0.5f},
                                             {"toxic", 1}, {"lava", 4}, {"godray", 1}, {"mist", 1}, {"meatpulse", 1},
                                             {"meatpulse_ground", 1}, {"shimmervignette", 1}, {"crazyeye", 1},
                                             {"shadow_occluded_spelldissolve", 1}}) {
        const std::vector<float> v = held(shell.material(c.material, ""), "timer", 1);
        ASSERT_EQ(v.size(), 1u) << c.material;
        EXPECT_NEAR(v[0], two * c.factor, 1e-6) << c.material;
    }
    // Paused: nothing moves.
    s.eye_weight_targets = {0.0, 0.0, 2.0};
    const std::array<int32_t, 4> counters = s.glitch_counters;
    b.scene->paused = true;
    for (int i = 0; i < 30; ++i) s.prerender();
    EXPECT_NEAR(s.timer, 2.0 / 60.0, 1e-12);
    EXPECT_EQ(s.eye_weights, (std::array<double, 3>{1.0, 0.0, 0.0}));
    EXPECT_EQ(s.glitch_counters, counters);
    b.scene->paused = false;
    // 0.15 s later the weights are halfway to (0, 0, 2); the shader gets them over their sum.
    for (int i = 0; i < 9; ++i) s.prerender();
    EXPECT_NEAR(s.eye_weights[0], 0.5, 1e-9);
    EXPECT_NEAR(s.eye_weights[2], 1.0, 1e-9);
    const std::vector<float> weights = held(shell.material("crazyeye", ""), "eye_weights", 3);
    ASSERT_EQ(weights.size(), 3u);
    EXPECT_NEAR(weights[0], 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(weights[2], 2.0f / 3.0f, 1e-6);
    // Each glitch counter steps after 0.02 s to 0.15 k s (k = 1 to 4), counted in whole frames.
    std::array<std::vector<int>, 4> steps;
    for (int frame = 0; frame < 1200; ++frame) {
        const std::array<int32_t, 4> before = s.glitch_counters;
        s.prerender();
        for (size_t k = 0; k < 4; ++k)
            if (s.glitch_counters[k] != before[k]) steps[k].push_back(frame);
    }
    for (size_t k = 0; k < 4; ++k) {
        ASSERT_GT(steps[k].size(), 10u) << k;
        for (size_t i = 1; i < steps[k].size(); ++i) {
            const double seconds = (steps[k][i] - steps[k][i - 1]) / 60.0;
            EXPECT_GE(seconds, 0.02 - 1e-9) << k;
            EXPECT_LE(seconds, 0.15 * double(k + 1) + 1.0 / 60.0 + 1e-9) << k;
        }
    }
    const std::vector<float> timers = held(shell.material("glitchvignette", ""), "timers", 4);
    ASSERT_EQ(timers.size(), 4u);
    EXPECT_EQ(timers[3], float(s.glitch_counters[3]));
    // The clock starts again at 65536 s.
    s.timer = CombatShaders::kTimerWrap - 1.0 / 120.0;
    s.prerender();
    EXPECT_EQ(s.timer, 0.0);
    // The middle of the screen is where the camera stands, over the middle of the 12 x 8 alley.
    const std::vector<float> camera = held(shell.material("road", ""), "camera_mat", 16);
    const std::vector<float> flow = held(shell.material("water", ""), "flow_texture_transform", 16);
    ASSERT_EQ(camera.size(), 16u);
    ASSERT_EQ(flow.size(), 16u);
    const auto apply = [](const std::vector<float>& m, double x, double y) {
        return std::pair<double, double>{m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
    };
    const auto [wx, wy] = apply(camera, 640.0, 360.0);
    EXPECT_NEAR(wx, t.main_camera->transform->position.x, 1e-4);
    EXPECT_NEAR(wy, t.main_camera->transform->position.y, 1e-4);
    const auto [gx, gz] = apply(flow, 640.0, 360.0);
    EXPECT_NEAR(gx, 6.0, 1e-3);
    EXPECT_NEAR(gz, 4.0, 1e-3);
    // The ground's light follows the same ground under the camera.
    EXPECT_EQ(held(shell.material("ground_lighting_mul", ""), "camera_to_world", 16), flow);
}

// The instant status "SetCrazyEyeBackgroundWeights" aims the wall of eyes at its "weights"; a
// missing number counts as 0.
TEST(CombatShaders, TheEyeWeightsStatusAimsTheWallOfEyesAtItsWeights) {
    QUILL_REQUIRE_GL();
    battle_field::BattleArtShell shell(true);
    DemoBattle b(drawn_battle(shell));
    CombatShaders& s = *shaders_of(b);
    const std::vector<Character*> fighters = battlefield::scene_characters(s);
    ASSERT_FALSE(fighters.empty());
    struct Case {
        const char* data;
        std::array<double, 3> targets;
    };
    for (const Case& c : {Case{"weights [0 0 2]", {0, 0, 2}}, Case{"weights [0.5]", {0.5, 0, 0}}, Case{"other 1", {0, 0, 0}}}) {
        s.eye_weight_targets = {9, 9, 9};
        const RukObject data = RukObject::load_from_text(c.data);
        passives::apply_status("SetCrazyEyeBackgroundWeights", fighters.front(), 1, &data, nullptr, nullptr, false, true);
        EXPECT_EQ(s.eye_weight_targets, c.targets) << c.data;
    }
}

// The alley's puddle lies on the liquids' layer with the water's material, the cobbles on the
// ground layer with the road's; both draw their border clip above the liquids with the borders'
// material, its corners those of the ground clip.
TEST(CombatShaders, LiquidsAndTheRoadDrawWithTheirMaterialsAndTheirBorderClips) {
    QUILL_REQUIRE_GL();
    battle_field::BattleArtShell shell(true);
    DemoBattle b(drawn_battle(shell));
    struct Kind {
        int32_t class_id;
        const char* material;
        int32_t layer;
    };
    for (const Kind& kind : {Kind{class_id::WaterTile, "water", kTileLiquidLayer}, Kind{class_id::RoadTile, "road", kTileGroundLayer}}) {
        int tiles = 0;
        for (Component* c : *b.scene->type_list(TacticsTile::kTypeId)) {
            auto* tile = static_cast<TacticsTile*>(c);
            if (!tile->has_type(kind.class_id) || !tile->entity) continue;
            ++tiles;
            const auto renderers = tile->entity->GetComponents<RendererIso>();
            ASSERT_EQ(renderers.size(), 2u) << kind.material;
            RendererIso* ground = renderers[0];
            RendererIso* border = renderers[1];
            EXPECT_EQ(ground->material, shell.material(kind.material, "")) << kind.material;
            EXPECT_EQ(ground->layer, kind.layer) << kind.material;
            EXPECT_EQ(border->clip_name, tile->border_art);
            EXPECT_EQ(border->layer, kTileBorderLayer);
            EXPECT_EQ(border->material, shell.material("water_borders", ""));
            for (int corner = 0; corner < 4; ++corner) {
                auto* a = dynamic_cast<swf::MovieClip*>(ground->find_child(TacticsTile::kCornerClips[corner]));
                auto* z = dynamic_cast<swf::MovieClip*>(border->find_child(TacticsTile::kCornerClips[corner]));
                ASSERT_TRUE(a && z) << kind.material << " " << corner;
                EXPECT_EQ(z->current_frame, a->current_frame) << kind.material << " " << corner;
            }
        }
        EXPECT_GT(tiles, 0) << kind.material;
    }
}

}  // namespace
}  // namespace brennic::demo_battle
