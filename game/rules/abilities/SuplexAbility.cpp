/*
 * Runs a cast in which the owner grabs one victim and slams it down on a cell worked out from both
 * their sizes. OnTrigger settles victim, landing and start cell up front, then queues contact,
 * animation and clean-up on the owner's animation queue; slam does the real work from the
 * animation's callback, or directly when the owner has no queue. Because the slam may run later,
 * the victim travels as a pooled handle and is looked up again. The displacement manager is
 * optional, and cells reserved in it are cleared when the slam ends.
 */
#include "game/rules/abilities/SuplexAbility.h"

#include <algorithm>
#include <cmath>

#include "game/rules/abilities/CastSteps.h"
#include "game/rules/abilities/TeleportAbility.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DisplacementManager.h"

namespace brennic::abilities {

SuplexAbility::SuplexAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {}

// Steps back from the target by the rounded sum of both sizes; a missing character or grid object
// counts as size 1. With two characters of size 1, target (5,3) and d (1,0), s is 2 and the
// landing is (3,3), one cell behind an owner standing on (4,3).
iVec2D SuplexAbility::landing_cell(const Character* victim, iVec2D target, iVec2D d) const {
    const double sizes = (victim && victim->grid_object ? victim->grid_object->size : 1.0) +
                         (owner && owner->grid_object ? owner->grid_object->size : 1.0);
    const double s = std::round(sizes);
    return {target.x - static_cast<int32_t>(d.x * s), target.y - static_cast<int32_t>(d.y * s)};
}

// Without a grid, or an owner on it, the landing counts as blocked. A blocking character stops the
// landing only when it is large or immune to knockback, because slam can displace the others.
bool SuplexAbility::landing_blocked(const std::vector<iVec2D>& cells) const {
    const TacticsObject* self = owner ? owner->grid_object : nullptr;
    if (!grid || !self) return true;
    for (iVec2D c : cells) {
        if (!grid->in_bounds(c)) return true;
        for (const TacticsObject* o : grid->occupants(c)) {
            if (o == self || !layers_match(o->layer, self->layer) || !o->character) continue;
            if (o->character->blocking && (o->large || o->character->knockback_immune)) return true;
        }
    }
    return false;
}

void SuplexAbility::OnTrigger() {
    TacticsObject* self = owner ? owner->grid_object : nullptr;
    const iVec2D target = current_action.plain.target;
    Character* victim = grid && self && grid->in_bounds(target) ? grid->character_at(target, self->layer) : nullptr;
    // With nobody to grab, the completion step is still queued so that the cast ends.
    if (!victim || !victim->grid_object) {
        queue_cast_complete(*this);
        return;
    }
    const iVec2D landing = landing_cell(victim, target, current_action.plain.facing);
    const iVec2D start = victim->grid_object->cell;
    std::string animation = cast_text_or(GetGraphics().child("animation"), "suplex");
    CharacterView& view = owner->director ? character_view(*owner->director) : character_view_headless();
    const bool other_cat = victim->cat && !owner->cat_parts && view.has_animation(*owner, animation + "Cat");
    if (other_cat) animation += "Cat";
    hold_in_placeholder(owner, victim, nullptr, other_cat, true);
    const PooledHandle<Character> held(victim);
    // The contact waits for its turn in the queue, so the handle is resolved again there and a
    // victim that has gone by then is skipped.
    queue_owner_step(owner, [this, held] {
        Character* v = held.get();
        if (v && v != owner) v->MadeContact(owner);
    }, true);
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(animation, [this, held, landing, start] {
        slam(held, landing, start);
    });
    step.face_direction = current_action.plain.facing;
    if (owner->combat_animation_queue)
        owner->combat_animation_queue->Enqueue(step, false);
    else
        slam(held, landing, start);
    queue_placeholder_release(owner);
    QueueDisableSuperArmor();
    if (owner->combat_animation_queue) owner->combat_animation_queue->QueueWaitForEffects();
    queue_cast_complete(*this);
}

// The order matters: bystanders are struck first, then the victim is moved, then the victim takes
// its own damage, and contacts are reported last, when everyone has been placed.
void SuplexAbility::slam(PooledHandle<Character> held, iVec2D landing, iVec2D start) {
    Castpoint(true, false);
    Character* victim = held.get();
    // Castpoint has already run at this point, so it counts even when the victim vanished during
    // the swing.
    if (!victim || !victim->grid_object || !owner || !grid) return;
    TacticsObject* v = victim->grid_object;
    const TacticsLayer layer = owner->grid_object ? owner->grid_object->layer : TacticsLayer::Characters;
    DisplacementManager* manager = displacement_manager_of(owner);
    const std::vector<iVec2D> cells = v->occupied_tiles(landing);
    const bool blocked = landing_blocked(cells);
    const iVec2D target = current_action.plain.target, facing = current_action.plain.facing;
    auto hit_at = [&](iVec2D cell) {
        DamageInstance hit;
        ConstructDamage(hit, owner_cell(), target, cell, facing, false, -1, 255);
        return hit;
    };
    std::vector<Character*> touched;
    bool obstacle = false;
    if (!blocked) {
        // The whole footprint is reserved before the first displacement, so the landing cells are
        // already marked when bystanders are sent elsewhere.
        if (manager)
            for (iVec2D c : cells) manager->reserve(c);
        for (iVec2D c : cells)
            for (Character* other : grid->characters_at(c, layer)) {
                DamageInstance hit = hit_at(c);
                // A character already in the middle of a displacement keeps that one and is only
                // struck.
                if (manager && !manager->IsBeingDisplaced(other))
                    manager->DisplaceCharacterTo(other, other->position(), DisplacementManager::Nearest, 0.0, nullptr, 0, 999,
                                                 -1.0, 1.0, true);
                other->ReceiveDamage(hit);
                touched.push_back(other);
            }
        v->Move(landing, false, true);
    } else {
        for (iVec2D c : cells) {
            if (!grid->in_bounds(c)) continue;
            for (Character* other : grid->characters_at(c, layer)) {
                other->ReceiveDamage(hit_at(c));
                obstacle = obstacle || other->inanimate || other->kind == CharacterKind::object;
                touched.push_back(other);
            }
        }
        // A silent stopover on the blocked cell; the victim is sent on to free_cell below.
        v->Move(landing, true, false);
    }
    snap_display_to_cell(victim, landing);
    if (blocked) {
        iVec2D free_cell = manager ? manager->choose_displacement(victim, landing, TacticsLayer::Characters, 0, 0, 999, false)
                                   : kNotFound;
        // With no manager, or no cell on the grid to offer, the victim returns to where it was
        // grabbed.
        if (!grid->in_bounds(free_cell)) free_cell = start;
        if (manager)
            manager->DisplaceCharacterTo(victim, free_cell, DisplacementManager::Nearest, 0.0, nullptr, 0, 999, -1.0, 1.0, true);
        else
            v->Move(free_cell, false, false);
        // Slammed into the obstacle, the victim is let go there and then: it is drawn on its
        // own from now on, not in the attacker's clip until the swing has played out.
        hold_in_placeholder(owner, nullptr, nullptr, false, false);
    }
    DamageInstance slam_hit = hit_at(landing);
    // The product is cut toward zero: an amount of 7 with a multiplier of 1.5 gives 10. Without
    // the key the amount stays as it is.
    if (obstacle)
        slam_hit.amount = static_cast<int32_t>(slam_hit.amount * def("damage_instance").child("blocked_multiplier").get_number_or(1.0));
    victim->ReceiveDamage(slam_hit);
    // Each once, in the order they were struck (never in address order: battles must replay alike).
    std::vector<Character*> once;
    // A character covering two landing cells was added to touched once for each of them.
    for (Character* other : touched)
        if (std::find(once.begin(), once.end(), other) == once.end()) once.push_back(other);
    for (Character* other : once)
        if (other != victim) {
            other->MadeContact(victim);
            victim->MadeContact(other);
        }
    if (manager) manager->clear_reserved();
}

}  // namespace brennic::abilities
