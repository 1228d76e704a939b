// A reverb definition: the 13 I3DL2 parameters (a named preset with overrides), the wet share
// and a volume adjustment for the channel it is applied to.
#pragma once

#include <cstdint>
#include <string>

namespace brennic {

class RukObject;

// Field for field the layout of FAudio's I3DL2 parameter block.
#pragma pack(push, 1)
struct I3DL2Parameters {
    float WetDryMix = 100.0f;
    int32_t Room = -10000;
    int32_t RoomHF = 0;
    float RoomRolloffFactor = 0.0f;
    float DecayTime = 1.0f;
    float DecayHFRatio = 0.5f;
    int32_t Reflections = -10000;
    float ReflectionsDelay = 0.02f;
    int32_t Reverb = -10000;
    float ReverbDelay = 0.04f;
    float Diffusion = 100.0f;
    float Density = 100.0f;
    float HFReference = 5000.0f;
};
#pragma pack(pop)

struct ReverbSettings {
    I3DL2Parameters i3dl2;
    double wet = 0.0;
    double volume_adjustment = 1.0;

    // def: an object with "preset" and overrides, a bare preset name, or null for none.
    static ReverbSettings read(const RukObject& def);
    static ReverbSettings lerp(const ReverbSettings& a, const ReverbSettings& b, double t);
};

// The published preset of that upper-case name; false (and DEFAULT) for any other name.
bool reverb_preset(const std::string& name, I3DL2Parameters& out);

}  // namespace brennic
