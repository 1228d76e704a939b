#include "game/view/battlefield/WeatherArt.h"

#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/passives/GlobalModifier.h"

namespace brennic::battlefield {

namespace {

// A weather falls over the whole board: its definition's emitting box is one cell across, scaled
// to the board's size around its centre.
ParticleEmitter* make_emitter(Scene& scene, const passives::WeatherLook& look) {
    Entity* e = scene.create_entity();
    if (e == nullptr) return nullptr;
    auto* transform = scene.AddComponent<Transform>(e);
    const auto* grid = static_cast<TacticsGrid*>(scene.first_of_type(TacticsGrid::kTypeId));
    const double w = grid ? grid->cells.width : 10.0, d = grid ? grid->cells.height : 10.0;
    if (transform) {
        transform->position = {w / 2.0, 0.0, d / 2.0};
        transform->previous_position = transform->position;
    }
    auto* emitter = scene.AddComponent<ParticleEmitter>(e, look.clip);
    if (emitter == nullptr) return nullptr;
    emitter->scale = {w, 1.0, d};
    emitter->rate_multiplier = look.rate;
    // A battle that opens under the weather shows it already falling.
    if (look.prewarmed) emitter->prewarm(5.0, 30);
    return emitter;
}

}  // namespace

int32_t keep_weather_looks(Scene& scene) {
    // Headless battles draw nothing.
    Shell* shell = scene.director ? scene.director->context.shell : nullptr;
    if (scene.shutting_down || shell == nullptr) return 0;
    ComponentTypeList* modifiers = scene.type_list(passives::GlobalModifier::kTypeId);
    if (modifiers == nullptr) return 0;
    std::vector<passives::GlobalModifier*> list;
    ++modifiers->refcount;
    for (Component* c : *modifiers)
        if (c->is_live()) list.push_back(static_cast<passives::GlobalModifier*>(c));
    modifiers->release();
    int32_t made = 0;
    for (passives::GlobalModifier* m : list) {
        passives::WeatherLook* look = m->weather_look();
        if (look == nullptr) continue;
        // Only this file puts anything in `drawn`: it is one of our emitters.
        auto* emitter = static_cast<ParticleEmitter*>(look->drawn.get());
        const bool wanted = look->shown && !look->clip.empty() && !m->removed;
        if (emitter && (!wanted || emitter->name != look->clip)) {
            emitter->destroy_entity();
            emitter = nullptr;
            look->drawn = {};
        }
        if (!wanted) continue;
        if (emitter == nullptr) {
            emitter = make_emitter(scene, *look);
            if (emitter == nullptr) continue;
            look->drawn = PooledHandle<Component>(emitter);
            ++made;
        }
        emitter->rate_multiplier = look->rate;
    }
    return made;
}

}  // namespace brennic::battlefield
