// Matrix inverse by the adjugate: 2x2 minors of the lower half, then cofactors.
#include "util/geometry/Matrix4.h"

namespace brennic {

namespace {

// Computes the transposed cofactors and the determinant of a matrix in one pass. The inverse
// multiplies those cofactors by the reciprocal of the determinant, while the determinant and
// mirror queries run the same pass and keep only the determinant or its sign. Nothing is cached,
// so every call repeats the full computation.
struct Cofactors {
    float c[16];
    float det;
};

Cofactors cofactors(const float* a) {
    // Minors of the rows 2 and 3 (elements 8-15), shared by the first two result rows.
    float s0 = a[0] * a[5] - a[4] * a[1];
    float s1 = a[0] * a[6] - a[4] * a[2];
    float s2 = a[0] * a[7] - a[4] * a[3];
    float s3 = a[1] * a[6] - a[5] * a[2];
    float s4 = a[1] * a[7] - a[5] * a[3];
    float s5 = a[2] * a[7] - a[6] * a[3];
    float c5 = a[10] * a[15] - a[14] * a[11];
    float c4 = a[9] * a[15] - a[13] * a[11];
    float c3 = a[9] * a[14] - a[13] * a[10];
    float c2 = a[8] * a[15] - a[12] * a[11];
    float c1 = a[8] * a[14] - a[12] * a[10];
    float c0 = a[8] * a[13] - a[12] * a[9];

    Cofactors r;
    // The results are stored already transposed: r.c[1] is the cofactor of a[4], and r.c[4] that
    // of a[1]. This is why the determinant below reads r.c at 0, 4, 8 and 12.
    r.c[0] = a[5] * c5 - a[6] * c4 + a[7] * c3;
    r.c[1] = -a[1] * c5 + a[2] * c4 - a[3] * c3;
    r.c[2] = a[13] * s5 - a[14] * s4 + a[15] * s3;
    r.c[3] = -a[9] * s5 + a[10] * s4 - a[11] * s3;
    r.c[4] = -a[4] * c5 + a[6] * c2 - a[7] * c1;
    r.c[5] = a[0] * c5 - a[2] * c2 + a[3] * c1;
    r.c[6] = -a[12] * s5 + a[14] * s2 - a[15] * s1;
    r.c[7] = a[8] * s5 - a[10] * s2 + a[11] * s1;
    r.c[8] = a[4] * c4 - a[5] * c2 + a[7] * c0;
    r.c[9] = -a[0] * c4 + a[1] * c2 - a[3] * c0;
    r.c[10] = a[12] * s4 - a[13] * s2 + a[15] * s0;
    r.c[11] = -a[8] * s4 + a[9] * s2 - a[11] * s0;
    // For an identity matrix with a[12] = 5, c1 is -5, so this element becomes -5 and the inverse
    // moves back by 5.
    r.c[12] = -a[4] * c3 + a[5] * c1 - a[6] * c0;
    r.c[13] = a[0] * c3 - a[1] * c1 + a[2] * c0;
    r.c[14] = -a[12] * s3 + a[13] * s1 - a[14] * s0;
    r.c[15] = a[8] * s3 - a[9] * s1 + a[10] * s0;
    // Expansion along elements 0-3.
    r.det = a[0] * r.c[0] + a[1] * r.c[4] + a[2] * r.c[8] + a[3] * r.c[12];
    return r;
}

}  // namespace

Matrix4 Matrix4::inverse() const {
    Cofactors co = cofactors(m);
    float scale = 1.0f / co.det;
    Matrix4 out;
    for (int i = 0; i < 16; ++i)
        out.m[i] = co.c[i] * scale;
    return out;
}

float Matrix4::determinant() const { return cofactors(m).det; }

bool Matrix4::is_mirrored() const { return !(determinant() >= 0.0f); }

}  // namespace brennic
