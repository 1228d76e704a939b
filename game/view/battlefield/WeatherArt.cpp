#include "game/view/battlefield/WeatherArt.h"

#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Camera.h"
#include "rendering/PostProcess.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/field/GlobalModifier.h"
#include "game/view/battlefield/Lighting.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlefield {

namespace {

// The timer popups' render layer, over the board and under the interface.
constexpr int32_t kTimerPopupLayer = 36;
// The main camera's effect layer of the battle-wide modifiers' passes.
constexpr int32_t kModifierEffectLayer = 34;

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
    emitter->direction = look.direction;
    // A battle that opens under the weather shows it already falling.
    if (look.prewarmed) emitter->prewarm(5.0, 30);
    return emitter;
}

// The live components of one class, copied so that what the walk makes leaves the list alone.
template <class T> std::vector<T*> live_of(Scene& scene) {
    std::vector<T*> out;
    ComponentTypeList* list = scene.type_list(T::kTypeId);
    if (list == nullptr) return out;
    ++list->refcount;
    for (Component* c : *list)
        if (c->is_live() && !static_cast<T*>(c)->removed) out.push_back(static_cast<T*>(c));
    list->release();
    return out;
}

// Each darkening multiplies the ambient colour the lighting restored in its early update; its
// late update spreads the result over the board.
void dim_the_ambient_light(Scene& scene) {
    const std::vector<passives::LowerAmbientLight*> dimmers = live_of<passives::LowerAmbientLight>(scene);
    if (dimmers.empty()) return;
    auto* lighting = static_cast<Lighting*>(scene.first_of_type(Lighting::kTypeId));
    if (lighting == nullptr) {
        Entity* e = scene.create_entity();
        lighting = e ? scene.AddComponent<Lighting>(e) : nullptr;
        if (lighting == nullptr) return;
        lighting->init(RukObject::shared_null);
    }
    for (const passives::LowerAmbientLight* d : dimmers) {
        const std::array<double, 3> f = d->ambient_factors();
        lighting->ambient.r *= f[0];
        lighting->ambient.g *= f[1];
        lighting->ambient.b *= f[2];
    }
}

// The shafts of light the rules keep: each gets its ray the first time it is seen, without the
// light it would give the cells, and shows the rules' fade where the rules put it.
int32_t keep_god_rays(Scene& scene) {
    int32_t made = 0;
    for (passives::SpecialGodRays* rays : live_of<passives::SpecialGodRays>(scene)) {
        for (passives::SpecialGodRays::Ray& r : rays->rays) {
            // Only this file puts anything in `drawn`: it is one of our rays.
            auto* ray = static_cast<GodRay*>(r.drawn.get());
            if (ray == nullptr) {
                Entity* e = scene.create_entity();
                ray = e ? scene.AddComponent<GodRay>(e) : nullptr;
                if (ray == nullptr) continue;
                ray->init(r.position, r.size, r.clip);
                if (ray->light) {
                    ray->light->destroy();
                    ray->light = nullptr;
                }
                r.drawn = PooledHandle<Component>(ray);
                ++made;
            }
            ray->brightness = rays->fade;
            if (ray->renderer) ray->renderer->alpha = rays->fade;
            if (ray->transform) ray->transform->position = {r.position.x, 0.0, r.position.y};
        }
    }
    return made;
}

// The particles' "Wind" is the push the rules keep for a wind that blows. A removed wind is no
// longer among the live modifiers, so with none left a push set before is stilled here rather
// than blowing on for the rest of the battle.
void keep_particle_wind(Scene& scene, const std::vector<passives::GlobalModifier*>& live) {
    auto* core = static_cast<ParticleCore*>(scene.first_of_type(ParticleCore::kTypeId));
    if (core == nullptr) return;
    const passives::Windy* blowing = nullptr;
    for (passives::GlobalModifier* m : live)
        if (m->has_type(passives::Windy::kTypeId) && !m->removed) blowing = static_cast<passives::Windy*>(m);
    if (blowing) {
        core->global_forces["Wind"] = blowing->particle_wind;
    } else if (auto kept = core->global_forces.find("Wind"); kept != core->global_forces.end()) {
        kept->second = {0, 0, 0};
    }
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
        emitter->direction = look->direction;
    }
    keep_particle_wind(scene, list);
    dim_the_ambient_light(scene);
    return made + keep_god_rays(scene);
}

void show_countdown_popup_at(Component& from, Vec3D at, const std::string& text) {
    Scene* scene = from.owning_scene();
    if (scene == nullptr || scene->shutting_down || from.FindSceneComponent<RenderCore>() == nullptr) return;
    Entity* e = scene->create_entity();
    auto* popup = e ? scene->AddComponent<RendererIso>(e, std::string("CountdownTimerPopup")) : nullptr;
    if (popup == nullptr) return;
    popup->set_layer(kTimerPopupLayer);
    if (popup->transform) popup->transform->position = popup->transform->previous_position = at;
    scene->AddComponent<AnimationDeleter>(e);
    if (auto* box = dynamic_cast<swf::DynamicTextBox*>(popup->find_child("box"))) box->set_text_from_key(text, true, true);
}

void add_post_process_effect_to(Component& from, const std::string& material, bool requires_framebuffer) {
    Scene* scene = from.owning_scene();
    Shell* shell = from.director ? from.director->context.shell : nullptr;
    Camera* camera = scene ? Camera::find_main(scene) : nullptr;
    if (shell == nullptr || camera == nullptr) return;
    Material* m = shell->material(material, "");
    if (m == nullptr) return;
    if (PostProcessEffect* effect = camera->add_post_process(m, kModifierEffectLayer)) effect->needs_source = requires_framebuffer;
}

}  // namespace brennic::battlefield
