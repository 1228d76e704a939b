// Reverb definitions over the I3DL2 preset table that comes with FAudio's reverb.
#include "audio/SoundEffect/ReverbSettings.h"

#include <FAudioFX.h>

#include <cmath>
#include <cstring>

#include "util/ruk/RukObject.h"

namespace brennic {

// Builds reverb settings from a definition and blends two of them. read starts from a preset
// copied out of the table, lays the definition's own numbers over it and works out the wet share;
// lerp mixes two finished results field by field. Presets are copied as raw bytes, so the two
// structs must match in size, which is checked here, and in field order, which is not.
static_assert(sizeof(I3DL2Parameters) == sizeof(FAudioFXReverbI3DL2Parameters));

namespace {

struct Preset {
    const char* name;
    FAudioFXReverbI3DL2Parameters values;
};

// Names are in upper case because the lookup compares exactly. NONE is not in the table on purpose
// of the lookup: it falls through to the struct's default values like an unknown name.
const Preset kPresets[] = {
    {"DEFAULT", FAUDIOFX_I3DL2_PRESET_DEFAULT},
    {"GENERIC", FAUDIOFX_I3DL2_PRESET_GENERIC},
    {"PADDEDCELL", FAUDIOFX_I3DL2_PRESET_PADDEDCELL},
    {"ROOM", FAUDIOFX_I3DL2_PRESET_ROOM},
    {"BATHROOM", FAUDIOFX_I3DL2_PRESET_BATHROOM},
    {"LIVINGROOM", FAUDIOFX_I3DL2_PRESET_LIVINGROOM},
    {"STONEROOM", FAUDIOFX_I3DL2_PRESET_STONEROOM},
    {"AUDITORIUM", FAUDIOFX_I3DL2_PRESET_AUDITORIUM},
    {"CONCERTHALL", FAUDIOFX_I3DL2_PRESET_CONCERTHALL},
    {"CAVE", FAUDIOFX_I3DL2_PRESET_CAVE},
    {"ARENA", FAUDIOFX_I3DL2_PRESET_ARENA},
    {"HANGAR", FAUDIOFX_I3DL2_PRESET_HANGAR},
    {"CARPETEDHALLWAY", FAUDIOFX_I3DL2_PRESET_CARPETEDHALLWAY},
    {"HALLWAY", FAUDIOFX_I3DL2_PRESET_HALLWAY},
    {"STONECORRIDOR", FAUDIOFX_I3DL2_PRESET_STONECORRIDOR},
    {"ALLEY", FAUDIOFX_I3DL2_PRESET_ALLEY},
    {"FOREST", FAUDIOFX_I3DL2_PRESET_FOREST},
    {"CITY", FAUDIOFX_I3DL2_PRESET_CITY},
    {"MOUNTAINS", FAUDIOFX_I3DL2_PRESET_MOUNTAINS},
    {"QUARRY", FAUDIOFX_I3DL2_PRESET_QUARRY},
    {"PLAIN", FAUDIOFX_I3DL2_PRESET_PLAIN},
    {"PARKINGLOT", FAUDIOFX_I3DL2_PRESET_PARKINGLOT},
    {"SEWERPIPE", FAUDIOFX_I3DL2_PRESET_SEWERPIPE},
    {"UNDERWATER", FAUDIOFX_I3DL2_PRESET_UNDERWATER},
    {"SMALLROOM", FAUDIOFX_I3DL2_PRESET_SMALLROOM},
    {"MEDIUMROOM", FAUDIOFX_I3DL2_PRESET_MEDIUMROOM},
    {"LARGEROOM", FAUDIOFX_I3DL2_PRESET_LARGEROOM},
    {"MEDIUMHALL", FAUDIOFX_I3DL2_PRESET_MEDIUMHALL},
    {"LARGEHALL", FAUDIOFX_I3DL2_PRESET_LARGEHALL},
    {"PLATE", FAUDIOFX_I3DL2_PRESET_PLATE},
};

// Changes ASCII letters only, so the result does not depend on the locale.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The types whose string_value is taken as a preset name; for any other type the name stays
// "none".
bool is_text(const RukObject& o) {
    return o.type == RukObject::Type::String || o.type == RukObject::Type::Number || o.type == RukObject::Type::Bool;
}

}  // namespace

// Writes out in both cases: a miss replaces whatever it held with the defaults.
bool reverb_preset(const std::string& name, I3DL2Parameters& out) {
    for (const Preset& p : kPresets) {
        if (name == p.name) {
            std::memcpy(static_cast<void*>(&out), &p.values, sizeof(out));
            return true;
        }
    }
    out = I3DL2Parameters{};
    return false;
}

ReverbSettings ReverbSettings::read(const RukObject& def) {
    ReverbSettings r;
    std::string preset = "none";
    if (def.type == RukObject::Type::Object) {
        if (is_text(def.child("preset"))) preset = def.child("preset").string_value;
    } else if (is_text(def)) {
        preset = def.string_value;
    }
    preset = upper(preset);
    reverb_preset(preset, r.i3dl2);
    // Only the name NONE, also used when no name is given, makes the default amount 0. A misspelt
    // name gets the default parameters but still a full amount.
    const bool none = preset == "NONE";
    // A bare name has no keys, so its overrides are looked up in the shared null object and the
    // fallbacks apply.
    const RukObject& obj = def.type == RukObject::Type::Object ? def : RukObject::shared_null;
    const double amount = obj.child("amount").get_number_or(none ? 0.0 : 1.0);
    const double wetdry = obj.child("WetDryMix").get_number_or(100.0);
    r.volume_adjustment = obj.child("volume_adjustment").get_number_or(1.0);
    // An override counts only when it is a number; with another type the preset's value stays.
    auto whole = [&](const char* key, int32_t& field) {
        if (obj.child(key).type == RukObject::Type::Number) field = obj.child(key).int_value;
    };
    auto real = [&](const char* key, float& field) {
        if (obj.child(key).type == RukObject::Type::Number) field = static_cast<float>(obj.child(key).number_value);
    };
    I3DL2Parameters& p = r.i3dl2;
    whole("Room", p.Room);
    whole("RoomHF", p.RoomHF);
    // The preset's own rolloff is dropped: it is 0 unless the definition names it. The reset has
    // to stand before the override, or it would wipe it out. HFReference below works the same way
    // with 5000.
    p.RoomRolloffFactor = 0.0f;
    real("RoomRolloffFactor", p.RoomRolloffFactor);
    real("DecayTime", p.DecayTime);
    real("DecayHFRatio", p.DecayHFRatio);
    whole("Reflections", p.Reflections);
    real("ReflectionsDelay", p.ReflectionsDelay);
    whole("Reverb", p.Reverb);
    real("ReverbDelay", p.ReverbDelay);
    real("Diffusion", p.Diffusion);
    real("Density", p.Density);
    p.HFReference = 5000.0f;
    real("HFReference", p.HFReference);
    // The effect's own mix is fixed at fully wet, because the definition's WetDryMix goes into the
    // wet share instead.
    p.WetDryMix = 100.0f;
    // WetDryMix is a percentage: 50 with an amount of 0.5 gives 0.25. The result is not clamped,
    // so an amount above 1 can take it past 1.
    r.wet = wetdry * 0.01 * amount;
    return r;
}

// t = 0 gives a and t = 1 gives b; t is not clamped, so values outside that range extrapolate. A
// field added to the parameters needs its own line here, or the blend leaves it at its default.
ReverbSettings ReverbSettings::lerp(const ReverbSettings& a, const ReverbSettings& b, double t) {
    auto mixf = [t](float x, float y) { return static_cast<float>(x * (1.0 - t) + y * t); };
    // Whole fields are cut toward zero: halfway between -1000 and -501 is -750.5, which becomes
    // -750.
    auto mixi = [t](int32_t x, int32_t y) { return static_cast<int32_t>(std::trunc(x * (1.0 - t) + y * t)); };
    ReverbSettings r;
    const I3DL2Parameters& x = a.i3dl2;
    const I3DL2Parameters& y = b.i3dl2;
    I3DL2Parameters& p = r.i3dl2;
    p.WetDryMix = mixf(x.WetDryMix, y.WetDryMix);
    p.Room = mixi(x.Room, y.Room);
    p.RoomHF = mixi(x.RoomHF, y.RoomHF);
    p.RoomRolloffFactor = mixf(x.RoomRolloffFactor, y.RoomRolloffFactor);
    p.DecayTime = mixf(x.DecayTime, y.DecayTime);
    p.DecayHFRatio = mixf(x.DecayHFRatio, y.DecayHFRatio);
    p.Reflections = mixi(x.Reflections, y.Reflections);
    p.ReflectionsDelay = mixf(x.ReflectionsDelay, y.ReflectionsDelay);
    p.Reverb = mixi(x.Reverb, y.Reverb);
    p.ReverbDelay = mixf(x.ReverbDelay, y.ReverbDelay);
    p.Diffusion = mixf(x.Diffusion, y.Diffusion);
    p.Density = mixf(x.Density, y.Density);
    p.HFReference = mixf(x.HFReference, y.HFReference);
    // Fading from a wet share of 0 to 1 gives 0.25 at t = 0.25, while the parameters move by the
    // same quarter.
    r.wet = a.wet * (1.0 - t) + b.wet * t;
    r.volume_adjustment = a.volume_adjustment * (1.0 - t) + b.volume_adjustment * t;
    return r;
}

}  // namespace brennic
