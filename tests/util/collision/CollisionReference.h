// Independent answers for the collision tests: closed forms (segment distances, point-in-polygon
// by edge signs) and brute force on fine steps. None of it shares code with the primitives.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "util/geometry/CollisionPrimitives.h"

namespace brennic::collision_ref {

inline double dot(Vec2D a, Vec2D b) { return a.x * b.x + a.y * b.y; }
inline double cross(Vec2D a, Vec2D b) { return a.x * b.y - a.y * b.x; }
inline double len(Vec2D a) { return std::sqrt(dot(a, a)); }

inline double point_segment_distance(Vec2D p, Vec2D a, Vec2D b) {
    const Vec2D ab = b - a;
    const double l2 = dot(ab, ab);
    double t = l2 > 0 ? dot(p - a, ab) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return len(p - (a + ab * t));
}

inline bool segments_intersect(Vec2D a, Vec2D b, Vec2D c, Vec2D d) {
    const double d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
    const double d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

inline double segment_segment_distance(Vec2D a, Vec2D b, Vec2D c, Vec2D d) {
    if (segments_intersect(a, b, c, d)) return 0.0;
    return std::min({point_segment_distance(a, c, d), point_segment_distance(b, c, d), point_segment_distance(c, a, b),
                     point_segment_distance(d, a, b)});
}

// A convex shape as a point list (1 point, a segment, or a CCW polygon) with a radius.
struct Hull {
    std::vector<Vec2D> pts;
    double r = 0.0;
};

inline bool inside_polygon(const std::vector<Vec2D>& poly, Vec2D p) {
    if (poly.size() < 3) return false;
    for (size_t i = 0; i < poly.size(); ++i)
        if (cross(poly[(i + 1) % poly.size()] - poly[i], p - poly[i]) < 0) return false;
    return true;
}

// Distance between the cores (no radii), 0 when they overlap.
inline double core_distance(const Hull& a, const Hull& b) {
    for (const Vec2D& p : a.pts)
        if (inside_polygon(b.pts, p)) return 0.0;
    for (const Vec2D& p : b.pts)
        if (inside_polygon(a.pts, p)) return 0.0;
    double best = std::numeric_limits<double>::infinity();
    const size_t na = a.pts.size(), nb = b.pts.size();
    for (size_t i = 0; i < na; ++i) {
        const Vec2D a0 = a.pts[i], a1 = a.pts[na > 1 ? (i + 1) % na : i];
        for (size_t j = 0; j < nb; ++j) {
            const Vec2D b0 = b.pts[j], b1 = b.pts[nb > 1 ? (j + 1) % nb : j];
            best = std::min(best, segment_segment_distance(a0, a1, b0, b1));
        }
    }
    return best;
}

inline double distance(const Hull& a, const Hull& b) { return std::max(0.0, core_distance(a, b) - a.r - b.r); }

// Signed distance from p to the shape (negative inside), by closed form.
inline double signed_distance(const Hull& h, Vec2D p) {
    double d = std::numeric_limits<double>::infinity();
    const size_t n = h.pts.size();
    for (size_t i = 0; i < n; ++i) d = std::min(d, point_segment_distance(p, h.pts[i], h.pts[n > 1 ? (i + 1) % n : i]));
    if (inside_polygon(h.pts, p)) d = -d;
    return d - h.r;
}

inline Hull hull_of(const ShapePoly& poly, const ShapeTransform* xf = nullptr) {
    Hull h;
    for (int32_t i = 0; i < poly.count; ++i) {
        Vec2D v = poly.verts[i];
        if (xf) v = {xf->c * v.x - xf->s * v.y + xf->p.x, xf->s * v.x + xf->c * v.y + xf->p.y};
        h.pts.push_back(v);
    }
    return h;
}
inline Hull hull_of(const ShapeCircle& c) { return {{c.p}, c.r}; }
inline Hull hull_of(const ShapeCapsule& c) { return {{c.a, c.b}, c.r}; }
inline Hull hull_of(const ShapeBox& b) {
    return {{{b.min.x, b.min.y}, {b.max.x, b.min.y}, {b.max.x, b.max.y}, {b.min.x, b.max.y}}, 0.0};
}
inline Hull moved(Hull h, Vec2D d) {
    for (Vec2D& p : h.pts) p = p + d;
    return h;
}

// A random convex polygon: points on a jittered circle, kept in angular order (CCW).
inline ShapePoly random_poly(std::mt19937_64& rng, Vec2D centre, double radius) {
    std::uniform_int_distribution<int> count_dist(3, 8);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const int n = count_dist(rng);
    std::vector<double> angles(static_cast<size_t>(n));
    for (double& a : angles) a = u(rng) * 2.0 * M_PI;
    std::sort(angles.begin(), angles.end());
    ShapePoly poly;
    Vec2D pts[8];
    for (int i = 0; i < n; ++i) pts[i] = centre + Vec2D{std::cos(angles[size_t(i)]), std::sin(angles[size_t(i)])} * radius;
    // Sorted angles on one circle give a convex CCW polygon; the hull drops near-duplicates.
    poly.count = convex_hull(pts, n);
    std::copy(pts, pts + poly.count, poly.verts);
    poly_normals(poly.verts, poly.norms, poly.count);
    return poly;
}

inline ShapeTransform random_transform(std::mt19937_64& rng, double spread) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const double angle = u(rng) * M_PI;
    return {{u(rng) * spread, u(rng) * spread}, std::cos(angle), std::sin(angle)};
}

}  // namespace brennic::collision_ref
