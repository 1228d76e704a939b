// The colour and opacity of an entity's art from several sources at once: the art's own colour
// (taken at start), a tint that users set anew each frame, a timed flash, a pulsing highlight
// asked for frame by frame, and a fade of the whole entity in or out.
#pragma once

#include "brennicswf/util/ColorTransform.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/cats/Uses.h"

namespace brennic {
class Renderer;
}  // namespace brennic

namespace brennic::cats {

// The seconds since the player's current hover or selection began, which the highlight pulses by.
double& highlight_clock();

// c applied first, then t.
swf::ColorTransform then(const swf::ColorTransform& c, const swf::ColorTransform& t);

class Flasher : public DeriveComponentWithBoilerplate<Flasher, Component, 924> {
public:
    void start() override;
    void late_update() override;

    Renderer* renderer = nullptr;
    swf::ColorTransform base_color;
    swf::ColorTransform tint;
    swf::ColorTransform flash_color;
    swf::ColorTransform highlight_color;
    double flash_time = 0;
    double fade = 1;
    bool highlight = false;
    bool fading_out = false;
    double alpha_multiplier = 1;
};

}  // namespace brennic::cats
