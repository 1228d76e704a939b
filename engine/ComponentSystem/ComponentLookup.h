// Creation and lookup templates of Component, Entity and Scene. Include this where components
// are created or looked up by class; each class T must expose `T::kTypeId` (the boilerplate
// template provides it) and be pooled through QUILL_POOLED_CLASS.
#pragma once

#include <type_traits>
#include <utility>

#include "engine/ComponentSystem/Component.h"
#include "engine/ComponentSystem/ComponentTypeList.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"

namespace brennic {

// Phase bits of a class: bit i is set when T or a base below Component declares the phase
// operation of list i itself (an empty body counts). Settled at compile time.
template <class T> constexpr uint16_t phase_bits_of() {
    using Op = void (Component::*)();
    uint16_t bits = 0;
#define QUILL_PHASE_BIT(op, bit) \
    if constexpr (!std::is_same_v<decltype(&T::op), Op>) bits |= uint16_t(1u << (bit));
    QUILL_PHASE_BIT(pre_update, 0)
    QUILL_PHASE_BIT(early_update, 1)
    QUILL_PHASE_BIT(update, 2)
    QUILL_PHASE_BIT(late_update, 3)
    QUILL_PHASE_BIT(always_update, 4)
    QUILL_PHASE_BIT(post_update, 5)
    QUILL_PHASE_BIT(pre_unlocked_update, 6)
    QUILL_PHASE_BIT(early_unlocked_update, 7)
    QUILL_PHASE_BIT(unlocked_update, 8)
    QUILL_PHASE_BIT(late_unlocked_update, 9)
    QUILL_PHASE_BIT(post_unlocked_update, 10)
    QUILL_PHASE_BIT(prerender, 11)
    QUILL_PHASE_BIT(render, 12)
    QUILL_PHASE_BIT(debug_render, 13)
    QUILL_PHASE_BIT(postrender, 14)
#undef QUILL_PHASE_BIT
    // A class whose phase-named operation is called by another component in that component's
    // own order (a camera drawn by the render core) stays out of the phase list.
    if constexpr (requires { T::kPhasesRunByOthers; }) bits &= uint16_t(~T::kPhasesRunByOthers);
    return bits;
}

// What register_component(c, &T::kTypeIdChain) does, with the chain's ids known here: one
// append and one mark per id, at fixed places of the tables.
template <class T> void Scene::register_component(Component* c) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        ((components_by_type[T::kTypeIdChain.ids[I]].push_back(c), type_lists[T::kTypeIdChain.ids[I]].dirty = true), ...);
    }(std::make_index_sequence<T::kTypeIdChain.count>{});
    pending_starts.push_back(c);
}

template <class T, class... Args> T* Scene::AddComponent(Entity* e, Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    // An entity being destroyed is deleted at the next clean-up; a component added now would
    // never be destroyed and would keep a pointer to freed memory.
    if (shutting_down || !e || e->being_destroyed) return nullptr;
    CreatingDirectorScope creating(director);
    T* c = construct_in_class_pool<T>();
    c->entity = e;
    c->scene = this;
    c->director = director;
    register_component<T>(c);
    // A class that keeps facts about its own most derived class (which of its hooks it overrides)
    // learns them here, where that class is known.
    if constexpr (requires { c->template note_own_class<T>(); }) c->template note_own_class<T>();
    constexpr uint16_t bits = phase_bits_of<T>();
    c->phase_bits = bits;
    c->filed_type_id = static_cast<int16_t>(T::kTypeId);
    // A class that leaves the priority as Component has it files 0 without the virtual call.
    if constexpr (std::is_same_v<decltype(&T::update_priority), int32_t (Component::*)() const>)
        c->phase_priority = 0;
    else
        c->phase_priority = c->update_priority();
    for (int i = 0; i < kPhaseCount; ++i)
        if (bits & (1u << i)) phases[i].add(c);
    e->add_component(c);
    if constexpr (requires { c->init(std::forward<Args>(args)...); })
        c->init(std::forward<Args>(args)...);
    else
        static_assert(sizeof...(Args) == 0, "arguments given to a class without a matching init");
    return c;
}

