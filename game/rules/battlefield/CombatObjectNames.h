// The names a battle's data may give its decorative objects (critters, debris, the lighting), for
// the content's load check: the battle's view makes the objects, and its table holds these names.
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

namespace brennic::battlefield {

inline constexpr std::string_view kCombatObjectNames[] = {"Butterfly", "Cockroach", "Debris", "Firefly",
                                                          "FloatingDebris", "Fly", "Lighting"};

inline bool is_combat_object_name(std::string_view name) {
    return std::find(std::begin(kCombatObjectNames), std::end(kCombatObjectNames), name) != std::end(kCombatObjectNames);
}

}  // namespace brennic::battlefield
