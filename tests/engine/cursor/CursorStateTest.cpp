// The cursor state without a window: images and hotspots from the data folder, scaling and the
// opaque bounds, bad files, the choice of the latched mode, and the sampling thread, which
// works from the window geometry the main thread hands over and is joined at shutdown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/FakeInputDevices.h"
#include "engine/Startup/ApplicationBase.h"
#include "engine/Startup/CursorState.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/core/AppServices.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

const std::string kFixtures = std::string(QUILL_SOURCE_DIR) + "/tests/engine/cursor/fixtures/";

class CursorApp : public ApplicationBase {
public:
    CursorApp() {
        ResourceManager::clear();
        resource_layers().set_folders({kFixtures});
        window_settings.width = 1280;
        window_settings.height = 720;
        window_settings.render_scale = 1.0;
    }
    ~CursorApp() override {
        cursor->stop_thread();
        ResourceManager::clear();
        resource_layers().set_folders({});
    }
};

struct ImageCase {
    const char* name;
    double scale;
    int32_t width, height, hotspot_x, hotspot_y;
    int32_t min_x, max_x, min_y, max_y;
};

TEST(CursorState, ImagesTakeTheirHotspotsAndScale) {
    const ImageCase cases[] = {
        // probe [1]: x from its own entry, y from "default" [3 "a"], whose y is no number.
        {"probe", 1.0, 8, 6, 1, 0, 2, 5, 1, 3},
        // Scaled sizes and hotspots round half away from zero: 1.5 becomes 2. (The resampled
        // edges depend on the filter: not checked.)
        {"probe", 1.5, 12, 9, 2, 0, -1, -1, -1, -1},
        // Any alpha above 0 is opaque; the default hotspot (3, 0) applies.
        {"faint", 1.0, 3, 3, 3, 0, 1, 1, 2, 2},
    };
    for (const ImageCase& c : cases) {
        CursorApp app;
        app.cursor->applied_scale = c.scale;
        const CursorImage& img = app.cursor->image(c.name);
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.scale));
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, c.height);
        EXPECT_EQ(img.hotspot_x, c.hotspot_x);
        EXPECT_EQ(img.hotspot_y, c.hotspot_y);
        if (c.min_x >= 0) {
            EXPECT_EQ(img.min_x, c.min_x);
            EXPECT_EQ(img.max_x, c.max_x);
            EXPECT_EQ(img.min_y, c.min_y);
            EXPECT_EQ(img.max_y, c.max_y);
        }
        EXPECT_EQ(img.pixels.size(), size_t(c.width) * size_t(c.height) * 4);
        EXPECT_EQ(app.cursor->default_hotspot_x, 3);
        EXPECT_EQ(app.cursor->default_hotspot_y, 0);
    }
}

TEST(CursorState, BoundsAreTheOpaqueAreaAroundTheHotspotInInterfaceUnits) {
    CursorApp app;
    app.cursor->name = "probe";
    // 1280 pixels wide at render scale 1: one interface unit per pixel.
    CursorBounds b = app.cursor->bounds();
    EXPECT_DOUBLE_EQ(b.left, 1.0);
    EXPECT_DOUBLE_EQ(b.right, 5.0);
    EXPECT_DOUBLE_EQ(b.top, 1.0);
    EXPECT_DOUBLE_EQ(b.bottom, 4.0);
    // A 2560-wide window halves the units; the cursor scale multiplies them.
    app.window_settings.width = 2560;
    app.window_settings.height = 1440;
    app.cursor->cursor_scale = 3.0;
    b = app.cursor->bounds();
    EXPECT_DOUBLE_EQ(b.left, 1.5);
    EXPECT_DOUBLE_EQ(b.bottom, 6.0);
    // No opaque pixel, no image: no area.
    app.cursor->name = "missing";
    b = app.cursor->bounds();
    EXPECT_EQ(b.left, 0.0);
    EXPECT_EQ(b.right, 0.0);
}

class BoxRecorder : public AppServices {
public:
    BoxRecorder() {
        set_app_services(this);
        Logger::set_error_suppression(true, false);
    }
    ~BoxRecorder() override {
        Logger::set_error_suppression(true, true);
        set_app_services(nullptr);
    }
    bool show_message_box(MessageBoxKind, const std::string&, const std::string& text) override {
        texts.push_back(text);
        return true;
    }
    std::vector<std::string> texts;
};

TEST(CursorState, MissingAndBrokenImagesGiveAnEmptyCursor) {
    CursorApp app;
    BoxRecorder boxes;
    const CursorImage& missing = app.cursor->image("missing");
    EXPECT_TRUE(missing.pixels.empty());
    EXPECT_EQ(missing.width, 0);
    EXPECT_TRUE(boxes.texts.empty());
    const CursorImage& broken = app.cursor->image("broken");
    EXPECT_TRUE(broken.pixels.empty());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("textures/cursor/broken.png"), std::string::npos) << boxes.texts[0];
    // Cached: asked again, it is not read (or reported) again.
    app.cursor->image("broken");
    EXPECT_EQ(boxes.texts.size(), 1u);
}