template <class T, class... Args> T* Entity::AddComponent(Args&&... args) {
    if (being_destroyed) return nullptr;
    return scene->AddComponent<T>(this, std::forward<Args>(args)...);
}

template <class T> T* Entity::GetComponent() const {
    for (Component* c : components)
        if (c && c->has_type(T::kTypeId)) return static_cast<T*>(c);
    return nullptr;
}

template <class T> CustomVectorInterface<T*, PodBuffer<8>> Entity::GetComponents() const {
    CustomVectorInterface<T*, PodBuffer<8>> out;
    for (Component* c : components)
        if (c && c->has_type(T::kTypeId)) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T> CustomVectorInterface<T*, PodBuffer<8>> Entity::GetLiveComponents() const {
    CustomVectorInterface<T*, PodBuffer<8>> out;
    for (Component* c : components)
        if (c && c->is_live() && c->has_type(T::kTypeId)) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T> T* Entity::FindSceneComponent() const {
    if (Component* c = scene->first_of_type(T::kTypeId)) return static_cast<T*>(c);
    Scene* shared = scene->director ? scene->director->shared_scene : nullptr;
    if (shared && shared != scene)
        if (Component* c = shared->first_of_type(T::kTypeId)) return static_cast<T*>(c);
    return nullptr;
}

template <class T, class... Args> T* Component::AddComponent(Args&&... args) {
    return entity ? entity->AddComponent<T>(std::forward<Args>(args)...) : nullptr;
}

template <class T, class... Args> T* Component::CreateSceneComponent(Args&&... args) {
    Scene* s = entity ? entity->scene : scene;
    if (!s || s->shutting_down) return nullptr;
    return s->AddComponent<T>(s->create_entity(), std::forward<Args>(args)...);
}

template <class T> T* Component::GetOrAddComponent() {
    if (!entity) return nullptr;
    if (T* found = entity->GetComponent<T>()) return found;
    if (entity->being_destroyed) return nullptr;
    return entity->scene->AddComponent<T>(entity);
}

template <class T> T* Component::FindOrCreateSharedComponent() {
    Scene* shared = director ? director->shared_scene : nullptr;
    if (!shared) return nullptr;
    if (Component* c = shared->first_of_type(T::kTypeId)) return static_cast<T*>(c);
    if (shared->shutting_down) return nullptr;
    return shared->AddComponent<T>(shared->create_entity());
}

template <class T> T* Component::FindOrCreateSceneComponent() {
    if (T* found = FindSceneComponent<T>()) return found;
    Scene* s = entity ? entity->scene : scene;
    if (!s || s->shutting_down) return nullptr;
    return s->AddComponent<T>(s->create_entity());
}

template <class T> T* Component::GetComponent() const {
    return entity ? entity->GetComponent<T>() : nullptr;
}

template <class T> T* Component::GetLiveComponent() const {
    if (!entity) return nullptr;
    for (Component* c : entity->components)
        if (c && c->is_live() && c->has_type(T::kTypeId)) return static_cast<T*>(c);
    return nullptr;
}

template <class T> T* Component::FindSceneComponent() const {
    return entity ? entity->FindSceneComponent<T>() : nullptr;
}

template <class T> ComponentListRef<T> Component::GetSceneComponents() const {
    Scene* s = entity ? entity->scene : scene;
    ComponentTypeList* l = s ? s->type_list(T::kTypeId) : nullptr;
    if (!l) return {};
    ++l->refcount;
    return ComponentListRef<T>(l);
}

template <class T> T* Component::FindComponentInAnyScene() const {
    if (!director) return nullptr;
    for (Scene* s : director->scenes) {
        if (s->destroy_requested) continue;
        if (Component* c = s->first_of_type(T::kTypeId)) return static_cast<T*>(c);
    }
    return nullptr;
}

}  // namespace brennic
