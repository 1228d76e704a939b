// What a few instant statuses change only in the battle's picture: the background set playing, the
// ambient light fading back, a burst of particles. The view installs these when it builds a
// battle scene; without it (headless battles, the rules' tests) they are empty and those statuses
// change nothing.
#pragma once

#include <functional>
#include <string>

#include "util/geometry/Vec.h"

namespace brennic {
class Component;
}  // namespace brennic

namespace brennic::passives {

// The battle background's clip, and with `with_bar` the combat bar's background too, start playing.
inline std::function<void(Component& in_scene_of, bool with_bar)> play_battle_background;
// The battle's ambient light blends back to its default over the seconds given.
inline std::function<void(Component& in_scene_of, double seconds)> fade_ambient_light_back;
// The named particle systems, on the character, emit `count` particles (-1: the definition's own
// count) at its position with the velocity given.
inline std::function<void(Component& at, const std::string& definition, int count, Vec3D velocity)> burst_particles;

}  // namespace brennic::passives
