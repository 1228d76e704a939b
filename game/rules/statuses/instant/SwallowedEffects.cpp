// Instant statuses that work on what a character holds swallowed or throws: breaking free, collisions
// with it, and the pull of a black hole.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/ThrowAbility.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/passives/minds/GuiseStatuses.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/content/ItemPools.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/bosses/ChaosBossPassives.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/PendingStatuses.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace swallowed_rows {

using battlefield::Faction;
using battlefield::TurnControl;
using items::Equipment;

constexpr int kStunnedFlag = 21;

// The source, swallowed by the target, breaks free with a chance of amount percent, skewed by the
// target's luck against its own: spat out with the data's "ability", or let go. A failed try
// makes the target use its "fail_ability" at once, ahead of everything queued.
void chance_to_break_free(DamageInstance*, Character* target, Character* source, int amount, const RukObject& data) {
    if (!source || !target->entity) return;
    std::vector<Consuming*> holding;
    for (Component* c : target->entity->components)
        if (c && c->has_type(Consuming::kTypeId) && static_cast<Consuming*>(c)->held() == source)
            holding.push_back(static_cast<Consuming*>(c));
    for (Consuming* consuming : holding) {
        const double luck = source == target ? 0.0 : target->luck_bonus - source->luck_bonus;
        const double roll = random_luck_roll(luck, thread_random);
        if (amount * 0.01 > roll) {
            const RukObject& ability = data.child("ability");
            if (ability.exists())
                consuming->SpitWithAbility(ability.get_string_or("none"));
            else
                consuming->Remove();
            continue;
        }
        const RukObject& fail = data.child("fail_ability");
        if (!fail.exists()) continue;
        Ability* use = target->FindAbility(fail.get_string_or("none"), true);
        TurnControl* control = target->FindSceneComponent<TurnControl>();
        if (!use || !control) continue;
        control->QueueCallbackFront([who = PooledHandle<Character>(target), name = fail.get_string_or("none")] {
            Character* t = who.get();
            if (!t || !t->brain) return;
            Ability* a = t->FindAbility(name, true);
            if (!a) return;
            TurnAction action = t->brain->ChooseBestActionForAbility(a, nullptr);
            if (action.kind() == TurnActionKind::None) return;
            action.plain.source = PooledHandle<Character>(t);
            action.plain.extra = true;
            t->DoAction(std::move(action));
        });
    }
}

// The partner is struck by a hit of the amount from the cast's aim, which makes no contact and
// pushes nobody, and then touches the target both ways (unless it is the target).
void collide(DamageInstance* damage, Character* target, Character* partner, iVec2D origin, int amount) {
    Ability* ability = damage->ability;
    if (amount != 0 && partner->grid_object && ability->owner && ability->owner->grid_object) {
        DamageInstance hit;
        ability->ConstructDamage(hit, ability->owner->grid_object->cell, ability->current_action.plain.target, origin,
                                 ability->current_action.plain.facing, false, -1, 255);
        hit.amount = amount;
        hit.no_contact = true;
        hit.knockback = 0;
        hit.direction = {0, 0};
        hit.fallback_direction = {0, 0};
        partner->grid_object->ReceiveDamage(hit, false);
    }
    if (target == partner) return;
    target->MadeContact(partner);
    partner->MadeContact(target);
}

// The character the source holds swallowed is the one that collides.
void collide_with_consumed(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject&) {
    if (!source || !source->grid_object || !damage || !damage->ability) return;
    const std::vector<Character*> held = swallowed_characters(source);
    if (held.empty()) return;
    collide(damage, target, held.front(), source->grid_object->cell, amount);
}

// The character the hit's throw took hold of is the one that collides.
void collide_with_throw_target(DamageInstance* damage, Character* target, Character* source, int amount,
                               const RukObject&) {
    if (!damage || !damage->ability) return;
    auto* thrower = dynamic_cast<abilities::ThrowAbility*>(damage->ability);
    Character* partner = thrower ? thrower->toss_target.get() : nullptr;
    if (!partner) return;
    if (amount != 0 && (!source || !source->grid_object)) return;
    collide(damage, target, partner, source && source->grid_object ? source->grid_object->cell : iVec2D{0, 0}, amount);
}

// The target is torn off the board, every step it had queued dropped, and drawn into the black
// hole (the source), where it falls out of the battle. Once.
void black_hole_suck(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    if (target->being_pulled_in || !source) return;
    if (target->grid_object) target->grid_object->Move({-4000, -4000}, false, false);
    // Whatever it was doing is off, the cast under way included: its completion step goes with
    // the queue below, and a cast left running would hold the battle for good.
    target->InterruptActions();
    target->CancelQueuedMovement(true);
    target->CancelPrimed();
    if (target->grid_object) target->grid_object->knockback = {0, 0};
    if (CombatAnimationQueue* queue = target->combat_animation_queue) {
        queue->CancelQueued(true);
        // A slide, leap or flight under way would go on from a cell the target no longer holds (a
        // slide's pace then falls to nothing and the battle waits on it for good) and put it back
        // on the board where it was headed: it ends here.
        switch (queue->current.kind) {
            case CombatAnimation::Move:
            case CombatAnimation::Arc:
            case CombatAnimation::AnimatedMove:
            case CombatAnimation::AnimatedWalk:
            case CombatAnimation::DropIn:
            case CombatAnimation::LeapOff: queue->current.done = true; break;
            default: break;
        }
        CombatAnimation pull;
        pull.kind = CombatAnimation::FallToDeath;
        pull.start_position = target->display_position;
        pull.end_position = {source->display_position.x, source->display_position.y + 0.5, source->display_position.z};
        pull.rate = 4.0;
        pull.cancelable = false;
        queue->Enqueue(pull, false);
    }
    target->being_pulled_in = true;
}

constexpr InstantEffect kSwallowedEffects[] = {
    {"BlackHoleSuck", &black_hole_suck},
    {"ChanceToBreakFree", &chance_to_break_free},
    {"CollideWithConsumed", &collide_with_consumed},
    {"CollideWithThrowTarget", &collide_with_throw_target},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kSwallowedEffects); ++i) {
        if (i > 0 && !(kSwallowedEffects[i - 1].name < kSwallowedEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kSwallowedEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace swallowed_rows

std::span<const InstantEffect> swallowed_effects() { return swallowed_rows::kSwallowedEffects; }

}  // namespace brennic::passives
