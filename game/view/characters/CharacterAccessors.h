// How a drawn character finds or makes the components of its picture: one table of accessors
// (CharacterAccessors.inc) over one template. Every creation answers null while the character's
// entity is being destroyed or its scene shuts down, so a late call never leaves a component on
// an entity about to be freed.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/PersistentParts.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/Lighting.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/FaceHooks.h"
#include "game/view/characters/CharacterPlaceholderAnimation.h"
#include "game/view/characters/StatusBar.h"
#include "game/view/characters/Uses.h"

namespace brennic::characters {

enum class AccessorReach : uint8_t { GetOrAdd, Add, NewEntity, SceneOrNew };

namespace accessor_detail {

template <class T, class... Args> T* make_on(Entity* e, Args&&... args) {
    if (!e || !e->scene) return nullptr;
    T* made = e->scene->AddComponent<T>(e, std::forward<Args>(args)...);
    // A class whose scripts call back into it binds them once, when it is made.
    if constexpr (requires(T * t) { t->BindScriptFunctions(); })
        if (made) made->BindScriptFunctions();
    return made;
}

// Any component reaches the scene-wide ones; the others need a character's entity.
template <class T, AccessorReach R, class... Args> T* reach_component(Component& c, Args&&... args) {
    Entity* e = c.entity;
    Scene* scene = e ? e->scene : c.scene;
    // Finding one is fine while the scene shuts down; making one is not (AddComponent refuses).
    if (!scene) return nullptr;
    if constexpr (R == AccessorReach::GetOrAdd) {
        if (!e) return nullptr;
        if (T* found = e->GetComponent<T>()) return found;
        return make_on<T>(e, std::forward<Args>(args)...);
    } else if constexpr (R == AccessorReach::Add) {
        return make_on<T>(e, std::forward<Args>(args)...);
    } else if constexpr (R == AccessorReach::NewEntity) {
        if (scene->shutting_down) return nullptr;
        return make_on<T>(scene->create_entity(), std::forward<Args>(args)...);
    } else {
        if (T* found = c.FindSceneComponent<T>()) return found;
        if (scene->shutting_down) return nullptr;
        return make_on<T>(scene->create_entity(), std::forward<Args>(args)...);
    }
}

}  // namespace accessor_detail

#define QUILL_CHARACTER_ACCESSOR(accessor, cls, reach, default_clip)                                         \
    template <class... Args> cls* accessor(Character& c, Args&&... args) {                                   \
        constexpr std::string_view kDefaultClip = default_clip;                                              \
        if constexpr (sizeof...(Args) == 0 && !kDefaultClip.empty())                                         \
            return accessor_detail::reach_component<cls, AccessorReach::reach>(c,                            \
                                                                               std::string(kDefaultClip));   \
        else                                                                                                 \
            return accessor_detail::reach_component<cls, AccessorReach::reach>(c,                            \
                                                                               std::forward<Args>(args)...); \
    }
#include "game/view/characters/CharacterAccessors.inc"
#undef QUILL_CHARACTER_ACCESSOR

// The battle's hit pause as the turn controller and the floating numbers reach it: found or made
// in the scene of any of its components, the way a character reaches it.
inline HitPause* GetOrCreateHitPause(Component& in_battle) {
    return accessor_detail::reach_component<HitPause, AccessorReach::SceneOrNew>(in_battle);
}

// The one accessor that reaches a picture rather than the character: a splatter on the entity of
// a renderer left on the ground, so the battlefield keeps only so many of them per cell. It takes
// part in no phase; null while the entity is being destroyed or its scene shuts down.
inline Splatter* AddSplatter(Renderer& picture) { return accessor_detail::make_on<Splatter>(picture.entity); }

}  // namespace brennic::characters
