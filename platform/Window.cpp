// SDL2 windows and OpenGL contexts.
#include "platform/Window.h"

#include <SDL.h>

namespace brennic {

void set_core_gl_attributes() {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

WindowHandle create_gl_window(const std::string& title, int width, int height, bool borderless) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= borderless ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;
    return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
}

void destroy_window(WindowHandle window) {
    if (window)
        SDL_DestroyWindow(window);
}

GLContextHandle create_gl_context(WindowHandle window) { return SDL_GL_CreateContext(window); }

void destroy_gl_context(GLContextHandle context) {
    if (context)
        SDL_GL_DeleteContext(context);
}

bool make_gl_current(WindowHandle window, GLContextHandle context) {
    return SDL_GL_MakeCurrent(window, context) == 0;
}

bool set_swap_interval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void swap_window(WindowHandle window) { SDL_GL_SwapWindow(window); }

int gl_attribute_samples() {
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    return samples;
}

void set_window_title(WindowHandle window, const std::string& title) { SDL_SetWindowTitle(window, title.c_str()); }
void set_window_size(WindowHandle window, int width, int height) { SDL_SetWindowSize(window, width, height); }
void center_window(WindowHandle window) {
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}
void set_window_fullscreen(WindowHandle window, bool fullscreen) {
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
}
void set_window_resizable(WindowHandle window, bool resizable) {
    SDL_SetWindowResizable(window, resizable ? SDL_TRUE : SDL_FALSE);
}
void set_window_bordered(WindowHandle window, bool bordered) {
    SDL_SetWindowBordered(window, bordered ? SDL_TRUE : SDL_FALSE);
}
void raise_window(WindowHandle window) { SDL_RaiseWindow(window); }
uint32_t window_id(WindowHandle window) { return SDL_GetWindowID(window); }

void set_text_input_active(bool active) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void window_pixel_size(WindowHandle window, int& width, int& height) {
    width = height = 0;
    if (window)
        SDL_GL_GetDrawableSize(window, &width, &height);
}

void window_position(WindowHandle window, int& x, int& y) {
    x = y = 0;
    if (window)
        SDL_GetWindowPosition(window, &x, &y);
}

bool desktop_mode_size(WindowHandle window, int& width, int& height) {
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

double display_refresh_rate(WindowHandle window) {
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0.0;
    return mode.refresh_rate > 0 ? static_cast<double>(mode.refresh_rate) : 0.0;
}

}  // namespace brennic

// Every program that makes a GL context links this file, so this is where the address
// sanitizer's defaults for such programs live (ASAN_OPTIONS still overrides them). The GL
// driver loads libraries with thread-local variables after start-up, and the C library takes
// their blocks from malloc. The sanitizer of our compiler guesses the bounds of such a block
// from the 16 bytes in front of it whenever the block starts 16 bytes into a page; under its own
// allocator those bytes are a chunk header, so the leak check at exit then scans a range that
// starts a few kilobytes above address zero and its tracer dies ("Tracer caught signal 11").
// Where the block lands depends on how the driver's threads happened to allocate, hence a crash
// now and then, more often under load. Without tracking those blocks the leak check still scans
// every thread's stack and static thread-locals and the whole heap: only the thread-locals of
// libraries loaded at run time (the driver's) go unscanned.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
