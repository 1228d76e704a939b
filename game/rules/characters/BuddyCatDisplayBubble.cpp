/*
 * Puts a component on a new entity and lets it run by itself: each late update spends scaled time,
 * then copies the followed character's picture position plus a fixed rise, until the time is gone.
 */
#include "game/rules/characters/BuddyCatDisplayBubble.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"

namespace brennic::characters {

void BuddyCatDisplayBubble::init(Character* the_buddy, Character* the_followed, double seconds) {
    AddComponent<PendingAnimationTag>();
    buddy = PooledHandle<Character>(the_buddy);
    followed = PooledHandle<Character>(the_followed);
    remaining = seconds;
    // Placed before the view hears of it, so the view does not start from the zero default
    // position.
    follow();
    if (director) character_view(*director).show_buddy_bubble(*this);
}

void BuddyCatDisplayBubble::follow() {
    // When the handle no longer resolves, the last position stays, so the bubble hangs there until
    // its time runs out.
    if (const Character* c = followed.get()) position = c->display_position + Vec3D{0.0, kRise, 0.0};
}

void BuddyCatDisplayBubble::late_update() {
    remaining -= scaled_dt();
    if (remaining <= 0.0) {
        // The tag goes with the entity: the battle moves on.
        destroy_entity();
        return;
    }
    follow();
}

BuddyCatDisplayBubble* show_buddy_bubble(Scene* scene, Character* buddy, Character* followed, double seconds) {
    if (!scene || scene->shutting_down) return nullptr;
    auto* bubble = scene->AddComponent<BuddyCatDisplayBubble>(scene->create_entity());
    if (bubble) bubble->init(buddy, followed, seconds);
    return bubble;
}

}  // namespace brennic::characters
