// The game window with its OpenGL context, over SDL2. Handles are opaque to the engine; every
// call belongs on the thread that owns the context.
#pragma once
#include <cstdint>
#include <string>

struct SDL_Window;

namespace brennic {

using WindowHandle = SDL_Window*;
using GLContextHandle = void*;

// OpenGL 3.2 core, no depth, stencil or multisampling in the window's own framebuffer, sharing
// with the current context so that a re-created window keeps textures and buffers.
void set_core_gl_attributes();

// Null on failure (platform_error says why).
WindowHandle create_gl_window(const std::string& title, int width, int height, bool borderless);
void destroy_window(WindowHandle window);
GLContextHandle create_gl_context(WindowHandle window);
void destroy_gl_context(GLContextHandle context);
bool make_gl_current(WindowHandle window, GLContextHandle context);
// False when the driver refuses (Xvfb does).
bool set_swap_interval(int interval);
void swap_window(WindowHandle window);
int gl_attribute_samples();

void set_window_title(WindowHandle window, const std::string& title);
void set_window_size(WindowHandle window, int width, int height);
void center_window(WindowHandle window);
void set_window_fullscreen(WindowHandle window, bool fullscreen);
void set_window_resizable(WindowHandle window, bool resizable);
void set_window_bordered(WindowHandle window, bool bordered);
void raise_window(WindowHandle window);
uint32_t window_id(WindowHandle window);
// Text events (typed characters in the keyboard layout) on or off; a prompt turns them on while
// it takes typing. Does nothing before the video system is up.
void set_text_input_active(bool active);
// The drawable size in pixels.
void window_pixel_size(WindowHandle window, int& width, int& height);
// The window's top-left corner on the desktop; 0, 0 without a window.
void window_position(WindowHandle window, int& x, int& y);

// The desktop mode of the window's display; false when there is none.
bool desktop_mode_size(WindowHandle window, int& width, int& height);
// The refresh rate of the window's display in Hz; 0 when unknown (Xvfb reports 0).
double display_refresh_rate(WindowHandle window);

}  // namespace brennic
