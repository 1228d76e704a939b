/*
 * Changes hits as they land and answers them afterwards, mostly through two hooks:
 * OnReceivedDamage edits the damage before it is dealt, and OnAppliedStatuses reacts to a hit that
 * hurt. Some passives carry state from one hook to the next, as Vengeful does with its grudges and
 * StackingDodgeChanceOnTookDamage with its dodge. The taken_hits helpers decide which hits may be
 * dodged or braced and count the enemy cells around the owner, so the brace and strength effects
 * agree with their icons.
 */
#include "game/rules/passives/triggers/TakenHitPassives.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/triggers/DamageTriggers.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace taken_hits {

Character* attacker(const DamageInstance& d) { return d.source ? d.source->character : nullptr; }

bool dodgeable_type(int32_t type) {
    return type == damage_type::physical || type == damage_type::spell || type == damage_type::status_spell ||
           type == damage_type::physical_spell || type == damage_type::generic_physical;
}

// What dodging and bracing look at: a real hit of an ability's kind with a source; an ally's
// heal or buff is never touched, nor, in a preview, a hit copy unless an ally made it.
bool braceable(const Passive* p, const DamageInstance& d) {
    Character* from = attacker(d);
    const bool ally = from && from->IsAlly(p->owner);
    if (d.speculative() && !ally) return false;
    if (d.cant_miss || !d.source || !dodgeable_type(d.type)) return false;
    return !ally || d.amount > 0;
}

// Cells next to the owner's footprint that hold an enemy first among their characters.
int enemy_cells(const Passive* p) {
    const Character* o = p->owner;
    const TacticsGrid* g = o && o->grid_object ? o->grid_object->grid : nullptr;
    if (!g || o->dead) return 0;
    int n = 0;
    for (iVec2D c : o->grid_object->neighbor_tiles(o->grid_object->cell, false)) {
        if (!g->in_bounds(c)) continue;
        for (const TacticsObject* other : g->occupants(c)) {
            if (!other->character || (other->layer != TacticsLayer::Characters && other->layer != TacticsLayer::Any)) continue;
            if (o->IsEnemy(other->character)) ++n;
            // The first character found settles the cell, enemy or not, so a cell adds at most 1.
            break;
        }
    }
    return n;
}

// The status's own icon with the stacks for each neighbouring enemy's cell; no icon without one.
StatusIconInfo counted_icon(const Passive* p, std::string_view status) {
    // The icon shows the total effect: 2 stacks with 3 enemy cells show 6.
    const int n = p->owner ? enemy_cells(p) : 0;
    if (p->removed || n == 0) return StatusIconInfo{};
    StatusIconInfo icon = get_status_icon(status, false);
    icon.stacks = n * p->stacks;
    return icon;
}

}  // namespace taken_hits

namespace th = taken_hits;

template <class Self, int32_t Id, bool OnlyIdle>
void StatusOnHurt<Self, Id, OnlyIdle>::OnAppliedStatuses(DamageInstance& damage) {
    Character* o = this->owner;
    if (this->removed || !o || damage.amount <= 0) return;
    if (OnlyIdle && o->casting) return;
    const double chance = this->data ? this->data->child("chance").get_percent_or(1.0) : 1.0;
    // A chance of 1 or more skips the roll and so draws no random number.
    if (chance < 1.0 && !(random_luck_roll(-o->luck_bonus, thread_random) < chance)) return;
    static const std::vector<std::string> skipped{"chance"};
    damage_trigger::apply(this, o, 1, &skipped);
}
template class StatusOnHurt<StatusOnTookDamage, class_id::StatusOnTookDamage, false>;
template class StatusOnHurt<StatusOnTookDamageWhileNotDoingAbility, class_id::StatusOnTookDamageWhileNotDoingAbility, true>;

void StackingDodgeChanceOnTookDamage::OnAppliedStatuses(DamageInstance& damage) {
    if (removed || damage.amount <= 0 || !data) return;
    // The dodge adds up and stops at the cap: with "amount" 0.1 and "cap" 0.25 it goes 0.1, 0.2,
    // 0.25. Damage is already dealt here, so a hit raises the dodge for later hits and not for
    // itself.
    dodge = std::min(dodge + data->child("amount").get_percent(), data->child("cap").get_percent());
}

void StackingDodgeChanceOnTookDamage::OnReceivedDamage(DamageInstance& damage, bool) {
    if (removed || !owner || !th::braceable(this, damage)) return;
    // The accuracy is scaled, not lowered by a fixed step: 0.8 against a dodge of 0.25 becomes
    // 0.6. The clamp keeps a dodge above 1 from making it negative.
    damage.accuracy *= std::clamp(1.0 - dodge, 0.0, 1.0);
}

void Vengeful::OnAppliedStatuses(DamageInstance& damage) {
    Character* from = th::attacker(damage);
    // Harm the owner does to itself starts no grudge.
    if (removed || damage.amount <= 0 || !from || !owner || damage.source == owner->grid_object) return;
    if (std::find(grudges.begin(), grudges.end(), from) == grudges.end()) grudges.push_back(from);
}

void Vengeful::OnDealDamage(DamageInstance& damage, Character* target, bool) {
    if (removed || !target || !damage.ability || !damage.ability->IsBasicAttack(false)) return;
    if (std::find(grudges.begin(), grudges.end(), target) != grudges.end()) damage.crit_chance = 1.0;
}

void ConvertDamageToScaledStatus::OnInit() {
    Passive::OnInit();
    priority = 999999;
}

