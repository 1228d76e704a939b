// A small hidden window with a current GL context for the drawing benches, over the demo's data
// folder, with the draw list's buffers made. Answers why it could not, or an empty string.
#pragma once

#include <GL/glew.h>

#include <cstdlib>
#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "rendering/DrawCommandList.h"
#include "rendering/MondoBuffer.h"
#include "resource_manager/ResourceFileCache.h"

namespace brennic::bench_gl {

inline std::string open_window(const char* title) {
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
    if (!std::getenv("DISPLAY")) return "needs a display (run under xvfb-run)";
    if (!platform_init()) return "no window system";
    set_core_gl_attributes();
    WindowHandle window = create_gl_window(title, 64, 64, false);
    GLContextHandle context = window ? create_gl_context(window) : nullptr;
    if (!context || !make_gl_current(window, context)) return "no GL context";
    glewExperimental = GL_TRUE;
    glewInit();
    draw_list().create_buffers();
    MondoBufferPool().set_capacity(1 << 16, 1 << 18);
    return {};
}

// SWF display objects drawn through the renderer, as the game draws them.
inline void install_swf_drawing() {
    swf::install_display_hooks();
    swf::install_draw_hooks();
    swf::install_drawing_display_hooks();
}

}  // namespace brennic::bench_gl
