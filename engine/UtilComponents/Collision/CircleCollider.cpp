// Circle collider shape operations.
#include "engine/UtilComponents/Collision/CircleCollider.h"

#include <cmath>

#include "engine/CoreComponents/Transform.h"
#include "rendering/ImmediateMode.h"

namespace brennic {

using namespace collider_detail;

namespace {
// Answers overlap, contact and cast tests for a circle whose world centre and radius are derived
// from the transform on each call. As with the box, overlaps, collide and cast pass this circle to
// the other collider's circle operation, and the remaining operations treat this circle as the
// target. Circle against circle is solved here directly, while most other pairs go to the shared
// shape routines. Distance tests compare squared lengths, which avoids a square root, and they are
// strict, so touching is not overlapping.
double length_squared(Vec2D v) { return v.x * v.x + v.y * v.y; }
}  // namespace

void CircleCollider::init(Vec2D centre_, double radius_) {
    register_with_broadphase();
    centre = centre_;
    radius = radius_;
}

ShapeCircle CircleCollider::world_circle() const {
    if (!transform) return {centre, radius};
    // The shape stays a circle under uneven scaling by taking the mean of both factors: radius 4
    // at scale (2, 1) becomes 6.
    return {transform->local_to_world(centre), radius * (transform->scale.x + transform->scale.y) * 0.5};
}

AABB CircleCollider::local_bounds() const {
    // Local and unscaled, in the order min x, max x, min y, max y.
    return {centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius};
}

bool CircleCollider::overlaps(Collider* other) {
    const ShapeCircle c = world_circle();
    return other->overlaps_circle(c.r, c.p);
}

OverlapResult CircleCollider::collide(Collider* other) {
    const ShapeCircle c = world_circle();
    return other->collide_circle(c.r, c.p);
}

RaycastResult CircleCollider::cast(Collider* other, Vec2D delta) {
    const ShapeCircle c = world_circle();
    // circlecast takes the centre first and the radius last, the reverse of overlaps_circle and
    // collide_circle.
    return other->circlecast(c.p, delta, c.r);
}

RaycastResult CircleCollider::raycast(Vec2D start, Vec2D delta) {
    ShapeRay ray;
    ShapeRayHit hit;
    if (!segment_ray(start, delta, ray) || !ray_vs_circle(ray, world_circle(), &hit)) return {};
    return ray_result(ray, hit, this);
}

RaycastResult CircleCollider::raycast_from_inside(Vec2D start, Vec2D delta) {
    const ShapeCircle c = world_circle();
    if (!(length_squared(start - c.p) < c.r * c.r)) return {};
    ShapeRay ray;
    if (!segment_ray(start, delta, ray)) return {};
    // Casting back from the segment's end finds the exit. For radius 5 at the origin, a start at x
    // 2 and a delta of 10, the back ray leaves x 12 and hits after 7. So along is 3, the fraction
    // 0.3 and the exit x 5.
    const ShapeRay back{start + ray.d * ray.t, ray.d * -1.0, ray.t};
    ShapeRayHit hit;
    if (!ray_vs_circle(back, c, &hit)) return {};
    const double along = ray.t - hit.t;
    return {true, along / ray.t, start + ray.d * along, hit.n * -1.0, this};
}

RaycastResult CircleCollider::circlecast(Vec2D start, Vec2D delta, double r) {
    const ShapeCircle c = world_circle();
    // Adding the radii lets the moving circle be treated as a point against one larger circle.
    const double s = c.r + r;
    const double a = length_squared(delta);
    // No motion (or too little to square) never reaches anything.
    if (!(a > 0.0)) return {};
    const Vec2D rel = start - c.p;
    const double b = 2.0 * (delta.x * rel.x + delta.y * rel.y);
    // The terms of a quadratic in tau for the moment the centres are s apart. With radius 2 at the
    // origin and a circle of radius 1 moving from x -10 by 10, s is 3, a is 100, b is -200 and cc
    // is 91. That gives disc 3600 and tau (200 - 60) / 200 = 0.7, with the centre at x -3.
    const double cc = length_squared(rel) - s * s;
    const double disc = b * b - 4.0 * a * cc;
    // Negative means the path passes by; exactly zero is a graze and goes on as a hit.
    if (disc < 0.0) return {};
    // The smaller root is the first contact. The square root is taken in single precision.
    const double tau = (-b - double(std::sqrt(static_cast<float>(disc)))) * (0.5 / a);
    // Circles that already overlap at the start have a negative smaller root, so they report no
    // hit. The negated comparison also drops NaN.
    if (!(tau >= 0.0) || tau > 1.0) return {};
    const Vec2D m = start + delta * tau - c.p;
    Vec2D n;
    if (length_squared(m) != 0.0) {
        const double len = collision_length(m);
        if (len > 0.0) n = m * (1.0 / len);
    }
    // The contact lies on this circle's rim, at x -2 in the example above.
    return {true, tau, c.p + n * c.r, n, this};
}

RaycastResult CircleCollider::boxcast(Vec2D start, Vec2D delta, const AABB& box) {
    const ShapePoly moved_box = box_to_poly(to_shape_box(moved(box, start)));
    Vec2D n, p;
    const double tau = sweep_poly_circle(moved_box, nullptr, delta, world_circle(), {}, &n, &p);
    // The sweep's normal points from the polygon towards the circle; flipped, it points out of
    // this collider, as in circlecast.
    return sweep_result(tau, n * -1.0, p, this);
}

RaycastResult CircleCollider::polycast(Vec2D start, Vec2D delta, const ShapePoly& poly, const ShapeTransform* xf) {
    const ShapeTransform at = placed(xf, start);
    Vec2D n, p;
    const double tau = sweep_poly_circle(poly, &at, delta, world_circle(), {}, &n, &p);
    return sweep_result(tau, n * -1.0, p, this);
}

RaycastResult CircleCollider::capsulecast(Vec2D, Vec2D delta, const ShapeCapsule& capsule) {
    Vec2D n, p;
    const double tau = sweep_circle_capsule(world_circle(), {}, capsule, delta, &n, &p);
    // This circle is the first argument of the sweep, so its normal is used unflipped.
    return sweep_result(tau, n, p, this);
}

bool CircleCollider::overlaps_circle(double r, Vec2D c2) {
    const ShapeCircle c = world_circle();
    const double s = c.r + r;
    return length_squared(c2 - c.p) < s * s;
}

bool CircleCollider::overlaps_box(const AABB& box, Vec2D offset) {
    const ShapeCircle c = world_circle();
    Vec2D q = c.p;
    // Clamping this circle's centre to the placed box gives the box's nearest point, or the centre
    // itself when it lies inside.
    moved(box, offset).clamp_point(q);
    return length_squared(q - c.p) < c.r * c.r;
}

bool CircleCollider::overlaps_poly(const ShapePoly& poly, const ShapeTransform* xf, Vec2D offset) {
    const ShapeTransform at = placed(xf, offset);
    return shape_distance(world_circle(), ShapeRef(poly, &at), nullptr, nullptr, true) == 0.0;
}

bool CircleCollider::overlaps_capsule(const ShapeCapsule& capsule) { return circle_overlaps_capsule(world_circle(), capsule); }

bool CircleCollider::contains_point(Vec2D point) {
    const ShapeCircle c = world_circle();
    return length_squared(point - c.p) < c.r * c.r;
}

OverlapResult CircleCollider::collide_circle(double r, Vec2D c2) {
    const ShapeCircle c = world_circle();
    const Vec2D v = c2 - c.p;
    const double e = length_squared(v);
    const double s = c.r + r;
    if (e >= s * s) return {};
    const double len = collision_length(v);
    // Coincident centres have no direction between them, so a fixed upward normal avoids dividing
    // by zero.
    const Vec2D n = len != 0.0 ? v * (1.0 / len) : Vec2D{0.0, 1.0};
    // The point is the other circle's deepest one. With radii 3 and 2 and centres 4 apart along x,
    // the depth is 1 and the point lies 2 from this centre.
    return {true, s - len, c2 - n * r, n, this};
}

OverlapResult CircleCollider::collide_box(const AABB& box, Vec2D offset) {
    ShapeManifold m;
    circle_box_manifold(world_circle(), to_shape_box(moved(box, offset)), &m);
    // This circle comes first in the manifold call, hence 1.0, where BoxCollider's circle and
    // capsule cases use -1.0.
    return deepest_contact(m, 1.0, this);
}

OverlapResult CircleCollider::collide_poly(const ShapePoly& poly, const ShapeTransform* xf, Vec2D offset) {
    const ShapeTransform at = placed(xf, offset);
    ShapeManifold m;
    circle_poly_manifold(world_circle(), poly, &at, &m);
    return deepest_contact(m, 1.0, this);
}

OverlapResult CircleCollider::collide_capsule(const ShapeCapsule& capsule) {
    ShapeManifold m;
    circle_capsule_manifold(world_circle(), capsule, &m);
    return deepest_contact(m, 1.0, this);
}

void CircleCollider::debug_draw() {
    const ShapeCircle c = world_circle();
    const double r = static_cast<float>(c.r);
    set_immediate_colour(0.0f, 0.0f, 1.0f, 1.0f);
    immediate_begin(kImmediateLineStrip);
    // Steps of 10 degrees; running to 36 inclusive repeats the first point and closes the strip.
    for (int i = 0; i <= 36; ++i) {
        const double theta = i * 10.0 * 0.017453292519943295;
        immediate_vertex(c.p.x - std::sin(theta) * r, c.p.y + std::cos(theta) * r);
    }
    immediate_end();
}

}  // namespace brennic
