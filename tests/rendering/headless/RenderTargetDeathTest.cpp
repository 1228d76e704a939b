// The two misuses of a render target that are fatal errors, each with its message; both are
// caught before any GL call, so no window is needed.
#include <gtest/gtest.h>

#include <cstdio>

#include "rendering/RenderTarget.h"
#include "rendering/Texture.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

// The fatal error's text reaches the crash report: printed here so the death test can read it.
void print_crash_text(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

TEST(RenderTargetDeathTest, MisusesAreFatalWithTheirMessages) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    set_crash_reporter_hooks({nullptr, &print_crash_text});
    EXPECT_DEATH(
        {
            Texture2D external;
            RenderTarget target;  // renderbuffer mode
            target.attach_texture(&external);
        },
        "Attaching a texture to a render target that was not set up to use external textures");
    EXPECT_DEATH(
        {
            RenderTarget target;
            target.blit_with_shader(0, 0, 8, 8, nullptr);
        },
        "need to render to texture in order to blit_with_shader");
}

}  // namespace
}  // namespace brennic
