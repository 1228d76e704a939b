/*
 * Passives that alter the owner's actions by editing plain fields: move and act points, ability
 * charges and limits, targets and hits. Those that grant something for each turn entry store the
 * running entry's id and compare it with the current one, which lets the arrival, enabling and
 * turn-begin hooks share one function without granting twice. Those that reshape an ability do so
 * as it is refreshed, while ExtraItemUses also hands charge back when a use completes.
 */
#include "game/rules/passives/turns/ExtraActionPassives.h"

#include <algorithm>
#include <cmath>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace extra_actions {

// Gives -1 without an owner or a turn control. That is also the starting value of granted_turn, so
// ExtraPoints grants nothing until a turn entry is running.
int64_t running_entry(const Character* o) {
    const TurnControl* control = o ? o->FindSceneComponent<TurnControl>() : nullptr;
    return control ? control->running_turn_id : -1;
}

}  // namespace extra_actions

// Returns a reference, so grant and on_disable write straight into the owner's own counter.
template <class Self, int32_t Id, bool Move> int32_t& ExtraPoints<Self, Id, Move>::points() const {
    return Move ? this->owner->move_points : this->owner->act_points;
}

template <class Self, int32_t Id, bool Move> void ExtraPoints<Self, Id, Move>::grant() {
    if (this->removed || !this->owner) return;
    const int64_t entry = extra_actions::running_entry(this->owner);
    if (entry == granted_turn) return;
    // The entry is marked as granted before the points go up; with 2 stacks, 1 point becomes 3
    // once, however many hooks call this during the entry.
    granted_turn = entry;
    hold_add(points(), this->stacks);
}

template <class Self, int32_t Id, bool Move> void ExtraPoints<Self, Id, Move>::on_disable() {
    Passive::on_disable();
    // With no points left the mark stays, so disabling and enabling again within the entry does
    // not renew a grant that was used up.
    if (!this->owner || points() <= 0 || extra_actions::running_entry(this->owner) != granted_turn) return;
    granted_turn = -1;
    // With 2 stacks granted and 1 point left, the result is 0, not -1.
    points() = std::max(0, points() - this->stacks);
}

// The template bodies live in this file, so each variant declared in the header needs its explicit
// instantiation here to link.
template class ExtraPoints<ExtraMovePoints, class_id::ExtraMovePoints, true>;
template class ExtraPoints<ExtraBasicAttacks, class_id::ExtraBasicAttacks, false>;

void RemoveOncePerFightRestriction::OnRefreshAbility(Ability* ability) {
    if (removed || !ability || ability->cost_info.uses_per_fight <= 0) return;
    ability->cost_info.uses_per_fight = 0;
    ability->cost_info.charge = 1;
}

void AbilityChargeRefundChance::OnCastAbility(Ability* ability) {
    Character* o = owner;
    if (removed || !o || !ability || !data) return;
    double luck = o->luck_bonus;
    if (luck > 0 && data->contains("advantage_softcap")) {
        const double cap = data->child("advantage_softcap").get_number();
        // The curve approaches the cap without passing it: with a cap of 10, luck of 10 counts as
        // about 7.6 and luck of 30 as about 9.95. Zero or negative luck skips this, and a cap of 0
        // is refused because it would be divided by.
        if (cap != 0) luck = cap * std::tanh(luck / cap);
    }
    if (ability->cost_info.charge < 1) return;
    // The data may be an object with a "chance" entry or simply the percentage itself.
    const double chance = data->contains("chance") ? data->child("chance").get_percent() : data->get_percent();
    if (chance > random_luck_roll(-luck, thread_random)) ability->charge_counter = ability->cost_info.charge;
}

void repeat_effects(DamageInstance& d, int32_t times) {
    // The length is taken before anything is added, so only the original entries are copied: A, B
    // with times 3 becomes A, B, A, B, A, B. With times at 1 or less the list stays as it is.
    const uint32_t n = d.effects.size();
    for (int32_t copy = 1; copy < times; ++copy)
        for (uint32_t i = 0; i < n; ++i) {
            // A copy first: the list may move as it grows.
            const DamageInstance::StatusApplication entry = d.effects[i];
            d.effects.push_back(entry);
        }
}

namespace extra_actions {

const Ability* root_of(const Ability* a) {
    while (a && a->parent_ability) a = a->parent_ability;
    return a;
}

bool of_slot(const Ability* a, bool weapon) { return a && (weapon ? a->IsWeaponAbility() : a->IsTrinketAbility()); }

// A consumable that an equipped item brought.
bool equipped_consumable(const Ability* a) {
    if (!a || !a->HasTag("consumable")) return false;
    // A sub-ability is judged by its direct parent's source item; one without a parent needs an
    // item id that its owner still has equipped.
    if (a->parent_ability) return a->parent_ability->GetSourceItem() != nullptr;
    return a->source_item_id != -1 && a->owner && a->owner->FindEquippedItem(a->source_item_id) != nullptr;
}

// The hit, its push and its statuses `times` times over.
void multiply(DamageInstance& d, int32_t times) {
    d.amount *= times;
    d.knockback *= times;
    repeat_effects(d, times);
}

}  // namespace extra_actions

