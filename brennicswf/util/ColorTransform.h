// Per-channel multiply-and-add colour transform; channels and offsets are in 0..1 units.
#pragma once

namespace brennic::swf {

struct ColorTransform {
    float mult[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // red, green, blue, alpha
    float add[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    static ColorTransform identity() { return {}; }

    // This transform applied first, then parent.
    ColorTransform concat(const ColorTransform& parent) const;
    static ColorTransform lerp(const ColorTransform& c0, const ColorTransform& c1, float t);

    bool operator==(const ColorTransform&) const = default;
};

} // namespace brennic::swf
