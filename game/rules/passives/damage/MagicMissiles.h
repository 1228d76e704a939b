// Random magic missiles: each unit of the amount sends one missile flying from the character the
// status landed on at a random living enemy of its applier. Missiles aimed at one cell from one
// character in one frame leave a tenth of a second apart, so a volley reads as a volley.
#pragma once

#include "game/rules/passives/PassiveTypes.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// Data: "full_size" (a missile of 3 instead of 1) and "from_kinetic_spikes" (the missiles' hits
// carry that mark, so spiked characters do not answer each other's missiles). The hit is unused.
void random_magic_missile(DamageInstance* damage, Character* target, Character* source, int amount,
                          const RukObject& data);

// The frame stamp key under which the grid remembers the frame of the last volley.
inline constexpr int32_t kMagicMissileStampKey = 1530;

}  // namespace brennic::passives
