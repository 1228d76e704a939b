// The tool-window scene base under a real window: a test scene's window is drawn into the
// picture by the render pass and takes a click sent as window events; the frame's fixed virtual size and scale, the
// input lock while the window is hovered, and no ini file.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdlib>
#include <filesystem>

#include "common/FakeInputDevices.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/CoreComponents/BasicControls.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugScene.h"
#include "engine/DebugTools/IMGUISceneBase.h"
#include "engine/debugtools/ToolScreen.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "engine/startup/WindowApp.h"
#include "platform/Platform.h"
#include "rendering/MondoBuffer.h"
#include "resource_manager/ResourceManager.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

// A test scene (borrowing a tool scene's class id): one window at a fixed place, one button.
class ParticleTest : public DeriveComponentWithBoilerplate<ParticleTest, IMGUISceneBase, 1407> {
public:
    void init() {
        test::add_tool_screen(*this);
        init_imgui();
    }
    void build_gui() override {
        ImGui::SetNextWindowPos(ImVec2(100, 100));
        ImGui::SetNextWindowSize(ImVec2(400, 200));
        ImGui::Begin("Tool");
        if (ImGui::Button("Press", ImVec2(200, 80)))
            ++clicks;
        button_min = ImGui::GetItemRectMin();
        button_max = ImGui::GetItemRectMax();
        ImGui::End();
    }
    int clicks = 0;
    ImVec2 button_min, button_max;
};

class GuiApp : public test::WindowApp {
public:
    GuiApp() {
        ResourceManager::clear();
        settings.overrides = {{"screen_mode", "windowed"},
                              {"window__width", "1280"},
                              {"window_height", "720"},
                              {"render_scale", "1"},
                              {"antialias", "0"}};
        initWindow();
        initGraphics();
        init_timing();
        MondoBufferPool().set_capacity(1 << 12, 1 << 14);
        devices.width = 1280;
        devices.height = 720;
        scene = director.CreateScene("Tools");
        gui = scene->AddComponent<ParticleTest>(scene->create_entity());
    }
    ~GuiApp() override {
        director.destroy_all();
        ResourceManager::clear();
    }
    void send(PlatformEvent e) { director.DispatchEvent(events::OnSystemEvent, e); }
    void mouse_to(float x, float y) {
        devices.mouse_x = x;
        devices.mouse_y = y;
        PlatformEvent e;
        e.type = PlatformEventType::MouseMotion;
        e.x = x;
        e.y = y;
        send(e);
    }
    void button(bool down) {
        PlatformEvent e;
        e.type = down ? PlatformEventType::MouseButtonDown : PlatformEventType::MouseButtonUp;
        e.button = 1;
        e.x = devices.mouse_x;
        e.y = devices.mouse_y;
        send(e);
    }
    // A press and a release, each followed by a step and a frame.
    void click() {
        button(true);
        step_and_draw();
        button(false);
        step_and_draw();
    }
    // One fixed step, then one presented frame: the render pass draws the interface.
    void step_and_draw() {
        director.update();
        screenshot_path = "memory";
        screenshot_frame = 1;
        frames_presented = 0;
        FrameBegin();
        director.render(1.0 / 60.0, 1.0);
        FrameEnd();
    }
    FakeInputDevices devices;
    Scene* scene = nullptr;
    ParticleTest* gui = nullptr;
};

