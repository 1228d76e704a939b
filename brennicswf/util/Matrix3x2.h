// The 2-D affine transform that places everything the SWF player draws.
// Field order is the SWF MATRIX record order: scale x, scale y, skew 0, skew 1, translation.
#pragma once

#include "util/geometry/Matrix4.h"
#include "util/geometry/Vec.h"

namespace brennic::swf {

struct Rect {
    float xmin = 0.0f;
    float xmax = 0.0f;
    float ymin = 0.0f;
    float ymax = 0.0f;
};

struct Matrix3x2 {
    float a = 1.0f;
    float d = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static Matrix3x2 identity() { return {}; }

    float map_x(float x, float y) const { return a * x + c * y + tx; }
    float map_y(float x, float y) const { return b * x + d * y + ty; }
    float determinant() const { return a * d - c * b; }
    // The column-major 4x4 form the render state works in (x column, y column, translation).
    Matrix4 to_matrix4() const {
        Matrix4 m;
        m[0] = a;
        m[1] = b;
        m[4] = c;
        m[5] = d;
        m[12] = tx;
        m[13] = ty;
        return m;
    }

    // this · m: m is applied first.
    Matrix3x2 concat(const Matrix3x2& m) const;
    static Matrix3x2 lerp(const Matrix3x2& m0, const Matrix3x2& m1, float t);

    bool operator==(const Matrix3x2&) const = default;
};

// Bounds of a rectangle's image under a matrix (the renderer's rect_transform_2d).
void rect_transform_2d(Rect& rect, const Matrix3x2& m);
// The same under the 2-D part of a column-major 4x4 matrix (z and w ignored).
void rect_transform_4x4(Rect& rect, const Matrix4& m);
inline Vec2D rect_center(const Rect& r) {
    return {(static_cast<double>(r.xmin) + r.xmax) * 0.5, (static_cast<double>(r.ymin) + r.ymax) * 0.5};
}

} // namespace brennic::swf