// Previews are left out because applying the statuses is a real effect. Unless the hit pierces, a
// standing divine shield also stops the conversion.
void ConvertDamageToScaledStatus::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    Character* o = owner;
    if (removed || !o || speculative || damage.amount <= 0 || damage.do_not_reduce_damage) return;
    if (!damage.piercing && o->divine_shield > 0) return;
    if (damage.passive && damage.passive->IsA("DelayedPain")) return;
    // Never more than the hit holds: 3 stacks against 5 damage leave 2 and apply the list with a
    // multiplier of 3, while against 2 damage they leave 0 and apply it with 2.
    const int m = std::min(stacks, damage.amount);
    if (m <= 0) return;
    damage.amount -= m;
    damage.show_damage_on_0 = true;
    static const std::vector<std::string> skipped{"stacks"};
    damage_trigger::apply(this, o, m, &skipped);
}

void CapDamageFromAllies::OnReceivedDamage(DamageInstance& damage, bool) {
    Character* from = th::attacker(damage);
    if (removed || !owner || !from || !from->IsAlly(owner)) return;
    // Taking the smaller value leaves a negative amount as it is when the stacks are not negative.
    damage.amount = std::min(damage.amount, stacks);
}

void BraceForEachNeighboringEnemy::OnReceivedDamage(DamageInstance& damage, bool) {
    // Hits of 0 or less must leave here, or the floor below would raise them to 1.
    if (removed || !owner || !th::braceable(this, damage) || damage.amount <= 0) return;
    // The product is widened to 64 bits before multiplying, so large stacks cannot overflow it.
    // With 2 stacks and 3 enemy cells, 10 damage becomes 4, and 5 would become -1 and is set to 1.
    hold_add(damage.amount, -int64_t{stacks} * th::enemy_cells(this));
    if (damage.amount <= 0) damage.amount = 1;
}

void StrengthForEachNeighboringEnemy::ModifyBaseStats() {
    if (!removed && owner) hold_add(owner->stats[0], int64_t{stacks} * th::enemy_cells(this));
}

StatusIconInfo BraceForEachNeighboringEnemy::get_icon_info() { return th::counted_icon(this, "Brace"); }

StatusIconInfo StrengthForEachNeighboringEnemy::get_icon_info() { return th::counted_icon(this, "StrengthUp"); }

template <class Self, int32_t Id, bool BasicOnly>
void FrontstabCrit<Self, Id, BasicOnly>::OnFrontalAttack(DamageInstance& damage, Character*, bool speculative) {
    if (this->removed) return;
    if constexpr (BasicOnly) {
        if (!damage.ability || !damage.ability->IsBasicAttack(false)) return;
    } else {
        if (damage.type != damage_type::physical && damage.type != damage_type::physical_spell) return;
    }
    const double x = this->data ? this->data->get_percent_or(1.0) : 1.0;
    // The two chances combine as independent ones, so the result stays within 1 when both do: 0.2
    // joined by 0.5 gives 1 - 0.8 * 0.5 = 0.6. Data without a percentage counts as 1 and makes the
    // crit certain.
    damage.crit_chance = 1.0 - (1.0 - damage.crit_chance) * (1.0 - x);
    if (!BasicOnly && speculative && damage.amount != 0) damage.amount *= 2;
}
template class FrontstabCrit<FrontstabCritChance, class_id::FrontstabCritChance, false>;
template class FrontstabCrit<FrontstabBasicAttackCritChance, class_id::FrontstabBasicAttackCritChance, true>;

void SpreadExtraDebuffs::OnInit() {
    Passive::OnInit();
    priority = 999;
}

void SpreadExtraDebuffs::OnApplyStatus(Character* target, std::string& name, int& amount, const RukObject* status_data,
                                       DamageInstance* damage) {
    Character* o = owner;
    // The spreading flag stops the copies: they are applied in the owner's name and may come back
    // through this same hook.
    if (removed || spreading || !o || !target || target->dead || target->inanimate || name == "Zombie") return;
    if (!o->IsEnemy(target, false) || !IsDebuffStatusName(name, amount)) return;
    if (get_status_stackmode(name) == StackMode::NoInstance) return;
    TacticsGrid* g = o->grid();
    std::vector<Character*> pool;
    for (Character* c : battlefield::scene_characters(*this))
        if (c != target && !c->dead && !c->inanimate && !c->off_grid() && g && g->in_bounds(c->position()) && o->IsEnemy(c, false))
            pool.push_back(c);
    spreading = true;
    // Negative stacks count as 0, and a small pool caps the number of picks.
    const size_t picks = std::min(pool.size(), static_cast<size_t>(std::max(0, stacks)));
    for (size_t i = 0; i < picks; ++i) {
        // A partial shuffle: step i swaps a random entry from the part not yet drawn into place i.
        // With 5 candidates and 2 picks only the first two places are settled, and no enemy is
        // drawn twice.
        const size_t j = static_cast<size_t>(random_int(static_cast<int>(i), static_cast<int>(pool.size()), thread_random));
        std::swap(pool[i], pool[j]);
    }
    // The name and amount came by reference, so copies keep every spread application equal even if
    // one of them changes the originals.
    const std::string spread = name;
    const int spread_amount = amount;
    for (size_t i = 0; i < picks; ++i) {
        if (damage) {
            // Each target gets its own copy of the damage, so what one application changes reaches
            // neither the next target nor the original hit.
            DamageInstance copy = *damage;
            apply_status(spread, pool[i], spread_amount, status_data, o, &copy, false, true);
        } else {
            apply_status(spread, pool[i], spread_amount, status_data, o, nullptr, false, true);
        }
    }
    spreading = false;
}

}  // namespace brennic::passives
