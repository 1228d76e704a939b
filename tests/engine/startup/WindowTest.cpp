// The real window under Xvfb with Mesa: an OpenGL 3.2 core context, a frame cleared to a colour
// and read back from the window, and the 1280x720 picture letterboxed into other window sizes.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/Startup/ApplicationBase.h"
#include "engine/startup/WindowApp.h"
#include "rendering/RenderTarget.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "platform/Platform.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

using test::WindowApp;

struct LetterboxCase {
    int w, h;
    const char* render_scale;
    const char* antialias;
    Viewport viewport;  // from the top-left corner
};

const LetterboxCase kLetterboxCases[] = {
    {1280, 720, "1", "4", {0, 0, 1280, 720}},
    {1000, 1000, "1", "4", {0, 218, 1000, 563}},
    {1600, 700, "1", "0", {178, 0, 1244, 700}},
    {640, 360, "2", "2", {0, 0, 640, 360}},
};

TEST(Window, ClearsToAColourAndLetterboxesTheVirtualScreen) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    Logger::set_error_suppression(true, true);
    ASSERT_TRUE(platform_init()) << platform_error();
    const std::array<int, 3> colour{51, 102, 153};
    const std::array<int, 3> black{0, 0, 0};
    for (const LetterboxCase& c : kLetterboxCases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        WindowApp app;
        app.settings.overrides = {{"screen_mode", "windowed"},
                                  {"window__width", std::to_string(c.w)},
                                  {"window_height", std::to_string(c.h)},
                                  {"render_scale", c.render_scale},
                                  {"antialias", c.antialias}};
        app.initWindow();
        ASSERT_NE(app.window, nullptr);
        app.initGraphics();
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        EXPECT_GE(major * 10 + minor, 32);
        ASSERT_EQ(app.window_settings.width, c.w);
        ASSERT_EQ(app.window_settings.height, c.h);

        app.init_timing();
        app.clear_color[0] = 0.2f;
        app.clear_color[1] = 0.4f;
        app.clear_color[2] = 0.6f;
        app.clear_color[3] = 1.0f;
        app.screenshot_path = "memory";
        app.screenshot_frame = 1;
        app.FrameBegin();
        const IntSize target = app.render_target_size();
        EXPECT_EQ(app.main_target->width, target.width);
        EXPECT_EQ(app.main_target->height, target.height);
        app.FrameEnd();
        ASSERT_EQ(app.width, c.w);
        ASSERT_EQ(app.height, c.h);
        EXPECT_EQ(app.viewport.x, c.viewport.x);
        EXPECT_EQ(app.viewport.width, c.viewport.width);
        EXPECT_EQ(app.viewport.height, c.viewport.height);

        const Viewport& v = c.viewport;
        EXPECT_EQ(app.pixel(c.w / 2, c.h / 2), colour);
        EXPECT_EQ(app.pixel(v.x + 1, v.y + 1), colour);
        EXPECT_EQ(app.pixel(v.x + v.width - 2, v.y + v.height - 2), colour);
        if (v.y > 0) {
            EXPECT_EQ(app.pixel(c.w / 2, v.y / 2), black);
            EXPECT_EQ(app.pixel(c.w / 2, c.h - 1 - v.y / 2), black);
        }
        if (v.x > 0) {
            EXPECT_EQ(app.pixel(v.x / 2, c.h / 2), black);
            EXPECT_EQ(app.pixel(c.w - 1 - v.x / 2, c.h / 2), black);
        }
        EXPECT_FALSE(app.running);  // the picture was the one asked for
    }
}

// A stored size no window can have was fatal at every start, so the user could never start the
// game to change it: it falls back to the desktop's size with a warning.
TEST(Window, ImpossibleStoredSizeFallsBackToTheDesktop) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    Logger::set_error_suppression(true, true);
    ASSERT_TRUE(platform_init()) << platform_error();
    WindowApp app;
    app.settings.values = {{"window__width", "99999999"}, {"window_height", "0"}, {"screen_mode", "windowed"}};
    Logger::set_unattended(true);
    testing::internal::CaptureStderr();
    app.initWindow();
    const std::string err = testing::internal::GetCapturedStderr();
    Logger::set_unattended(false);
    ASSERT_NE(app.window, nullptr);
    int dw = 0, dh = 0;
    ASSERT_TRUE(desktop_mode_size(app.window, dw, dh));
    EXPECT_EQ(app.window_settings.width, dw);
    EXPECT_EQ(app.window_settings.height, dh);
    EXPECT_NE(err.find("WARNING: The setting window__width (99999999) is not a window size: using the desktop's\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("WARNING: The setting window_height (0) is not a window size: using the desktop's\n"),
              std::string::npos)
        << err;
}

