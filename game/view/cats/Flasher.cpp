/*
 * Computes each frame's final colour and alpha and writes them to the renderer. start captures the
 * art's own colour, and late_update builds on that copy rather than on its last result, so effects
 * don't pile up from frame to frame. Tint and alpha_multiplier are reset at the end of
 * late_update, so they must be set again before the next call.
 */
#include "game/view/cats/Flasher.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/DisplayObject.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Renderer.h"

namespace brennic::cats {

double& highlight_clock() {
    static double clock = 0;
    return clock;
}

swf::ColorTransform then(const swf::ColorTransform& c, const swf::ColorTransform& t) {
    swf::ColorTransform out;
    for (int i = 0; i < 4; ++i) {
        out.mult[i] = c.mult[i] * t.mult[i];
        out.add[i] = c.add[i] * t.mult[i] + t.add[i];
    }
    return out;
}

void Flasher::start() {
    renderer = GetComponent<Renderer>();
    if (renderer != nullptr && renderer->display != nullptr) base_color = renderer->display->color_transform;
}

void Flasher::late_update() {
    const double dt = scaled_dt();
    flash_time -= dt;
    if (renderer == nullptr) return;
    swf::ColorTransform colour = then(base_color, tint);
    if (flash_time > 0) {
        colour = then(colour, flash_color);
    } else if (highlight) {
        const double t = highlight_clock();
        // At t = 0 this is 1 + 0.45 + 0.1 = 1.55; from 0.2 s on it swings between 0.35 and 0.55.
        // As k + a = 1, white stays white while darker colours are lifted.
        const double c = std::clamp(1 - 5 * t, 0.0, 1.0) + 0.45 + 0.1 * std::cos(2 * M_PI * t);
        const float k = static_cast<float>(1 - c), a = static_cast<float>(c);
        highlight_color = swf::ColorTransform{{k, k, k, 1}, {a, a, a, 0}};
        colour = then(colour, highlight_color);
        highlight = false;
    }
    if (renderer->display != nullptr) renderer->display->color_transform = colour;
    fade = std::clamp(fade + (fading_out ? -8 : 8) * dt, 0.0, 1.0);
    renderer->alpha = std::clamp(base_color.mult[3] * fade * alpha_multiplier, 0.0, 1.0);
    alpha_multiplier = 1;
    tint = swf::ColorTransform{};
}

}  // namespace brennic::cats
