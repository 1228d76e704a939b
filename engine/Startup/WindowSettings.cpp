// Render-target size, letterboxing and screen-mode names.
#include "engine/Startup/WindowSettings.h"

#include <cmath>
#include <strings.h>

namespace brennic {

// Both size functions compare the window-to-virtual ratio on each axis, keep the axis with the
// smaller one and derive the other from the virtual aspect, while the last two functions translate
// between mode numbers and their names.
IntSize render_target_size(const WindowSettings& s, bool fixed_aspect, double virtual_width, double virtual_height) {
    const double vw = fixed_aspect ? virtual_width : s.width;
    const double vh = fixed_aspect ? virtual_height : s.height;
    IntSize out{static_cast<int32_t>(s.render_scale * s.width), static_cast<int32_t>(s.render_scale * s.height)};
    // Guards the divisions below. Without a fixed aspect both ratios come out as 1, so neither
    // branch runs and the scaled window size stands.
    if (vw == 0.0 || vh == 0.0)
        return out;
    const double kx = std::fabs(s.width / vw);
    const double ky = std::fabs(s.height / vh);
    if (kx < ky)
        out.height = static_cast<int32_t>(std::round(out.width * vh / vw));
    else if (kx > ky)
        out.width = static_cast<int32_t>(std::round(out.height * vw / vh));
    return out;
}

Viewport letterbox_viewport(int32_t ww, int32_t wh, bool fixed_aspect, double virtual_width, double virtual_height) {
    Viewport v{0, 0, ww, wh};
    if (!fixed_aspect || virtual_width <= 0.0 || virtual_height <= 0.0)
        return v;
    const double a = std::fabs(ww / virtual_width);
    const double b = std::fabs(wh / virtual_height);
    // A 1920x1200 window with a 1920x1080 virtual size gives 1 and 1.11, so the height becomes
    // 1080 and y becomes 60.
    if (a < b)
        v.height = static_cast<int32_t>(std::round(ww * virtual_height / virtual_width));
    else if (a > b)
        v.width = static_cast<int32_t>(std::round(wh * virtual_width / virtual_height));
    // Truncation puts an odd spare pixel on the far side: 5 left over gives an offset of 2.
    v.x = static_cast<int32_t>((ww - v.width) * 0.5);
    v.y = static_cast<int32_t>((wh - v.height) * 0.5);
    return v;
}

int32_t screen_mode_from_text(const char* text) {
    if (strcasecmp(text, "borderless") == 0)
        return 2;
    if (strcasecmp(text, "windowed") == 0)
        return 0;
    return 1;
}

const char* screen_mode_text(int32_t mode) {
    switch (mode) {
    case 0: return "windowed";
    case 2: return "borderless";
    default: return "fullscreen";
    }
}

}  // namespace brennic