TEST(Window, ToggleFullscreenGoesWindowedWithTheStoredOrDefaultSizeAndBack) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    Logger::set_error_suppression(true, true);
    ASSERT_TRUE(platform_init()) << platform_error();
    WindowApp app;
    app.settings.overrides = {{"screen_mode", "borderless"}};
    app.initWindow();
    ASSERT_NE(app.window, nullptr);
    app.initGraphics();
    int dw = 0, dh = 0;
    ASSERT_TRUE(desktop_mode_size(app.window, dw, dh));
    // No window__width stored: the borderless window covers the desktop.
    EXPECT_EQ(app.window_settings.width, dw);
    EXPECT_EQ(app.window_settings.height, dh);
    EXPECT_EQ(app.settings.values.at("window__width"), "-1");

    app.ToggleFullscreen();
    EXPECT_EQ(app.window_settings.screen_mode, 0);
    EXPECT_EQ(app.window_settings.width, 1280);
    EXPECT_EQ(app.window_settings.height, 720);
    EXPECT_EQ(app.settings.values.at("prev_window__width"), "1280");
    EXPECT_EQ(app.settings.values.at("prev_window_height"), "720");
    EXPECT_EQ(app.settings.values.at("window__width"), "1280");
    EXPECT_EQ(app.settings.values.at("screen_mode"), "windowed");
    EXPECT_EQ(app.settings.overrides.count("screen_mode"), 0u);  // the program's choice replaces it

    // A windowed size is remembered for the way back.
    app.ApplyWindowSettings({1000, 600, 1.0, 0, 4});
    EXPECT_EQ(app.window_settings.width, 1000);
    app.ToggleFullscreen();
    EXPECT_EQ(app.window_settings.screen_mode, 2);
    EXPECT_EQ(app.window_settings.width, dw);
    EXPECT_EQ(app.settings.values.at("prev_window__width"), "1000");
    EXPECT_EQ(app.settings.values.at("screen_mode"), "borderless");
    app.ToggleFullscreen();
    EXPECT_EQ(app.window_settings.width, 1000);
    EXPECT_EQ(app.window_settings.height, 600);
}

// A window whose clear colour's red channel is the number of fixed steps run, so the picture says
// which step's state it shows; its clock is the test's, each frame lasting `frame_ticks`.
class SteppedWindowApp : public WindowApp {
public:
    static constexpr int64_t kFreq = 1000000;
    explicit SteppedWindowApp(int64_t frame_ticks) {
        counter_frequency = kFreq;
        counter = [this] { return now; };
        event_source = [this, frame_ticks](PlatformEvent&) {
            now += frame_ticks;
            return false;
        };
    }
    void OnFixedUpdate() override {
        clear_color[0] = static_cast<float>(fixed_steps + 1) / 255.0f;
        clear_color[1] = clear_color[2] = 0.0f;
        clear_color[3] = 1.0f;
    }
    void OnFrameEnd() override { steps_at_frame_end.push_back(fixed_steps); }
    int64_t now = 1000000;
    std::vector<int64_t> steps_at_frame_end;
};

// However fast or slow the frames come, a picture asked for at a moment of the game's time shows
// the first frame drawn at that moment; one asked for by frame count keeps counting frames.
TEST(Window, AScreenshotInSecondsWaitsForTheGamesTimeAtAnyFrameRate) {
    REQUIRE_DISPLAY();
    struct Case {
        int64_t frame_ticks;  // microseconds from one frame to the next
        const char* seconds;  // "-screenshot_seconds", or null for none
        const char* frames;   // "-screenshot_frame", or null for none
        const char* what;
    };
    const Case cases[] = {
        {1000, "2", nullptr, "a driver drawing a thousand frames a second"},
        {16666, "2", nullptr, "sixty frames a second"},
        {100000, "2", "5", "ten frames a second, a frame count set too"},
        {750000, "2", nullptr, "a machine that stalls at every frame"},
        {1000, nullptr, "60", "by frame count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SteppedWindowApp app(c.frame_ticks);
        app.settings.overrides = {{"screen_mode", "windowed"}, {"window__width", "160"}, {"window_height", "90"},
                                  {"antialias", "0"},         {"screenshot", "memory"}};
        if (c.seconds) app.settings.overrides["screenshot_seconds"] = c.seconds;
        if (c.frames) app.settings.overrides["screenshot_frame"] = c.frames;
        app.initWindow();
        ASSERT_NE(app.window, nullptr);
        app.initGraphics();
        app.frame_timing.reset(0.0, SteppedWindowApp::kFreq);
        app.init_timing();
        for (int i = 0; i < 5000 && app.running; ++i)
            app.loop_iteration();
        ASSERT_FALSE(app.running) << "no picture was taken";
        ASSERT_GE(app.steps_at_frame_end.size(), 2u);
        const int64_t steps = app.steps_at_frame_end.back();
        EXPECT_EQ(app.pixel(80, 45)[0], steps) << "the picture is of the frame the run ended at";
        if (c.seconds) {
            // Two seconds are 120 steps at 60 a second, and the frame before had not reached them.
            EXPECT_GE(steps, 120);
            EXPECT_LT(app.steps_at_frame_end[app.steps_at_frame_end.size() - 2], 120);
        } else {
            EXPECT_EQ(app.frames_presented, 60);
        }
    }
}

}  // namespace
}  // namespace brennic
