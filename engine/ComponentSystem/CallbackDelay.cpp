/*
 * Counts a closure's wait down by the scaled step of each update, runs it once and then destroys
 * its entity; callback_delays_hold finds waiting delays by scanning the scene's list of this
 * class.
 */
#include "engine/ComponentSystem/CallbackDelay.h"

#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "engine/ComponentSystem/Scene.h"

namespace brennic {

void CallbackDelay::init(double seconds, std::function<void()> work) {
    AddComponent<PendingAnimationTag>();
    remaining = seconds;
    callback = std::move(work);
}

void CallbackDelay::update() {
    remaining -= scaled_dt();
    // Zero itself still waits: with a step of 1/60, a delay of 0 drops to -1/60 and runs at its
    // first update.
    if (remaining >= 0.0) return;
    // The closure may create more delays or end the scene: it runs from a local, and the entity
    // goes after it in any case.
    std::function<void()> work = std::move(callback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    callback = nullptr;
    if (work) work();
    destroy_entity();
}

CallbackDelay* schedule_callback(Scene* scene, double seconds, std::function<void()> work) {
    if (!scene || scene->shutting_down) return nullptr;
    CallbackDelay* delay = scene->AddComponent<CallbackDelay>(scene->create_entity());
    if (!delay) return nullptr;
    delay->init(seconds, std::move(work));
    return delay;
}

bool callback_delays_hold(Scene& scene, const Component* source) {
    // An unset or expired handle resolves to null too, so a null source would match delays that
    // belong to nobody.
    if (!source) return false;
    ComponentTypeList* list = scene.type_list(CallbackDelay::kTypeId);
    if (!list) return false;
    for (Component* c : *list) {
        auto* d = static_cast<CallbackDelay*>(c);
        if (d && !d->destroyed && d->source.get() == source) return true;
    }
    return false;
}

}  // namespace brennic
