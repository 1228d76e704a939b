// Small helpers that the hit, speculation and turn code of a character share: saturating int
// arithmetic for the pools, and what the character tells its view.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageNumber.h"
#include "util/core/HeldInt.h"

namespace brennic::characters::character_detail {

inline int sign_of(int64_t v) { return (v > 0) - (v < 0); }

// Health, shields and the like are ints; arithmetic that could leave their range saturates.
inline int32_t saturate(int64_t v) { return held(v); }

inline Presentation& view_of(const Character& c) {
    return c.director ? c.director->presentation() : NoPresentation::instance();
}

// A number that floats up from the character, of a style ("health_damage", "mana_gain" ...) with
// the extra styles of the hit; none while the scene shuts down.
inline void popup(Character& c, std::string_view style, int value, const std::vector<std::string>& extra_styles = {}) {
    PopupAmount(c, value, std::string(style), extra_styles);
}

// A word that floats up from the character: the text of a strings key in a style.
inline void popup_key(Character& c, const char* key, const char* style) { PopupKey(c, key, style); }

inline void sound(Character& c, std::string_view event) { view_of(c).play_sound_event(event, &c); }

}  // namespace brennic::characters::character_detail
