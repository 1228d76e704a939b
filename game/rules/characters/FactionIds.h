// The faction numbers the characters' allegiance rules name (the data's "allies",
// "solitary_enemies" and "birds").
#pragma once

#include <cstdint>

namespace brennic::characters::faction_id {
inline constexpr int16_t allies = 1;
inline constexpr int16_t solitary_enemies = 3;
inline constexpr int16_t birds = 7;
}  // namespace brennic::characters::faction_id
