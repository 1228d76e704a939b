// The developer tool windows' immediate-mode interface over this platform: its SDL2 platform
// back end and OpenGL 3 renderer back end, built from the interface package's own sources. The
// engine feeds it PlatformEvents; this turns them back into the window system's events.
#pragma once

#include "platform/PlatformEvent.h"
#include "platform/Window.h"

namespace brennic {

// Both back ends, once the interface's context exists and the window's GL context is current.
// False when either refuses.
bool imgui_backends_init(WindowHandle window);
// Stops both back ends (the interface's context stays); they may be started again.
void imgui_backends_shutdown();
// The platform back end's view of one event (mouse, wheel, keys, text, focus).
void imgui_process_event(const PlatformEvent& event);
// The per-frame steps of the two back ends: window size, time and mouse buttons; GL objects and
// the font texture when missing.
void imgui_platform_new_frame();
void imgui_renderer_new_frame();
// Draws what the last frame of the interface produced, when it produced something valid.
void imgui_render_draw_data();

}  // namespace brennic