TEST(IMGUISceneBase, AToolWindowIsDrawnAndTakesAClickSentAsWindowEvents) {
    REQUIRE_DISPLAY();
    const auto cwd = std::filesystem::current_path();
    GuiApp app;
    app.mouse_to(1000, 650);
    app.step_and_draw();
    // The window's body is drawn where it was placed and nothing outside it.
    const std::array<int, 3> outside = app.pixel(50, 50);
    EXPECT_EQ(outside, (std::array<int, 3>{0, 0, 0}));
    const std::array<int, 3> body = app.pixel(450, 250);
    EXPECT_NE(body, outside);
    ASSERT_GT(app.gui->button_max.x, app.gui->button_min.x);
    const float bx = (app.gui->button_min.x + app.gui->button_max.x) / 2;
    const float by = (app.gui->button_min.y + app.gui->button_max.y) / 2;
    // A point of the button's face clear of its label.
    const int fx = int(app.gui->button_min.x) + 6, fy = int(app.gui->button_min.y) + 6;
    const std::array<int, 3> idle_button = app.pixel(fx, fy);
    EXPECT_NE(idle_button, body);

    app.mouse_to(bx, by);
    app.step_and_draw();
    EXPECT_TRUE(app.gui->wants_mouse);
    EXPECT_TRUE(app.gui->input_locked);
    // Hovered, the button changes colour.
    EXPECT_NE(app.pixel(fx, fy), idle_button);
    app.button(true);
    app.step_and_draw();
    EXPECT_EQ(app.gui->clicks, 0);
    app.button(false);
    app.step_and_draw();
    EXPECT_EQ(app.gui->clicks, 1);

    // A new window (the screen mode changed) gets the interface too. The platform back end's
    // data starts with the window it reads (its layout in the packaged version).
    WindowHandle first_window = app.window;
    app.RefreshWindow();
    ASSERT_NE(app.window, first_window);
    app.step_and_draw();
    EXPECT_EQ(*static_cast<WindowHandle*>(ImGui::GetIO().BackendPlatformUserData), app.window);
    EXPECT_EQ(app.pixel(50, 50), outside);
    EXPECT_EQ(app.pixel(450, 250), body);

    // Moving off the window releases the lock at the next frame.
    app.mouse_to(1000, 650);
    app.step_and_draw();
    EXPECT_FALSE(app.gui->wants_mouse);
    EXPECT_FALSE(app.gui->input_locked);

    // It is drawn as a renderer: hidden, the frame runs and nothing shows.
    app.gui->visible = false;
    app.step_and_draw();
    EXPECT_EQ(app.pixel(450, 250), outside);
    app.gui->visible = true;

    // The interface's frame is the fixed virtual screen whatever the window.
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 1280.0f);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.y, 720.0f);
    EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
    EXPECT_FALSE(std::filesystem::exists(cwd / "imgui.ini"));
    EXPECT_FALSE(std::filesystem::exists(app.dir + "/imgui.ini"));
}

TEST(IMGUISceneBase, WhileTheConsoleIsOpenFramesRunButThePlatformStepDoesNot) {
    REQUIRE_DISPLAY();
    GuiApp app;
    app.settings.set_bool("enable_debugconsole", true);
    DebugConsole* console = DebugScene::create_overlay(app.director)->console;
    app.step_and_draw();
    const float bx = (app.gui->button_min.x + app.gui->button_max.x) / 2;
    const float by = (app.gui->button_min.y + app.gui->button_max.y) / 2;
    app.mouse_to(bx, by);
    app.step_and_draw();
    PlatformEvent backquote;
    backquote.type = PlatformEventType::KeyDown;
    backquote.keycode = console_key::kBackquote;
    app.send(backquote);
    ASSERT_TRUE(console->open);
    // The platform back end reads the buttons in its own frame step, so the click goes unseen.
    app.click();
    EXPECT_EQ(app.gui->clicks, 0);
    // The window is still drawn.
    EXPECT_NE(app.pixel(450, 250), (std::array<int, 3>{0, 0, 0}));
    app.send(backquote);
    ASSERT_FALSE(console->open);
    app.click();
    EXPECT_EQ(app.gui->clicks, 1);
}

TEST(IMGUISceneBase, TheFramebufferScaleIsTheSmallerRatioToTheVirtualScreen) {
    struct Case {
        int w, h;
        double scale;
    };
    const Case cases[] = {{1920, 1080, 1.5}, {1280, 720, 1.0}, {2560, 1080, 1.5}, {640, 720, 0.5}};
    for (const Case& c : cases) EXPECT_EQ(IMGUISceneBase::framebuffer_scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

}  // namespace
}  // namespace brennic
