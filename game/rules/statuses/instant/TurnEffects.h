// What the instant statuses of turns, points, reloads and revival do when they land: (damage
// instance, target, source, amount after the redirect step, data; the data is never null, the hit
// and the source may be). The instant effects' table (InstantStatusEffects.cpp) names them.
#pragma once

#include "game/rules/passives/PassiveTypes.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives::turn_effects {

#define QUILL_TURN_EFFECT(fn) \
    void fn(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
// Action and move points: raised to at least the amount (the basic attack recharged, the basic
// move refreshed), or lowered by it to no less than 0; the "IfHit" form refills the applier's.
QUILL_TURN_EFFECT(refresh_act_points)
QUILL_TURN_EFFECT(remove_act_points)
QUILL_TURN_EFFECT(refresh_move_points)
QUILL_TURN_EFFECT(refresh_move_points_if_hit)
QUILL_TURN_EFFECT(remove_move_points)
// Reloads: the item abilities, the weapon's, the spent once-per-fight ones (never one that itself
// refreshes them), and the ability the carrying hit came from when the target owns it.
QUILL_TURN_EFFECT(refresh_item_abilities)
QUILL_TURN_EFFECT(refresh_weapon_ability)
QUILL_TURN_EFFECT(refresh_once_per_fight_abilities)
QUILL_TURN_EFFECT(reload_associated_ability)
// Breaks the first worn item, in slot order, of the name the data gives.
QUILL_TURN_EFFECT(remove_item)
// The turn list: filed in again by initiative, or taken out for the rest of the round.
QUILL_TURN_EFFECT(refresh_turns)
QUILL_TURN_EFFECT(remove_turns_this_round)
// A corpse still on the grid rises as a zombie, held to the side it fights on now, with a turn at
// the round's end when its applier may grant one.
QUILL_TURN_EFFECT(reanimate)
// The target uses the ability the data names on its own cell, once what is queued has played.
QUILL_TURN_EFFECT(queue_use_ability)
// A cat mutates one random piece per unit of the amount.
QUILL_TURN_EFFECT(random_mutation)
#undef QUILL_TURN_EFFECT

}  // namespace brennic::passives::turn_effects
