// The base of every collision shape on an entity: it places its shape with the entity's
// Transform, keeps a proxy in the scene's broadphase, and answers overlap, contact and cast
// questions through nineteen shape operations. Colliders only answer: nothing moves them and
// nothing is told when two start or stop touching.
//
// Every normal a collider reports points from the reporting collider toward the other (or
// moving) shape. Query results live in the per-frame scratch memory until the next frame.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/geometry/AABB.h"
#include "util/geometry/CollisionPrimitives.h"
#include "util/memory/CustomVector.h"

namespace brennic {

class Broadphase;
class Transform;
class Collider;

// Which colliders a query may report. The tests run in field order and stop at the first
// failure, so the predicate never sees a collider a cheaper test rejected.
struct CollisionFilter {
    uint32_t mask = 0xFFFFFFFFu;
    Collider* ignore_collider = nullptr;
    Entity* ignore_entity = nullptr;
    bool ignore_start_hits = false;
    std::function<bool(Collider*)> predicate;

    bool passes(Collider* candidate) const;
};

// The answer of a cast; a miss is all zero.
struct RaycastResult {
    bool hit = false;
    double fraction = 0.0;
    Vec2D point;
    Vec2D normal;
    Collider* collider = nullptr;
};

// The answer of a contact test; a miss is all zero.
struct OverlapResult {
    bool hit = false;
    double depth = 0.0;
    Vec2D point;
    Vec2D normal;
    Collider* collider = nullptr;
};

using ColliderList = CustomVectorInterface<Collider*, TemporaryPodBuffer<sizeof(Collider*)>>;
using OverlapList = CustomVectorInterface<OverlapResult, TemporaryPodBuffer<sizeof(OverlapResult)>>;
using RaycastList = CustomVectorInterface<RaycastResult, TemporaryPodBuffer<sizeof(RaycastResult)>>;

// The eighteen shape operations after local_bounds, declared in each concrete collider.
#define QUILL_COLLIDER_SHAPE_OPERATIONS                                                                      \
    bool overlaps(Collider* other) override;                                                                \
    OverlapResult collide(Collider* other) override;                                                        \
    RaycastResult cast(Collider* other, Vec2D delta) override;                                              \
    RaycastResult raycast(Vec2D start, Vec2D delta) override;                                               \
    RaycastResult raycast_from_inside(Vec2D start, Vec2D delta) override;                                   \
    RaycastResult circlecast(Vec2D start, Vec2D delta, double radius) override;                             \
    RaycastResult boxcast(Vec2D start, Vec2D delta, const AABB& box) override;                              \
    RaycastResult polycast(Vec2D start, Vec2D delta, const ShapePoly& poly, const ShapeTransform* xf) override; \
    RaycastResult capsulecast(Vec2D start, Vec2D delta, const ShapeCapsule& capsule) override;              \
    bool overlaps_circle(double radius, Vec2D centre) override;                                             \
    bool overlaps_box(const AABB& box, Vec2D offset) override;                                              \
    bool overlaps_poly(const ShapePoly& poly, const ShapeTransform* xf, Vec2D offset) override;             \
    bool overlaps_capsule(const ShapeCapsule& capsule) override;                                            \
    bool contains_point(Vec2D point) override;                                                              \
    OverlapResult collide_circle(double radius, Vec2D centre) override;                                     \
    OverlapResult collide_box(const AABB& box, Vec2D offset) override;                                      \
    OverlapResult collide_poly(const ShapePoly& poly, const ShapeTransform* xf, Vec2D offset) override;     \
    OverlapResult collide_capsule(const ShapeCapsule& capsule) override;

class Collider : public DeriveComponentWithBoilerplate<Collider, Component, 48> {
public:
    void end() override;
    void on_disable() override;
    // The engine calls this when the component is attached again; the proxy follows.
    void reattach() override;

