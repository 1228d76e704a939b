// The display's server dies under a window that draws with GL: the process ends at once with the
// display-lost code and message, after the hook, without running its exit handlers (whose
// destructors would free what the other threads still use).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Platform.h"
#include "platform/PlatformEvent.h"
#include "platform/Window.h"
#include "platform/layer/PrivateDisplay.h"

namespace brennic {
namespace {

[[noreturn]] void draw_until_the_display_is_gone() {
    pid_t server = -1;
    const std::string display = test::start_private_display(server);
    if (display.empty()) {
        std::fputs("the private X server did not start\n", stderr);
        _exit(90);
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::atexit([] {
        std::fputs("exit handlers ran\n", stderr);
        _exit(91);
    });
    set_display_lost_hook([] { std::fputs("the hook ran\n", stderr); });
    if (!platform_init())
        _exit(92);
    set_core_gl_attributes();
    WindowHandle window = create_gl_window("display loss", 320, 240, false);
    GLContextHandle context = window ? create_gl_context(window) : nullptr;
    if (!context || !make_gl_current(window, context))
        _exit(93);
    swap_window(window);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    for (int frame = 0; frame < 10000; ++frame) {
        PlatformEvent event;
        while (poll_event(event)) {
        }
        swap_window(window);
    }
    std::fputs("drew on without a display\n", stderr);
    _exit(94);
}

TEST(DisplayLossDeathTest, TheProcessEndsAtOnceWithItsCodeAndMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(draw_until_the_display_is_gone(), ::testing::ExitedWithCode(kDisplayLostExitCode),
                std::string(kDisplayLostMessage) + "\n(.|\n)*the hook ran\n");
}

// The private server's helper reads the server's whole line: a server that writes its number
// and the line's end apart (as the real one does) is not cut off between the two, which would
// leave its display to whichever program takes it next. A stand-in server on the PATH marks the
// second write done.
TEST(PrivateDisplay, TheServersWholeLineIsReadBeforeThePipeCloses) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("private-display-fake-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path marker = dir / "second-write-done";
    {
        std::ofstream script(dir / "Xvfb");
        script << "#!/bin/bash\n"
                  "fd=$2\n"
                  "printf 57 >&$fd\n"
                  "sleep 0.3\n"
                  "printf '\\n' >&$fd && touch '" << marker.string() << "'\n";
    }
    std::filesystem::permissions(dir / "Xvfb", std::filesystem::perms::owner_all);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);
    pid_t server = -1;
    const std::string display = test::start_private_display(server);
    setenv("PATH", old_path.c_str(), 1);
    ASSERT_GT(server, 0);
    waitpid(server, nullptr, 0);
    EXPECT_EQ(display, ":57");
    EXPECT_TRUE(std::filesystem::exists(marker)) << "the server's line was cut off after its number";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace brennic
