/*
 * Blocks blows that meet the boss's shield from the front, answers them with a counter ability and
 * wears the shield down state by state. A real hit reaches OnReceivedDamage first, where the bow
 * rule may carry it past the shield; otherwise a frontal hit is set as blocked and marked with
 * extra_flag_a. In OnBlockedDamage, FinalBossShield then queues the counter, while
 * FinalBossShieldHealth takes the damage of marked hits from the current pool. The counter and the
 * break ability both go through the owner's combat animation queue, so they run later, from
 * callbacks that reach their passive again through a handle.
 */
#include "game/rules/passives/bosses/FinalBossShield.h"

#include <string>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace boss_shield_detail {

// Both passives call this on the same hit, and a second pass changes nothing: the amount is then
// 999, still above 0, and the same values are written again. The order of the two passives
// therefore does not matter here.
bool apply_bow_rule(DamageInstance& hit) {
    const Character* from = hit.source ? hit.source->character : nullptr;
    if (!from || !from->cat) return false;
    if (from->cat->equipment[Equipment::kHead].name != "TinksBow") return false;
    if (hit.amount <= 0 || !hit.ability || !status_rules::is_blow(hit.type)) return false;
    hit.crit = true;
    hit.crit_multiplier = 1.0;
    hit.piercing = true;
    hit.amount = 999;
    return true;
}

bool blocked_by_boss_shield(const DamageInstance& hit) { return hit.extra_flag_a; }

}  // namespace boss_shield_detail

FinalBossShieldHealth* find_shield_health(const Character* c) {
    if (!c || !c->entity) return nullptr;
    for (Component* x : c->entity->components)
        if (x && x->has_type(FinalBossShieldHealth::kTypeId)) return static_cast<FinalBossShieldHealth*>(x);
    return nullptr;
}

namespace {

// Types that a shield may stop; spells only when an ability carries them (a bare spell hit is the
// fallout of something else).
bool blockable(const DamageInstance& hit) {
    switch (hit.type) {
        case damage_type::physical:
        case damage_type::physical_spell:
        case damage_type::trap:
        case damage_type::knockblock:
        case damage_type::generic_physical:
        case damage_type::trample: return true;
        case damage_type::spell:
        case damage_type::status_spell: return hit.ability != nullptr;
        default: return false;
    }
}

}  // namespace

void FinalBossShield::OnReceivedDamage(DamageInstance& hit, bool speculative) {
    if (!owner) return;
    if (hit.source && hit.source->character == owner) return;
    // A speculative pass skips the bow rule, which rewrites the hit, but still sets the block
    // below.
    if (!speculative && boss_shield_detail::apply_bow_rule(hit)) return;
    const iVec2D from = hit.direction == iVec2D{0, 0} ? hit.fallback_direction : hit.direction;
    if (from == iVec2D{0, 0} || !blockable(hit)) return;
    // A hit's direction is the way it travels, so a frontal one runs against the facing: a boss
    // facing {1, 0} stops blows that travel {-1, 0}.
    const iVec2D front{-owner->facing.x, -owner->facing.y};
    for (iVec2D d : battlefield::directions_towards(from)) {
        if (d != front) continue;
        // Marked only if nothing blocked the hit earlier; a blow stopped by something else must
        // not drain the shield's pool.
        if (!hit.blocked) hit.extra_flag_a = true;
        hit.blocked = true;
        return;
    }
}

void FinalBossShield::OnBlockedDamage(const DamageInstance& hit) {
    // Unlike the health passive, this does not ask for the mark, so a hit blocked by other means
    // is answered too.
    if (!owner || owner->has_flag(21) || reacting || !owner->combat_animation_queue) return;
    reacting = true;
    CombatAnimationQueue* queue = owner->combat_animation_queue;
    PooledHandle<FinalBossShield> self(this);
    // The callback runs after this call has returned, so it keeps its own copy of the hit rather
    // than the reference.
    DamageInstance copy = hit;
    queue->QueueCallbackFront(
        [self, copy] {
            if (FinalBossShield* s = self.get()) s->counter(copy);
        },
        false);
    // The counter follows the animation that plays now, unless that is the block itself, done.
    CharacterView& view = owner->director ? character_view(*owner->director) : character_view_headless();
    // The wait is put at the front after the counter was, so it comes ahead of it.
    if (view.animating(*owner) || view.current_animation(*owner) != "blocked") queue->QueueWaitForAnimationFront({});
}

