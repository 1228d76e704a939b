// A box collider: a box in the entity's local frame, always treated as the axis-aligned bounds
// of its image in the world (a rotated box collides as the box that encloses it).
#pragma once

#include "engine/UtilComponents/Collider.h"

namespace brennic {

class BoxCollider : public DeriveComponentWithBoilerplate<BoxCollider, Collider, 50> {
public:
    // Run by Scene::AddComponent<BoxCollider>(entity, box).
    void init(const AABB& box_ = {});

    void start() override { cache_bounds_and_queue(); }
    void debug_draw() override;

    AABB local_bounds() const override { return box; }
    bool overlaps(Collider* other) override;
    OverlapResult collide(Collider* other) override;
    RaycastResult cast(Collider* other, Vec2D delta) override;
    RaycastResult raycast(Vec2D start, Vec2D delta) override;
    RaycastResult raycast_from_inside(Vec2D start, Vec2D delta) override;
    RaycastResult circlecast(Vec2D start, Vec2D delta, double radius) override;
    RaycastResult boxcast(Vec2D start, Vec2D delta, const AABB& box) override;
    RaycastResult polycast(Vec2D start, Vec2D delta, const ShapePoly& poly, const ShapeTransform* xf) override;
    RaycastResult capsulecast(Vec2D start, Vec2D delta, const ShapeCapsule& capsule) override;
    bool overlaps_circle(double radius, Vec2D centre) override;
    bool overlaps_box(const AABB& box, Vec2D offset) override;
    bool overlaps_poly(const ShapePoly& poly, const ShapeTransform* xf, Vec2D offset) override;
    bool overlaps_capsule(const ShapeCapsule& capsule) override;
    bool contains_point(Vec2D point) override;
    OverlapResult collide_circle(double radius, Vec2D centre) override;
    OverlapResult collide_box(const AABB& box, Vec2D offset) override;
    OverlapResult collide_poly(const ShapePoly& poly, const ShapeTransform* xf, Vec2D offset) override;
    OverlapResult collide_capsule(const ShapeCapsule& capsule) override;

    // The world box W from the transform's current values.
    AABB world_box() const;

    AABB box;
};

}  // namespace brennic
