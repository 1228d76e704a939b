// The 2-D affine transform that places everything the SWF player draws.
// Field order is the SWF MATRIX record order: scale x, scale y, skew 0, skew 1, translation.
#pragma once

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

    // this · m: m is applied first.
    Matrix3x2 concat(const Matrix3x2& m) const;
    static Matrix3x2 lerp(const Matrix3x2& m0, const Matrix3x2& m1, float t);

    bool operator==(const Matrix3x2&) const = default;
};

// Bounds of a rectangle's image under a matrix (the renderer's rect_transform_2d).
void rect_transform_2d(Rect& rect, const Matrix3x2& m);

} // namespace brennic::swf
