// A box collider: a box in the entity's local frame, always treated as the axis-aligned bounds
// of its image in the world (a rotated box collides as the box that encloses it).
#pragma once

#include "engine/UtilComponents/Collision/Collider.h"

namespace brennic {

class BoxCollider : public DeriveComponentWithBoilerplate<BoxCollider, Collider, 50> {
public:
    // Run by Scene::AddComponent<BoxCollider>(entity, box).
    void init(const AABB& box_ = {});

    void start() override { cache_bounds_and_queue(); }
    void debug_draw() override;

    AABB local_bounds() const override { return box; }
    QUILL_COLLIDER_SHAPE_OPERATIONS

    // The world box W from the transform's current values.
    AABB world_box() const;

    AABB box;
};

}  // namespace brennic
