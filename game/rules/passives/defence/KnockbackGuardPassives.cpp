/*
 * Rewrites damage records in place as the passive hooks hand them over, and answers turn ends,
 * finished abilities, spawns, kills and aura casts with effects of its own. The damage hooks
 * change the amount or the knockback of the record they are given, so what one passive writes is
 * what a later one reads. A collision is known by its knockblock type, and the two chaining
 * passives trace it back to whoever began the push. The shove between allies is put off through
 * the turn control's queue, and its list of allies lasts until the idle upkeep.
 */
#include "game/rules/passives/defence/KnockbackGuardPassives.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/spawns/CorpseCounter.h"
#include "game/rules/passives/PassiveByName.h"
#include "util/core/RoundUp.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace {

bool is_collision(const DamageInstance& d) { return d.type == damage_type::knockblock; }

// Expects an amount of at least 1, which both callers check first. The floor of 1 would otherwise
// turn a heal, which is a negative amount, into a point of damage. With a factor of 0.5, an amount
// of 5 gives 2.5 and is cut to 2, while 1 gives 0.5, is cut to 0 and raised back to 1.
void scale(DamageInstance& d, double factor) {
    if (factor == 0.0) {
        d.amount = 0;
        return;
    }
    d.amount = std::max(static_cast<int32_t>(d.amount * factor), 1);
}

}  // namespace

// --- Allies' blows ----------------------------------------------------------------------------

template <class Self, int32_t Id, AllySide Side>
void AllyDamageScale<Self, Id, Side>::OnInit() {
    factor = this->data ? this->data->get_percent_or(0.5) : 0.5;
}

template <class Self, int32_t Id, AllySide Side>
void AllyDamageScale<Self, Id, Side>::OnDealDamage(DamageInstance& d, Character* target, bool) {
    // Both hooks exist in either instantiation, and the side that was not chosen compiles to an
    // empty body. The target != c test leaves damage the owner does to itself at full strength.
    if constexpr (Side == AllySide::dealt) {
        Character* c = this->owner;
        if (c && target && target != c && c->IsAlly(target) && d.amount >= 1) scale(d, factor);
    }
}

template <class Self, int32_t Id, AllySide Side>
void AllyDamageScale<Self, Id, Side>::OnReceiveDamage(DamageInstance& d, bool) {
    if constexpr (Side == AllySide::received) {
        Character* c = this->owner;
        Character* from = d.source ? d.source->character : nullptr;
        if (c && from && from != c && c->IsAlly(from) && d.amount > 0) scale(d, factor);
    }
}

// The member templates are defined in this source file, so each class built on AllyDamageScale
// needs an instantiation here or it will not link.
template class AllyDamageScale<AllyDamageReduction, class_id::AllyDamageReduction, AllySide::dealt>;
template class AllyDamageScale<AllyDamageResist, class_id::AllyDamageResist, AllySide::received>;

// --- Collisions and pushes --------------------------------------------------------------------

namespace {

// The grid object of the character that started the push behind a collision: the one that knocked
// the colliding character, or the collider itself when nobody pushed it.
const TacticsObject* knockback_origin(const DamageInstance& d) {
    // A valid handle settles the answer even when the knocker has no grid object: the result is
    // then null and does not fall back to the collider.
    const Character* collider = d.source ? d.source->character : nullptr;
    if (collider && collider->knocked_back_by.valid()) {
        const Character* knocker = collider->knocked_back_by.get();
        return knocker ? knocker->grid_object : nullptr;
    }
    return d.source;
}

// The test of pusher->grid_object is needed because knockback_origin can return null, and a null
// origin would otherwise equal a pusher that has no grid object.
bool chained_by(const DamageInstance& d, const Character* pusher) {
    return pusher && pusher->grid_object && d.type == damage_type::knockblock && knockback_origin(d) == pusher->grid_object;
}

}  // namespace

void ChainKnockback::OnDealDamage(DamageInstance& d, Character*, bool) {
    // Sets the knockback instead of adding to it, so a value already on the collision is replaced
    // by the stacks.
    if (chained_by(d, owner)) d.knockback = stacks;
}

void AllyChainKnockback::OnInit() {
    RegisterGlobal();
    aura_affects_owner = true;
}

void AllyChainKnockback::CharacterInAuraDealDamage(Character* dealer, DamageInstance& d, Character*, bool) {
    // The dealer, not the owner, is passed as the pusher, so an ally chains the pushes it began
    // itself and not those begun by others.
    if (owner && dealer && (dealer == owner || owner->IsAlly(dealer)) && chained_by(d, dealer)) d.knockback = stacks;
}