// Cursor images go through the texture decoder's checks: an empty first IDAT (which sent the
// decoder through a null copy) and files of formats the cursor does not use (a BMP under a
// ".png" name decoded before) are refused by name, and the cursor stays empty.
TEST(CursorState, OnlySoundPngFilesBecomeCursorImages) {
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"empty_idat", "PNG IDAT chunk at byte 130 is empty"},
        {"bitmap", "not a PNG file"},
    };
    for (const auto& c : cases) {
        CursorApp app;
        BoxRecorder boxes;
        const CursorImage& img = app.cursor->image(c.name);
        EXPECT_TRUE(img.pixels.empty()) << c.name;
        EXPECT_EQ(img.width, 0) << c.name;
        ASSERT_EQ(boxes.texts.size(), 1u) << c.name;
        EXPECT_NE(boxes.texts[0].find("textures/cursor/" + std::string(c.name) + ".png is not an image the game can read (" +
                                      c.reason + ")"),
                  std::string::npos)
            << boxes.texts[0];
    }
}

TEST(CursorState, OnlyAScaleChangeOfAtLeastATenThousandthRebuildsTheImages) {
    FakeInputDevices devices;
    CursorApp app;
    CursorState& c = *app.cursor;
    c.name = "probe";
    c.latched_supported = [] { return false; };
    set_cursor_mode(c, kCursorGpu);
    // 1280 wide: the art's own scale is 0.375; make it 1:1.
    c.cursor_scale = 1.0 / 0.375;
    c.draw();
    EXPECT_NEAR(c.applied_scale, 1.0, 1e-12);
    EXPECT_EQ(c.image("probe").width, 8);
    c.cursor_scale *= 1.00009;
    c.draw();
    EXPECT_NEAR(c.applied_scale, 1.0, 1e-12);
    c.cursor_scale = 2.0 / 0.375;
    c.draw();
    EXPECT_NEAR(c.applied_scale, 2.0, 1e-12);
    EXPECT_EQ(c.image("probe").width, 16);
}

TEST(CursorState, TheLatchedModeIsChosenOnlyWhereItCanRun) {
    FakeInputDevices devices;
    {
        CursorApp app;
        app.cursor->latched_supported = [] { return false; };
        set_cursor_mode(*app.cursor, kCursorGpu);
        EXPECT_EQ(app.cursor->current_mode(), kCursorGpu);
        EXPECT_FALSE(app.cursor->thread_running());
        // Asking for the latched mode itself on such a driver gives the plain one too.
        set_cursor_mode(*app.cursor, kCursorLatched);
        EXPECT_EQ(app.cursor->current_mode(), kCursorGpu);
        EXPECT_FALSE(app.cursor->thread_running());
    }
    CursorApp app;
    app.cursor->latched_supported = [] { return true; };
    app.cursor->pointer_source = [](int32_t& x, int32_t& y) {
        x = 10;
        y = 10;
        return true;
    };
    set_cursor_mode(*app.cursor, kCursorGpu);
    EXPECT_EQ(app.cursor->current_mode(), kCursorLatched);
    ASSERT_TRUE(app.cursor->thread_running());
    const std::thread::id first = app.cursor->thread_id();
    set_cursor_mode(*app.cursor, kCursorLatched);
    EXPECT_EQ(app.cursor->thread_id(), first);
    // Modes other than 2 and 3 are taken as they are; the thread keeps waiting.
    set_cursor_mode(*app.cursor, kCursorDevice);
    EXPECT_EQ(app.cursor->current_mode(), kCursorDevice);
    EXPECT_TRUE(app.cursor->thread_running());
    app.cursor->stop_thread();
    EXPECT_FALSE(app.cursor->thread_running());
    EXPECT_EQ(app.cursor->current_mode(), kCursorStop);
}

// The sampling thread asks nothing about the window: it works from what the main thread handed
// over, and every window query happens on the main thread.
TEST(CursorState, TheSamplingThreadUsesTheGeometryTheMainThreadHandsOver) {
    FakeInputDevices devices;
    devices.window_x = 100;
    devices.window_y = 50;
    devices.height = 600;
    CursorApp app;
    std::atomic<int> samples{0};
    std::atomic<std::thread::id> sampler{};
    app.cursor->latched_supported = [] { return true; };
    app.cursor->pointer_source = [&](int32_t& x, int32_t& y) {
        if (std::this_thread::get_id() != devices.main_thread)
            sampler = std::this_thread::get_id();
        x = 130;
        y = 70;
        samples.fetch_add(1);
        return true;
    };
    set_cursor_mode(*app.cursor, kCursorLatched);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (samples.load() < 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app.cursor->stop_thread();
    EXPECT_GE(samples.load(), 20);
    EXPECT_NE(sampler.load(), std::thread::id());
    EXPECT_EQ(devices.window_queries_off_main_thread.load(), 0);
    EXPECT_EQ(app.cursor->mouse_x, 30.0f);
    EXPECT_EQ(app.cursor->mouse_y, 580.0f);
}

}  // namespace
}  // namespace brennic
