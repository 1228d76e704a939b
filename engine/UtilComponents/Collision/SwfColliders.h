// Colliders drawn into SWF art: every named display object under the entity's clip whose name
// starts with "cp" (polygons from a shape's outlines), "cc" (a circle, or an octagon when the
// art stretches it), "cb" (an axis-aligned box) or "cq" (a rotated rectangle) becomes colliders on
// this entity, the rest of the name being their layers. Each refresh reshapes the colliders as
// the clip animates and destroys those whose objects left. Destroying this component leaves the
// last colliders on the entity.
#pragma once

#include <cstdint>

#include "engine/UtilComponents/Collision/Collider.h"
#include "util/memory/ComponentHandle.h"
#include "util/memory/FlatHashMap.h"

namespace brennic {

namespace swf {
class DisplayObject;
enum class IterateChildrenNext : int32_t;
} // namespace swf
class Renderer;

struct SwfColliderEntry {
    Collider* collider = nullptr;
    int32_t kind = 0; // 0 none, 1 circle, 3 box, 4 polygon
    bool seen = false;
};

class SwfColliders : public DeriveComponentWithBoilerplate<SwfColliders, Component, 56> {
public:
    // Run by Scene::AddComponent<SwfColliders>(entity, ...): binds the entity's renderer (a fatal
    // error without one) and builds the colliders at once.
    void init(bool auto_refresh_ = true, bool ellipses_as_polygons_ = true, bool circles_as_polygons_ = false);
    void early_update() override;

    void refresh();
    // What each collider that passes own_filter touches under filter, in entry order; a collider
    // touched by two parts is listed twice.
    ColliderList part_collisions(CollisionFilter filter, CollisionFilter own_filter);

    // The key of an object's part: the part index in the high 32 bits.
    static uint64_t key_of(int32_t instance_id, int32_t part) {
        return (uint64_t(uint32_t(part)) << 32) | uint32_t(instance_id);
    }

    // Weak: a renderer destroyed first leaves the colliders as they were.
    PooledHandle<Renderer> renderer;
    FlatHashMap<uint64_t, SwfColliderEntry> entries;
    bool auto_refresh = true;
    bool ellipses_as_polygons = true;
    bool circles_as_polygons = false;

private:
    swf::IterateChildrenNext build_for_object(swf::DisplayObject* object);
    // The entry's collider of the wanted class, made (or remade when the kind changed); null when
    // the entity can take no new component.
    template <class T> T* collider_for(uint64_t key, int32_t kind);
};

} // namespace brennic
