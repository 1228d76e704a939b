// Where an entity is, as the audio components hear it. The entity's transform answers through
// the reader installed here (the transform component installs it before main); with none
// installed every entity sits at the origin, unrotated and unscaled, and sounds play unpositioned.
#pragma once

#include "util/geometry/Vec.h"

namespace brennic {

class Entity;

struct AudioPlacement {
    Vec3D position;
    double rotation = 0.0;  // degrees
    double scale_x = 1.0;
    double scale_y = 1.0;
};

using AudioPlacementReader = bool (*)(const Entity& entity, AudioPlacement& out);

// Returns the reader it replaces, so that a test can put it back.
AudioPlacementReader set_audio_placement_reader(AudioPlacementReader reader);
AudioPlacement audio_placement_of(const Entity* entity);

}  // namespace brennic
