// A plain container grouping the components of one game object; the scene owns its memory and
// frees its components. Entities are heap objects, not pooled.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/ComponentArray.h"

namespace brennic {

class Scene;

class Entity {
public:
    explicit Entity(Scene* owner) : scene(owner) {}
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity() = default;

    void add_component(Component* c) {
        components.push_back(c);
        c->entity_active = active;
    }
    void remove_component(Component* c);
    void activate();
    void deactivate();
    void start_components();
    ComponentArray get_components_by_type(int32_t type_id) const;

    // Defined in ComponentLookup.h.
    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> CustomVectorInterface<T*, PodBuffer<8>> GetComponents() const;
    template <class T> CustomVectorInterface<T*, PodBuffer<8>> GetLiveComponents() const;
    template <class T> T* FindSceneComponent() const;

    Scene* scene = nullptr;
    double time_scale = 1.0;
    bool being_destroyed = false;
    bool active = true;
    // Creation order within the scene, for finding the entity again when it is deleted.
    uint32_t serial = 0;
    EntityComponentArray components;
    // Parked components: off the entity's list (no lookup finds them) but destroyed with it.
    // A plain heap list, whose header is a word shorter than a scene array's: nothing takes
    // from its front, and an entity is made and freed often.
    CustomVectorInterface<Component*, PodBuffer<8>> other_components;
};

}  // namespace brennic
