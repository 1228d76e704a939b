/*
 * Gives a dying character one last cast before its corpse is settled, or holds it at 1 health or
 * shield and casts instead. For DeathRattle the killing hit is adjusted first, then OnDeathRattle
 * drops what the owner had queued, starts the cast and places one closing step behind the cast's
 * animations. That step lowers death_rattle_active and decides what becomes of the corpse, so it
 * has to run after the cast. RattleRevive acts earlier, while the damage is still about to kill.
 */
#include "game/rules/passives/reactions/DeathRattles.h"

#include <string>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/reactions/DamageReactions.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace rattle_rules {

bool flag(const RukObject* data, const char* key, bool fallback) { return reaction_rules::bool_key(data, key, fallback); }

// Where the corpse step goes: right after the last animation queued, so it runs once the
// rattle's animations have played; at the back when none is queued.
void queue_after_animations(CombatAnimationQueue* queue, std::function<void()> work) {
    CombatAnimation step = CombatAnimationQueue::ConstructCallback(std::move(work), false);
    // Scans from the back: with animation, callback, animation, callback queued, the last
    // animation is at index 2, so the step goes in at 3, ahead of the trailing callback.
    size_t at = queue->steps.size();
    for (size_t i = queue->steps.size(); i-- > 0;)
        if (queue->steps[i].kind == CombatAnimation::Animation) {
            at = i + 1;
            break;
        }
    queue->steps.insert(queue->steps.begin() + static_cast<std::ptrdiff_t>(at), std::move(step));
}

}  // namespace rattle_rules

// An overkilling blow must not burst the corpse before the rattle has played.
void DeathRattle::OnInit() {
    if (owner) owner->can_be_overkilled = false;
}
void DeathRattle::ModifyDerivedStats() {
    if (owner) owner->can_be_overkilled = false;
}

void DeathRattle::OnAppliedStatuses(DamageInstance& damage) {
    if (!damage.killed_target) return;
    if (rattle_rules::flag(data, "cancel_knockback", false)) {
        damage.knockback = 0;
        damage.force_no_knockback = true;
    }
    if (rattle_rules::flag(data, "immediate", false)) damage.force_no_hit_animation = true;
}

void DeathRattle::OnDeathRattle(Character* killer, const KillerList*) {
    Character* o = owner;
    TacticsGrid* g = o && o->grid_object ? o->grid_object->grid : nullptr;
    // An owner that is off the board gets no rattle, and none of its state has been touched yet.
    if (removed || !o || !g || !g->in_bounds(o->grid_object->cell)) return;
    const RukObject* d = data;
    Ability* ability = o->FindOrCreateAbility(reaction_rules::text_key(d, "ability", ""));
    TurnAction cast;
    if (ability) {
        cast = TurnAction::use_ability(ability, o->position(), o->facing, o);
        // The extra mark keeps passives that repeat or answer casts from treating the rattle as a
        // decision of the owner.
        cast.plain.extra = true;
        cast.plain.even_if_dead = true;
    }
    const bool must = rattle_rules::flag(d, "must_target_killer", false);
    // With must_target_killer, finding no action that hits the killer ends the rattle here, before
    // any queue is cleared. With target_killer alone, the cast keeps its aim at the owner's own
    // cell.
    if (must || rattle_rules::flag(d, "target_killer", false)) {
        TurnAction found;
        if (killer && ability && o->brain) found = ai::find_action_hitting_target(o->brain, ability, killer);
        if (found.kind() != TurnActionKind::None) {
            cast.plain.target = found.plain.target;
            cast.plain.facing = found.plain.facing;
        } else if (must) {
            return;
        }
    }
    // Cancelling comes before DoAction; the other way round it would throw away the animations of
    // the rattle itself.
    o->CancelQueuedMovement(true);
    o->CancelQueuedAnimations();
    o->death_animation_started = true;
    o->death_rattle_active = true;
    if (cast.kind() == TurnActionKind::UseAbility) o->DoAction(std::move(cast), false);

    CombatAnimationQueue* queue = o->combat_animation_queue;
    // The closing step can run much later, so it holds a handle and does nothing if the character
    // is gone by then.
    const PooledHandle<Character> self(o);
    std::function<void()> corpse;
    if (rattle_rules::flag(d, "pop_corpse", true)) {
        o->pop_corpse_now = false;
        corpse = [self] {
            Character* c = self.get();
            if (!c) return;
            c->death_rattle_active = false;
            // The rattle was the character's last show: its corpse goes without the usual splatter.
            c->no_splatter = true;
            if (!c->dead) c->Die(true, nullptr, false);
            if (!c->indestructible_corpse) c->PopCorpse(false);
        };
    } else {
        // With is_dying_animation the cast stands in for the death animation, so
        // death_animation_started stays true; otherwise the closing step sets it back to false.
        const bool dying = rattle_rules::flag(d, "is_dying_animation", false);
        if (dying) o->death_rattle_active = false;
        corpse = [self, dying] {
            Character* c = self.get();
            if (!c) return;
            c->death_animation_started = dying;
            if (dying) c->RefreshCorpseCounter();
            c->death_rattle_active = false;
        };
    }
    if (!queue) {
        corpse();
        return;
    }
    rattle_rules::queue_after_animations(queue, std::move(corpse));
    // Done after the insertion so that the closing step is covered too: if it were cancelled, the
    // corpse would never be settled.
    for (CombatAnimation& step : queue->steps) step.cancelable = false;
}

template <class Self, int32_t Id, bool Once>
void RattleRevive<Self, Id, Once>::OnWillDieFromDamage(const DamageInstance&) {
    Character* o = this->owner;
    if (this->removed || !o) return;
    if (o->shields_keep_alive)
        o->shield = 1;
    else
        o->health = 1;
    if (reaction_rules::bool_key(this->data, "even_if_stunned", false))
        o->for_each_passive([](Passive* p) {
            if (p->IsA("Freeze") || p->IsA("Petrify")) p->Remove();
        });
    // Once is only handed on to the queued cast; this method keeps no count of its own.
    this->QueueCastNoTargetAbility(reaction_rules::text_key(this->data, "ability", ""), Once, true);
}

// The template's body is in this source file, so a new variant needs its own instantiation here to
// link.
template class RattleRevive<DeathRattleRevive, class_id::DeathRattleRevive, true>;
template class RattleRevive<UnlimitedDeathRattleRevive, class_id::UnlimitedDeathRattleRevive, false>;

}  // namespace brennic::passives
