// Geometry behind the colliders: distances, overlaps, contact manifolds, ray hits and sweeps of
// circles, boxes, capsules and convex polygons (at most 8 vertices, counter-clockwise, y up).
// Everything is double precision except lengths, whose square roots are taken in single
// precision, as the colliders' answers have always been. Nothing here allocates or keeps state.
//
// Degenerate shapes (zero-length edges, segments or axes, zero radii, coincident or collinear
// points, empty polygons) give defined answers: no contact, a zero or substitute normal, or an
// infinite distance or time; never a NaN, and every loop is bounded.
#pragma once

#include <cstdint>

#include "util/geometry/Vec.h"

namespace brennic {

enum class ShapeType : int32_t { None = 0, Circle = 1, Box = 2, Capsule = 3, Poly = 4 };

inline constexpr int32_t kMaxPolyVertices = 8;

struct ShapeCircle {
    Vec2D p;
    double r = 0.0;
};

struct ShapeBox {
    Vec2D min;
    Vec2D max;
};

struct ShapeCapsule {
    Vec2D a;
    Vec2D b;
    double r = 0.0;
};

struct ShapePoly {
    int32_t count = 0;
    Vec2D verts[kMaxPolyVertices];
    Vec2D norms[kMaxPolyVertices];
};

// A point q maps to (c·q.x − s·q.y + p.x, s·q.x + c·q.y + p.y).
struct ShapeTransform {
    Vec2D p;
    double c = 1.0;
    double s = 0.0;
};

struct ShapeRay {
    Vec2D p;
    Vec2D d;  // unit direction
    double t = 0.0;  // length
};

struct ShapeRayHit {
    double t = 0.0;
    Vec2D n;
};

// n points from the first shape toward the second; a count of 0 means no contact.
struct ShapeManifold {
    int32_t count = 0;
    double depths[2] = {};
    Vec2D contact_points[2];
    Vec2D n;
};

struct ShapePlane {
    Vec2D n;
    double d = 0.0;
};

// Up to 8 points in a shape's own frame and how many are used: the form in which convex pieces
// are handed to polygon colliders.
struct PolyVertices {
    Vec2D points[kMaxPolyVertices];
    int32_t count = 0;
};

// One operand of shape_distance: a shape, its type and an optional placement (polygons only;
// circles, boxes and capsules are in world coordinates).
struct ShapeRef {
    ShapeType type = ShapeType::None;
    const void* shape = nullptr;
    const ShapeTransform* transform = nullptr;

    ShapeRef(const ShapeCircle& c) : type(ShapeType::Circle), shape(&c) {}
    ShapeRef(const ShapeBox& b) : type(ShapeType::Box), shape(&b) {}
    ShapeRef(const ShapeCapsule& c) : type(ShapeType::Capsule), shape(&c) {}
    ShapeRef(const ShapePoly& p, const ShapeTransform* xf = nullptr) : type(ShapeType::Poly), shape(&p), transform(xf) {}
};

// The distance between two convex shapes by Gilbert-Johnson-Keerthi, at most 20 iterations.
// With use_radius the radii of circles and capsules count, and the result is 0 exactly when the
// shapes overlap or touch. An empty polygon is infinitely far from everything.
double shape_distance(ShapeRef a, ShapeRef b, Vec2D* point_a, Vec2D* point_b, bool use_radius);

// Gift wrapping over the first min(count, 8) points, rewritten in place counter-clockwise from the
// point of largest x (smallest y on ties). Returns the hull's size; 0 for two points or fewer.
int32_t convex_hull(Vec2D* points, int32_t count);
// Outward unit normals of the edges. A zero-length edge (two equal consecutive vertices) takes the
// normal of the next edge that has a length, which is still a supporting line of the polygon.
void poly_normals(const Vec2D* verts, Vec2D* norms, int32_t count);
void circle_to_octagon(const ShapeCircle& circle, PolyVertices& out);
bool circle_overlaps_capsule(const ShapeCircle& circle, const ShapeCapsule& capsule);

// Ray hits: a ray starting inside a circle or polygon reports no hit; inside a box it hits at 0.
bool ray_vs_circle(const ShapeRay& ray, const ShapeCircle& circle, ShapeRayHit* hit);
bool ray_vs_box(const ShapeRay& ray, const ShapeBox& box, ShapeRayHit* hit);
bool ray_vs_poly(const ShapeRay& ray, const ShapePoly& poly, const ShapeTransform* xf, ShapeRayHit* hit);

void circle_box_manifold(const ShapeCircle& a, const ShapeBox& b, ShapeManifold* m);
void circle_capsule_manifold(const ShapeCircle& a, const ShapeCapsule& b, ShapeManifold* m);
void box_box_manifold(const ShapeBox& a, const ShapeBox& b, ShapeManifold* m);
void circle_poly_manifold(const ShapeCircle& a, const ShapePoly& b, const ShapeTransform* xb, ShapeManifold* m);
void capsule_poly_manifold(const ShapeCapsule& a, const ShapePoly& b, const ShapeTransform* xb, ShapeManifold* m);
void poly_poly_manifold(const ShapePoly& a, const ShapeTransform* xa, const ShapePoly& b, const ShapeTransform* xb,
                        ShapeManifold* m);

// Sweeps: the first time (in steps: 0 at the start, 1 at the full displacements) at which the
// two moving shapes touch; +infinity when never, when the displacements are equal, or when the
// shapes already overlap. The normal points from the first shape toward the second.
double sweep_poly_poly(const ShapePoly& a, const ShapeTransform* xa, Vec2D disp_a, const ShapePoly& b,
                       const ShapeTransform* xb, Vec2D disp_b, Vec2D* normal, Vec2D* point);
double sweep_poly_circle(const ShapePoly& a, const ShapeTransform* xa, Vec2D disp_a, const ShapeCircle& b,
                         Vec2D disp_b, Vec2D* normal, Vec2D* point);
double sweep_poly_capsule(const ShapePoly& a, const ShapeTransform* xa, Vec2D disp_a, const ShapeCapsule& b,
                          Vec2D disp_b, Vec2D* normal, Vec2D* point);
double sweep_circle_capsule(const ShapeCircle& a, Vec2D disp_a, const ShapeCapsule& b, Vec2D disp_b, Vec2D* normal,
                            Vec2D* point);

// Building blocks of the manifolds, exposed for their tests.
int32_t clip_segment(Vec2D seg[2], const ShapePlane& h);
int32_t side_planes(Vec2D seg[2], Vec2D ra, Vec2D rb, ShapePlane* h);
int32_t side_planes_from_poly(Vec2D seg[2], const ShapeTransform& xf, const ShapePoly& poly, int32_t e, ShapePlane* h);
void keep_deep(const Vec2D seg[2], const ShapePlane& h, ShapeManifold* m);

// The length of v with the square root in single precision (the collision convention).
double collision_length(Vec2D v);
// The polygon of a box's corners (min, min), (max, min), (max, max), (min, max) with its normals.
ShapePoly box_to_poly(const ShapeBox& box);

}  // namespace brennic
