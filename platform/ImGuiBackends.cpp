// PlatformEvents back into SDL2 events for the interface's platform back end, and the calls of
// both back ends. SDL numbers joystick devices from 0 and the engine from 1; the interface reads
// no joystick events from here, so only window, mouse, keyboard and text events are rebuilt.
#include "platform/ImGuiBackends.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cmath>
#include <cstring>

namespace brennic {

bool imgui_backends_init(WindowHandle window) {
    if (!ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext()))
        return false;
    // The window's context is OpenGL 3.2 core. The back end's default, GLSL 1.30, does not build
    // there, and drawing with the failed program crashes the software driver.
    return ImGui_ImplOpenGL3_Init("#version 150");
}

void imgui_backends_shutdown() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
}

void imgui_process_event(const PlatformEvent& e) {
    SDL_Event out;
    std::memset(&out, 0, sizeof(out));
    switch (e.type) {
    case PlatformEventType::MouseMotion:
        out.type = SDL_MOUSEMOTION;
        out.motion.windowID = e.window_id;
        out.motion.x = static_cast<Sint32>(e.x);
        out.motion.y = static_cast<Sint32>(e.y);
        break;
    case PlatformEventType::MouseButtonDown:
    case PlatformEventType::MouseButtonUp:
        out.type = e.type == PlatformEventType::MouseButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        out.button.windowID = e.window_id;
        out.button.button = static_cast<Uint8>(e.button);
        out.button.x = static_cast<Sint32>(e.x);
        out.button.y = static_cast<Sint32>(e.y);
        break;
    case PlatformEventType::MouseWheel:
        out.type = SDL_MOUSEWHEEL;
        out.wheel.windowID = e.window_id;
        out.wheel.x = static_cast<Sint32>(std::lround(e.x));
        out.wheel.y = static_cast<Sint32>(std::lround(e.y));
        out.wheel.preciseX = e.x;
        out.wheel.preciseY = e.y;
        out.wheel.direction = e.flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        break;
    case PlatformEventType::KeyDown:
    case PlatformEventType::KeyUp:
        out.type = e.type == PlatformEventType::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        out.key.windowID = e.window_id;
        out.key.repeat = e.repeat ? 1 : 0;
        out.key.keysym.scancode = static_cast<SDL_Scancode>(e.scancode);
        out.key.keysym.sym = static_cast<SDL_Keycode>(e.keycode);
        break;
    case PlatformEventType::TextInput:
        out.type = SDL_TEXTINPUT;
        out.text.windowID = e.window_id;
        static_assert(sizeof(out.text.text) == sizeof(e.text));
        std::memcpy(out.text.text, e.text, sizeof(e.text));
        out.text.text[sizeof(out.text.text) - 1] = '\0';
        break;
    case PlatformEventType::WindowFocusGained:
    case PlatformEventType::WindowFocusLost:
        out.type = SDL_WINDOWEVENT;
        out.window.windowID = e.window_id;
        out.window.event = e.type == PlatformEventType::WindowFocusGained ? SDL_WINDOWEVENT_FOCUS_GAINED
                                                                          : SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    default: return;
    }
    ImGui_ImplSDL2_ProcessEvent(&out);
}

void imgui_platform_new_frame() { ImGui_ImplSDL2_NewFrame(); }

void imgui_renderer_new_frame() { ImGui_ImplOpenGL3_NewFrame(); }

void imgui_render_draw_data() {
    ImDrawData* data = ImGui::GetDrawData();
    if (data != nullptr && data->Valid)
        ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace brennic
