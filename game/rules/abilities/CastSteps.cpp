// The shared steps of the ability kinds (see CastSteps.h).
#include "game/rules/abilities/CastSteps.h"

#include <algorithm>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DisplacementManager.h"

namespace brennic::abilities {

CallbackDelay* delay_cast_effect(Character* owner, double seconds, std::function<void()> work) {
    Scene* scene = owner && owner->entity ? owner->entity->scene : nullptr;
    if (!scene) {
        if (work) work();
        return nullptr;
    }
    // The work is moved away here, which is why the case without a scene has to run it and return
    // first.
    CallbackDelay* later = schedule_callback(scene, seconds, std::move(work));
    if (later) later->source = ComponentHandle(owner);
    return later;
}

// Without a queue, steps run as they are handed over, so a trigger that queues several still has
// their effects in the order written.
void queue_owner_step(Character* owner, std::function<void()> callback, bool cancelable) {
    if (owner && owner->combat_animation_queue)
        owner->combat_animation_queue->QueueCallback(std::move(callback), cancelable);
    else if (callback)
        callback();
}

void queue_cast_complete(Ability& ability) {
    // The step keeps a plain pointer, so the ability must outlive its place in the queue. The flag
    // is set first, so on_complete already finds the cast done.
    Ability* a = &ability;
    queue_owner_step(ability.owner, [a] {
        a->cast_done = true;
        a->on_complete();
    }, false);
}

void enqueue_owner_animation(Character* owner, const CombatAnimation& step) {
    if (owner && owner->combat_animation_queue) {
        owner->combat_animation_queue->Enqueue(step, false);
        return;
    }
    // A step with a callback_count of 3 calls its work three times here, and a count of 0 calls it
    // not at all.
    if (step.callback)
        for (int32_t i = 0; i < step.callback_count; ++i) step.callback();
}

void hold_in_placeholder(Character* holder, Character* target, std::function<void(bool)> on_shown, bool with_puppet,
                         bool wince) {
    if (!holder || !holder->director) return;
    character_view(*holder->director).show_in_placeholder(*holder, target, std::move(on_shown), with_puppet, wince);
}

void queue_placeholder_release(Character* holder) {
    // Kept as a handle and looked up when the step plays, because the holder may be gone by then.
    const PooledHandle<Character> who(holder);
    queue_owner_step(holder, [who] {
        if (Character* h = who.get()) hold_in_placeholder(h, nullptr, nullptr, false, false);
    }, true);
}

DisplacementManager* displacement_manager_of(const Character* c) {
    if (!c || !c->entity) return nullptr;
    return c->FindSceneComponent<DisplacementManager>();
}

// Collects first and moves afterwards, since moving somebody changes who stands on the cells being
// read. A character covering several of the owner's cells is listed once. The result also names
// those already being displaced, and it is returned even without a manager, when nobody is moved.
std::vector<Character*> settle_characters_off(Character* owner) {
    std::vector<Character*> found;
    if (!owner || !owner->grid_object || !owner->grid_object->grid) return found;
    TacticsObject* o = owner->grid_object;
    for (iVec2D cell : o->occupied_tiles())
        for (Character* other : o->grid->characters_at(cell, o->layer))
            if (other != owner && std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
    DisplacementManager* manager = displacement_manager_of(owner);
    if (!manager) return found;
    // A character already on its way elsewhere keeps that displacement instead of being given a
    // second one.
    for (Character* other : found)
        if (!manager->IsBeingDisplaced(other))
            manager->DisplaceCharacterTo(other, other->position(), DisplacementManager::Nearest, 0.0, nullptr, 0, 999,
                                         -1.0, 1.0, true);
    return found;
}

}  // namespace brennic::abilities