    // 1: bounds in the entity's local frame, before the transform.
    virtual AABB local_bounds() const = 0;
    // 2-4: double dispatch: this collider describes its world shape to the other.
    virtual bool overlaps(Collider* other) = 0;
    virtual OverlapResult collide(Collider* other) = 0;
    virtual RaycastResult cast(Collider* other, Vec2D delta) = 0;
    // 5-10: casts; the fraction runs over delta and above 1 is a miss.
    virtual RaycastResult raycast(Vec2D start, Vec2D delta) = 0;
    virtual RaycastResult raycast_from_inside(Vec2D start, Vec2D delta) = 0;
    virtual RaycastResult circlecast(Vec2D start, Vec2D delta, double radius) = 0;
    virtual RaycastResult boxcast(Vec2D start, Vec2D delta, const AABB& box) = 0;
    virtual RaycastResult polycast(Vec2D start, Vec2D delta, const ShapePoly& poly, const ShapeTransform* xf) = 0;
    virtual RaycastResult capsulecast(Vec2D start, Vec2D delta, const ShapeCapsule& capsule) = 0;
    // 11-15: overlap tests.
    virtual bool overlaps_circle(double radius, Vec2D centre) = 0;
    virtual bool overlaps_box(const AABB& box, Vec2D offset) = 0;
    virtual bool overlaps_poly(const ShapePoly& poly, const ShapeTransform* xf, Vec2D offset) = 0;
    virtual bool overlaps_capsule(const ShapeCapsule& capsule) = 0;
    virtual bool contains_point(Vec2D point) = 0;
    // 16-19: contact tests; the deepest contact when the manifold has two.
    virtual OverlapResult collide_circle(double radius, Vec2D centre) = 0;
    virtual OverlapResult collide_box(const AABB& box, Vec2D offset) = 0;
    virtual OverlapResult collide_poly(const ShapePoly& poly, const ShapeTransform* xf, Vec2D offset) = 0;
    virtual OverlapResult collide_capsule(const ShapeCapsule& capsule) = 0;

    // Binds the transform (adding one when missing) and the scene's broadphase (creating one
    // when the scene has none), sets layers to 1 and queues a proxy update.
    void register_with_broadphase();
    // bounds_override() when set, else cached_bounds carried through the transform.
    AABB world_bounds() const;
    // The colliders whose shapes overlap this one, in broadphase order; never this collider
    // or one of its own entity. The bool is kept for callers and selects nothing.
    ColliderList GetCollisions(CollisionFilter filter, bool = false);
    // One contact answer per overlapping collider, naming it, its normal toward this one.
    OverlapList GetOverlaps(CollisionFilter filter, bool = false);

    Transform* transform = nullptr;
    uint32_t layers = 0;
    AABB cached_bounds;
    int32_t proxy = -1;
    Broadphase* broadphase = nullptr;
    void* user_data = nullptr;
    int32_t user_kind = -1;
    std::function<AABB()> bounds_override;

protected:
    // start of circle and box colliders: cache the local bounds and queue a proxy update.
    void cache_bounds_and_queue();

private:
    template <class List, class Visit> List query_candidates(CollisionFilter filter, Visit visit);
};

// Shared steps of the concrete colliders.
namespace collider_detail {
// A ray over the segment from start to start + delta; false for a zero delta, which never hits.
bool segment_ray(Vec2D start, Vec2D delta, ShapeRay& ray);
RaycastResult ray_result(const ShapeRay& ray, const ShapeRayHit& hit, Collider* self);
// A sweep time with its normal and point; above 1 (or infinite) is a miss.
RaycastResult sweep_result(double tau, Vec2D normal, Vec2D point, Collider* self);
// The deepest contact of a manifold, the normal multiplied by sign.
OverlapResult deepest_contact(const ShapeManifold& m, double sign, Collider* self);
ShapeBox to_shape_box(const AABB& box);
AABB moved(const AABB& box, Vec2D offset);
// The given polygon placed by its transform and moved by offset.
ShapeTransform placed(const ShapeTransform* xf, Vec2D offset);
}  // namespace collider_detail

}  // namespace brennic
