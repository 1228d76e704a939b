// A convex polygon collider of at most 8 vertices in the entity's local frame. An unscaled,
// unmirrored entity uses the local hull with the entity's position and rotation; otherwise
// every test maps the vertices into the world and takes their hull again (which also restores
// the winding after a mirror). Fewer than three distinct vertices make an empty shape that
// touches nothing.
#pragma once

#include "engine/UtilComponents/Collision/Collider.h"

namespace brennic {

class PolyCollider : public DeriveComponentWithBoilerplate<PolyCollider, Collider, 51> {
public:
    PolyCollider();
    // Run by Scene::AddComponent<PolyCollider>(entity, vertices).
    void init();
    void init(const PolyVertices& given);

    // Caches the bounds, queues a proxy update and rebuilds the local hull; run again after
    // the vertices change.
    void start() override;
    void debug_draw() override;

    AABB local_bounds() const override;
    QUILL_COLLIDER_SHAPE_OPERATIONS

    // The polygon and transform every test uses, worked out afresh from the transform.
    const ShapePoly& world_shape(const ShapeTransform*& xf);

    PolyVertices vertices;
    ShapePoly world_poly;
    ShapeTransform world_transform;
    ShapePoly local_poly;
    ShapeTransform local_transform;
};

}  // namespace brennic
