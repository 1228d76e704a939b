// The battle picture's side of the statuses that only change how the battle looks: the view hands
// these to the rules' hooks (game/rules/statuses/BattleLookHooks.h) when it builds a battle scene.
#pragma once

#include <string>

#include "util/geometry/Vec.h"

namespace brennic {
class Component;
}  // namespace brennic

namespace brennic::battlescene {

// The battle background's clip plays; with `with_bar` the combat bar's background too.
void play_battle_background_of(Component& in_scene_of, bool with_bar);
// The scene's lighting blends its ambient back to its default over the seconds.
void fade_ambient_light_back_in(Component& in_scene_of, double seconds);
// The definition's systems, spawned on the component, each emit `count` particles at its position.
void burst_particles_at(Component& at, const std::string& definition, int count, Vec3D velocity);

// Hands the three above to the rules' hooks.
void install_battle_look_effects();

}  // namespace brennic::battlescene
