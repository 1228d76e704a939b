// The window's size and mode as stored in the settings, and the size of the off-screen target
// the frame is drawn into: the virtual aspect ratio, as large as the window allows.
#pragma once
#include <cstdint>

namespace brennic {

struct WindowSettings {
    int32_t width = -1;   // -1: the desktop size, before the window exists
    int32_t height = -1;
    double render_scale = 1.0;
    int32_t screen_mode = 2;  // 0 windowed, 1 fullscreen, 2 borderless
    int32_t antialias = 4;
};

struct IntSize {
    int32_t width = 0;
    int32_t height = 0;
};

struct Viewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// With fixed_aspect the target keeps the virtual aspect ratio; without, the window's.
IntSize render_target_size(const WindowSettings& s, bool fixed_aspect, double virtual_width, double virtual_height);

// Where the picture goes in a window of the given pixel size: letterboxed to the virtual aspect
// ratio and centred, or the whole window when the aspect is not fixed.
Viewport letterbox_viewport(int32_t window_width, int32_t window_height, bool fixed_aspect, double virtual_width,
                            double virtual_height);

// "windowed" 0, "fullscreen" 1, "borderless" 2, in any case; any other word is 1.
int32_t screen_mode_from_text(const char* text);
const char* screen_mode_text(int32_t mode);

}  // namespace brennic
