// The scene-wide index of colliders: one proxy per collider in a dynamic bounding-box tree,
// and the scene queries built on it. The tree only finds candidates by their enlarged ("fat")
// boxes; every answer comes from the candidate's own shape operation. The tree works in single
// precision; a proxy is re-inserted only when its collider leaves its fat box (margin 0.1).
#pragma once

#include <functional>
#include <memory>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/UtilComponents/Collision/Collider.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {

class Broadphase : public DeriveComponentWithBoilerplate<Broadphase, Component, 53> {
public:
    virtual void update_proxy(Collider* collider) = 0;
    virtual void remove_proxy(Collider* collider) = 0;
    virtual void queue_update(Collider* collider) = 0;
    // Calls back for each candidate whose fat box touches the box and that passes the filter;
    // the callback returns false to stop.
    virtual void BoxQuery(std::function<bool(Collider*)> callback, const AABB& box, CollisionFilter filter) = 0;
    // Calls back for each candidate whose fat box the segment reaches, in the tree's order. The
    // callback's value clips the segment: 0 ends the cast, a positive fraction shortens it, a
    // negative one leaves it.
    virtual void RaycastQuery(std::function<double(Collider*)> callback, Vec2D start, Vec2D delta,
                              CollisionFilter filter) = 0;
    // The same for the box swept from start + box along delta.
    virtual void BoxcastQuery(std::function<double(Collider*)> callback, Vec2D start, Vec2D delta, const AABB& box,
                              CollisionFilter filter) = 0;

    // The nearest hit along the segment; all zero for a zero delta, a miss with fraction 1 when
    // nothing is hit.
    RaycastResult Raycast(Vec2D start, Vec2D delta, CollisionFilter filter);
    // The nearest hit of a circle of the radius moving from start by delta.
    RaycastResult Circlecast(Vec2D start, Vec2D delta, double radius, CollisionFilter filter);
    // Every hit along the segment, sorted by fraction. The bool selects nothing.
    RaycastList RaycastAll(Vec2D start, Vec2D delta, CollisionFilter filter, bool = true);
    // The colliders that strictly contain the point, in tree order.
    ColliderList GetCollidersUnderPoint(Vec2D point, CollisionFilter filter);
    bool AnyCollidersUnderPoint(Vec2D point, CollisionFilter filter);
};

class AABBTreeBroadphase : public DeriveComponentWithBoilerplate<AABBTreeBroadphase, Broadphase, 54> {
public:
    AABBTreeBroadphase();
    ~AABBTreeBroadphase() override;

    int32_t update_priority() const override { return -999; }
    // Drops the queue and brings the proxy of every live collider of the scene up to date.
    void late_update() override;

    void update_proxy(Collider* collider) override;
    void remove_proxy(Collider* collider) override;
    void queue_update(Collider* collider) override;
    void BoxQuery(std::function<bool(Collider*)> callback, const AABB& box, CollisionFilter filter) override;
    void RaycastQuery(std::function<double(Collider*)> callback, Vec2D start, Vec2D delta,
                      CollisionFilter filter) override;
    void BoxcastQuery(std::function<double(Collider*)> callback, Vec2D start, Vec2D delta, const AABB& box,
                      CollisionFilter filter) override;

    // Brings the queued colliders that still exist up to date; the first step of every query.
    void flush_pending();
    // The stored fat box of a proxy {min x, max x, min y, max y}, for tests and the debug view.
    AABB fat_bounds(int32_t proxy_id) const;
    int32_t proxy_count() const;

    CustomVectorInterface<PooledHandle<Collider>, PodBuffer<sizeof(PooledHandle<Collider>)>> pending;

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
};

}  // namespace brennic
