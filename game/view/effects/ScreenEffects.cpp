#include "game/view/effects/ScreenEffects.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/CoreComponents/Transform.h"

namespace brennic::effects {

void DepthTrackingBehindEffect::init(Transform* tracked_transform) {
    tracked = PooledHandle<Transform>(tracked_transform);
    own = GetComponent<Transform>();
    if (own != nullptr) base = own->position;
    max_depth = 0.001;
    limit = 10.0;
    late_update();
}

void DepthTrackingBehindEffect::late_update() {
    const Transform* t = tracked.get();
    if (t == nullptr) {
        destroy();
        return;
    }
    const Vec3D d = t->position - base;
    const double depth = kDepthDirection.x * d.x + kDepthDirection.y * d.y + kDepthDirection.z * d.z + 0.001;
    max_depth = std::max(max_depth, depth);
    if (max_depth > limit) {
        destroy();
        return;
    }
    if (own != nullptr) own->position = base + (kDepthDirection + kOffsetDirection) * max_depth;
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
            tr->previous_scale = scale;
        }
    saved.clear();
}

}  // namespace brennic::effects
