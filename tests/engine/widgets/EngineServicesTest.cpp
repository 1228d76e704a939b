// The widgets on the engine's own services: a real camera and render core map the mouse into the
// world, captions land in the menu's dynamic text boxes, and button sounds play through the
// audio core on the in-memory mixer.
#include <gtest/gtest.h>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/SWFTag.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/Startup/ApplicationBase.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/audio/AudioSceneSupport.h"
#include "engine/widgets/WidgetWorld.h"

namespace brennic {
namespace {

using namespace widget_test;

const char* const kUiSounds = R"(
SetName: UiSFX
Folder: ui
Channels: { main: { volume: 1 } }
SoundEffectGroups: {
  GenericButton_Click: { files: [click.wav], delay_frames: 0 }
}
)";

const Vec2D kArtCentre{640.0 / 60.0, -360.0 / 60.0};

class EngineServices : public test::AudioDataTest {
protected:
    void SetUp() override {
        AudioDataTest::SetUp();
        test::use_memory_mixer(settings, backend);
        world = std::make_unique<WidgetWorld>();
        world->director.context.settings = &settings;
        // The world's stand-in hooks give way to the engine's.
        widget_hooks() = WidgetHooks{};
        install_widget_services();
        // Text fields become the text boxes the game shows.
        swf::loader_hooks().make_dynamic_text = [](swf::DefineEditText& text) -> swf::DisplayObject* {
            return new swf::DynamicTextBox(text);
        };
        audio = world->shared->AddComponent<AudioCore>(world->shared->create_entity());
        write_constant("audio/ui/click.wav", 4800, 8192);
        write("audio/ui_sfx.ruk", kUiSounds);
        audio->LoadSoundEffectSet("ui_sfx.ruk", true, false);
        AudioEngine::instance()->GetSoundData("audio/ui/click.wav")->load();
        world->scene->AddComponent<AudioListener>(world->scene->create_entity());

        Scene* scene = world->scene;
        // The game's scale: 60 pixels per unit, y upwards.
        core = world->core;
        core->pixels_per_unit = 60.0;
        core->y_sign = -1;
        camera = world->camera;
        camera->pixels_per_unit = 60.0;
        camera->y_sign = -1;
        ui = load_demo_ui();
        ASSERT_TRUE(ui->ok()) << ui->error;
        // The renderer takes the camera's 60 pixels per unit and y upwards.
        renderer = scene->AddComponent<Renderer>(scene->create_entity());
        renderer->set_display_object(instantiate_symbol(*ui, "TitleScreen"));
        world->step();
        // Centred on the 1280 x 720 art, the camera shows it as the virtual screen.
        move_camera(kArtCentre);
        panel = scene->AddComponent<MenuPanel>(renderer->entity);
        play = panel->register_button("btn_play", u"Begin", [this] { ++clicks; });
    }
    void TearDown() override {
        world.reset();
        test::end_memory_mixer();
        AudioDataTest::TearDown();
    }
    // The real mouse moves to a point of the 1280 x 720 window, which the fake window matches.
    void mouse_at(Vec2D screen) {
        world->devices.mouse_x = static_cast<float>(screen.x);
        world->devices.mouse_y = static_cast<float>(screen.y);
        world->send(motion(1, 1));
        world->step();
    }
    void move_camera(Vec2D to) {
        camera->transform->position.x = camera->transform->previous_position.x = to.x;
        camera->transform->position.y = camera->transform->previous_position.y = to.y;
    }
    void zoom_out(double scale) {
        camera->transform->scale = camera->transform->previous_scale = {scale, scale};
    }

