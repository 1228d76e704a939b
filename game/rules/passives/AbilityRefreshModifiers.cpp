/*
 * Rewrites an ability's numbers each time it is refreshed: each OnRefreshAbility here edits the
 * Ability it is handed, in its damage and splash instances, target info or cost info. Most first
 * ask whether the ability is a basic attack or a spell and leave others alone. The changes build
 * on what the ability already holds, so a second pass over the same values would add twice.
 * Priority decides the order: the multiplier (10) acts before the cap (999), so the cap sees the
 * multiplied amount.
 */
#include "game/rules/passives/AbilityRefreshModifiers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/rules/battlefield/Elements.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace refresh_detail {

// The type alone is not enough: a physical hit flagged ranged is refused, and so is a trap or
// trample hit, whose type is neither of these two.
bool melee(const DamageInstance& d) {
    return (d.type == damage_type::physical || d.type == damage_type::physical_spell) && !d.ranged;
}

// A container gives one status per child and an empty one gives none; a single value counts as one
// entry, and absent data adds nothing.
void add_statuses(const Passive* p, DamageInstance& hit) {
    auto add = [&hit](const RukObject& entry) { hit.AddEffect(DamageInstance::DecodeStatusApplication(entry, nullptr, {}, {})); };
    if (p->data->is_container())
        for (const RukObject& entry : p->data->children) add(entry);
    else if (p->data->exists())
        add(*p->data);
}

}  // namespace refresh_detail

namespace {

// Both signs are limited: with cap 5, 8 becomes 5 and -8 becomes -5. std::clamp needs -cap <= cap,
// so cap must not be negative.
void clamp_amount(DamageInstance& d, int cap) { d.amount = std::clamp(d.amount, -cap, cap); }

}  // namespace

template <class Self, int32_t Id, bool Spells>
void RefreshElementAdder<Self, Id, Spells>::OnRefreshAbility(Ability* a) {
    if (Spells ? !a->IsSpell() : !a->IsBasicAttack(false)) return;
    auto add = [this, a](const RukObject& entry) {
        const std::string name = entry.get_string_or("");
        if (name.empty()) return;
        // A name that yields no element is skipped, while the other entries of the list still
        // apply.
        const Element e = passive_element(name, this->type_name());
        if (e == Element::none) return;
        a->damage_instance.AddElement(e);
        a->splash_damage.AddElement(e);
    };
    if (this->data->is_container())
        for (const RukObject& entry : this->data->children) add(entry);
    else
        add(*this->data);
}
template class RefreshElementAdder<AddElementsToBasicAttack, class_id::AddElementsToBasicAttack, false>;
template class RefreshElementAdder<AddElementsToSpells, class_id::AddElementsToSpells, true>;

void AddDamage::OnRefreshAbility(Ability* a) {
    if (!a->IsBasicAttack(false)) return;
    a->damage_instance.BoostDamage(stacks);
    a->splash_damage.BoostDamage(stacks);
}

// It runs after the owner's other passives.
void CapBasicAttackDamage::OnInit() { priority = 999; }

void CapBasicAttackDamage::OnRefreshAbility(Ability* a) {
    if (!a->IsBasicAttack(false)) return;
    clamp_amount(a->damage_instance, stacks);
    clamp_amount(a->splash_damage, stacks);
}

void CapBasicAttackDamage::OnDealtDamage(DamageInstance& damage, Character*, bool) {
    // The refresh capped the prepared amount; this caps the hit as dealt, which may have changed
    // since. A hit without an ability is left alone.
    if (damage.ability && damage.ability->IsBasicAttack(false)) clamp_amount(damage, stacks);
}

void BasicAttackDamageMultiplier::OnInit() { priority = 10; }

void BasicAttackDamageMultiplier::OnRefreshAbility(Ability* a) {
    if (!a->IsBasicAttack(false)) return;
    const double m = data->get_percent_or(1.0);
    DamageInstance& d = a->damage_instance;
    // Rounds up, so 5 at 0.5 deals 3. The heal below rounds down: 5 gives 2, and -5 gives -3.
    // Splash damage keeps its amount.
    if (d.is_damage) d.amount = static_cast<int>(std::ceil(d.amount * m));
    if (d.is_heal) d.amount = static_cast<int>(std::floor(d.amount * m));
    if (d.amount == 0) d.no_amount = true;
}

void BasicAttackCritChance::OnRefreshAbility(Ability* a) {
    if (!a->IsBasicAttack(false)) return;
    const double p = data->get_percent_or(0.0);
    DamageInstance& d = a->damage_instance;
    // Joins two independent chances, so the sum cannot pass 1: 0.2 on top of 0.25 gives 1 - 0.8 *
    // 0.75 = 0.4.
    d.crit_chance = 1.0 - (1.0 - p) * (1.0 - d.crit_chance);
}

void AOEBonus::OnRefreshAbility(Ability* a) {
    // Widens just the abilities that already have an area; BasicAttackAOEBonus gives one even to a
    // basic attack whose max_aoe is 0.
    if (a->target_info.max_aoe > 0) a->target_info.max_aoe += stacks;
}

void BasicAttackAOEBonus::OnRefreshAbility(Ability* a) {
    if (a->IsBasicAttack(false)) a->target_info.max_aoe += stacks;
}

void BasicAttackStatusSwap::OnRefreshAbility(Ability* a) {
    if (data->type != RukObject::Type::Array || data->child_count() != 2) return;
    const std::string from = data->item(0).get_string_or("");
    // The effects keep this pointer after the call returns, so it must be the interned name and
    // not the text of a local string.
    const char* to = intern_status_name(data->item(1).get_string_or(""));
    for (DamageInstance::StatusApplication& e : a->damage_instance.effects)
        if (e.is(from)) e.name = to;
}

void DisableAbilitiesWithTag::OnRefreshAbility(Ability* a) {
    if (a->HasTag(data->get_string_or(""))) a->cost_info.cant_cast = true;
}

void DisableSpells::OnRefreshAbility(Ability* a) {
    if (a->IsSpell()) a->cost_info.cant_cast = true;
}

}  // namespace brennic::passives
