// An application with a real window for tests: settings in a folder of its own, the demo data
// (the presentation shaders come from it), and the picture of its window kept in memory when
// a screenshot is asked for. Leaving frees the graphics and the window.
#pragma once
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Startup/ApplicationBase.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "rendering/MondoBuffer.h"
#include "util/diagnostics/Logger.h"
#include "resource_manager/ResourceFileCache.h"
#include "common/TempFolder.h"

// The first lines of a test that opens a window: it runs under Xvfb (CI does), with warnings
// kept out of message boxes. Include gtest before this header.
#define REQUIRE_DISPLAY()                                                   \
    do {                                                                    \
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run"; \
        ::brennic::Logger::set_error_suppression(true, true);               \
        ASSERT_TRUE(::brennic::platform_init()) << ::brennic::platform_error(); \
    } while (0)

namespace brennic::test {

class WindowApp : public ApplicationBase {
public:
    WindowApp() {
        std::string pattern = brennic::test::temp_name("quill_window_XXXXXX");
        dir = mkdtemp(pattern.data());
        settings.folder = dir + "/";
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        // The drawing tests' shared context filled the program's buffer pool with buffers this
        // window's context cannot see: freed while their own context is still current, the pool
        // starts empty here and the shared context makes its buffers again when it takes back.
        if (!MondoBufferPool().buffers.empty())
            MondoBufferPool().release_all();
    }
    ~WindowApp() override {
        // Without SDL_Quit: it unloads the GL driver, whose leftovers the leak checker cannot name.
        release_graphics();
        destroy_gl_context(gl_context);
        destroy_window(window);
        std::filesystem::remove_all(dir);
    }
    // The whole picture, bottom row first as GL keeps it.
    bool write_screenshot(const std::string&, int32_t w, int32_t h, const ScreenshotRows& rows) override {
        width = w;
        height = h;
        pixels.assign(size_t(w) * size_t(h) * 4, 0);
        for (int32_t y = 0; y < h; ++y) rows(y, &pixels[size_t(h - 1 - y) * size_t(w) * 4]);
        return true;
    }
    // Row 0 is the top of the window.
    std::array<int, 3> pixel(int x, int y_from_top) const {
        const size_t row = size_t(height - 1 - y_from_top);
        const uint8_t* p = &pixels[(row * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    std::string dir;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace brennic::test
