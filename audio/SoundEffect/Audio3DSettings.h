// How a sound event is placed in the world: distance fall-off, panning ramp, Doppler and the
// per-axis distance scale, read from a set's channels and groups. The listener information
// that 3-D sounds are heard from, kept by the listener component and watched by the sounds.
#pragma once

#include "util/memory/SafePointer.h"
#include "util/geometry/Vec.h"

namespace brennic {

class RukObject;

struct AudioRange {
    double low = 1.0;
    double high = 1.0;
};

struct Audio3DSettings {
    bool do_falloff = false;
    AudioRange volume_falloff;
    AudioRange pan_falloff;
    double speed_of_sound = 1.0;
    bool do_doppler = false;
    Vec3D distance_scale{1.0, 1.0, 1.0};

    // Overrides the fields that def names; the rest stay.
    void read(const RukObject& def);
};

// def[key + "_range"] as a list of two numbers, else def[key] for both ends, else fallback.
AudioRange read_audio_range(const RukObject& def, const char* key, AudioRange fallback);

struct ListenerInformation {
    Vec3D position;
    Vec3D previous_position;
    Vec3D angles;  // degrees
    Vec3D scales{1.0, 1.0, 1.0};
    safe_pointer_anchor safe_anchor;
};

}  // namespace brennic
