// Matrix concatenation, interpolation and rectangle bounds for the SWF player.
#include "brennicswf/util/Matrix3x2.h"

#include <algorithm>
#include <cmath>

namespace brennic::swf {

Matrix3x2 Matrix3x2::concat(const Matrix3x2& m) const {
    Matrix3x2 r;
    r.a = a * m.a + c * m.b;
    r.b = b * m.a + d * m.b;
    r.c = a * m.c + c * m.d;
    r.d = b * m.c + d * m.d;
    r.tx = a * m.tx + c * m.ty + tx;
    r.ty = b * m.tx + d * m.ty + ty;
    return r;
}

Matrix3x2 Matrix3x2::lerp(const Matrix3x2& m0, const Matrix3x2& m1, float t) {
    const float s = 1.0f - t;
    Matrix3x2 r;
    r.a = m0.a * s + m1.a * t;
    r.d = m0.d * s + m1.d * t;
    r.b = m0.b * s + m1.b * t;
    r.c = m0.c * s + m1.c * t;
    r.tx = m0.tx * s + m1.tx * t;
    r.ty = m0.ty * s + m1.ty * t;
    // Plain lerping shrinks a rotation through the middle; restore the area the two ends
    // agree on. A lerped determinant near zero (a half turn) cannot be rescaled.
    const float v = r.determinant();
    if (std::fabs(v) >= 1e-4f) {
        const float g = m0.determinant() * s + m1.determinant() * t;
        if (std::fabs(g - v) >= 1e-4f) {
            const float k = std::sqrt(std::fabs(g / v));
            r.a *= k;
            r.b *= k;
            r.c *= k;
            r.d *= k;
        }
    }
    return r;
}

void rect_transform_2d(Rect& rect, const Matrix3x2& m) {
    const float ax0 = m.a * rect.xmin, ax1 = m.a * rect.xmax;
    const float cy0 = m.c * rect.ymin, cy1 = m.c * rect.ymax;
    const float bx0 = m.b * rect.xmin, bx1 = m.b * rect.xmax;
    const float dy0 = m.d * rect.ymin, dy1 = m.d * rect.ymax;
    Rect r;
    r.xmin = std::min(ax0, ax1) + m.tx + std::min(cy0, cy1);
    r.xmax = std::max(ax0, ax1) + m.tx + std::max(cy0, cy1);
    r.ymin = std::min(bx0, bx1) + m.ty + std::min(dy0, dy1);
    r.ymax = std::max(bx0, bx1) + m.ty + std::max(dy0, dy1);
    rect = r;
}

void rect_transform_4x4(Rect& rect, const Matrix4& m) {
    rect_transform_2d(rect, Matrix3x2{m.m[0], m.m[5], m.m[1], m.m[4], m.m[12], m.m[13]});
}

} // namespace brennic::swf
