// The film look and its vignettes on a GL context under Xvfb, with the demo's own shaders and
// textures: the set-up, the console switch, the quality and flicker settings driven frame by
// frame with a fixed step and a seeded random stream, the vignette under a camera's interface
// and at a clip's place, and the pictures at fixed times.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/util/ScriptBindings.h"
#include "common/WarningCapture.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugScene.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/Startup/ApplicationBase.h"
#include "game/view/effects/FilmLook.h"
#include "rendering/PostProcess.h"
#include "rendering/support/GlTestContext.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "util/core/Random.h"
#include "common/TempFolder.h"

using namespace brennic::effects;

namespace brennic {
namespace {

using namespace test;

class FilmApp : public ApplicationBase {};

// A windowless application on the test's GL context, its settings in a folder of their own.
struct FilmWorld {
    FilmWorld() {
        std::string pattern = brennic::test::temp_name("quill_film_XXXXXX");
        dir = mkdtemp(pattern.data());
        app.settings.folder = dir + "/";
        app.director.dt = 1.0 / 60.0;
        random_seed(thread_visual_random, 7);
    }
    ~FilmWorld() {
        app.director.destroy_all();
        std::filesystem::remove_all(dir);
    }
    TopLevelPostProcessEffects* make_top() {
        Scene* post = app.director.CreateScene("PostProcess");
        return post->AddComponent<TopLevelPostProcessEffects>(post->create_entity());
    }
    // A scene of its own with a camera over `layers` layers, in virtual-screen pixels.
    Camera* make_camera(int32_t layers) {
        Scene* s = app.director.CreateScene("Battle");
        core = s->AddComponent<RenderCore>(s->create_entity(), layers);
        Camera* c = s->AddComponent<Camera>(s->create_entity());
        c->set_screen_space({1280, 720});
        c->transform->always_update();
        return c;
    }
    void frames(TopLevelPostProcessEffects* top, int n) {
        for (int i = 0; i < n; ++i)
            top->prerender();
    }
    DemoDataFirst demo_data;
    FilmApp app;
    std::string dir;
    RenderCore* core = nullptr;
};

// The value as the material's first draw would upload it: its program linked first.
float uniform(const Material* m, const std::string& name, int index = 0) {
    if (m->shader) m->shader->built();
    const auto found = m->names.find(name);
    if (found == m->names.end()) {
        ADD_FAILURE() << "the shader has no uniform " << name;
        return NAN;
    }
    float v;
    std::memcpy(&v, m->slots[static_cast<size_t>(found->second)].value + 4 * index, 4);
    return v;
}

// A picture worth filtering: a sky of two blues over a green field, a warm sun, flat enough
// that grain and vignette show.
void base_picture(int w, int h) {
    static std::map<std::pair<int, int>, std::unique_ptr<VertexBuffer>> made;
    std::unique_ptr<VertexBuffer>& art = made[{w, h}];
    if (!art) {
        art = std::make_unique<VertexBuffer>();
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        add_quad(*art, 0, 0, fw, fh * 0.35f, 0.45f, 0.62f, 0.85f, 1);
        add_quad(*art, 0, fh * 0.35f, fw, fh * 0.62f, 0.62f, 0.74f, 0.88f, 1);
        add_quad(*art, 0, fh * 0.62f, fw, fh, 0.42f, 0.62f, 0.33f, 1);
        add_quad(*art, fw * 0.62f, fh * 0.18f, fw * 0.74f, fh * 0.38f, 0.98f, 0.78f, 0.42f, 1);
    }
    draw_at(*art, Matrix4{});
}

Picture filmed(TopLevelPostProcessEffects* top, int w = 160, int h = 90) {
    RenderCore* core = top->owning_scene() != nullptr
                           ? static_cast<RenderCore*>(top->owning_scene()->first_of_type(RenderCore::kTypeId))
                           : nullptr;
    return render_scene(w, h, [&] {
        base_picture(w, h);
        if (core != nullptr)
            core->render();
    });
}

Picture plain(int w = 160, int h = 90) {
    return render_scene(w, h, [&] { base_picture(w, h); });
}

int brightness(const Rgb& c) { return c.r + c.g + c.b; }

TEST(FilmLook, SetsUpItsCameraPassesAndConsoleSwitch) {
    QUILL_REQUIRE_GL();
    FilmWorld w;
    w.app.settings.set_bool("enable_debugconsole", true);
    DebugScene* overlay = DebugScene::create_overlay(w.app.director);
    ASSERT_NE(overlay, nullptr);
    TopLevelPostProcessEffects* top = w.make_top();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->owning_scene()->priority, 9999990.0) << "after every scene but the debug overlay";

