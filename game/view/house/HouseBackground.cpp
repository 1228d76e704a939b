/*
 * Moves, draws and sounds the kaiju behind the house, strikes the lightning, and applies a weather
 * entry to the house's scene. The kaiju alternates between rest and walk: init measures its range,
 * unlocked_update advances position and timers, and prerender copies the result onto the
 * background clip's child. A frame script in that clip calls back into Footstep, which depends on
 * the sound source init made and unlocked_update moves. Lightning holds no state between steps,
 * and set_up_house_weather creates it along with the emitters. Random choices here draw from
 * thread_visual_random.
 */
#include "game/view/house/HouseBackground.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/ruk/RukObject.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::house {

namespace {

// Gives the component's Transform, adding one if its entity has none. The result is null without a
// component or an entity, or when a Transform would have to be added to an entity outside a scene,
// so callers test it.
Transform* place_of(Component* c) {
    if (c == nullptr || c->entity == nullptr) return nullptr;
    if (Transform* t = c->entity->GetComponent<Transform>()) return t;
    return c->entity->scene != nullptr ? c->entity->scene->AddComponent<Transform>(c->entity) : nullptr;
}

// The upper bound is passed as 10 because the draw leaves it out: rests are whole seconds from 3
// to 9.
int32_t rest_seconds() {
    return random_int(BackgroundKaiju::kShortestRest, BackgroundKaiju::kLongestRest + 1, thread_visual_random);
}

}  // namespace

// An empty name means no kaiju is shown: prerender hides the child on it. That covers a missing
// campaign or progress record as well as an opened dimension. The save's flag is consulted only
// while open_error is empty.
std::string BackgroundKaiju::shown_kaiju() const {
    QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
    if (d == nullptr || d->progression == nullptr) return {};
    // Once the dimension has opened the kaiju are gone for good.
    if (d->open_error.empty() && d->save.GetIntProperty("mapflag_DimensionXUnlocked", 0) != 0) return {};
    return d->progression->winning_kaiju;
}

// Needs the background's Renderer on the same entity before it runs. Without the range child the
// bounds stay zero, so the kaiju stands at x 0 and unlocked_update finds no walk long enough.
void BackgroundKaiju::init() {
    renderer = entity != nullptr ? entity->GetComponent<Renderer>() : nullptr;
    kaiju_name = shown_kaiju();
    // Art without the walking range (a mod's background) leaves the kaiju where it stands
    // instead of ending the game.
    AABB bounds{};
    if (swf::DisplayObject* range = renderer != nullptr ? renderer->find_child("kaijubounds") : nullptr) {
        // The scene is being built: the range's own clip has not entered its first frame yet,
        // and a clip with no frame has no size.
        range->onParentFrame();
        bounds = renderer->get_local_bounds_of_child("kaijubounds");
    } else
        Logger::warning("the house's background clip has no child \"kaijubounds\": its kaiju does not walk", "House");
    bounds_left = bounds.min_x;
    bounds_right = bounds.max_x;
    kaiju_speed = 0.0;
    walk_target = 0.0;
    kaiju_x = bounds_left + random_unit(thread_visual_random) * (bounds_right - bounds_left);
    // Seven equally likely values: a draw of 0.5 gives floor(3.5) = 3, plus 3, so 6 seconds of
    // rest.
    idle_time = kShortestRest + std::floor((kLongestRest - kShortestRest + 1) * random_unit(thread_visual_random));
    // It first looks toward the middle of its range.
    faces_left = !((bounds_left + bounds_right) / 2.0 > kaiju_x);
    Scene* s = owning_scene();
    // A scene shutting down gets no new entity. footstep_source then stays null, which Footstep
    // and place_of both accept.
    if (s != nullptr && !s->shutting_down) {
        footstep_source = s->AddComponent<AudioSource>(s->create_entity());
        if (Transform* t = place_of(footstep_source))
            t->position = t->previous_position = {(bounds_left + bounds_right) / 2.0, (bounds.min_y + bounds.max_y) / 2.0, 0.0};
    }
    if (renderer != nullptr)
        if (swf::DisplayObjectContainer* root = renderer->get_container()) {
            // The clip's binding holds a handle rather than a bare pointer, so a step that fires
            // after this component is gone does nothing.
            const PooledHandle<BackgroundKaiju> self(this);
            root->ensureBindings().bind_function("DoKaijuFootstep", [self] {
                if (BackgroundKaiju* k = self.get()) k->Footstep();
            });
        }
}

