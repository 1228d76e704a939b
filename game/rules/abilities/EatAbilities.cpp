/*
 * Swallowing works here as a chain of queued steps: OnTrigger builds the animations, and their
 * callbacks pick the victim, hide it in the caster's placeholder and deal the damage. The two
 * eaters share find_eat_victim but search different cells, the teleport its own footprint on
 * arrival and the melee version its hit_cells. What one step finds reaches the next through
 * members, chiefly the victim handle, which is read anew in later callbacks because the character
 * may be gone by then. The last ability picks nobody and strikes those already swallowed, once per
 * animation callback.
 */
#include "game/rules/abilities/EatAbilities.h"

#include <algorithm>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/CastSteps.h"
#include "game/rules/abilities/MotionAbilitySupport.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "util/core/Random.h"

namespace brennic::abilities {

// A priority of -1 does not exclude a character, it ranks it last: best starts at -1, so a neutral
// or a negatively rated character is still eaten when nobody better stands there. Returns null
// without an owner, a grid or a candidate.
Character* find_eat_victim(Ability& eater, const std::vector<iVec2D>& cells) {
    Character* self = eater.owner;
    TacticsGrid* grid = eater.grid;
    if (!self || !grid) return nullptr;
    const RukObject& t = eater.def("target");
    const int32_t corpse = static_cast<int32_t>(motion::key_number(t.child("corpse_priority"), 0));
    const int32_t ally = static_cast<int32_t>(motion::key_number(t.child("ally_priority"), 1));
    const int32_t enemy = static_cast<int32_t>(motion::key_number(t.child("enemy_priority"), 2));
    int32_t best = -1;
    std::vector<Character*> found;
    for (iVec2D c : cells) {
        if (!grid->in_bounds(c)) continue;
        for (const TacticsObject* o : grid->occupants(c)) {
            Character* x = o->character;
            if (!x || x == self || (o->layer != TacticsLayer::Characters && o->layer != TacticsLayer::Any)) continue;
            int32_t p;
            if (x->dead) {
                p = std::max(corpse, -1);
            } else {
                p = self->IsAlly(x) && ally >= -1 ? ally : -1;
                // Someone who counts as both ally and enemy gets the higher of the two priorities.
                if (self->IsEnemy(x)) p = std::max(p, enemy);
            }
            // A better priority discards the earlier finds and an equal one joins them. With the
            // defaults, an ally (1) found first is dropped for an enemy (2), and a second enemy
            // then shares the draw. The search through found keeps a character that covers several
            // cells from being entered twice and drawn more often.
            if (p > best) {
                best = p;
                found.clear();
            }
            if (p == best && std::find(found.begin(), found.end(), x) == found.end()) found.push_back(x);
        }
    }
    if (found.empty()) return nullptr;
    return found[static_cast<size_t>(random_index(static_cast<int>(found.size()), thread_random))];
}

// --- Teleport and eat -----------------------------------------------------------------------------

Character* TeleportEatAbility::FindVictim() { return find_eat_victim(*this, owner_cells_at(owner_cell())); }

// The start cell has to be stored before the queue runs, since the first callback already moves
// the caster and FinishPendingEffect later needs the place it left.
void TeleportEatAbility::OnTrigger() {
    start_cell = owner_cell();
    finished = false;
    victim = PooledHandle<Character>();
    const RukObject& g = def("graphics");
    enqueue_owner_animation(owner, CombatAnimationQueue::ConstructAnimation(motion::key_text(g.child("animation_out"), "portout"),
                                                                    [this] { vanish_and_swallow(); }));
    enqueue_owner_animation(owner, CombatAnimationQueue::ConstructAnimation(motion::key_text(g.child("animation_in"), "portin"),
                                                                    [this] { reappear_and_hit(); }));
    queue_placeholder_release(owner);
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

// The caster moves first because FindVictim looks under the cells it occupies now.
void TeleportEatAbility::vanish_and_swallow() {
    if (!owner || !owner->grid_object) return;
    owner->grid_object->Move(current_action.plain.target, true, false);
    motion::snap_display(owner);
    Character* v = FindVictim();
    victim = PooledHandle<Character>(v);
    hold_in_placeholder(owner, v, nullptr, false, true);
    if (!v || !v->grid_object) return;
    // Kept before the victim goes off the map: the damage and the search for a cell to return to
    // both need where it stood.
    victim_cell = v->position();
    v->grid_object->Move(kOffMapCell, false, false);
}

// Without a victim the move is still finished and the castpoint still runs; only the hit and the
// return to the board are skipped.
void TeleportEatAbility::reappear_and_hit() {
    Character* v = victim.get();
    if (v && owner) v->display_position = owner->display_position + Vec3D{0.0, 1.0, 0.0};
    FinishPendingEffect();
    Castpoint(true, false);
    if (!v || !v->grid_object) return;
    DamageInstance hit;
    ConstructDamage(hit, owner_cell(), current_action.plain.target, victim_cell, current_action.plain.facing, false, -1, 255);
    v->ReceiveDamage(hit);
    // The hit may have destroyed it: look again.
    v = victim.get();
    if (!v || !v->grid_object || v->grid_object->removed || !grid) return;
    const iVec2D back = grid->closest_open_tile_for_object(victim_cell, v->grid_object);
    // If no open cell is found on the board, the victim stays off the map.
    if (grid->in_bounds(back)) v->grid_object->Move(back, false, false);
    motion::snap_display(v);
}

// The finished flag lets this run once per trigger, whether it is reached from reappear_and_hit or
// called earlier.
void TeleportEatAbility::FinishPendingEffect() {
    if (finished || !owner || !owner->grid_object) return;
    // One ordinary move from the start to the aimed cell, as the caster's passives should see it.
    owner->grid_object->Move(start_cell, true, false);
    owner->grid_object->Move(current_action.plain.target, false, false);
    owner->EndMove(true);
    finished = true;
}

// --- Melee eat ------------------------------------------------------------------------------------

Character* MeleeEatAbility::FindVictim() { return find_eat_victim(*this, hit_cells); }

// The victim is chosen in a step queued ahead of the eat animation, so it is already held when the
// animation's callback deals the damage.
void MeleeEatAbility::OnTrigger() {
    victim = PooledHandle<Character>();
    const RukObject& g = def("graphics");
    eat_animation = motion::key_text(g.child("animation"), "eat");
    motion::queue_step_callback(owner, [this] {
        Castpoint(true, false);
        Character* found = FindVictim();
        victim = PooledHandle<Character>(found);
        // A cat swallowed by an eater without cat parts of its own is drawn by the eater's cat
        // variant, with a second set of the cat's parts.
        const CharacterView& view =
            owner && owner->director ? character_view(*owner->director) : character_view_headless();
        const bool puppet =
            found && owner && found->cat && !owner->cat_parts && view.has_animation(*owner, eat_animation + "Cat");
        // OnTrigger sets the name afresh for each cast, so the suffix cannot pile up.
        if (puppet) eat_animation += "Cat";
        hold_in_placeholder(owner, found, nullptr, puppet, true);
    });
    CombatAnimation eat = CombatAnimationQueue::ConstructAnimation(eat_animation, [this] {
        Character* v = victim.get();
        if (!v || !v->grid_object || !owner) return;
        // Puts the victim in front of the eater's face: facing (1, 0) gives an offset of (0.75,
        // 0.5, 0).
        v->display_position = owner->display_position + Vec3D{0.75 * owner->facing.x, 0.5, 0.75 * owner->facing.y};
        DamageInstance hit;
        ConstructDamage(hit, owner_cell(), current_action.plain.target, v->position(), current_action.plain.facing, false, -1, 255);
        v->ReceiveDamage(hit);
        if (Character* alive = victim.get(); alive && !alive->dead) motion::snap_display(alive);
    });
    // The step is built before the victim is known, so it points at the member, where the "Cat"
    // suffix may be added later. A local string would be gone by then.
    eat.name_source = &eat_animation;
    eat.face_direction = g.child("dont_orient").get_bool_or(false) ? owner_facing() : current_action.plain.facing;
    enqueue_owner_animation(owner, eat);
    queue_placeholder_release(owner);
    QueueDisableSuperArmor();
    if (owner && owner->combat_animation_queue) owner->combat_animation_queue->QueueWaitForEffects();
    queue_cast_complete(*this);
}

// --- Hitting the swallowed ------------------------------------------------------------------------

void DamageConsumedCharactersAbility::OnTrigger() {
    const RukObject& g = def("graphics");
    std::string animation = motion::key_text(g.child("animation"), "Default");
    if (animation == "Default") animation = owner && !owner->default_attack_animation.empty() ? owner->default_attack_animation : "attack";
    const double luck = owner ? owner->luck_bonus : 0.0;
    // The cast to an integer drops the fraction, and the + 1 brings the maximum into reach: with 2
    // to 4 hits, a roll of 0.5 gives 2 + int(0.5 * 3) = 3.
    hit_count = target_info.multihit_min +
                static_cast<int32_t>(random_luck_roll(luck, thread_random) * (target_info.multihit_max + 1 - target_info.multihit_min));
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(animation, [this] {
        // The first hit runs the castpoint; later ones take a new cast serial instead, so the
        // castpoint is not repeated within the series.
        if (hit_counter == 0) Castpoint(true, false);
        else cast_serial = NextCastSerial();
        // The swallowed are looked up again at every hit, so the list reflects what earlier hits
        // changed.
        for (Character* c : swallowed_by(owner)) HitCharacter(c, 255);
        ++hit_counter;
    });
    step.callback_count = hit_count;
    step.face_direction = g.child("dont_orient").get_bool_or(false) ? owner_facing() : current_action.plain.facing;
    enqueue_owner_animation(owner, step);
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

}  // namespace brennic::abilities
