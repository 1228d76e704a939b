// Screen effects that move things rather than draw them: an effect object that stays behind a
// tracked object as it moves away from the viewer, and a slow camera zoom-out.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/effects/Uses.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Transform;
}  // namespace brennic

namespace brennic::effects {

// Keeps its entity behind the tracked transform: the deepest point the tracked object has reached
// along the depth direction, lifted by the offset direction. It never comes forward again, and it
// removes itself once the tracked object is gone or past the depth limit.
class DepthTrackingBehindEffect : public DeriveComponentWithBoilerplate<DepthTrackingBehindEffect, Component, 718> {
public:
    static constexpr Vec3D kDepthDirection{0.7071067811865476, 0.0, 0.7071067811865476};
    static constexpr Vec3D kOffsetDirection{0.0, -0.8944271909999159, 0.0};

    // Run by Scene::AddComponent<DepthTrackingBehindEffect>(entity, tracked).
    void init(Transform* tracked_transform);
    void late_update() override;

    PooledHandle<Transform> tracked;
    // The entity's own transform (added when it has none) and where it stood when made.
    Transform* transform = nullptr;
    Vec3D origin;
    // The deepest point reached so far, and the depth past which the effect goes.
    double depth = 0.001;
    double max_depth = 10.0;
};

// Zooms every camera of the scene out from `factor` back to its own scale over `duration`
// seconds of the entity's time, then ends the entity; ending restores the cameras.
class SlowZoomOut : public DeriveComponentWithBoilerplate<SlowZoomOut, Component, 1736> {
public:
    void init(double zoom_factor, double zoom_duration);
    void update() override;
    void end() override;

    // Each camera with its transform's scale before the zoom. Weak: a camera may go first.
    std::vector<std::pair<ComponentHandle, Vec2D>> saved;
    double timer = 0.0;
    double duration = 0.0;
    double factor = 1.0;

private:
    static Transform* camera_transform(const ComponentHandle& camera);
};

}  // namespace brennic::effects
