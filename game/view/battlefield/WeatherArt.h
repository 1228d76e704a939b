// The weathers' looks over the board: each battle-wide modifier that keeps a look in the rules
// (rain, fog, a storm's dust, one named particle effect) gets its particle emitter here, over the
// whole board, at the rate the rules ask; when the look goes, so does the emitter.
#pragma once

#include <cstdint>

#include "game/view/battlefield/Uses.h"

namespace brennic {
class Scene;
}  // namespace brennic

namespace brennic::battlefield {

// Makes, updates and takes away the emitters of the scene's weather looks. Returns how many
// emitters it made.
int32_t keep_weather_looks(Scene& scene);

}  // namespace brennic::battlefield
