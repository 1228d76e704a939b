// Collider registration, world bounds, the scene queries of one collider and shared steps.
#include "engine/UtilComponents/Collision/Collider.h"

#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/UtilComponents/Collision/Broadphase.h"
#include "engine/CoreComponents/Transform.h"

namespace brennic {

// Ties colliders to the scene's broadphase and runs the queries that start from one collider.
// register_with_broadphase sets the transform and broadphase pointers that the other methods use;
// without a broadphase, queueing and removal do nothing and queries come back empty. GetCollisions
// and GetOverlaps share query_candidates, which gathers candidates by world box and filter before
// the exact shape test runs on each one. The collider_detail helpers turn segments, sweep times
// and manifolds into the result structs.
bool CollisionFilter::passes(Collider* candidate) const {
    if ((candidate->layers & mask) == 0) return false;
    if (candidate == ignore_collider) return false;
    // The null check matters: without it, an unset ignore_entity would reject colliders that have
    // no entity.
    if (ignore_entity && candidate->entity == ignore_entity) return false;
    if (predicate && !predicate(candidate)) return false;
    return true;
}

void Collider::register_with_broadphase() {
    transform = GetComponent<Transform>();
    // An entity being destroyed gets no new component; the transform then stays null and
    // world_bounds falls back to the untransformed cached bounds.
    if (!transform && entity && !entity->being_destroyed) transform = entity->AddComponent<Transform>();
    layers = 1;
    broadphase = FindSceneComponent<Broadphase>();
    if (!broadphase && scene && !scene->shutting_down) broadphase = CreateSceneComponent<AABBTreeBroadphase>();
    if (broadphase) broadphase->queue_update(this);
}

void Collider::cache_bounds_and_queue() {
    cached_bounds = local_bounds();
    if (broadphase) broadphase->queue_update(this);
}

void Collider::end() {
    if (broadphase) broadphase->remove_proxy(this);
}

void Collider::on_disable() {
    if (broadphase) broadphase->remove_proxy(this);
}

void Collider::reattach() {
    if (broadphase) broadphase->queue_update(this);
}

AABB Collider::world_bounds() const {
    if (bounds_override) return bounds_override();
    if (!transform) return cached_bounds;
    return AABB::transform(cached_bounds, transform->matrix(1.0));
}

// Both queries visit the candidates of the box query around this collider, never this
// collider or another of its entity.
template <class List, class Visit> List Collider::query_candidates(CollisionFilter filter, Visit visit) {
    // These two assignments replace whatever the caller put in the same filter fields; mask and
    // predicate pass through unchanged.
    filter.ignore_collider = this;
    filter.ignore_entity = entity;
    List out;
    out.reserve(16);
    if (!broadphase) return out;
    broadphase->BoxQuery(
        [&](Collider* candidate) {
            visit(out, candidate);
            return true;
        },
        world_bounds(), std::move(filter));
    return out;
}

ColliderList Collider::GetCollisions(CollisionFilter filter, bool) {
    return query_candidates<ColliderList>(std::move(filter), [this](ColliderList& out, Collider* candidate) {
        if (overlaps(candidate)) out.push_back(candidate);
    });
}

OverlapList Collider::GetOverlaps(CollisionFilter filter, bool) {
    return query_candidates<OverlapList>(std::move(filter), [this](OverlapList& out, Collider* candidate) {
        const OverlapResult r = collide(candidate);
        if (r.hit) out.push_back(r);
    });
}

namespace collider_detail {

bool segment_ray(Vec2D start, Vec2D delta, ShapeRay& ray) {
    const double length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    // A zero (or unrepresentably short) segment has no direction and never hits.
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    // A delta of (3, 4) gives direction (0.6, 0.8) and t 5, so hit.t is a distance in world units.
    ray = {start, delta * (1.0 / length), length};
    return true;
}

RaycastResult ray_result(const ShapeRay& ray, const ShapeRayHit& hit, Collider* self) {
    // Dividing by ray.t turns the distance back into a fraction of delta: a hit at 2 on a ray of 5
    // gives 0.4.
    return {true, hit.t / ray.t, ray.p + ray.d * hit.t, hit.n, self};
}

RaycastResult sweep_result(double tau, Vec2D normal, Vec2D point, Collider* self) {
    // Written as a negation so that a NaN time is a miss too.
    if (!(tau <= 1.0)) return {};
    return {true, tau, point, normal, self};
}

OverlapResult deepest_contact(const ShapeManifold& m, double sign, Collider* self) {
    if (m.count <= 0) return {};
    // Equal depths keep contact 0; depths of 0.1 and 0.3 pick contact 1.
    const int i = (m.count == 2 && m.depths[1] > m.depths[0]) ? 1 : 0;
    return {true, m.depths[i], m.contact_points[i], m.n * sign, self};
}

ShapeBox to_shape_box(const AABB& b) { return {{b.min_x, b.min_y}, {b.max_x, b.max_y}}; }

// AABB lists both x limits before the y limits, while ShapeBox takes two corners, so the argument
// order differs from to_shape_box.
AABB moved(const AABB& b, Vec2D o) { return {b.min_x + o.x, b.max_x + o.x, b.min_y + o.y, b.max_y + o.y}; }

ShapeTransform placed(const ShapeTransform* xf, Vec2D offset) {
    if (!xf) return {offset, 1.0, 0.0};
    // The offset is added after the rotation, so it runs along the world axes and not the
    // polygon's own.
    return {offset + xf->p, xf->c, xf->s};
}

}  // namespace collider_detail
}  // namespace brennic