void FinalBossShield::counter(const DamageInstance& blocked) {
    // Whatever happens below, the shield is free to react again afterwards.
    struct Done {
        bool& flag;
        // Runs on every return below; without it, one block left unanswered would keep reacting
        // true and stop all later counters.
        ~Done() { flag = false; }
    } done{reacting};
    if (!owner) return;
    // Asked when the counter runs, not when it is queued, so a break caused by the same block
    // counts whichever passive handled that block first.
    if (const FinalBossShieldHealth* health = find_shield_health(owner); health && health->broken) return;
    const RukObject& d = data ? *data : RukObject::shared_null;
    // Plain text is the ability name itself, a container gives it under "ability", and missing
    // data falls through to "attack".
    const RukObject& named = d.is_container() ? d.child("ability") : d;
    const std::string name = named.get_string_or("attack");
    Ability* ability = owner->FindOrCreateAbility(name);
    if (!ability) {
        Logger::warning("FinalBossShield: no counter ability \"" + name + "\" on " + owner->name + "; the block goes unanswered",
                        "construction");
        return;
    }
    Character* attacker = blocked.source ? blocked.source->character : nullptr;
    if (!attacker) return;
    TurnAction cast = find_action_hitting_target(owner->brain, ability, attacker);
    // The state of the owner may have changed while the counter waited in the queue, so the flag
    // is tested again, along with casting.
    if (cast.kind() == TurnActionKind::None || owner->has_flag(21) || owner->casting) return;
    cast.plain.source = PooledHandle<Character>(owner);
    cast.plain.extra = true;
    owner->DoAction(cast, true);
}

// --- The shield's health -------------------------------------------------------------------------

int32_t FinalBossShieldHealth::state_count() const {
    if (!data) return 0;
    const RukObject& pools = data->is_container() ? data->child("state_health") : RukObject::shared_null;
    // A lone number counts as one state and a missing entry as none.
    return pools.is_container() ? pools.child_count() : (pools.exists() ? 1 : 0);
}

int32_t FinalBossShieldHealth::pool_of(int32_t state) const {
    if (!data || !data->is_container()) return 0;
    const RukObject& pools = data->child("state_health");
    if (!pools.is_container()) return state == 0 ? pools.get_int_or(0) : 0;
    return state < pools.child_count() ? pools.item(state).get_int_or(0) : 0;
}

void FinalBossShieldHealth::OnInit() { state_health = pool_of(0); }

void FinalBossShieldHealth::OnReceivedDamage(DamageInstance& hit, bool speculative) {
    if (!speculative) boss_shield_detail::apply_bow_rule(hit);
}

void FinalBossShieldHealth::OnBlockedDamage(const DamageInstance& hit) {
    if (!owner || !boss_shield_detail::blocked_by_boss_shield(hit)) return;
    if (hit.amount >= 0) state_health -= hit.amount;
    if (state_health > 0) return;
    // With two pools the break comes when state 1 runs dry, as 2 == 1 + 1. Without pools the count
    // is 0, which state_index + 1 does not reach from 0 upward, so the shield never breaks.
    if (state_count() == state_index + 1) {
        // Set before the queue is looked at, so the shield counts as broken even if no break
        // ability can be queued.
        broken = true;
        if (!owner->combat_animation_queue) return;
        PooledHandle<FinalBossShieldHealth> self(this);
        owner->combat_animation_queue->QueueCallbackFront(
            [self] {
                FinalBossShieldHealth* h = self.get();
                // The signal may arrive between the block and this callback, so it is tested here
                // and not when queueing.
                if (!h || !h->owner || h->broken_signal) return;
                const std::string name = h->data && h->data->is_container() ? h->data->child("break_ability").get_string_or("") : "";
                Ability* ability = name.empty() ? nullptr : h->owner->FindOrCreateAbility(name);
                if (!ability) {
                    Logger::warning("FinalBossShieldHealth: no break ability \"" + name + "\" on " + h->owner->name +
                                        "; the shield breaks without it",
                                    "construction");
                    return;
                }
                TurnAction cast = TurnAction::use_ability(ability, h->owner->position(), h->owner->facing, h->owner);
                cast.plain.extra = true;
                h->owner->DoAction(cast, true);
            },
            true);
        return;
    }
    // Damage beyond the pool is not carried over: with pools of 10 and 20, a blocked 25 leaves
    // -15, then state 1 starts with its full 20.
    ++state_index;
    state_health = pool_of(state_index);
}

}  // namespace brennic::passives
