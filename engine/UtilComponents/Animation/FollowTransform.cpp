// Copying the followed transform after the updates.
#include "engine/UtilComponents/Animation/FollowTransform.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Transform.h"

namespace brennic {

// Holds the followed transform and the entity's own through handles, and looks both up again on
// every late update before it copies position and rotation with the offsets added.
void FollowTransform::init(Transform* followed) {
    target = PooledHandle<Transform>(followed);
    own = PooledHandle<Transform>(entity != nullptr ? entity->GetComponent<Transform>() : nullptr);
}

void FollowTransform::late_update() {
    Transform* t = target.get();
    if (Transform* o = own.get(); t != nullptr && o != nullptr) {
        o->position.x = t->position.x + offset_x;
        o->position.y = t->position.y + offset_y;
        o->position.z = t->position.z + offset_z;
        o->rotation = t->rotation + rotation_offset;
    }
    // Tests the followed transform alone, so a missing own transform never ends the entity.
    if (t == nullptr && destroy_with_target)
        destroy_entity();
}

} // namespace brennic
