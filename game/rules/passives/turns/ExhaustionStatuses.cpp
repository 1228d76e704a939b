/*
 * Two opposed statuses that meet through a lookup over the owner's components. Exhaustion hurts
 * its owner as the turn begins and then raises its own stacks, which also set how much heals and
 * mana gains shrink. Adrenaline writes those stacks back to 0 on arrival and at its late updates,
 * so both the tick and the dulling start over.
 */
#include "game/rules/passives/turns/ExhaustionStatuses.h"

#include <algorithm>
#include <climits>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/core/Random.h"

namespace brennic::passives {

namespace {

// The owner's Exhaustion that still counts: the first enabled, started and live one.
Exhaustion* live_exhaustion_of(const Character* owner) {
    if (!owner || !owner->entity) return nullptr;
    for (Component* c : owner->entity->components)
        if (c && c->type_id() == Exhaustion::kTypeId && c->enabled && !c->destroyed && c->started &&
            !static_cast<Exhaustion*>(c)->removed)
            return static_cast<Exhaustion*>(c);
    return nullptr;
}

}  // namespace

void Exhaustion::OnInit() {
    priority = 999;
    removed_on_death = false;
    ShowTextPopup("COMBAT_POPUP_EXHAUSTED");
    PlayTick("");
}

void Exhaustion::OnTurnBeginQueued() {
    if (!owner) return;
    // This return also skips the growth at the end, so a turn begun under Adrenaline adds no
    // stack.
    if (owner->HasPassiveOfType(Adrenaline::kTypeId)) {
        ShowTextPopup("COMBAT_POPUP_ADRENALINE");
        return;
    }
    // A dead owner takes no tick, yet the count still grows below.
    if (owner->dead) {
        queued_hook_acted = false;
    } else {
        DamageInstance tick = MakeDamageInstance(stacks, nullptr, false);
        tick.piercing = true;
        tick.cant_miss = true;
        tick.hit_tag = "damagesource_exhausted";
        owner->ReceiveDamage(tick);
        ShowTextPopup("COMBAT_POPUP_EXHAUSTED2");
        PlayTick("");
    }
    // Grows without telling OnStacksAdded: the count is the next tick's cost, not a new dose.
    if (stacks < INT_MAX) stacks += 1;
}

void Exhaustion::ModifyDerivedStats() {
    if (!owner) return;
    owner->victory_heal = 0;
    owner->weak_threshold = INT_MAX;
}

void Exhaustion::OnReceivedDamage(DamageInstance& damage, bool) {
    // Heals are negative amounts: at 3 stacks a heal of -5 becomes -2, and one of -2 stops at 0
    // instead of turning into damage.
    if (damage.amount < 0) damage.amount = std::min(0, damage.amount + std::max(stacks, 0));
}

void Exhaustion::OnGainMana(int& amount) {
    if (amount > 0) amount = std::max(0, amount - std::max(stacks, 0));
}

void Adrenaline::OnInit() {
    if (Exhaustion* e = live_exhaustion_of(owner)) e->stacks = 0;
    ShowTextPopup("COMBAT_POPUP_ADRENALINE");
}

void Adrenaline::late_update() {
    if (removed) return;
    if (Exhaustion* e = live_exhaustion_of(owner)) e->stacks = 0;
}

void Adrenaline::ModifyDerivedStats() {
    if (owner) owner->crit_chance += 25;
}

void Adrenaline::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // Leaving on a speculative pass before the roll keeps previews from drawing a random number or
    // marking a block.
    if (speculative || !owner || damage.amount <= 0 || !status_rules::is_blow(damage.type)) return;
    const TacticsObject* from = damage.source;
    if (!from || !from->character || from == owner->grid_object) return;
    if (random_luck_roll(-owner->luck_bonus, thread_random) < kBlockChance) {
        damage.blocked = true;
        // The push is cleared separately from the block mark, so a blocked blow has no knockback
        // left to apply.
        damage.knockback = 0;
    }
}

}  // namespace brennic::passives
