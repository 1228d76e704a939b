#include "game/view/effects/ScreenEffects.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/CoreComponents/Transform.h"

namespace brennic::effects {

void DepthTrackingBehindEffect::init(Transform* tracked_transform) {
    tracked = PooledHandle<Transform>(tracked_transform);
    // An effect entity made bare still needs somewhere to stand.
    transform = GetOrAddComponent<Transform>();
    if (transform != nullptr) origin = transform->position;
    depth = 0.001;
    max_depth = 10.0;
    late_update();
}

void DepthTrackingBehindEffect::late_update() {
    const Transform* t = tracked.get();
    // A target destroyed in this frame is still in its pool until the scene's clean-up.
    if (t == nullptr || t->destroyed) {
        destroy();
        return;
    }
    const Vec3D d = t->position - origin;
    const double reached = kDepthDirection.x * d.x + kDepthDirection.y * d.y + kDepthDirection.z * d.z + 0.001;
    depth = std::max(depth, reached);
    if (depth > max_depth) {
        destroy();
        return;
    }
    if (transform != nullptr) transform->position = origin + (kDepthDirection + kOffsetDirection) * depth;
}

Transform* SlowZoomOut::camera_transform(const ComponentHandle& camera) {
    const Component* c = camera.get();
    return c != nullptr ? c->GetComponent<Transform>() : nullptr;
}

void SlowZoomOut::init(double zoom_factor, double zoom_duration) {
    factor = zoom_factor;
    duration = zoom_duration;
    timer = duration;
    Scene* s = owning_scene();
    ComponentTypeList* cameras = s != nullptr ? s->type_list(class_id::Camera) : nullptr;
    if (cameras == nullptr) return;
    for (Component* camera : *cameras) {
        if (!camera->is_live()) continue;
        const ComponentHandle handle(camera);
        if (Transform* t = camera_transform(handle)) {
            saved.emplace_back(handle, t->scale);
            t->scale = t->scale * factor;
        }
    }
}

void SlowZoomOut::update() {
    timer = std::max(0.0, timer - scaled_dt());
    // A zoom without length (or with a length that is not a number) is over at once.
    const double t = duration > 0.0 ? timer / duration : 0.0;
    for (const auto& [camera, scale] : saved)
        if (Transform* tr = camera_transform(camera)) tr->scale = scale * (1.0 / (t * factor + (1.0 - t)));
    if (!(timer > 0.0) || !(duration > 0.0)) destroy_entity();
}

void SlowZoomOut::end() {
    for (const auto& [camera, scale] : saved)
        if (Transform* tr = camera_transform(camera)) {
            tr->scale = scale;
            // Every blended value, not just the scale: a camera that moved or turned in this step
            // would otherwise still be drawn swinging in from where it stood.
            tr->previous_position = tr->position;
            tr->previous_scale = tr->scale;
            tr->previous_rotation = tr->rotation;
            tr->previous_depth = tr->depth;
            tr->previous_flip = tr->flip;
        }
    saved.clear();
}

}  // namespace brennic::effects
