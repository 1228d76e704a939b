// Polygon collider shape operations.
#include "engine/UtilComponents/Collision/PolyCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/UtilComponents/Collision/Broadphase.h"
#include "engine/CoreComponents/Transform.h"
#include "rendering/ImmediateMode.h"

namespace brennic {

using namespace collider_detail;

namespace {
// Answers shape tests against a convex polygon by asking world_shape for a polygon and transform
// pair and handing both to the geometry routines. start builds the local hull from the vertices,
// and world_shape reuses it while the entity is neither scaled nor mirrored; otherwise it makes a
// new hull from the vertices on each call. The vertex count is clamped to the array size wherever
// the vertices are read, so a bad count can't run past the array. Hits and contacts are reported
// with this collider's name and a normal leading away from it, which is why some calls flip the
// sign.
int32_t given_count(const PolyVertices& v) { return std::clamp<int32_t>(v.count, 0, kMaxPolyVertices); }
}  // namespace

PolyCollider::PolyCollider() { vertices.count = 4; }

void PolyCollider::init() { register_with_broadphase(); }

// Stores the vertices without touching the hull or the cached bounds, which keep their former
// values until start runs.
void PolyCollider::init(const PolyVertices& given) {
    register_with_broadphase();
    vertices = given;
}

void PolyCollider::start() {
    // The bounds come before the queued update because world_bounds, which places the proxy, reads
    // cached_bounds.
    cached_bounds = local_bounds();
    if (broadphase) broadphase->queue_update(this);
    const int32_t n = given_count(vertices);
    local_poly = {};
    std::copy(vertices.points, vertices.points + n, local_poly.verts);
    // The hull is taken in place on a copy, so vertices keeps the points as given. It may keep
    // fewer than n points, so the normals below must use the new count.
    local_poly.count = convex_hull(local_poly.verts, n);
    poly_normals(local_poly.verts, local_poly.norms, local_poly.count);
    local_transform = {};
    world_poly = local_poly;
    world_transform = local_transform;
}

// The returned reference and xf point into this collider's own members, and a later call may
// overwrite them. Use both before the transform changes or the shape is asked for again, and never
// pair one with the result of another call.
const ShapePoly& PolyCollider::world_shape(const ShapeTransform*& xf) {
    if (!transform) {
        xf = &local_transform;
        return local_poly;
    }
    const Transform& t = *transform;
    // Scale times flip must be within 0.001 of 1 on both axes. Scale 1 with flip -1 gives -1 and
    // takes the slow path, since a rotation can't express a mirror; scale 1.0005 still takes the
    // fast path and its small stretch is ignored.
    if (std::fabs(1.0 - t.scale.x * t.flip.x) < 0.001 && std::fabs(1.0 - t.scale.y * t.flip.y) < 0.001) {
        // Transform keeps degrees, while the sine and cosine need radians.
        const double angle = t.rotation * 0.017453292519943295;
        local_transform = {{t.position.x, t.position.y}, std::cos(angle), std::sin(angle)};
        xf = &local_transform;
        return local_poly;
    }
    const int32_t n = given_count(vertices);
    world_poly = {};
    // Maps the original vertices, not local_poly, so this path sees changed vertices even before
    // start runs again.
    for (int32_t i = 0; i < n; ++i) world_poly.verts[i] = t.local_to_world(vertices.points[i]);
    world_poly.count = convex_hull(world_poly.verts, n);
    poly_normals(world_poly.verts, world_poly.norms, world_poly.count);
    // The vertices are already in world coordinates, so the transform that goes with them must not
    // move them a second time.
    world_transform = {};
    xf = &world_transform;
    return world_poly;
}

// Reads the raw vertices instead of the hull, which lets start call it before the hull is built.
AABB PolyCollider::local_bounds() const {
    const int32_t n = given_count(vertices);
    if (n == 0) return {};
    AABB b;
    b.add_point(vertices.points[0], true);
    for (int32_t i = 1; i < n; ++i) b.add_point(vertices.points[i], false);
    return b;
}

bool PolyCollider::overlaps(Collider* other) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    // The offset is zero because xf already places the polygon in the world.
    return other->overlaps_poly(p, xf, {});
}

OverlapResult PolyCollider::collide(Collider* other) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    return other->collide_poly(p, xf, {});
}

RaycastResult PolyCollider::cast(Collider* other, Vec2D delta) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    return other->polycast({}, delta, p, xf);
}

RaycastResult PolyCollider::raycast(Vec2D start, Vec2D delta) {
    ShapeRay ray;
    if (!segment_ray(start, delta, ray)) return {};
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    ShapeRayHit hit;
    if (!ray_vs_poly(ray, p, xf, &hit)) return {};
    return ray_result(ray, hit, this);
}

RaycastResult PolyCollider::raycast_from_inside(Vec2D start, Vec2D delta) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    // A circle of radius 0 stands for the start point; any distance from the polygon means the ray
    // doesn't begin inside.
    if (shape_distance(ShapeCircle{start, 0.0}, ShapeRef(p, xf), nullptr, nullptr, true) != 0.0) return {};
    ShapeRay ray;
    if (!segment_ray(start, delta, ray)) return {};
    // Casts from the far end back toward the start, so the edge it meets is the one where the
    // forward ray leaves. From the centre of a box reaching x = 1 with delta (4, 0), the back ray
    // hits after 3, so along is 1 and the fraction 0.25.
    const ShapeRay back{start + delta, ray.d * -1.0, ray.t};
    ShapeRayHit hit;
    if (!ray_vs_poly(back, p, xf, &hit)) return {};
    const double along = ray.t - hit.t;
    // The back ray's normal faces outward; reversed, it faces the inside, where the ray came from.
    return {true, along / ray.t, start + ray.d * along, hit.n * -1.0, this};
}

