// Keeps its entity's transform at another entity's transform plus fixed offsets, and can end
// its entity when the followed one is gone.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {

class Transform;

class FollowTransform : public DeriveComponentWithBoilerplate<FollowTransform, Component, 40> {
public:
    PooledHandle<Transform> target;
    PooledHandle<Transform> own;
    double offset_x = 0.0;
    double offset_y = 0.0;
    double offset_z = 0.0;
    double rotation_offset = 0.0; // degrees
    bool destroy_with_target = false;

    // Follows `followed` with the entity's own transform.
    void init(Transform* followed);

    int32_t update_priority() const override { return 999; }
    void late_update() override;
};

} // namespace brennic