    Camera* camera = top->camera.get();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->post_process.size(), 1u);
    ASSERT_EQ(camera->post_process[0].size(), 1u);
    EXPECT_EQ(camera->post_process[0][0]->passes[0].material, top->noise_and_vignette);
    EXPECT_EQ(top->noise_and_vignette->texture_units[6].texture, w.app.get_texture("color_noise_large.png"));
    EXPECT_EQ(top->noise_and_vignette->texture_units[7].texture, w.app.get_texture("filmdust.png"));
    for (const char* toggle : {"hair_toggle", "dust_toggle", "noise_toggle"})
        EXPECT_EQ(uniform(top->noise_and_vignette, toggle), 1.0f) << toggle;
    ASSERT_TRUE(top->vignette_effect);
    EXPECT_EQ(top->vignette_effect->passes[0].material, top->vignette_only);
    EXPECT_FALSE(top->vignette_effect->needs_source);
    EXPECT_EQ(top->vignette_effect->blend_mode, 3);

    // Both commands switch the whole look, and the vignettes with it.
    DebugConsole* console = overlay->console;
    ASSERT_NE(console, nullptr);
    console->execute("nofilter");
    EXPECT_FALSE(camera->enabled);
    EXPECT_FALSE(top->vignette_effect->condition());
    console->execute("nofilter");
    EXPECT_TRUE(camera->enabled);
    console->execute("toggle_filter");
    EXPECT_FALSE(top->filter_on());
    console->execute("toggle_filter");
    EXPECT_TRUE(top->vignette_effect->condition());
}

TEST(FilmLook, GrainSettingChoosesHairDustAndNoise) {
    QUILL_REQUIRE_GL();
    FilmWorld w;
    TopLevelPostProcessEffects* top = w.make_top();
    struct Step {
        const char* value;
        float hair, dust, noise;
    };
    // An unknown value keeps what the previous one set.
    const Step steps[] = {{"none", 0, 0, 0}, {"sharp", 0, 0, 0}, {"low", 0, 0, 1},
                          {"medium", 0, 1, 1}, {"", 0, 1, 1},     {"normal", 1, 1, 1}};
    for (const Step& s : steps) {
        w.app.settings.set_string("noise_and_grain", s.value);
        top->prerender();
        EXPECT_EQ(uniform(top->noise_and_vignette, "hair_toggle"), s.hair) << s.value;
        EXPECT_EQ(uniform(top->noise_and_vignette, "dust_toggle"), s.dust) << s.value;
        EXPECT_EQ(uniform(top->noise_and_vignette, "noise_toggle"), s.noise) << s.value;
    }
}

TEST(FilmLook, MissingSettingsAreWrittenAsNormal) {
    QUILL_REQUIRE_GL();
    FilmWorld w;
    TopLevelPostProcessEffects* top = w.make_top();
    top->prerender();
    EXPECT_EQ(w.app.settings.get_string("vignette_flicker", "?", false), "normal");
    EXPECT_EQ(w.app.settings.get_string("noise_and_grain", "?", false), "normal");
}