    SettingsFile settings;
    NullAudioBackend* backend = nullptr;
    std::unique_ptr<WidgetWorld> world;
    AudioCore* audio = nullptr;
    RenderCore* core = nullptr;
    Camera* camera = nullptr;
    std::unique_ptr<swf::SWF> ui;
    Renderer* renderer = nullptr;
    MenuPanel* panel = nullptr;
    Button* play = nullptr;
    int clicks = 0;
};

TEST_F(EngineServices, TheButtonFindsTheSceneCameraAndItsMapping) {
    EXPECT_EQ(play->live_camera(), camera);
    const Vec2D c = play->center_position();
    // 60 pixels per unit, y upwards, the camera's position at the virtual screen's centre.
    const Vec2D s = camera->world_to_screen(c);
    EXPECT_NEAR(s.x, 640.0 + 60.0 * (c.x - kArtCentre.x), 1e-3);
    EXPECT_NEAR(s.y, 360.0 - 60.0 * (c.y - kArtCentre.y), 1e-3);
    // btn_play stands at (1010, 380) of the art, and the art fills the virtual screen.
    EXPECT_NEAR(s.y, 380.0, 30.0);
    EXPECT_GT(s.x, 1010.0);
    EXPECT_LT(s.x, 1280.0);
    mouse_at(s);
    EXPECT_NEAR(camera->mouse_position().x, c.x, 1e-3);
    EXPECT_NEAR(camera->mouse_position().y, c.y, 1e-3);
    EXPECT_TRUE(play->contains_mouse());
    EXPECT_EQ(play->state, kButtonOver);
}

TEST_F(EngineServices, HitTestsFollowTheCameraAsItMovesAndZooms) {
    const Vec2D c = play->center_position();
    const Vec2D before = camera->world_to_screen(c);
    mouse_at(before);
    ASSERT_TRUE(play->contains_mouse());

    // The camera moves 10 units right: the button moves 600 pixels left on screen.
    move_camera({kArtCentre.x + 10.0, kArtCentre.y});
    world->step();
    EXPECT_FALSE(play->contains_mouse());
    EXPECT_NEAR(camera->world_to_screen(c).x, before.x - 600.0, 1e-3);
    mouse_at(camera->world_to_screen(c));
    EXPECT_TRUE(play->contains_mouse());
    EXPECT_NEAR(camera->zoom(), 1.0, 1e-9);

    // Zoomed out to half size around the camera: the button's centre moves halfway to the
    // screen's centre (115 pixels), and the old point is off its 268-pixel-wide hit area.
    const Vec2D moved = camera->world_to_screen(c);
    zoom_out(2.0);
    world->step();
    EXPECT_NEAR(camera->zoom(), 0.5, 1e-9);
    const Vec2D zoomed = camera->world_to_screen(c);
    EXPECT_NEAR(zoomed.x, 640.0 + (moved.x - 640.0) / 2, 1e-3);
    EXPECT_NEAR(zoomed.y, 360.0 + (moved.y - 360.0) / 2, 1e-3);
    EXPECT_FALSE(play->contains_mouse());
    mouse_at(zoomed);
    EXPECT_TRUE(play->contains_mouse());
}

TEST_F(EngineServices, CaptionsAreWrittenIntoTheDemoButtonsTextBox) {
    auto* clip = dynamic_cast<swf::DisplayObjectContainer*>(play->live_clip());
    ASSERT_NE(clip, nullptr);
    auto* label = dynamic_cast<swf::DynamicTextBox*>(clip->findChild("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, u"Begin");
    play->label = u"Again";
    play->refresh_label();
    EXPECT_EQ(label->text, u"Again");
}

TEST_F(EngineServices, AClickPlaysTheButtonsSoundThroughTheAudioCore) {
    mouse_at(camera->world_to_screen(play->center_position()));
    const size_t voices = backend->voice_count();
    world->tap(mouse_button(1, true), mouse_button(1, false));
    world->step(3);
    EXPECT_EQ(clicks, 1);
    auto* source = play->entity->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->sounds.size(), 1u);
    EXPECT_GT(backend->voice_count(), voices);
}

TEST_F(EngineServices, SymbolsAreInstantiatedFromTheApplicationsLoadedFiles) {
    struct App : ApplicationBase {};
    auto app = std::make_unique<App>();
    app->swfs.push_back(load_demo_ui().release());
    // The start-up hands the widgets the application's files.
    app->install_swf_drawing();
    Scene* scene = world->scene;
    Component* holder = scene->AddComponent<Transform>(scene->create_entity());
    Renderer* shown = add_renderer_for_symbol(holder, "MenuButton");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->clip_name, "MenuButton");
    // The demo's button: one frame per state.
    auto* clip = dynamic_cast<swf::MovieClip*>(shown->display);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount(), 6);
    Component* other = scene->AddComponent<Transform>(scene->create_entity());
    EXPECT_EQ(add_renderer_for_symbol(other, "NoSuchSymbol")->display, nullptr);
    // Text boxes measure inline images by the art of the application's symbols.
    const swf::TextServices& text = swf::text_services();
    ASSERT_NE(text.measure_symbol, nullptr);
    swf::SWFTag* button = text.find_symbol("MenuButton");
    ASSERT_NE(button, nullptr);
    EXPECT_GT(text.measure_symbol(*button, 0), 0.0);
    // The shown objects go before the files that define them.
    world.reset();
}

} // namespace
} // namespace brennic
