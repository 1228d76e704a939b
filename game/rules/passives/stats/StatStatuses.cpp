/*
 * Carries out stat statuses described by a rule, whose fields select what a status's stacks
 * change. The base pass runs before the derived one and may remove the status, which the derived
 * pass checks. Between recomputations, added stacks adjust the maxima directly.
 */
#include "game/rules/passives/stats/StatStatuses.h"

#include <algorithm>
#include <cstdint>

namespace brennic::passives {

namespace {

int32_t raised(int32_t value, int64_t by, int32_t floor) {
    return std::max(saturated_stacks(value, by), floor);
}

}  // namespace

void stat_status_detail::add_base_stats(Status& s, const StatStatusRule& rule) {
    if (!s.owner) return;
    // Bit n of the mask selects stats[n], so a mask of 5 raises stats 0 and 2.
    for (int stat = 0; stat < Character::kStatCount; ++stat)
        if (rule.stats & (1u << stat)) s.owner->stats[stat] = saturated_stacks(s.owner->stats[stat], s.stacks);
    // Gone once its count is spent; the recomputation that finds it so already leaves it out.
    if (rule.removed_at_zero && rule.stats && s.stacks == 0) s.Remove();
}

void stat_status_detail::add_derived_stats(Status& s, const StatStatusRule& rule) {
    if (!s.owner || s.removed) return;
    if (rule.crit_chance) s.owner->crit_chance = saturated_stacks(s.owner->crit_chance, s.stacks);
    if (rule.max_health) s.owner->max_health = saturated_stacks(s.owner->max_health, s.stacks);
    if (rule.max_mana) s.owner->max_mana = saturated_stacks(s.owner->max_mana, s.stacks);
}

void stat_status_detail::on_stacks_added(Status& s, const StatStatusRule& rule, int added) {
    if (!s.owner) return;
    if (rule.outlives_owner) {
        s.removed_on_death = false;
        s.active_while_dead = true;
    }
    // Just the added stacks count here: at 2 health per stack, losing 3 from a maximum of 5 gives
    // -1, held at 1. Mana may fall to 0.
    if (rule.health_per_stack)
        s.owner->max_health = raised(s.owner->max_health, static_cast<int64_t>(rule.health_per_stack) * added, 1);
    if (rule.mana_per_stack)
        s.owner->max_mana = raised(s.owner->max_mana, static_cast<int64_t>(rule.mana_per_stack) * added, 0);
}

void stat_status_detail::on_spawn_in(Status& s, const StatStatusRule& rule) {
    if (!rule.mana_at_spawn || !s.owner) return;
    Character* c = s.owner;
    // The upper bound is kept at 0 or more because std::clamp needs its bounds in order. With 2
    // mana, 5 stacks and a maximum of 4, the owner spawns with 4.
    c->mana = std::clamp(saturated_stacks(c->mana, s.stacks), 0, std::max(c->max_mana, 0));
}

// Damage to a shield is enough to end it; a report with neither kind leaves it in place.
void BrittleStatusBase::OnReceivedDamageReport(const DamageReport& report) {
    if (report.health_damage > 0 || report.shield_damage > 0) Remove();
}

}  // namespace brennic::passives
