// Axis-aligned box growth.
#include "util/geometry/AABB.h"

namespace brennic {

// Grows a box, pulls points into it and maps it through a matrix, holding one minimum and one
// maximum per axis. There is no empty state: the first add_point needs reset, or the default zeros
// stay inside the box.
void AABB::add_point(const Vec2D& p, bool reset) {
    if (reset) {
        min_x = max_x = p.x;
        min_y = max_y = p.y;
        return;
    }
    if (!(p.x > min_x))
        min_x = p.x;
    if (p.x >= max_x)
        max_x = p.x;
    if (!(p.y > min_y))
        min_y = p.y;
    if (p.y >= max_y)
        max_y = p.y;
}

Vec2D& AABB::clamp_point(Vec2D& p) const {
    // A NaN coordinate fails both comparisons and comes out as the maximum.
    p.x = p.x < min_x ? min_x : (p.x < max_x ? p.x : max_x);
    p.y = p.y < min_y ? min_y : (p.y < max_y ? p.y : max_y);
    return p;
}

AABB AABB::transform(const AABB& b, const Matrix4& m) {
    auto lo = [](double u, double v) { return u < v ? u : v; };
    auto hi = [](double u, double v) { return u > v ? u : v; };
    const double m0 = m[0], m1 = m[1], m4 = m[4], m5 = m[5], m12 = m[12], m13 = m[13];
    AABB r;
    // With m0 = -2 and x from 1 to 3 the products are -2 and -6, so lo takes -6.
    r.min_x = m12 + lo(m0 * b.min_x, m0 * b.max_x) + lo(m4 * b.min_y, m4 * b.max_y);
    r.max_x = m12 + hi(m0 * b.min_x, m0 * b.max_x) + hi(m4 * b.min_y, m4 * b.max_y);
    r.min_y = m13 + lo(m1 * b.min_x, m1 * b.max_x) + lo(m5 * b.min_y, m5 * b.max_y);
    r.max_y = m13 + hi(m1 * b.min_x, m1 * b.max_x) + hi(m5 * b.min_y, m5 * b.max_y);
    return r;
}

}  // namespace brennic