void AddKnockbackDamage::OnDealDamage(DamageInstance& d, Character*, bool) {
    if (is_collision(d) && d.amount > 0) hold_add(d.amount, stacks);
}

void LimitSelfKnockbackDamage::OnReceiveDamage(DamageInstance& d, bool) {
    if (is_collision(d)) d.amount = std::min(d.amount, stacks);
}

// Lower priorities sort first, so knockback written by passives with a priority below 1 is already
// on the record when this one extends it.
void AmplifyKnockback::OnInit() { priority = 1; }

void AmplifyKnockback::OnDealDamage(DamageInstance& d, Character*, bool) {
    // With 1 stack a push of 2 becomes 3 and a pull of -2 becomes -3. A knockback of 0 matches
    // neither branch, so a blow that moves nobody stays that way. The stacks are widened before
    // they are negated because the lowest int has no positive counterpart.
    if (d.knockback > 0)
        hold_add(d.knockback, stacks);
    else if (d.knockback < 0)
        hold_add(d.knockback, -int64_t{stacks});
}

void AddKnockbackToEverything::OnDealDamage(DamageInstance& d, Character*, bool) {
    // Heals, regeneration, collisions, trampling, costs and spawns push nothing.
    switch (d.type) {
        case damage_type::none:
        case damage_type::heal:
        case damage_type::regeneration:
        case damage_type::knockblock:
        case damage_type::trample:
        case damage_type::spell_cost:
        case damage_type::spawn: return;
        default: break;
    }
    // Takes the larger value, not the sum: with 2 stacks a push of 3 stays 3, a push of 1 becomes
    // 2 and a pull of -1 becomes a push of 2.
    if (d.amount > 0) d.knockback = std::max(d.knockback, stacks);
}

// --- Standing still ---------------------------------------------------------------------------

void StationaryRegen::OnTurnEndQueued() {
    Passive::OnTurnEndQueued();
    Character* c = owner;
    if (!c || !IsActive()) return;
    // A share is rounded up, but not past a whole number the percent only misses by the
    // decimal's error: "7%" of 100 is 7, not 8.
    const int32_t amount = data && data->is_percent()
                               ? static_cast<int32_t>(round_up(data->get_percent_or(0.0) * c->max_health))
                               : stacks;
    if (amount == 0) return;
    // The dead take this branch and return before a heal is built, so standing still cannot bring
    // a corpse back.
    if (c->dead) {
        if (amount < 0 || !entity) return;
        // A corpse that stands still can take one hit more, up to what its kind allows.
        if (auto* counter = entity->GetComponent<CorpseCounter>(); counter && counter->is_live()) {
            counter->stacks += 1;
            if (c->corpse_health <= 1 && c->corpse_health < counter->stacks) counter->stacks = c->corpse_health;
        }
        return;
    }
    DamageInstance heal;
    // Healing travels as negative damage, so a share of 7 is sent as -7.
    heal.amount = held_negation(amount);
    heal.type = damage_type::heal;
    heal.source = c->grid_object;
    heal.target_cell = c->position();
    heal.cant_miss = true;
    heal.can_revive = false;
    heal.id = DamageInstance::NextID();
    c->ReceiveDamage(heal);
    queued_hook_acted = true;
}

// The use count in slot 1 decides, not a comparison of cells, so being moved by something that
// does not raise that count leaves the heal on.
bool StationaryRegen::IsActive() { return owner && owner->turn_ability_uses[1] == 0; }

// --- Wanting to be picked ---------------------------------------------------------------------

int TauntAtFullHealth::SelfTauntPriority(Character*) { return IsActive() ? 1 : 0; }

// Health above the maximum counts as full too.
bool TauntAtFullHealth::IsActive() { return owner && owner->health >= owner->max_health; }

// --- Strikes and rocks ------------------------------------------------------------------------

void FollowUp::OnAbilityComplete(Ability* a, int) {
    // What a passive issued on the owner's behalf sets off nothing more.
    if (!a || !owner || !data || !a->IsBasicAttack(false) || a->current_action.plain.extra) return;
    const std::string name = data->get_string_or("");
    // Without data or with an empty name nothing is queued, so the passive can be attached without
    // an effect.
    if (!name.empty()) QueueCastFacingTargetAbility(name, false);
}

// The "rock" tag decides, not the character's name. Under "passives" the key of an entry is the
// class to attach, and the entry itself is handed on as that passive's data.
void AddPassiveToSpawnedRocks::OnSpawnCharacter(Character* spawned, Ability*) {
    if (!spawned || !data || !spawned->has_tag("rock")) return;
    for (const RukObject& entry : data->child("passives").children)
        attach_passive_of_class(entry.name, spawned, entry, false);
}

