// Small helpers that the hit, speculation and turn code of a character share: saturating int
// arithmetic for the pools, and what the character tells its view.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/characters/Character.h"

namespace brennic::characters::character_detail {

inline int sign_of(int64_t v) { return (v > 0) - (v < 0); }

// Health, shields and the like are ints; arithmetic that could leave their range saturates.
inline int32_t saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

inline Presentation& view_of(const Character& c) {
    return c.director ? c.director->presentation() : NoPresentation::instance();
}

// A number popup of a style ("health_damage", "mana_gain" ...); none while the scene shuts down.
inline void popup(Character& c, std::string_view style, int value) {
    if (!(c.scene && c.scene->shutting_down)) view_of(c).show_number(&c, value, style);
}

inline void sound(Character& c, std::string_view event) { view_of(c).play_sound_event(event, &c); }

}  // namespace brennic::characters::character_detail