template <class Self, int32_t Id, bool Weapon> void ExtraItemUses<Self, Id, Weapon>::refill() {
    if (!this->owner) return;
    const int64_t entry = extra_actions::running_entry(this->owner);
    const Ability* held = extra_actions::root_of(this->owner->FindAbility(Weapon ? "weapon" : "trinket", true));
    const int64_t item = held ? held->source_item_id : -1;
    // An empty slot gives -1 and, within the same entry, changes nothing, so taking an item off
    // and putting the same one back does not refill its uses. A different item does.
    if (entry == turn_key && (item == -1 || item == item_id)) return;
    turn_key = entry;
    uses_left = this->stacks;
    item_id = item;
}

template <class Self, int32_t Id, bool Weapon>
void ExtraItemUses<Self, Id, Weapon>::OnAbilityComplete(Ability* ability, int) {
    if (this->removed || !this->owner) return;
    // Refilling comes first, so that a new entry or a swapped item is counted before this use is
    // charged.
    refill();
    if (!extra_actions::of_slot(ability, Weapon)) return;
    // The slot test above has already refused a null ability, which makes the root safe to read
    // here. Charge comes back only to an ability that has none left.
    if (extra_actions::root_of(ability)->source_item_id != item_id || ability->charge_counter != 0) return;
    if (ability->current_action.plain.extra) return;
    // With 2 stacks, the first two uses that empty the charge each bring it back to 1, and the
    // third leaves it at 0.
    if (uses_left > 0) {
        --uses_left;
        ability->charge_counter += 1;
    }
    ability->refresh_data();
}

template <class Self, int32_t Id, bool Weapon> void ExtraItemUses<Self, Id, Weapon>::OnRefreshAbility(Ability* ability) {
    if (this->removed || !extra_actions::of_slot(ability, Weapon)) return;
    // Only an existing limit grows, from 1 to 3 with 2 stacks; adding to 0 would put a limit on an
    // ability that has none.
    if (ability->cost_info.uses_per_fight > 0) hold_add(ability->cost_info.uses_per_fight, this->stacks);
}

template class ExtraItemUses<ExtraWeaponAttacks, class_id::ExtraWeaponAttacks, true>;
template class ExtraItemUses<ExtraTrinketUses, class_id::ExtraTrinketUses, false>;

void AllowPassTurn::OnInit() {
    Passive::OnInit();
    priority = 999999;
}

void AllowPassTurn::OnTurnEnd() {
    Character* o = owner;
    if (removed || !o || o->turn_ability_uses[0] != 0 || o->turn_kind != 0) return;
    // The mark is set even when no turn control is found, and ModifyDerivedStats reads it until
    // the next turn begin clears it.
    passed = true;
    if (TurnControl* control = o->FindSceneComponent<TurnControl>()) control->AddRoundEndTurn(o, false);
}

void AllowPassTurn::ModifyDerivedStats() {
    if (!removed && passed && owner) owner->mana_regen = held_product(owner->mana_regen, stacks);
}

bool AllowPassTurn::IsActive() { return owner && owner->turn_ability_uses[0] == 0 && owner->turn_kind == 0; }

template <class Self, int32_t Id, int32_t Range> void ConsumablesRange<Self, Id, Range>::OnInit() {
    Passive::OnInit();
    // The melee form comes after the unlimited one, so the nearer reach holds when both are held.
    if constexpr (Range == 1) this->priority = 1;
}

template <class Self, int32_t Id, int32_t Range> void ConsumablesRange<Self, Id, Range>::OnRefreshAbility(Ability* ability) {
    if (this->removed || !extra_actions::equipped_consumable(ability)) return;
    if (ability->target_info.target_mode != TargetMode::none) return;
    ability->target_info.target_mode = TargetMode::tile;
    ability->target_info.max_range = Range;
}

template class ConsumablesRange<ConsumablesInfiniteRange, class_id::ConsumablesInfiniteRange, 20>;
template class ConsumablesRange<ConsumablesMeleeRange, class_id::ConsumablesMeleeRange, 1>;

template <class Self, int32_t Id, ItemKind Kind> void ItemEffectsMultiplier<Self, Id, Kind>::OnRefreshAbility(Ability* ability) {
    if (this->removed || !ability) return;
    const bool of_kind = Kind == ItemKind::consumable ? extra_actions::equipped_consumable(ability)
                                                      : extra_actions::of_slot(ability, Kind == ItemKind::weapon);
    if (!of_kind) return;
    // The combined count is the number of extra times: a count of 2 multiplies by 3, so an amount
    // of 4 becomes 12 and each status is listed three times. The splash and the self damage grow
    // alike.
    const int n = this->CombinedStackCount("same_type");
    if (n == 0) return;
    for (DamageInstance* d : {&ability->damage_instance, &ability->splash_damage, &ability->self_damage})
        extra_actions::multiply(*d, n + 1);
}

template class ItemEffectsMultiplier<ConsumableEffectsMultiplierBonus, class_id::ConsumableEffectsMultiplierBonus, ItemKind::consumable>;
template class ItemEffectsMultiplier<TrinketActiveEffectsMultiplierBonus, class_id::TrinketActiveEffectsMultiplierBonus, ItemKind::trinket>;
template class ItemEffectsMultiplier<WeaponActiveEffectsMultiplierBonus, class_id::WeaponActiveEffectsMultiplierBonus, ItemKind::weapon>;

}  // namespace brennic::passives
