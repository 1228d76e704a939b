// A small lit battlefield drawn with the demo's battle art through the battle camera: tiles lit by
// the camera's two ground light passes from one light over an ambient, a shot in flight with its
// drop shadow, two splatters and a distortion ring, checked against its reference picture, with
// the light and glow of a few cells and the shadow's offset worked out by hand; spell art in a
// palette's colours; and the battle's own shaders compile. These draw on the shared GL context, so they run
// with the other pictures, after the audio data tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "common/WarningCapture.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/DistortionRings.h"
#include "game/view/battlefield/Lighting.h"
#include "rendering/PostProcess.h"
#include "rendering/RenderStateStack.h"
#include "rendering/RenderTarget.h"
#include "rendering/Shader.h"
#include "rendering/Texture.h"
#include "resource_manager/ResourceFileCache.h"
#include "tests/game/support/BattleEffectField.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;

namespace brennic {
namespace {

// The shaders come from the demo's data and the art draws through the drawing hooks, whatever
// folders and hooks earlier tests left set.
void use_demo_data() {
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
    battle_field::battle_art();
    swf::install_draw_hooks();
    swf::install_drawing_display_hooks();
}

// The battle's own shaders compile on this path: the ground's light, the god rays, the rings.
TEST(BattlefieldPictures, TheBattleShadersOfTheDemoDataCompile) {
    use_demo_data();
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    test::WarningCapture warnings;
    for (const char* name : {"ground_lighting.shader", "godray_with_noise.shader", "distortion_ring.shader",
                             "distortion_scream.shader", "abberated_distortion_postprocess.shader"}) {
        Shader* shader = gl.shader(name);
        EXPECT_TRUE(shader->built()) << name;
        EXPECT_NE(shader->program_name(), 0u) << name;
    }
    EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
}

// ---- bending the picture ----

// What the game's offset camera and the main camera's pass do, by hand inside a picture being
// drawn: the rings into a float picture of offsets (cleared to none), then the refraction pass
// over what the picture holds so far.
class RefractionByHand {
public:
    RefractionByHand(int width, int height) : pass_(test::GlTestContext::get().shader("abberated_distortion_postprocess.shader")) {
        offsets_.create_empty(width, height, 4);
        target_.create(width, height, 0, kRenderTargetExternalTexture, true, false);
        target_.attach_texture(&offsets_);
        pass_.set_texture("distortion", &offsets_, 6);
    }
    ~RefractionByHand() { target_.release(); }
    // Inside the picture's drawing.
    void bend(const std::function<void()>& draw_rings) {
        target_.bind(true);
        draw_rings();
        target_.unbind(false);
        PostProcessEffect effect;
        effect.passes = {{&pass_, 1}};
        effect.process();
    }

private:
    Texture2D offsets_;
    RenderTarget target_;
    Material pass_;
};

// World units to picture pixels, height up, the battlefield point `centre` at the picture point
// (cx, cy).
Matrix4 picture_matrix(double ppu, Vec3D centre, double cx, double cy) {
    const Vec2D c = iso_project(centre);
    Matrix4 m;
    m.m[0] = float(ppu);
    m.m[5] = float(-ppu);
    m.m[12] = float(cx - ppu * c.x);
    m.m[13] = float(cy + ppu * c.y);
    return m;
}

// A ring of radius 3 units at full strength 8 pushes by 0.005 x 8 of the picture's width (8 of
// 200 pixels) across its band: on the band's middle, right of the centre, a pixel shows what lies
// about 8 pixels farther right, red a quarter farther and blue a quarter nearer. A white bar 5 to
// 25 pixels beyond the band is seen on it; the pixels away from the ring stay as drawn.
TEST(BattlefieldPictures, ARingBendsThePictureByItsOffsets) {
    use_demo_data();
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    battle_field::EffectField f(true, true);
    const Vec3D at{4.5, 0.0, 4.5};
    auto* ring = f.scene->AddComponent<DistortionRing>(f.scene->create_entity());
    // Width 4 (quad size 16): r = 9 x progress - 1 with progress 8/9 per second; after half a
    // second r = 3, inside [0, width], so the ring is at full strength.
    ring->init(at, 8.0, 8.0, 4.0);
    ASSERT_NE(ring->material, nullptr);
    f.step(30);
    ASSERT_FALSE(ring->destroyed);
    const double r = double(ring->info[0]) * ring->size;
    ASSERT_NEAR(r, 3.0, 1e-3);
    ASSERT_NEAR(ring->info[2], 0.04f, 1e-6);
    ring->transform->always_update();

    constexpr int kW = 200, kH = 120;
    constexpr double kPpu = 5.0;
    RefractionByHand refraction(kW, kH);
    VertexBuffer bars;
    test::add_quad(bars, 120, 0, 140, kH, 1, 1, 1, 1);
    test::add_quad(bars, 60, 0, 80, kH, 1, 1, 1, 1);
    set_current_material(DefaultMaterial);
    const test::Picture p = test::render_scene(kW, kH, [&] {
        test::draw_at(bars, Matrix4{});
        refraction.bend([&] {
            RenderStateStack& s = render_state_stack();
            s.push();
            s.multiply_transform(picture_matrix(kPpu, at, 100.0, 60.0));
            ring->draw_to_camera();
            s.pop();
        });
    });
    test::write_png(test::output_folder() + "ring_bends_the_picture.png", p.width, p.height, p.rgb);

    // The band's middle is r x 5 = 15 pixels from the centre (100, 60) along the row; the pixel
    // 115 (its middle half a pixel off the band's, of a half-width of 5) is pushed about 7.8
    // pixels: green reads 123.3, red 125.2, blue 121.3, all in the bar from 120. Half the push
    // would read the dark ground before it.
    const test::Rgb white{255, 255, 255};
    EXPECT_TRUE(test::near(p.at(115, 60), white, 8)) << p.at(115, 60);
    // On the left the push points left: pixel 84 reads about 76.7 and the bar 60 to 80.
    EXPECT_TRUE(test::near(p.at(84, 60), white, 8)) << p.at(84, 60);
    // The ground beside the band, unbent, and the bars away from the ring as drawn.
    EXPECT_TRUE(test::near(p.at(115, 10), test::kClearRgb, 2)) << p.at(115, 10);
    EXPECT_TRUE(test::near(p.at(84, 110), test::kClearRgb, 2)) << p.at(84, 110);
    EXPECT_TRUE(test::near(p.at(100, 60), test::kClearRgb, 2)) << p.at(100, 60);
    EXPECT_TRUE(test::near(p.at(130, 10), white, 2)) << p.at(130, 10);
}

// The grey noise at (u, v), read from its file, bilinear and repeating as the texture is drawn.
double grey_noise_at(const DecodedImage& noise, double u, double v) {
    const auto texel = [&](int x, int y) {
        x = ((x % noise.width) + noise.width) % noise.width;
        y = ((y % noise.height) + noise.height) % noise.height;
        return noise.pixels[(size_t(y) * size_t(noise.width) + size_t(x)) * size_t(noise.channels)] / 255.0;
    };
    const double x = u * noise.width - 0.5, y = v * noise.height - 0.5;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    return (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
           (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
}

// A scream ring 0.2 s old has radius 75 x 0.2 - 5 = 10 of its 25 units and full strength: the
// push on its band is 0.2 x 0.05 of the picture's width times (0.25 + 1.5 x the grey noise read
// by the angle around the ring and by the radius less the seconds). Over a green ramp of one
// level per pixel, the green a pixel shows tells how far it was pushed across; the push is worked
// out here from the noise file.
TEST(BattlefieldPictures, AScreamRingBendsThePictureByItsNoise) {
    use_demo_data();
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    battle_field::EffectField f(true, true);
    const Vec3D at{4.5, 0.0, 4.5};
    auto* ring = f.scene->AddComponent<ScreamRing>(f.scene->create_entity());
    ring->init(at, 1.0);
    ASSERT_NE(ring->material, nullptr);
    for (int i = 0; i < 12; ++i) ring->unlocked_update();
    ASSERT_FALSE(ring->destroyed);
    ASSERT_NEAR(ring->elapsed, 0.2, 1e-9);
    ring->transform->always_update();

    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/textures/grey_noise.png", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<DecodedImage> noise = decode_texture_image(bytes.data(), bytes.size());
    ASSERT_TRUE(noise.has_value()) << "demo/textures/grey_noise.png";

    constexpr int kW = 256, kH = 160;
    constexpr double kPpu = 4.0, kCx = 128.0, kCy = 80.0, kHalf = 25.0 * kPpu;
    RefractionByHand refraction(kW, kH);
    VertexBuffer ramp;
    test::add_vertex(ramp, 0, 0, 0, 0, 0, 1);
    test::add_vertex(ramp, kW, 0, 0, 1, 0, 1);
    test::add_vertex(ramp, kW, kH, 0, 1, 0, 1);
    test::add_vertex(ramp, 0, kH, 0, 0, 0, 1);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) ramp.indices.push_back(i);
    set_current_material(DefaultMaterial);
    const auto draw = [&](bool with_ring) {
        return test::render_scene(kW, kH, [&] {
            test::draw_at(ramp, Matrix4{});
            if (!with_ring) return;
            refraction.bend([&] {
                RenderStateStack& s = render_state_stack();
                s.push();
                s.multiply_transform(picture_matrix(kPpu, at, kCx, kCy));
                ring->draw_to_camera();
                s.pop();
            });
        });
    };
    const test::Picture plain = draw(false);
    const test::Picture p = draw(true);
    test::write_png(test::output_folder() + "scream_bends_the_picture.png", p.width, p.height, p.rgb);

    // Pixels on the band's middle (radius 40 pixels) right of the centre and 30 degrees either
    // way; the left side is where the angle wraps round, and is not read.
    const double kDegree = 3.14159265358979323846 / 180.0;
    for (double degrees : {0.0, 30.0, -30.0}) {
        const double a = degrees * kDegree;
        const int px = int(std::floor(kCx + 40.0 * std::cos(a))), py = int(std::floor(kCy - 40.0 * std::sin(a)));
        const double qx = (px + 0.5 - kCx) / kHalf, qy = (kCy - (py + 0.5)) / kHalf;
        const double r = std::hypot(qx, qy);
        double band = std::clamp(1.0 - std::abs(r - 0.4) / 0.1, 0.0, 1.0);
        band = band * band * (3.0 - 2.0 * band);
        const double around = std::atan2(qy, qx) / (2.0 * 3.14159265358979323846) + 0.5;
        const double n = grey_noise_at(*noise, around * 2.0, r * 0.5 - 0.2 * 0.75);
        const double push = (qx / r) * band * 0.2 * 0.05 * (0.25 + 1.5 * n) * kW;
        const double seen = (p.at(px, py).g - plain.at(px, py).g) * 256.0 / 255.0;
        EXPECT_NEAR(seen, push, 1.0) << degrees << " degrees, pixel " << px << ", " << py << ", noise " << n;
    }
    // Off the band nothing moves.
    for (auto [x, y] : {std::pair{128, 80}, std::pair{200, 80}, std::pair{20, 20}})
        EXPECT_TRUE(test::near(p.at(x, y), plain.at(x, y), 1)) << x << ", " << y;
}

// Distortion particles are art drawn in the distortion material on their own layer: a pixel of
// the art shows what lies (red - 0.5) x 2 x 0.05 of the picture's width to its right and
// (green - 0.5) x 2 x 0.05 of its height above. Taking the material gives the scene's main camera
// the twin that draws the particles' layer. Over a 200 x 120 picture with a white bar from 120 to
// 140, a particle of red 1 and green 0.5 over the middle rows shows the bar 10 pixels to the left
// of where it lies, one of red 0.25 shows it 5 pixels to the right; the rows above and below,
// which the art does not cover, stay as drawn.
TEST(BattlefieldPictures, DistortionArtBendsThePictureByItsColours) {
    use_demo_data();
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    battle_field::EffectField f(true, true);
    auto* main = f.scene->AddComponent<Camera>(f.scene->create_entity());
    main->set_main();
    Material* art = distortion_art_material(*f.grid);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art, f.shell.material("distorter", ""));
    EXPECT_TRUE(art->shader->built());
    EXPECT_FALSE(main->layer_mask[size_t(kDistortionParticleLayer)]) << "the main camera leaves the particles to its twin";

    constexpr int kW = 200, kH = 120;
    RefractionByHand refraction(kW, kH);
    VertexBuffer bar;
    test::add_quad(bar, 120, 0, 140, kH, 1, 1, 1, 1);
    struct Case {
        float red;
        int at;
        bool white;
    } cases[] = {
        // Green reads the push away, red a quarter farther and blue a quarter nearer: the
        // pixels are chosen with all three on the same side of the bar's edges.
        {1.0f, 115, true},    // reads 125 (red 127.5, blue 122.5), on the bar
        {1.0f, 105, false},   // reads 115, before it
        {1.0f, 125, true},    // reads 135
        {1.0f, 135, false},   // reads 145, past it
        {0.25f, 128, true},   // reads 123
        {0.25f, 121, false},  // reads 116
        {0.5f, 123, true},    // mid-grey bends nothing
        {0.5f, 118, false},
    };
    for (const Case& c : cases) {
        VertexBuffer particle;
        test::add_quad(particle, 0, 40, kW, 80, c.red, 0.5f, 0.0f, 1.0f);
        set_current_material(DefaultMaterial);
        const test::Picture p = test::render_scene(kW, kH, [&] {
            test::draw_at(bar, Matrix4{});
            refraction.bend([&] {
                set_current_material(art);
                test::draw_at(particle, Matrix4{});
                set_current_material(DefaultMaterial);
            });
        });
        const test::Rgb expected = c.white ? test::Rgb{255, 255, 255} : test::kClearRgb;
        EXPECT_TRUE(test::near(p.at(c.at, 60), expected, 8)) << "red " << c.red << " at " << c.at << ": " << p.at(c.at, 60);
        // Outside the art's rows nothing moves.
        EXPECT_TRUE(test::near(p.at(c.at, 20), c.at >= 120 && c.at < 140 ? test::Rgb{255, 255, 255} : test::kClearRgb, 2))
            << p.at(c.at, 20);
    }
}

// The first ring of a scene gives its main camera a twin on the same entity that draws the rings'
// layer into a float texture; the main camera no longer draws that layer and bends its picture
// after layer 34 in frames where the twin drew a ring. A second ring makes nothing more.
TEST(BattlefieldPictures, TheFirstRingSetsUpTheOffsetCameraAndThePassOnce) {
    use_demo_data();
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    battle_field::EffectField f(true, true);
    auto* main = f.scene->AddComponent<Camera>(f.scene->create_entity());
    main->set_main();
    ASSERT_EQ(main->post_process.size(), 40u);
    f.scene->AddComponent<DistortionRing>(f.scene->create_entity(), Vec3D{4.5, 0.0, 4.5}, 20.0, 1.0, 10.0);
    f.scene->AddComponent<DistortionRing>(f.scene->create_entity(), Vec3D{2.5, 0.0, 2.5}, 20.0, 1.0, 10.0);

    std::vector<Camera*> cameras;
    {
        ComponentListRef<Camera> list = main->GetSceneComponents<Camera>();
        for (uint32_t i = 0; i < list.size(); ++i) cameras.push_back(list[i]);
    }
    ASSERT_EQ(cameras.size(), 2u);
    Camera* twin = cameras[0] == main ? cameras[1] : cameras[0];
    EXPECT_EQ(twin->entity, main->entity);
    EXPECT_EQ(twin->transform, main->transform);
    EXPECT_FALSE(twin->main);
    EXPECT_LT(twin->order, main->order);
    EXPECT_TRUE(twin->render_to_texture_flag);
    EXPECT_TRUE(twin->float_colour);
    for (int32_t layer = 0; layer < 40; ++layer) {
        const bool bends = layer == RingBase::kLayer || layer == kDistortionParticleLayer;
        EXPECT_EQ(twin->layer_mask[size_t(layer)], bends) << layer;
        EXPECT_EQ(main->layer_mask[size_t(layer)], !bends) << layer;
        EXPECT_EQ(main->post_process[size_t(layer)].size(), layer == kRefractionPassLayer ? 1u : 0u) << layer;
    }
    PostProcessEffect* pass = main->post_process[size_t(kRefractionPassLayer)][0];
    ASSERT_EQ(pass->passes.size(), 1u);
    EXPECT_EQ(pass->passes[0].material, f.shell.material("distortions", ""));
    ASSERT_TRUE(pass->condition);
    twin->drew_content = false;
    EXPECT_FALSE(pass->condition());
    twin->drew_content = true;
    EXPECT_TRUE(pass->condition());
}

// ---- spell art in a palette's colours ----

// "MagicBurst" is drawn in key colours: a red disc of radius 30 art pixels, a green one of 18 and a
// blue core of 7, whole and opaque at its frame 6. Given a palette, the art takes that row of the
// palette file: base for red, markings for green, light for blue; without one it shows the key
// colours themselves. The colours are read from the file the game loads.
TEST(BattlefieldPictures, SpellArtGivenAPaletteDrawsInThatRowOfThePaletteFile) {
    use_demo_data();
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/textures/fx_palette.png", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<DecodedImage> palettes = decode_texture_image(bytes.data(), bytes.size());
    ASSERT_TRUE(palettes.has_value()) << "demo/textures/fx_palette.png";
    ASSERT_GE(palettes->width, 3);
    ASSERT_GE(palettes->height, 7);
    const auto colour_in_file = [&](int row, int column) {
        const size_t i = (size_t(row) * size_t(palettes->width) + size_t(column)) * size_t(palettes->channels);
        return test::Rgb{palettes->pixels[i], palettes->pixels[i + 1], palettes->pixels[i + 2]};
    };

    const Vec3D at{4.5, 0.0, 4.5};
    for (int palette : {-1, 0, 3, 6}) {
        SCOPED_TRACE(palette);
        battle_field::EffectField f(true, true);
        SpellParticle* spell = SpawnSpellParticleAtPoint(f.scene, "MagicBurst", at, {0, 0}, {}, 0.0, palette);
        ASSERT_NE(spell, nullptr);
        RendererIso* art = spell->GetComponent<RendererIso>();
        ASSERT_NE(art, nullptr);
        Material* shared = f.shell.material("paletted", "paletted.shader");
        if (palette < 0) {
            EXPECT_EQ(art->material, nullptr);
        } else {
            // A copy of its own, so that two spells of different palettes draw side by side.
            ASSERT_NE(art->material, nullptr);
            EXPECT_NE(art->material, shared);
            EXPECT_EQ(art->material->shader, shared->shader);
            EXPECT_EQ(art->material->texture_units[size_t(kSpellPaletteUnit)].texture, f.shell.texture(kSpellPaletteTexture));
        }
        art->get_movieclip()->gotoAndStop(6);
        art->pixels_per_unit = 60.0;
        art->y_sign = -1;
        art->sync_display_object();
        art->transform->always_update();
        set_current_material(DefaultMaterial);
        const test::Picture p = test::render_scene(200, 200, [&] {
            RenderStateStack& s = render_state_stack();
            s.push();
            s.multiply_transform(picture_matrix(60.0, at, 100.0, 100.0));
            art->draw_to_camera();
            s.pop();
        });
        if (palette == 3) test::write_png(test::output_folder() + "spell_in_palette_3.png", p.width, p.height, p.rgb);
        const test::Rgb base = palette < 0 ? test::Rgb{255, 0, 0} : colour_in_file(palette, 0);
        const test::Rgb markings = palette < 0 ? test::Rgb{0, 255, 0} : colour_in_file(palette, 1);
        const test::Rgb light = palette < 0 ? test::Rgb{0, 0, 255} : colour_in_file(palette, 2);
        EXPECT_TRUE(test::near(p.at(100, 100), light, 2)) << p.at(100, 100) << " expected " << light;
        EXPECT_TRUE(test::near(p.at(112, 100), markings, 2)) << p.at(112, 100) << " expected " << markings;
        EXPECT_TRUE(test::near(p.at(76, 100), base, 2)) << p.at(76, 100) << " expected " << base;
        EXPECT_TRUE(test::near(p.at(100, 124), base, 2)) << p.at(100, 124) << " expected " << base;
    }
}

// The grid's effects take the palette row their caller gives: the clip draws in its own copy of
// "paletted" with the palette map on its unit; without a row it keeps the art's colours.
TEST(BattlefieldPictures, AGridEffectGivenAPaletteDrawsInItsOwnPaletteMaterial) {
    use_demo_data();
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    for (int32_t palette : {-1, 4}) {
        SCOPED_TRACE(palette);
        battle_field::EffectField f(true, true);
        f.step();
        ASSERT_TRUE(f.grid->spawn_effect) << "the drawn battle gives the grid its effect spawner";
        f.grid->play_effect("MagicBurst", {4, 4}, {0, 0}, nullptr, {palette, nullptr});
        ComponentListRef<SpellParticle> spells = f.grid->GetSceneComponents<SpellParticle>();
        ASSERT_EQ(spells.size(), 1u);
        RendererIso* art = spells[0]->GetComponent<RendererIso>();
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(art->clip_name, "MagicBurst");
        Material* shared = f.shell.material("paletted", "paletted.shader");
        if (palette < 0) {
            EXPECT_EQ(art->material, nullptr);
            continue;
        }
        ASSERT_NE(art->material, nullptr);
        EXPECT_NE(art->material, shared);
        EXPECT_EQ(art->material->shader, shared->shader);
        EXPECT_EQ(art->material->texture_units[size_t(kSpellPaletteUnit)].texture, f.shell.texture(kSpellPaletteTexture));
    }
}

// ---- the reference picture ----

constexpr int kPictureWidth = 360, kPictureHeight = 260;
// The ground's render layer, and the layer after which the battle camera lights the ground.
constexpr int32_t kTileLayer = 5;
constexpr int32_t kGroundLightPassLayer = 9;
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

TEST(BattlefieldPictures, ALitBattlefieldWithAShotInFlightMatchesItsReference) {
    use_demo_data();
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    battle_field::EffectField f(true, true);

    // The battle camera the picture is seen through: its 1280 x 720 screen squeezed into the
    // picture, so that the ground light passes, which map the screen back to the ground, light
    // the cells the picture shows. The picture's centre point is half a unit above its middle.
    auto* camera = f.scene->AddComponent<Camera>(f.scene->create_entity());
    camera->set_main();
    const Vec2D centre = iso_project(kPictureCentre);
    camera->transform->position = {centre.x, centre.y + 0.5, 0.0};
    camera->transform->scale = {kPictureWidth / 1280.0, kPictureHeight / 720.0};
    for (Vec3D at : {Vec3D{4.5, 0.0, 4.5}, Vec3D{3.0, 0.0, 6.0}, Vec3D{6.0, 1.0, 3.0}}) {
        const auto [x, y] = picture_point(at);
        const Vec2D screen = camera->world_to_screen(iso_project(at));
        EXPECT_NEAR(screen.x * kPictureWidth / 1280.0, x, 1.0);
        EXPECT_NEAR(screen.y * kPictureHeight / 720.0, y, 1.0);
    }

    // Ambient 0.45 and one white light the size of a cell at the middle of cell (4, 4), whose
    // warm glow the adding pass lays over the ground.
    auto* lighting = f.scene->AddComponent<Lighting>(f.scene->create_entity());
    const RukObject lighting_data = RukObject::load_from_text("ambient 0.45");
    lighting->init(lighting_data);
    ASSERT_EQ(camera->post_process[size_t(kGroundLightPassLayer)].size(), 2u) << "the two ground light passes";
    constexpr double kGlow[3] = {1.0, 0.6, 0.2};
    Entity* lamp = f.scene->create_entity();
    f.scene->AddComponent<Transform>(lamp)->position = {4.5, 0.0, 4.5};
    f.scene->AddComponent<LightSource>(lamp)->init(1, Color(1, 1, 1, 1), Color(float(kGlow[0]), float(kGlow[1]), float(kGlow[2]), 1));

    // Nine tiles around cell (4, 4).
    const char* kTiles[3][3] = {{"DirtTile", "GrassTile", "GrassTile"}, {"GrassTile", "RoadTile", "WaterTile"}, {"RoadTile", "WaterTile", "RockTile"}};
    std::vector<RendererIso*> ground;
    for (int x = 3; x <= 5; ++x)
        for (int z = 3; z <= 5; ++z) {
            auto* tile = f.scene->AddComponent<RendererIso>(f.scene->create_entity(), std::string(kTiles[x - 3][z - 3]));
            tile->set_layer(kTileLayer);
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
    // test reads. Its push is a fraction of the picture's width, so a picture a quarter of the
    // game's screen wide needs about four times the strength to bend as far in pixels.
    ring->init({5.5, 0.0, 5.5}, 2.5, 4.0, 0.75);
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
    lighting->prerender();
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
    // The ramps' texture reaches the default gradient material only when it is uploaded, and an
    // earlier drawing test may have uploaded every ramp already.
    swf::bind_gradient_texture(gradient);
    Material* const previous_gradient = DefaultGradientMaterial;
    DefaultGradientMaterial = &gradient;
    set_current_material(DefaultMaterial);
    RefractionByHand refraction(kPictureWidth, kPictureHeight);
    const test::Picture p = test::render_scene(kPictureWidth, kPictureHeight, [&] {
        RenderStateStack& s = render_state_stack();
        s.push();
        // World units to picture pixels, height up; the centre point at (180, 160).
        s.multiply_transform(picture_matrix(kPixelsPerUnit, kPictureCentre, 180.0, 160.0));
        // The ground, then the camera's passes after its ground layers light it, then what
        // stands on it, each lit by its own draw.
        for (RendererIso* r : ground)
            if (r->layer <= kGroundLightPassLayer) lit(r);
        for (PostProcessEffect* e : camera->post_process[size_t(kGroundLightPassLayer)]) e->process();
        for (RendererIso* r : ground)
            if (r->layer > kGroundLightPassLayer) lit(r);
        shadow->shadow_renderer->draw_to_camera();
        lit(shot_art);
        refraction.bend([&] { ring->draw_to_camera(); });
        s.pop();
    });
    DefaultGradientMaterial = previous_gradient;

    // The light's cells by hand: falloff f = 1 - clamp(d - 0.5, 0, 1) at the whole-cell distance
    // d, screen-blended over the ambient 0.45: its own cell 1, a side neighbour 1 - 0.5 x 0.55, a
    // diagonal one 1 - (1 - (1.5 - sqrt 2)) x 0.55; the multiplying pass scales the tile by it.
    // The adding pass then blends in the glow f x (1, 0.6, 0.2) by f x 0.3 (the glow factor of
    // "glow_strength" 1). Each tile's middle is one flat colour, and the passes sample the
    // lightmap at the cell's centre, where it holds that cell's value.
    const double f_side = 0.5, f_diagonal = 1.5 - std::sqrt(2.0);
    const auto ground_lit = [&](int rgb, double falloff) {
        const double light = 1.0 - (1.0 - falloff) * 0.55;
        const double a = std::min(falloff * 0.3, 1.0);
        const double base[3] = {double((rgb >> 16) & 255), double((rgb >> 8) & 255), double(rgb & 255)};
        int out[3];
        for (int i = 0; i < 3; ++i) out[i] = int(std::lround(base[i] * light * (1.0 - a) + 255.0 * kGlow[i] * falloff * a));
        return test::Rgb{out[0], out[1], out[2]};
    };
    struct Probe {
        Vec3D at;
        int colour;
        double f;
    } probes[] = {
        {{3.5, 0, 4.5}, 0x4f7a4a, f_side},      // grass beside the light
        {{4.5, 0, 3.5}, 0x4f7a4a, f_side},      // grass on the other side
        {{3.5, 0, 3.5}, 0x7a5a48, f_diagonal},  // dirt at the corner
        {{3.5, 0, 5.5}, 0x4f7a4a, f_diagonal},  // grass at the left corner
        {{5.5, 0, 3.5}, 0x6e5f86, f_diagonal},  // the road at the right corner
    };
    for (const Probe& pr : probes) {
        const auto [x, y] = picture_point(pr.at);
        EXPECT_TRUE(test::near(p.at(x, y), ground_lit(pr.colour, pr.f), 3))
            << "cell (" << pr.at.x << ", " << pr.at.z << ") at " << x << ", " << y << ": " << p.at(x, y) << " expected "
            << ground_lit(pr.colour, pr.f);
    }
    // The shadow lies on the ground straight below the shot, as many pixels down as the shot is
    // high: the middle of the lit and glowing road there is darkened by the shadow's 1b1020 at
    // half alpha.
    const auto [sx, sy] = picture_point({4.5, 0.0, 4.5});
    const double a = 0x80 / 255.0;
    const test::Rgb road = ground_lit(0x6e5f86, 1.0);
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