RaycastResult PolyCollider::circlecast(Vec2D centre, Vec2D delta, double r) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    Vec2D n, q;
    // The polygon gets a zero motion and the circle the whole delta, so tau is already a fraction
    // of delta.
    const double tau = sweep_poly_circle(p, xf, {}, {centre, r}, delta, &n, &q);
    return sweep_result(tau, n, q, this);
}

RaycastResult PolyCollider::boxcast(Vec2D start, Vec2D delta, const AABB& box) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    Vec2D n, q;
    // The box is moved to its start before it becomes a polygon, so it needs no transform of its
    // own.
    const double tau = sweep_poly_poly(p, xf, {}, box_to_poly(to_shape_box(moved(box, start))), nullptr, delta, &n, &q);
    return sweep_result(tau, n, q, this);
}

RaycastResult PolyCollider::polycast(Vec2D start, Vec2D delta, const ShapePoly& poly, const ShapeTransform* given) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    const ShapeTransform at = placed(given, start);
    Vec2D n, q;
    const double tau = sweep_poly_poly(p, xf, {}, poly, &at, delta, &n, &q);
    return sweep_result(tau, n, q, this);
}

// The capsule must already stand at its starting place in the world; the sweep moves it from there
// by delta.
RaycastResult PolyCollider::capsulecast(Vec2D, Vec2D delta, const ShapeCapsule& capsule) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    Vec2D n, q;
    const double tau = sweep_poly_capsule(p, xf, {}, capsule, delta, &n, &q);
    return sweep_result(tau, n, q, this);
}

bool PolyCollider::overlaps_circle(double r, Vec2D centre) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    // Overlap means a distance of exactly zero, so even a tiny gap counts as apart.
    return shape_distance(ShapeCircle{centre, r}, ShapeRef(p, xf), nullptr, nullptr, true) == 0.0;
}

bool PolyCollider::overlaps_box(const AABB& box, Vec2D offset) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    return shape_distance(to_shape_box(moved(box, offset)), ShapeRef(p, xf), nullptr, nullptr, true) == 0.0;
}

bool PolyCollider::overlaps_poly(const ShapePoly& poly, const ShapeTransform* given, Vec2D offset) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    const ShapeTransform at = placed(given, offset);
    return shape_distance(ShapeRef(p, xf), ShapeRef(poly, &at), nullptr, nullptr, true) == 0.0;
}

bool PolyCollider::overlaps_capsule(const ShapeCapsule& capsule) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    return shape_distance(capsule, ShapeRef(p, xf), nullptr, nullptr, true) == 0.0;
}

// A circle of radius 0 is a point, and one exactly on an edge counts as contained.
bool PolyCollider::contains_point(Vec2D point) { return overlaps_circle(0.0, point); }

OverlapResult PolyCollider::collide_circle(double r, Vec2D centre) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    ShapeManifold m;
    circle_poly_manifold({centre, r}, p, xf, &m);
    // The circle is the first shape of the manifold, so its normal runs from the circle to this
    // polygon; -1 turns it round to lead away from this collider.
    return deepest_contact(m, -1.0, this);
}

OverlapResult PolyCollider::collide_box(const AABB& box, Vec2D offset) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    ShapeManifold m;
    poly_poly_manifold(box_to_poly(to_shape_box(moved(box, offset))), nullptr, p, xf, &m);
    return deepest_contact(m, -1.0, this);
}

OverlapResult PolyCollider::collide_poly(const ShapePoly& poly, const ShapeTransform* given, Vec2D offset) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    const ShapeTransform at = placed(given, offset);
    ShapeManifold m;
    poly_poly_manifold(p, xf, poly, &at, &m);
    // Here this polygon is passed first, so the normal already leads away from it and keeps its
    // sign.
    return deepest_contact(m, 1.0, this);
}

OverlapResult PolyCollider::collide_capsule(const ShapeCapsule& capsule) {
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    ShapeManifold m;
    capsule_poly_manifold(capsule, p, xf, &m);
    return deepest_contact(m, -1.0, this);
}

void PolyCollider::debug_draw() {
    set_immediate_colour(0.0f, 0.0f, 1.0f, 1.0f);
    const ShapeTransform* xf;
    const ShapePoly& p = world_shape(xf);
    // Besides skipping an empty shape, this keeps the modulo below from dividing by zero.
    if (p.count == 0) return;
    immediate_begin(kImmediateLineStrip);
    // Runs one step past the last vertex to close the outline: four vertices draw 0, 1, 2, 3, 0.
    for (int32_t i = 0; i <= p.count; ++i) {
        const Vec2D v = p.verts[i % p.count];
        immediate_vertex(xf->c * v.x - xf->s * v.y + xf->p.x, xf->s * v.x + xf->c * v.y + xf->p.y);
    }
    immediate_end();
}

}  // namespace brennic