void BackgroundKaiju::unlocked_update() {
    const double dt = scaled_dt();
    kaiju_x += kaiju_speed * dt;
    // Read again at each update, so a change in the campaign's progress shows without rebuilding
    // the house.
    kaiju_name = shown_kaiju();
    if (Transform* t = place_of(footstep_source)) {
        const Camera* camera = Camera::find_main(owning_scene());
        // With no main camera, or a zoom of zero, the zoom counts as 1, which keeps the division
        // below defined.
        const double zoom = camera != nullptr && camera->zoom() != 0.0 ? camera->zoom() : 1.0;
        t->position.x = kaiju_x / zoom;
    }
    if (kaiju_speed != 0.0) {
        // A walking kaiju strides twice as far as its speed says.
        kaiju_x += kaiju_speed * dt;
        // The test depends on direction, and the kaiju stops where it is instead of snapping to
        // the target. At 20 units a second taken twice it covers 40, so at sixty steps a second it
        // overshoots by at most about 0.67.
        if ((kaiju_speed >= 0.0 && kaiju_x > walk_target) || (kaiju_speed < 0.0 && walk_target > kaiju_x)) {
            kaiju_speed = 0.0;
            idle_time = rest_seconds();
        }
        return;
    }
    idle_time -= dt;
    if (idle_time >= 0.0) return;
    // A range with no point far enough away leaves the kaiju at rest until its next turn.
    if (std::max(kaiju_x - bounds_left, bounds_right - kaiju_x) < kShortestWalk) {
        idle_time = rest_seconds();
        return;
    }
    // Draws until the target is far enough; the check above keeps this from looping for ever. In a
    // range of 0 to 150, a kaiju at 75 has only 75 on either side and never gets here, while one
    // at 120 accepts targets from 0 to 20.
    do {
        walk_target = bounds_left + random_unit(thread_visual_random) * (bounds_right - bounds_left);
    } while (std::abs(kaiju_x - walk_target) < kShortestWalk);
    kaiju_speed = walk_target - kaiju_x >= 0.0 ? kWalkSpeed : -kWalkSpeed;
    faces_left = kaiju_speed < 0.0;
}

void BackgroundKaiju::prerender() {
    swf::DisplayObject* kaiju = renderer != nullptr ? renderer->find_child("kaiju") : nullptr;
    if (kaiju == nullptr) return;
    if (kaiju_name.empty()) {
        kaiju->display_flags &= uint8_t(~swf::kVisible);
        return;
    }
    kaiju->display_flags |= swf::kVisible;
    // The new x goes into the matrix before it is decomposed, so that composing it again after the
    // flip keeps it. The art faces left at scale 1; the scale is set outright, not multiplied, so
    // repeated frames do not flip it back and forth.
    kaiju->matrix.tx = float(kaiju_x);
    kaiju->decomposeMatrix();
    kaiju->scale_x = faces_left ? 1.0f : -1.0f;
    kaiju->composeMatrix();
    if (auto* clip = dynamic_cast<swf::MovieClip*>(kaiju))
        clip->gotoAndStopLabel(kaiju_name + (kaiju_speed != 0.0 ? "_walk" : "_idle"));
}

// The shake is requested before the drawer is checked, so the house still trembles when the step
// is unheard.
void BackgroundKaiju::Footstep() {
    if (battlefield::ScreenShake* shake = battlefield::ScreenShake::of_scene(*this))
        shake->request(kFootstepShakeSeconds, kFootstepShake);
    // A drawer that holds the cats holds the house's attention too: the steps go unheard.
    if (const auto* drawers = FindSceneComponent<HouseDrawerUI>())
        if (const HouseDrawerPanel* open = drawers->open(); open != nullptr && open->cats_locked) return;
    if (footstep_source != nullptr) footstep_source->play_sound_event(kaiju_name + "_backgroundfootstep", 1.0, 1.0, 0.0, false);
}

