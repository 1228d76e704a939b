// A circle collider: a centre and radius in the entity's local frame. The world radius uses the
// mean of the transform's two scales (never an ellipse) and ignores its flips.
#pragma once

#include "engine/UtilComponents/Collision/Collider.h"

namespace brennic {

class CircleCollider : public DeriveComponentWithBoilerplate<CircleCollider, Collider, 52> {
public:
    // Run by Scene::AddComponent<CircleCollider>(entity, centre, radius).
    void init(Vec2D centre_ = {}, double radius_ = 0.0);

    void start() override { cache_bounds_and_queue(); }
    void debug_draw() override;

    AABB local_bounds() const override;
    QUILL_COLLIDER_SHAPE_OPERATIONS

    // The circle in the world, from the transform's current values.
    ShapeCircle world_circle() const;

    Vec2D centre;
    double radius = 0.0;
};

}  // namespace brennic