TEST(FilmLook, FlickerDrawsATargetEveryOtherFrameAndFollowsIt) {
    QUILL_REQUIRE_GL();
    FilmWorld w;
    TopLevelPostProcessEffects* top = w.make_top();
    // Without flicker the target is always 1/8, and the strength moves a sixth of the way to
    // it each frame at 60 frames a second.
    w.app.settings.set_string("vignette_flicker", "none");
    top->prerender();
    EXPECT_EQ(top->target_strength, 0.125f);
    EXPECT_NEAR(top->strength, 0.125 * (1.0 - std::pow(2.0, -0.25)), 1e-6);
    w.frames(top, 119);
    EXPECT_NEAR(top->strength, 0.125, 1e-5);
    EXPECT_EQ(uniform(top->vignette_only, "vignette_strength_relative"), top->strength);
    EXPECT_EQ(uniform(top->noise_and_vignette, "vignette_strength_relative"), top->strength);
    EXPECT_EQ(uniform(top->noise_and_vignette, "timer", 0), top->elapsed);
    EXPECT_EQ(uniform(top->noise_and_vignette, "timer", 1), 120.0f);
    EXPECT_NEAR(top->elapsed, 2.0, 1e-4);

    // Low flicker: targets below 0.3, a new one about every second frame.
    w.app.settings.set_string("vignette_flicker", "low");
    std::set<float> targets;
    for (int i = 0; i < 60; ++i) {
        top->prerender();
        targets.insert(top->target_strength);
        EXPECT_LT(top->target_strength, 0.3f);
        EXPECT_GE(top->target_strength, 0.0f);
    }
    EXPECT_GE(targets.size(), 28u);
    EXPECT_LE(targets.size(), 32u);
}

TEST(FilmLook, RunsOnScreenTimeWhateverTheGameSpeed) {
    QUILL_REQUIRE_GL();
    FilmWorld w;
    TopLevelPostProcessEffects* top = w.make_top();
    w.app.frame_time_scale = 0.5;
    top->prerender();
    EXPECT_DOUBLE_EQ(top->time_scale, 2.0);
    EXPECT_NEAR(top->elapsed, 2.0 / 60.0, 1e-7);
    // A stopped frame clock must not stop the film with infinities.
    w.app.frame_time_scale = 0.0;
    top->prerender();
    EXPECT_TRUE(std::isfinite(top->elapsed));
    EXPECT_TRUE(std::isfinite(top->strength));
}

TEST(FilmLook, VignetteUnderTheInterfaceUpdatesTheLookOncePerFrame) {
    QUILL_REQUIRE_GL();
    FilmWorld w;
    TopLevelPostProcessEffects* top = w.make_top();
    Camera* camera = w.make_camera(3);
    auto* vignette = camera->CreateSceneComponent<UnderUIVignette>(camera, 1);
    ASSERT_NE(vignette, nullptr);
    ASSERT_EQ(camera->post_process[1].size(), 1u);
    PostProcessEffect* effect = camera->post_process[1][0];
    EXPECT_EQ(effect->passes[0].material, top->vignette_only);
    EXPECT_FALSE(effect->needs_source);
    EXPECT_EQ(effect->blend_mode, 3);
    EXPECT_TRUE(effect->condition());
    top->toggle_filter();
    EXPECT_FALSE(effect->condition()) << "the film look's switch turns this vignette off too";
    top->toggle_filter();

    // The interface's scene comes first in the frame: it runs the update, the film look's own
    // turn only resets the flag and leaves its vignette to the one under the interface.
    vignette->prerender();
    EXPECT_EQ(top->frames, 1.0f);
    EXPECT_EQ(top->updated_this_frame, 1);
    vignette->prerender();
    EXPECT_EQ(top->frames, 1.0f) << "once per frame";
    top->prerender();
    EXPECT_EQ(top->updated_this_frame, 0);
    EXPECT_EQ(top->frames, 1.0f);
    EXPECT_EQ(uniform(top->noise_and_vignette, "vignette_strength_relative"), 1.0f);
    EXPECT_EQ(uniform(top->vignette_only, "vignette_strength_relative"), top->strength);
}

