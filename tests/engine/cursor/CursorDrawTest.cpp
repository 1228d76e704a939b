// The drawn cursor in a real window under Xvfb with Mesa: the plain and the latched GPU cursor
// put the image's hotspot on the pointer, follow it from frame to frame, and draw nothing when
// suppressed, hidden, skipped or shown by the system.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/Startup/ApplicationBase.h"
#include "engine/Startup/CursorState.h"
#include "platform/Platform.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/diagnostics/Logger.h"
#include "common/TempFolder.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

class DrawApp : public ApplicationBase {
public:
    DrawApp() {
        std::string pattern = brennic::test::temp_name("quill_cursor_XXXXXX");
        dir = mkdtemp(pattern.data());
        settings.folder = dir + "/";
        // The game's cursor shaders and the test's cursor art.
        const std::string source = QUILL_SOURCE_DIR;
        fs::create_directories(dir + "/data/shaders");
        fs::copy(source + "/demo/shaders", dir + "/data/shaders", fs::copy_options::recursive);
        fs::create_directories(dir + "/data/textures");
        fs::copy(source + "/tests/engine/cursor/fixtures/textures", dir + "/data/textures", fs::copy_options::recursive);
        ResourceManager::clear();
        resource_layers().set_folders({dir + "/data/"});
        settings.overrides = {{"screen_mode", "windowed"}, {"window__width", "320"}, {"window_height", "180"},
                              {"antialias", "0"}, {"render_scale", "1"}};
        clear_color[0] = clear_color[1] = clear_color[2] = 0.0f;
        clear_color[3] = 1.0f;
        cursor->name = "probe";
        cursor->pointer_source = [this](int32_t& x, int32_t& y) {
            x = pointer_x.load();
            y = pointer_y.load();
            return true;
        };
    }
    ~DrawApp() override {
        cursor->release_gl();
        release_graphics();
        destroy_gl_context(gl_context);
        destroy_window(window);
        ResourceManager::clear();
        resource_layers().set_folders({});
        fs::remove_all(dir);
    }
    // The whole picture, bottom row first as GL keeps it.
    bool write_screenshot(const std::string&, int32_t w, int32_t h, const ScreenshotRows& rows) override {
        width = w;
        height = h;
        pixels.assign(size_t(w) * size_t(h) * 4, 0);
        for (int32_t y = 0; y < h; ++y) rows(y, &pixels[size_t(h - 1 - y) * size_t(w) * 4]);
        return true;
    }
    void open() {
        initWindow();
        initGraphics();
        // The art 1:1 at this window's render width.
        cursor->cursor_scale = 1.0 / (render_target_size().width * 0.00029296875000000004);
    }
    // Puts the pointer at a window point (top-left origin).
    void point_at(int x, int y) {
        int wx = 0, wy = 0;
        window_position(window, wx, wy);
        pointer_x = wx + x;
        pointer_y = wy + y;
    }
    void frame() {
        screenshot_path = "captured";
        screenshot_frame = 0;
        FrameBegin();
        FrameEnd();
    }
    bool red(int x, int y_from_top) const {
        const size_t row = size_t(height - 1 - y_from_top);
        const uint8_t* p = &pixels[(row * size_t(width) + size_t(x)) * 4];
        return p[0] > 200 && p[1] < 50 && p[2] < 50;
    }
    int red_count() const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += red(x, y);
        return n;
    }
    // The probe's opaque block (columns 2-5, rows 1-3 of the image) sits where the hotspot puts it.
    void expect_probe_at(int x, int y) const {
        const CursorImage& img = cursor->image("probe");
        const int left = x - img.hotspot_x, top = y - img.hotspot_y;
        EXPECT_TRUE(red(left + 2, top + 1)) << x << "," << y;
        EXPECT_TRUE(red(left + 5, top + 3)) << x << "," << y;
        EXPECT_FALSE(red(left + 1, top + 1)) << x << "," << y;
        EXPECT_FALSE(red(left + 6, top + 3)) << x << "," << y;
        EXPECT_FALSE(red(left + 2, top)) << x << "," << y;
        EXPECT_FALSE(red(left + 5, top + 4)) << x << "," << y;
        EXPECT_EQ(red_count(), 12);
    }

    std::string dir;
    std::atomic<int32_t> pointer_x{0}, pointer_y{0};
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

class CursorDraw : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        Logger::set_error_suppression(true, true);
        ASSERT_TRUE(platform_init()) << platform_error();
    }
};

TEST_F(CursorDraw, ThePlainCursorPutsTheHotspotOnThePointer) {
    DrawApp app;
    app.open();
    app.cursor->latched_supported = [] { return false; };
    set_cursor_mode(*app.cursor, kCursorGpu);
    ASSERT_EQ(app.cursor->current_mode(), kCursorGpu);
    EXPECT_FALSE(app.cursor->thread_running());
    app.point_at(100, 60);
    app.frame();
    ASSERT_EQ(app.width, 320);
    app.expect_probe_at(100, 60);
    app.point_at(250, 140);
    app.frame();
    app.expect_probe_at(250, 140);
}

TEST_F(CursorDraw, TheLatchedCursorDrawsTheSampleTheThreadTook) {
    DrawApp app;
    app.open();
    set_cursor_mode(*app.cursor, kCursorGpu);
    // Mesa's software driver has buffer storage, storage buffers and atomic counters.
    ASSERT_EQ(app.cursor->current_mode(), kCursorLatched);
    ASSERT_TRUE(app.cursor->thread_running());
    const std::thread::id sampler = app.cursor->thread_id();
    for (const auto& [x, y] : {std::pair{40, 30}, std::pair{300, 170}, std::pair{160, 90}}) {
        app.point_at(x, y);
        // Let the thread take a few samples of the new position, however long a loaded machine
        // keeps it from running: a deadline here would draw the old sample.
        const int32_t before = app.cursor->write_counter.load();
        while (app.cursor->write_counter.load() < before + 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        app.frame();
        app.expect_probe_at(x, y);
    }
    // A second request makes no second thread.
    set_cursor_mode(*app.cursor, kCursorLatched);
    EXPECT_EQ(app.cursor->thread_id(), sampler);
    app.cursor->stop_thread();
    EXPECT_FALSE(app.cursor->thread_running());
}

TEST_F(CursorDraw, NothingIsDrawnWhenSuppressedHiddenSkippedOrLeftToTheSystem) {
    DrawApp app;
    app.open();
    app.cursor->latched_supported = [] { return false; };
    set_cursor_mode(*app.cursor, kCursorGpu);
    app.point_at(100, 60);
    app.cursor->suppressed = 1;
    app.frame();
    EXPECT_EQ(app.red_count(), 0);
    app.cursor->suppressed = 0;
    app.cursor->shown = 0;
    app.frame();
    EXPECT_EQ(app.red_count(), 0);
    app.cursor->shown = 1;
    app.cursor->skip_next_draw = 1;
    app.frame();
    EXPECT_EQ(app.red_count(), 0);
    EXPECT_EQ(app.cursor->skip_next_draw, 0);
    app.frame();
    EXPECT_EQ(app.red_count(), 12);
    set_cursor_mode(*app.cursor, kCursorDevice);
    app.frame();
    EXPECT_EQ(app.red_count(), 0);
    set_cursor_mode(*app.cursor, kCursorNone);
    app.frame();
    EXPECT_EQ(app.red_count(), 0);
}

}  // namespace
}  // namespace brennic