// Each strike is an independent draw, so two may fall close together. Bolt, flasher and thunder do
// not depend on one another: with the art missing, the thunder still sounds.
void HouseLightning::update() {
    if (random_unit(thread_visual_random) >= kStrikeChance) return;
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    const auto flash = [s, shell](const char* clip, int32_t layer) -> Renderer* {
        // A storm of a mod whose art lacks the clip strikes unseen rather than ending the game.
        if (shell == nullptr || !shell->has_symbol(clip)) return nullptr;
        Entity* e = s->create_entity();
        auto* r = s->AddComponent<Renderer>(e, clip);
        if (r == nullptr) return nullptr;
        if (!e->being_destroyed) s->AddComponent<AnimationDeleter>(e);
        r->set_layer(layer);
        return r;
    };
    if (Renderer* bolt = flash("BGLightningBolt", 4); bolt != nullptr && bolt->transform != nullptr) {
        // The bolt lands at a whole height from 10 to 29 and at an x from -20 up to 50. The
        // previous position is set to match, so it is not blended in from where the entity was
        // made.
        bolt->transform->position.y = 10.0 + std::floor(20.0 * random_unit(thread_visual_random));
        bolt->transform->position.x = 70.0 * random_unit(thread_visual_random) - 20.0;
        bolt->transform->previous_position = bolt->transform->position;
    }
    flash("BGLightningFlasher", 6);
    if (AudioSource* thunder = GetOrAddComponent<AudioSource>()) thunder->play_sound_event("HouseThunder", 1.0, 1.0, 0.0, false);
}

std::string set_up_house_weather(Component& house, const RukObject& weather, ParticleCore* particles) {
    auto* music = house.FindSceneComponent<music::QuilsicController>();
    if (!weather.exists()) {
        if (music != nullptr) music->SetAmbience("none", kWeatherAmbienceFade);
        return {};
    }
    // Only a boolean true brings lightning; a number or a string in this field does not.
    if (const RukObject& lightning = weather.child("lightning_fx"); lightning.type == RukObject::Type::Bool && lightning.get_bool())
        house.CreateSceneComponent<HouseLightning>();
    // The weather's particles, run ahead so that the rain is already falling when the day opens.
    if (const RukObject& systems = weather.child("particles"); systems.exists() && particles != nullptr) {
        // A list gives seconds and then steps, while a single number serves as both: [8 20] means
        // 8 seconds and 20 steps, a plain 8 means 8 and 8. Whatever is not a number falls back to
        // 5 seconds or 30 steps.
        const RukObject& ahead = weather.child("prewarm");
        const RukObject& span = ahead.is_container() ? ahead.item(0) : ahead;
        const RukObject& steps = ahead.is_container() ? ahead.item(1) : ahead;
        const double seconds = span.type == RukObject::Type::Number ? span.get_number() : kWeatherPrewarmSeconds;
        const int32_t most = steps.type == RukObject::Type::Number ? int32_t(steps.get_number()) : kWeatherPrewarmSteps;
        const auto emit = [&](const RukObject& name) {
            if (auto* emitter = house.CreateSceneComponent<ParticleEmitter>(name.get_string())) emitter->prewarm(seconds, most);
        };
        if (systems.is_container())
            for (const RukObject& name : systems) emit(name);
        else
            emit(systems);
    }
    if (music != nullptr) {
        const RukObject& ambient = weather.child("ambient_sound");
        std::string ambience = ambient.exists() ? ambient.get_string() : "none";
        // A weather of a mod naming an ambience the data lacks plays none rather than stopping
        // the stream that would read it.
        if (ambience != "none" && !resource_file_exists("audio/ambience/" + ambience)) {
            Logger::warning("data/house_weather.ruk: Weather." + weather.name + ".ambient_sound: no ambience \"" + ambience + "\"");
            ambience = "none";
        }
        // Set even when it is "none", so that a weather without a sound of its own replaces the
        // ambience played before.
        music->SetAmbience(ambience, kWeatherAmbienceFade);
    }
    const RukObject& frame = weather.child("skybox_frame");
    // A list or a missing entry has no single text to return, so it counts as no sky frame.
    const bool scalar = frame.type == RukObject::Type::String || frame.type == RukObject::Type::Number || frame.type == RukObject::Type::Bool;
    return scalar ? frame.get_string() : std::string();
}

}  // namespace brennic::house