TEST(FilmLook, VignetteWithoutAFilmLookWarnsAndAddsNothing) {
    QUILL_REQUIRE_GL();
    FilmWorld w;
    WarningCapture warnings;
    Camera* camera = w.make_camera(2);
    auto* vignette = camera->CreateSceneComponent<UnderUIVignette>(camera, 0);
    ASSERT_NE(vignette, nullptr);
    EXPECT_TRUE(camera->post_process[0].empty());
    // The film look may still come; a frame without one says so, once.
    EXPECT_EQ(warnings.count_containing("UnderUIVignette: no film look"), 0u);
    vignette->prerender();
    vignette->prerender();
    EXPECT_TRUE(camera->post_process[0].empty());
    EXPECT_EQ(warnings.count_containing("UnderUIVignette: no film look"), 1u);
}

// A battle opened before the film look's scene (the developer battle of the command line) takes
// its vignette at its first frame, ahead of its distortion as if the film look had been there.
TEST(FilmLook, AVignetteSetUpBeforeTheFilmLookTakesItAtItsFirstFrame) {
    QUILL_REQUIRE_GL();
    FilmWorld w;
    WarningCapture warnings;
    Camera* camera = w.make_camera(2);
    auto* vignette = camera->CreateSceneComponent<UnderUIVignette>(camera, 1);
    ASSERT_NE(vignette, nullptr);
    TopLevelPostProcessEffects* top = w.make_top();
    ASSERT_NE(top, nullptr);
    vignette->prerender();
    ASSERT_EQ(camera->post_process[1].size(), 1u);
    EXPECT_EQ(camera->post_process[1][0]->passes.front().material, top->vignette_only);
    EXPECT_EQ(vignette->top.get(), top);
    vignette->prerender();
    EXPECT_EQ(camera->post_process[1].size(), 1u) << "hung once";
    EXPECT_EQ(warnings.count_containing("UnderUIVignette: no film look"), 0u);
}

TEST(FilmLook, PictureAtAFixedTimeMatchesTheReference) {
    QUILL_REQUIRE_GL();
    FilmWorld w;
    TopLevelPostProcessEffects* top = w.make_top();
    w.frames(top, 30);
    const Picture film = filmed(top);
    const Picture base = plain();
    // The middle keeps its colours within the grain; the corners darken.
    EXPECT_LT(std::abs(brightness(film.at(80, 20)) - brightness(base.at(80, 20))), 45) << film.at(80, 20);
    EXPECT_LT(brightness(film.at(1, 1)), brightness(base.at(1, 1)) * 3 / 4) << film.at(1, 1);
    EXPECT_LT(brightness(film.at(158, 88)), brightness(base.at(158, 88)) * 3 / 4) << film.at(158, 88);
    expect_matches_reference(film, "film_look");

    // The same moment twice is the same picture; the next film frame moves the grain.
    EXPECT_EQ(filmed(top).rgb, film.rgb);
    w.frames(top, 3);
    EXPECT_NE(filmed(top).rgb, film.rgb);

    // Switched off, the picture is untouched.
    top->toggle_filter();
    EXPECT_EQ(filmed(top).rgb, base.rgb);
}

TEST(FilmLook, GrainOffLeavesFlatAreasFlat) {
    QUILL_REQUIRE_GL();
    FilmWorld w;
    TopLevelPostProcessEffects* top = w.make_top();
    auto spread = [](const Picture& p) {
        // Over a flat patch of field near the middle, where the vignette hardly changes.
        int lo = 1000, hi = 0;
        for (int y = 70; y < 74; ++y)
            for (int x = 70; x < 90; ++x) {
                lo = std::min(lo, brightness(p.at(x, y)));
                hi = std::max(hi, brightness(p.at(x, y)));
            }
        return hi - lo;
    };
    w.frames(top, 5);
    EXPECT_GT(spread(filmed(top)), 12) << "grain shows";
    w.app.settings.set_string("noise_and_grain", "none");
    w.frames(top, 1);
    EXPECT_LE(spread(filmed(top)), 3) << "no grain, no dust, no hair";
}

