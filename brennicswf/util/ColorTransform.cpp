// Colour-transform concatenation and interpolation.
#include "brennicswf/util/ColorTransform.h"

namespace brennic::swf {

// Applies this transform first, then the parent: (x * m + a) * pm + pa, which is why add is scaled
// by the parent's mult.
ColorTransform ColorTransform::concat(const ColorTransform& parent) const {
    ColorTransform r;
    for (int i = 0; i < 4; ++i) {
        r.mult[i] = mult[i] * parent.mult[i];
        r.add[i] = add[i] * parent.mult[i] + parent.add[i];
    }
    return r;
}

// t 0 gives c0 and 1 gives c1; t isn't clamped, so values outside extrapolate.
ColorTransform ColorTransform::lerp(const ColorTransform& c0, const ColorTransform& c1, float t) {
    const float s = 1.0f - t;
    ColorTransform r;
    for (int i = 0; i < 4; ++i) {
        r.mult[i] = c0.mult[i] * s + c1.mult[i] * t;
        r.add[i] = c0.add[i] * s + c1.add[i] * t;
    }
    return r;
}

} // namespace brennic::swf
