/*
 * Runs in two stages joined by an animation callback. The turn's end rolls the chance and starts
 * the gulp, and the callback then builds the hit from the data, deals it to the owner and uses up
 * durability.
 */
#include "game/rules/passives/triggers/AlluringDoodieEater.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void AlluringDoodieEater::OnTurnEnd() {
    if (!owner || !owner->director) return;
    // Without a "chance" entry the roll is made at 100%.
    const double chance = data->child("chance").get_percent_or(1.0);
    if (!random_chance_luck(chance, owner->luck_bonus, thread_random)) return;
    CharacterLook& look = characters::character_look(owner->director);
    // A refused animation would call back at once: without the gulp there is no meal.
    if (!look.has_animation(*owner, "gulp")) return;
    // The passive may be gone before the animation ends, so the callback holds a handle and does
    // nothing if it no longer resolves.
    PooledHandle<Passive> self(this);
    if (!look.play_once(*owner, "gulp", [self] {
            if (auto* p = static_cast<AlluringDoodieEater*>(self.get())) p->swallow();
        }))
        return;
    // Reached only once the animation has started, so the battle never waits for a gulp that was
    // refused.
    if (owner->combat_animation_queue) owner->combat_animation_queue->QueueWaitForAnimationFront(nullptr);
}

void AlluringDoodieEater::swallow() {
    Character* o = owner;
    // The passive can be removed while the gulp plays, so this is tested again here.
    if (!o || removed) return;
    DamageInstance d;
    d.Decode(data->child("damage_instance"), o->grid_object,
             [o](const RukObject& v, int fallback, bool quiet) { return o->deval_int(v, fallback, 1, 0, 0, 0, quiet); },
             [o](const RukObject& v, double fallback, bool quiet) { return o->deval(v, fallback, 1, 0, 0, 0, quiet); });
    d.source = o->grid_object;
    d.passive = this;
    if (o->grid_object) d.target_cell = o->grid_object->cell;
    d.id = DamageInstance::NextID();
    o->ReceiveDamage(d);
    LoseDurability();
}

}  // namespace brennic::passives