TEST(FilmLook, VignetteUnderTheInterfaceDarkensTheWorldNotTheInterface) {
    QUILL_REQUIRE_GL();
    FilmWorld w;
    TopLevelPostProcessEffects* top = w.make_top();
    Camera* camera = w.make_camera(2);
    camera->CreateSceneComponent<UnderUIVignette>(camera, 0);
    // Layer 0 is the world (the base picture), layer 1 the interface: a white panel in the
    // top left corner.
    static VertexBuffer panel;
    if (panel.vertices.empty())
        add_quad(panel, 0, 0, 30, 20, 1, 1, 1, 1);
    w.core->get_layer(0)->draw_packet = [](const RenderPacket&) { base_picture(160, 90); };
    w.core->get_layer(1)->draw_packet = [](const RenderPacket&) { draw_at(panel, Matrix4{}); };
    w.app.settings.set_string("vignette_flicker", "none");
    w.frames(top, 60);
    auto draw = [&] {
        return render_scene(160, 90, [&] {
            w.core->prerender();
            w.core->submit_packet(w.core, nullptr, 0, 0);
            w.core->submit_packet(w.core, nullptr, 1, 0);
            // The camera's view is the identity: the art is in picture pixels.
            w.core->render();
        });
    };
    const Picture p = draw();
    const Picture base = plain();
    EXPECT_EQ(p.at(5, 5), (Rgb{255, 255, 255})) << "the panel is drawn after the vignette";
    EXPECT_EQ(p.at(80, 45), base.at(80, 45)) << "no darkening in the middle";
    EXPECT_LT(brightness(p.at(158, 88)), brightness(base.at(158, 88)) * 3 / 4) << p.at(158, 88);
    expect_matches_reference(p, "under_ui_vignette");

    top->toggle_filter();
    EXPECT_EQ(draw().at(158, 88), base.at(158, 88)) << "the film look's switch removes it";
}

TEST(FilmLook, ClipMadeAVignetteLayerDrawsTheVignetteInItsPlace) {
    QUILL_REQUIRE_GL();
    FilmWorld w;
    TopLevelPostProcessEffects* top = w.make_top();
    std::unique_ptr<swf::SWF> file =
        disptest::load_file(swftest::cat({disptest::square(1), disptest::sprite(2, {swftest::place2(disptest::place(1, 1))})}));
    swf::MovieClip* clip = disptest::instantiate(*file, 2);
    ASSERT_NE(clip, nullptr);
    const disptest::Owned owned(clip);
    clip->onParentFrame();
    ASSERT_NE(clip->first_child(), nullptr) << "the square placed in it";
    ASSERT_EQ(dynamic_cast<swf::CallbackOnRender*>(clip->first_child()), nullptr);
    std::vector<Param> none;
    ASSERT_TRUE(swf::ScriptBindings::global().call("SetVignetteLayer", none, clip));
    swf::DisplayObject* hook = clip->first_child();
    ASSERT_NE(hook, nullptr);
    ASSERT_NE(dynamic_cast<swf::CallbackOnRender*>(hook), nullptr);
    int children = 0;
    for (uint32_t i = 0; i < clip->children.size(); ++i)
        children += clip->children[i] != nullptr ? 1 : 0;
    EXPECT_EQ(children, 1) << "the clip's own children make way";

    Material* before = nullptr;
    const Picture p = render_scene(160, 90, [&] {
        base_picture(160, 90);
        before = current_material;
        hook->draw();
        EXPECT_EQ(current_material, before) << "the material of the drawing around it is back";
    });
    EXPECT_EQ(top->frames, 1.0f) << "drawing the vignette ran the frame's update";
    EXPECT_EQ(top->updated_this_frame, 1);
    const Picture base = plain();
    EXPECT_EQ(p.at(80, 45), base.at(80, 45));
    EXPECT_LT(brightness(p.at(1, 88)), brightness(base.at(1, 88)) * 3 / 4) << p.at(1, 88);
}

}  // namespace
}  // namespace brennic
