/*
 * Holds the parts of the stat statuses that differ from a plain adder, and the two helpers their
 * templates share. Sums are widened to 64 bits before being saturated, so large stacks cannot wrap
 * around.
 */
#include "game/rules/passives/stats/StatLifetimeStatuses.h"

#include <algorithm>

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/core/HeldInt.h"
#include "game/rules/statuses/StatusRules.h"

namespace brennic::passives {

namespace stat_status_detail {

// On true the caller must stop, since the status has just been removed. Negative stacks are not
// spent: they lower the number.
bool spent(Status& s) {
    if (s.stacks != 0) return false;
    s.Remove();
    return true;
}

bool own_choice(const Ability* ability) { return ability && !ability->current_action.plain.extra; }

}  // namespace stat_status_detail

void SpeedUp_WithoutInitiative::ModifyDerivedStats() {
    if (owner) owner->initiative = characters::character_detail::saturate(owner->initiative - 2LL * stacks);
}

void MaxHPUp::ModifyDerivedStats() {
    if (owner) owner->max_health = characters::character_detail::saturate(static_cast<int64_t>(owner->max_health) + stacks);
}

// Takes just the change, because the earlier stacks are already in the maximum. With a maximum of
// 3, a change of -5 gives 1.
void MaxHPUp::OnStacksAdded(int added) {
    if (!owner) return;
    owner->max_health = std::max(characters::character_detail::saturate(static_cast<int64_t>(owner->max_health) + added), 1);
}

void TempCritChanceUp::ModifyDerivedStats() {
    if (armed && owner) owner->crit_chance = characters::character_detail::saturate(static_cast<int64_t>(owner->crit_chance) + stacks);
}

void NextActionLuckUp::ModifyBaseStats() {
    if (armed && owner) hold_add(owner->stats[characters::Character::kLck], stacks);
}

void MissChance::OnConstructDamage(DamageInstance& damage) {
    if (!damage.ability || !damage.source || damage.cant_miss || !status_rules::is_avoidable(damage.type)) return;
    // Multiplies, so several sources compound: 25 stacks turn an accuracy of 0.8 into 0.6. The
    // clamp stops negative stacks from raising accuracy.
    damage.accuracy *= std::clamp(1.0 - stacks * 0.01, 0.0, 1.0);
}

}  // namespace brennic::passives