// --- Meat and the catapult's cue ---------------------------------------------------------------

void KillsToMeat::OnKill(Character* victim) {
    // Raises a flag and nothing more; the food is laid when the pop reaches OnCorpsePop.
    // Indestructible corpses are left lying.
    if (victim && victim->dead && !victim->indestructible_corpse) victim->pop_corpse_now = true;
}

void KillsToMeat::OnCorpsePop(Character* corpse) {
    if (!owner || !corpse || !corpse->grid_object) return;
    TacticsGrid* grid = corpse->grid();
    Scene* own_scene = corpse->entity ? corpse->entity->scene : nullptr;
    // Nothing may be spawned into a scene that is being torn down.
    if (!grid || !own_scene || own_scene->shutting_down) return;
    iVec2D at = corpse->grid_object->cell;
    // A corpse that left the board is measured from the last board cell it held, so its food still
    // lands in play.
    if (!grid->in_bounds(at)) at = corpse->grid_object->last_board_cell;
    // Runs once for each tile under the corpse, so a body covering four tiles asks for four pieces
    // of food.
    for (iVec2D cell : corpse->grid_object->occupied_tiles(at)) {
        std::string name = data && data->type == RukObject::Type::String ? data->get_string_or("Food") : "Food";
        owner->OnPreSpawnCharacter(name);
        Character* food = characters::SpawnCharacter(name, own_scene);
        if (!food) continue;
        if (food->grid_object) {
            const iVec2D to = grid->closest_open_tile_for_object(cell, food->grid_object);
            // Food with nowhere to lie is not laid.
            if (!grid->in_bounds(to)) continue;
            food->grid_object->Move(to, false, false);
        }
        // No ability made the food, so the spawn hooks receive a null ability and must cope with
        // it.
        owner->OnSpawnCharacter(food, nullptr);
    }
}

void CatAPultAnimation::CharacterInAuraOnCastAbility(Character*, Ability* ability) {
    if (!owner || !data || !ability || !owner->combat_animation_queue) return;
    if (ability->definition_name() != data->child("ability").get_string_or("")) return;
    // Queued at the front, ahead of animations that are already waiting.
    owner->combat_animation_queue->QueueAnimationFront(data->child("animation").get_string_or(""), nullptr);
}

// --- Shoving back ------------------------------------------------------------------------------

void ShovingMatch::OnDealDamage(DamageInstance& d, Character* target, bool) {
    Character* c = owner;
    if (!c || !target || d.type != damage_type::knockblock || target == c || !c->IsAlly(target)) return;
    // When the owner is the one that ran into the ally, the ally does not shove back at it.
    if (d.source && d.source->character == c) return;
    TurnControl* control = c->FindSceneComponent<TurnControl>();
    if (!control) return;
    // Held by handle: the one that knocked into the ally may be gone by the time the queue gets here.
    control->QueueCallback([self = PooledHandle<ShovingMatch>(this), ally = PooledHandle<Character>(target),
                            knocker = PooledHandle<Character>(d.source ? d.source->character : nullptr)] {
        ShovingMatch* s = self.get();
        Character* a = ally.get();
        // The passive may have been removed while the callback waited, so that is checked again
        // here. A knocker that is gone arrives as null and shove() turns it away.
        if (s && a && !s->removed) s->shove(a, knocker.get());
    });
}

void ShovingMatch::shove(Character* ally, Character* knocker) {
    // The ally may have died or left the grid between the collision and this call, so its state is
    // read anew.
    if (ally->dead || ally->off_grid() || ally->has_flag(21) || !owner) return;
    Ability* ability = ally->FindOrCreateAbility(data ? data->get_string_or("") : std::string());
    // The stored pointers are compared and not dereferenced here, so an entry whose character is
    // gone does no harm to the search.
    if (!ability || !knocker || std::find(shoved.begin(), shoved.end(), ally) != shoved.end()) return;
    TurnAction action = ai::find_action_hitting_target(ally->brain, ability, knocker);
    // An ally without an action that reaches the knocker is not entered in the list, so it may
    // still shove after a later collision.
    if (action.kind() == battlefield::TurnActionKind::None) return;
    // Entered before the action runs, so that a collision caused by the shove itself cannot make
    // the same ally shove again.
    shoved.push_back(ally);
    action.plain.source = PooledHandle<Character>(ally);
    // Marks the shove as issued by a passive; FollowUp ignores such actions, so the shove starts
    // no follow-up.
    action.plain.extra = true;
    ally->DoAction(std::move(action), false);
}

}  // namespace brennic::passives
