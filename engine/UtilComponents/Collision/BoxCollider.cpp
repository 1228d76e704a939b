// Box collider shape operations, on the axis-aligned world box W.
#include "engine/UtilComponents/Collision/BoxCollider.h"

#include "engine/CoreComponents/Transform.h"
#include "rendering/ImmediateMode.h"

namespace brennic {

using namespace collider_detail;

// Every answer here is computed from the world box W, which is rebuilt from the transform on each
// call, so nothing in this code goes stale when the entity moves. Control takes two steps:
// overlaps, collide and cast hand W to the other collider, whose box operation does the geometry.
// The remaining operations are the receiving end, where this box is the target and the other shape
// arrives as an argument. Apart from a few tests done directly on coordinates, they convert W to a
// shape or polygon and pass it to the shared shape routines. Hits name this collider as the one
// struck.
void BoxCollider::init(const AABB& box_) {
    register_with_broadphase();
    box = box_;
}

// Without a transform the local box is taken as the world box unchanged.
AABB BoxCollider::world_box() const { return transform ? AABB::transform(box, transform->matrix(1.0)) : box; }

bool BoxCollider::overlaps(Collider* other) { return other->overlaps_box(world_box(), {}); }
OverlapResult BoxCollider::collide(Collider* other) { return other->collide_box(world_box(), {}); }
// W is already in world coordinates, so the start is zero and only delta moves it.
RaycastResult BoxCollider::cast(Collider* other, Vec2D delta) { return other->boxcast({}, delta, world_box()); }

RaycastResult BoxCollider::raycast(Vec2D start, Vec2D delta) {
    ShapeRay ray;
    ShapeRayHit hit;
    if (!segment_ray(start, delta, ray) || !ray_vs_box(ray, to_shape_box(world_box()), &hit)) return {};
    return ray_result(ray, hit, this);
}

RaycastResult BoxCollider::raycast_from_inside(Vec2D start, Vec2D delta) {
    const AABB w = world_box();
    // The strict comparisons put a start on the edge outside. Written as a negated condition, the
    // test also rejects NaN coordinates.
    if (!(w.min_x < start.x && start.x < w.max_x && w.min_y < start.y && start.y < w.max_y)) return {};
    ShapeRay ray;
    if (!segment_ray(start, delta, ray)) return {};
    // The exit is found by casting backwards from the segment's end. With W spanning x 0 to 10, a
    // start at x 4 and a delta of 12, the back ray leaves x 16 and hits after 6. So along is 6,
    // the fraction 0.5 and the exit x 10, with the normal flipped to face inwards.
    const ShapeRay back{start + ray.d * ray.t, ray.d * -1.0, ray.t};
    ShapeRayHit hit;
    if (!ray_vs_box(back, to_shape_box(w), &hit)) return {};
    const double along = ray.t - hit.t;
    return {true, along / ray.t, start + ray.d * along, hit.n * -1.0, this};
}

RaycastResult BoxCollider::circlecast(Vec2D start, Vec2D delta, double r) {
    Vec2D n, p;
    const double tau = sweep_poly_circle(box_to_poly(to_shape_box(world_box())), nullptr, {}, {start, r}, delta, &n, &p);
    return sweep_result(tau, n, p, this);
}

RaycastResult BoxCollider::boxcast(Vec2D start, Vec2D delta, const AABB& other) {
    Vec2D n, p;
    // The box is the still shape, with zero motion, and the other box carries the whole delta from
    // its place at start.
    const double tau = sweep_poly_poly(box_to_poly(to_shape_box(world_box())), nullptr, {},
                                       box_to_poly(to_shape_box(moved(other, start))), nullptr, delta, &n, &p);
    return sweep_result(tau, n, p, this);
}

RaycastResult BoxCollider::polycast(Vec2D start, Vec2D delta, const ShapePoly& poly, const ShapeTransform* xf) {
    const ShapeTransform at = placed(xf, start);
    Vec2D n, p;
    const double tau = sweep_poly_poly(box_to_poly(to_shape_box(world_box())), nullptr, {}, poly, &at, delta, &n, &p);
    return sweep_result(tau, n, p, this);
}

RaycastResult BoxCollider::capsulecast(Vec2D, Vec2D delta, const ShapeCapsule& capsule) {
    Vec2D n, p;
    // The start parameter is ignored, so the capsule must already be in world coordinates.
    const double tau = sweep_poly_capsule(box_to_poly(to_shape_box(world_box())), nullptr, {}, capsule, delta, &n, &p);
    return sweep_result(tau, n, p, this);
}

bool BoxCollider::overlaps_circle(double r, Vec2D centre) {
    Vec2D q = centre;
    // Clamping the centre gives the nearest point of W, or the centre itself when it is inside.
    // For W from 0 to 10 on both axes, centre (13, 14) and r 5, the squared distance is 9 + 16 =
    // 25, which is not below 25: touching is no overlap.
    world_box().clamp_point(q);
    const Vec2D d = q - centre;
    return d.x * d.x + d.y * d.y < r * r;
}

bool BoxCollider::overlaps_box(const AABB& other, Vec2D offset) {
    const AABB w = world_box();
    // Boxes that merely share an edge do overlap here, unlike a circle that only touches.
    return !(offset.x + other.min_x > w.max_x || offset.y + other.min_y > w.max_y || w.min_y > offset.y + other.max_y ||
             w.min_x > offset.x + other.max_x);
}

bool BoxCollider::overlaps_poly(const ShapePoly& poly, const ShapeTransform* xf, Vec2D offset) {
    const ShapeTransform at = placed(xf, offset);
    return shape_distance(to_shape_box(world_box()), ShapeRef(poly, &at), nullptr, nullptr, true) == 0.0;
}

bool BoxCollider::overlaps_capsule(const ShapeCapsule& capsule) {
    return shape_distance(to_shape_box(world_box()), capsule, nullptr, nullptr, true) == 0.0;
}

bool BoxCollider::contains_point(Vec2D p) {
    const AABB w = world_box();
    return w.min_x < p.x && p.x < w.max_x && w.min_y < p.y && p.y < w.max_y;
}

OverlapResult BoxCollider::collide_circle(double r, Vec2D centre) {
    ShapeManifold m;
    circle_box_manifold({centre, r}, to_shape_box(world_box()), &m);
    // The sign follows the argument order of the manifold call: -1.0 where the other shape goes
    // first, 1.0 where this box does. Swapping the arguments means changing the sign too.
    return deepest_contact(m, -1.0, this);
}

OverlapResult BoxCollider::collide_box(const AABB& other, Vec2D offset) {
    ShapeManifold m;
    box_box_manifold(to_shape_box(world_box()), to_shape_box(moved(other, offset)), &m);
    return deepest_contact(m, 1.0, this);
}

OverlapResult BoxCollider::collide_poly(const ShapePoly& poly, const ShapeTransform* xf, Vec2D offset) {
    const ShapeTransform at = placed(xf, offset);
    ShapeManifold m;
    poly_poly_manifold(box_to_poly(to_shape_box(world_box())), nullptr, poly, &at, &m);
    return deepest_contact(m, 1.0, this);
}

OverlapResult BoxCollider::collide_capsule(const ShapeCapsule& capsule) {
    ShapeManifold m;
    capsule_poly_manifold(capsule, box_to_poly(to_shape_box(world_box())), nullptr, &m);
    return deepest_contact(m, -1.0, this);
}

void BoxCollider::debug_draw() {
    const AABB w = world_box();
    set_immediate_colour(0.0f, 0.0f, 1.0f, 1.0f);
    immediate_begin(kImmediateLineStrip);
    immediate_vertex(w.min_x, w.min_y);
    immediate_vertex(w.max_x, w.min_y);
    immediate_vertex(w.max_x, w.max_y);
    immediate_vertex(w.min_x, w.max_y);
    // Repeating the first corner closes the line strip.
    immediate_vertex(w.min_x, w.min_y);
    immediate_end();
}

}  // namespace brennic
