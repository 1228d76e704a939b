/*
 * Enters a battle-wide modifier in the grid's list as it is set up, and runs a stored callback
 * once its countdown has run out, on an entity made for that alone.
 */
#include "game/rules/passives/GlobalModifier.h"

#include <utility>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"

namespace brennic::passives {

void GlobalModifier::OnInit() { RegisterGlobal(); }

void CallbackDelay::init(double seconds, std::function<void()> work) {
    remaining = seconds;
    callback = std::move(work);
}

void CallbackDelay::update() {
    if (!callback) return;
    remaining -= scaled_dt();
    if (remaining > 0.0) return;
    // Moved out and cleared before the call, so an update reached meanwhile stops at the first
    // test and the work runs once.
    std::function<void()> work = std::move(callback);
    callback = nullptr;
    work();
    destroy_entity();
}

CallbackDelay* delay_callback(Scene* scene, double seconds, std::function<void()> callback) {
    if (!scene || scene->shutting_down) return nullptr;
    Entity* e = scene->create_entity();
    CallbackDelay* delay = e ? scene->AddComponent<CallbackDelay>(e) : nullptr;
    if (delay) delay->init(seconds, std::move(callback));
    return delay;
}

}  // namespace brennic::passives
