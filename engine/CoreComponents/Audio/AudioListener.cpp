// The listener's record, refreshed from its entity every step.
#include "engine/CoreComponents/Audio/AudioListener.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioPlacement.h"

namespace brennic {

void AudioListener::init() { core = FindSceneComponent<AudioCore>(); }

// Only the entity's rotation about z is added to the listener's own angles. Its scales are divided
// by the entity's: 1.0 on an entity scaled by 2.0 gives 0.5. A zero entity scale leaves the own
// scale as it is, which avoids dividing by zero.
void AudioListener::refresh_orientation(double rotation, double scale_x, double scale_y) {
    info.angles = {angles.x, angles.y, angles.z + rotation};
    info.scales = {scale_x != 0.0 ? scales.x / scale_x : scales.x, scale_y != 0.0 ? scales.y / scale_y : scales.y,
                   scales.z};
}

// Both positions start equal, so the first step shows no movement.
void AudioListener::start() {
    const AudioPlacement p = audio_placement_of(entity);
    info.position = p.position;
    info.previous_position = p.position;
    refresh_orientation(p.rotation, p.scale_x, p.scale_y);
}

void AudioListener::late_update() {
    const AudioPlacement p = audio_placement_of(entity);
    // Must come before the next line overwrites the position, or the movement between steps would
    // be lost.
    info.previous_position = info.position;
    info.position = p.position;
    refresh_orientation(p.rotation, p.scale_x, p.scale_y);
}

}  // namespace brennic
