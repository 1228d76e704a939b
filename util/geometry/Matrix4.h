// A 4x4 float matrix in column-major order (elements 12, 13 and 14 hold the translation), the
// form that transforms, cameras and shader uniforms use.
#pragma once

namespace brennic {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    // By cofactors; a singular matrix gives infinities or NaNs.
    Matrix4 inverse() const;
    // True when the determinant is not >= 0: the matrix mirrors space.
    bool is_mirrored() const;
    float determinant() const;
};

}  // namespace brennic
