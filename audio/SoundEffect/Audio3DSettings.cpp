// Reading the 3-D keys of sound-effect sets.
#include "audio/SoundEffect/Audio3DSettings.h"

#include <string>

#include "util/ruk/RukObject.h"

namespace brennic {

// The "_range" key wins over the plain key when both are present.
AudioRange read_audio_range(const RukObject& def, const char* key, AudioRange fallback) {
    AudioRange r = fallback;
    const std::string range_key = std::string(key) + "_range";
    if (def.contains(range_key)) {
        const RukObject& v = def.child(range_key);
        // A single number counts as both elements; a missing element keeps that end.
        const RukObject& lo = v.item(0);
        const RukObject& hi = v.is_container() ? v.item(1) : v;
        if (lo.type == RukObject::Type::Number) r.low = lo.number_value;
        if (hi.type == RukObject::Type::Number) r.high = hi.number_value;
    } else if (def.contains(key)) {
        // A plain number sets both ends. A value of another type collapses the range to the
        // fallback's low end: a fallback of 1 to 5 becomes 1 to 1.
        const RukObject& v = def.child(key);
        if (v.type == RukObject::Type::Number)
            r.low = r.high = v.number_value;
        else
            r.high = r.low = fallback.low;
    }
    return r;
}

void Audio3DSettings::read(const RukObject& def) {
    if (def.child("do_falloff").type == RukObject::Type::Bool) do_falloff = def.child("do_falloff").bool_value;
    if (def.child("do_doppler").type == RukObject::Type::Bool) do_doppler = def.child("do_doppler").bool_value;
    // The current value goes in as the fallback, so several definitions can be read in turn, each
    // overriding only what it names.
    volume_falloff = read_audio_range(def, "volume_falloff", volume_falloff);
    pan_falloff = read_audio_range(def, "pan_falloff", pan_falloff);
    if (def.child("speed_of_sound").type == RukObject::Type::Number)
        speed_of_sound = def.child("speed_of_sound").number_value;
    if (!def.contains("distance_scale"))
        return;
    const RukObject& s = def.child("distance_scale");
    if (s.child_count() == 1) {
        // The value itself, not its first element: a one-element list is no number and gives 1.
        const double v = s.type == RukObject::Type::Number ? s.number_value : 1.0;
        distance_scale = {v, v, v};
        return;
    }
    double* axes[3] = {&distance_scale.x, &distance_scale.y, &distance_scale.z};
    // An element that is not a number leaves its axis as it was: reading 2, a string and 3 over
    // {1, 1, 1} gives {2, 1, 3}.
    for (int i = 0; i < 3; ++i) {
        const RukObject& e = s.item(i);
        if (e.type == RukObject::Type::Number) *axes[i] = e.number_value;
    }
}

}  // namespace brennic
