// The weathers' looks over the board: each battle-wide modifier that keeps a look in the rules
// (rain, fog, a storm's dust, one named particle effect) gets its particle emitter here, over the
// whole board, at the rate and in the direction the rules ask; when the look goes, so does the
// emitter. The particles' "Wind" follows the wind the rules keep, and is stilled when it goes.
#pragma once

#include <cstdint>
#include <string>

#include "util/geometry/Vec.h"

#include "game/view/battlefield/Uses.h"

namespace brennic {
class Component;
class Scene;
}  // namespace brennic

namespace brennic::battlefield {

// Makes, updates and takes away the emitters of the scene's weather looks. Returns how many
// emitters it made.
int32_t keep_weather_looks(Scene& scene);

// One second of the player's clock over the board ("CountdownTimerPopup" with the count in its
// "box"), on the timer layer at `at`; it goes when it has played. A scene that draws nothing gets
// nothing.
void show_countdown_popup_at(Component& from, Vec3D at, const std::string& text);

// One pass of the named material on the main camera of `from`'s scene, on the effect layer the
// battle-wide modifiers use; `requires_framebuffer` makes it draw from a copy of the frame.
void add_post_process_effect_to(Component& from, const std::string& material, bool requires_framebuffer);

}  // namespace brennic::battlefield
