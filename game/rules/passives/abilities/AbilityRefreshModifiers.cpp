/*
 * Edits the Ability passed to OnRefreshAbility in place: each method tests the ability's kind,
 * tag, element or area, or its own data, then changes the hit, splash, targeting or cost. Edits
 * build on what earlier passives left, so order matters, and two classes set a priority for it.
 * The first-use passives carry flags between calls: OnCastAbility notes the use, and
 * OnAbilityComplete acts on it once no repeat is pending, so refreshes between repeats still see
 * the bonus. The helpers in refresh_detail turn the passive's ruk data into statuses, elements and
 * temporary effects.
 */
#include "game/rules/passives/abilities/AbilityRefreshModifiers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"
#include "util/core/RoundUp.h"

namespace brennic::passives {

namespace refresh_detail {

bool melee(const DamageInstance& d) {
    return (d.type == damage_type::physical || d.type == damage_type::physical_spell) && !d.ranged;
}

// A container gives one status per child, a lone entry is itself the status, and data that does
// not exist adds nothing.
void add_statuses(const Passive* p, DamageInstance& hit, const char* excluded) {
    auto add = [&hit, excluded](const RukObject& entry) {
        if (excluded && entry.name == excluded) return;
        hit.AddEffect(DamageInstance::DecodeStatusApplication(entry, nullptr, {}, {}));
    };
    if (p->data->is_container())
        for (const RukObject& entry : p->data->children) add(entry);
    else if (p->data->exists())
        add(*p->data);
}

int32_t data_element(const Passive* p) {
    const std::string name = p->data->child("element").get_string_or("");
    return name.empty() ? 0 : static_cast<int32_t>(passive_element(name, p->type_name()));
}

// Element 0 means none and is refused first, so a passive whose data names no element matches no
// hit.
bool hit_has_element(const DamageInstance& d, int32_t element) {
    return element != 0 && d.elements.has(static_cast<Element>(element));
}

void add_temporary_effects(const Passive* p, Ability& a) {
    Character* o = p->owner;
    DamageInstance::IntEval int_eval;
    DamageInstance::DoubleEval double_eval;
    // The evaluators capture the owner, not the passive. Without an owner they stay empty and are
    // handed on that way.
    if (o) {
        int_eval = [o](const RukObject& v, int d, bool quiet) { return o->deval_int(v, static_cast<double>(d), 1, 0, 0, 0, quiet); };
        double_eval = [o](const RukObject& v, double d, bool quiet) { return o->deval(v, d, 1, 0, 0, 0, quiet); };
    }
    if (!p->data->is_container()) return;
    // Passives are stored as pointers into this passive's data, not as copies, so that data must
    // outlive the ability's list.
    for (const RukObject& entry : p->data->children) {
        if (is_status(entry.name))
            a.temporary_statuses.push_back(DamageInstance::DecodeStatusApplication(entry, nullptr, int_eval, double_eval));
        else
            a.temporary_passives.push_back(&entry);
    }
}

void bonus_turn_for_enemy_kill(const Passive* p, Character* victim) {
    if (!p->owner || !victim || !p->owner->IsEnemy(victim)) return;
    if (TurnControl* control = p->entity ? p->entity->FindSceneComponent<TurnControl>() : nullptr)
        control->AddBonusTurn(p->owner, false);
}

}  // namespace refresh_detail

namespace {

// The cap must not be negative, as std::clamp needs its low bound no higher than its high one.
// With cap 3, 7 becomes 3 and -7 becomes -3.
void clamp_amount(DamageInstance& d, int cap) { d.amount = std::clamp(d.amount, -cap, cap); }

}  // namespace

template <class Self, int32_t Id, bool Spells>
void RefreshElementAdder<Self, Id, Spells>::OnRefreshAbility(Ability* a) {
    if (Spells ? !a->IsSpell() : !a->IsBasicAttack(false)) return;
    auto add = [this, a](const RukObject& entry) {
        const std::string name = entry.get_string_or("");
        if (name.empty()) return;
        const Element e = passive_element(name, this->type_name());
        if (e == Element::none) return;
        a->damage_instance.AddElement(e);
        a->splash_damage.AddElement(e);
    };
    // The base class depends on the template's parameters, so its members are found only through
    // this->.
    if (this->data->is_container())
        for (const RukObject& entry : this->data->children) add(entry);
    else
        add(*this->data);
}
// The method's body is visible in this source alone, so each further subclass of the template
// needs its own instantiation here.
template class RefreshElementAdder<AddElementsToBasicAttack, class_id::AddElementsToBasicAttack, false>;
template class RefreshElementAdder<AddElementsToSpells, class_id::AddElementsToSpells, true>;

void AddStatusToElementAbilities::OnRefreshAbility(Ability* a) {
    // "element" is the filter that OnInit has read, not a status, so it is left out.
    if (refresh_detail::hit_has_element(a->damage_instance, element))
        refresh_detail::add_statuses(this, a->damage_instance, "element");
}

void AddDamageToElementAbilities::OnRefreshAbility(Ability* a) {
    DamageInstance& d = a->damage_instance;
    if (!refresh_detail::hit_has_element(d, element)) return;
    const int more = data->child("damage").get_int_or(0);
    // Adding away from 0 strengthens heals too: with 2 more, 5 becomes 7 and -5 becomes -7.
    d.amount += d.amount >= 0 ? more : -more;
}

void AddStatusToFirstBasicAttack::OnRefreshAbility(Ability* a) {
    if (a->IsBasicAttack(false)) refresh_detail::add_statuses(this, a->damage_instance);
}

void AddStatusToFirstBasicAttack::OnCastAbility(Ability* ability) {
    if (ability && ability->IsBasicAttack(false)) basic_attack_used = true;
}

void AddStatusToFirstBasicAttack::OnAbilityComplete(Ability*, int repeat_pending) {
    // The flag decides, not the ability that completes. Removing the passive at the cast instead
    // would take the statuses from later repeats.
    if (repeat_pending == 0 && basic_attack_used) Remove();
}

void AddStatusToBasicAttackWithCooldown::OnRefreshAbility(Ability* a) {
    if (a->IsBasicAttack(false) && !on_cooldown) refresh_detail::add_statuses(this, a->damage_instance);
}

void AddStatusToBasicAttackWithCooldown::OnAbilityComplete(Ability* ability, int repeat_pending) {
    if (repeat_pending == 0 && ability && ability->IsBasicAttack(false)) on_cooldown = true;
}

void AddStatusToFirstSpellEachTurn::OnRefreshAbility(Ability* a) {
    if (a->IsSpell() && first_spell_available) refresh_detail::add_statuses(this, a->damage_instance);
}

void AddStatusToFirstSpellEachTurn::OnTurnBegin() {
    // Both flags are reset together: a spell_cast left set would end the new turn's bonus when any
    // ability completes, even a basic attack.
    spell_cast = false;
    first_spell_available = true;
}

void AddStatusToFirstSpellEachTurn::OnCastAbility(Ability* ability) {
    if (ability && ability->IsSpell()) spell_cast = true;
}

void AddStatusToFirstSpellEachTurn::OnAbilityComplete(Ability*, int repeat_pending) {
    if (repeat_pending == 0 && spell_cast) first_spell_available = false;
}

void MakeBasicAttackPull::OnRefreshAbility(Ability* a) {
    if (!a->IsBasicAttack(false)) return;
    int32_t& k = a->damage_instance.knockback;
    // Only the strength grows here, keeping its sign: with 1 stack, 2 becomes 3 and -2 becomes -3.
    // The mode below turns the direction.
    k += k >= 0 ? stacks : -stacks;
    using abilities::KnockbackMode;
    KnockbackMode& mode = a->target_info.knockback_mode;
    // The reversed modes have no case of their own, so a second passive of this kind does not turn
    // a pull back into a push.
    switch (mode) {
    case KnockbackMode::orientation: mode = KnockbackMode::back_orientation; break;
    case KnockbackMode::character_to_target: mode = KnockbackMode::target_to_character; break;
    case KnockbackMode::character_to_tile: mode = KnockbackMode::tile_to_character; break;
    case KnockbackMode::target_to_tile: mode = KnockbackMode::tile_to_target; break;
    case KnockbackMode::character_to_tile_4snap: mode = KnockbackMode::tile_to_character_4snap; break;
    default: break;
    }
}

// It runs after the owner's other passives.
void CapBasicAttackDamage::OnInit() { priority = 999; }

void CapBasicAttackDamage::OnRefreshAbility(Ability* a) {
    if (!a->IsBasicAttack(false)) return;
    clamp_amount(a->damage_instance, stacks);
    clamp_amount(a->splash_damage, stacks);
}

void CapBasicAttackDamage::OnDealtDamage(DamageInstance& damage, Character*, bool) {
    if (damage.ability && damage.ability->IsBasicAttack(false)) clamp_amount(damage, stacks);
}

// This runs ahead of the cap's 999, so the cap has the last word: 5 doubled is 10, then capped at
// 6. The other way round, the result would be 10.
void BasicAttackDamageMultiplier::OnInit() { priority = 10; }

void BasicAttackDamageMultiplier::OnRefreshAbility(Ability* a) {
    if (!a->IsBasicAttack(false)) return;
    const double m = data->get_percent_or(1.0);
    DamageInstance& d = a->damage_instance;
    if (d.is_damage) d.amount = static_cast<int>(round_up(d.amount * m));
    // std::floor goes towards minus infinity, so -5 at half strength is -2.5 and becomes -3.
    if (d.is_heal) d.amount = static_cast<int>(std::floor(d.amount * m));
    if (d.amount == 0) d.no_amount = true;
}

void BasicAttackCritChance::OnRefreshAbility(Ability* a) {
    if (!a->IsBasicAttack(false)) return;
    const double p = data->get_percent_or(0.0);
    DamageInstance& d = a->damage_instance;
    // Combines two independent chances: 0.25 on top of 0.2 gives 1 - 0.75 * 0.8 = 0.4, so the sum
    // cannot pass 1.
    d.crit_chance = 1.0 - (1.0 - p) * (1.0 - d.crit_chance);
}

void AOEBonus::OnRefreshAbility(Ability* a) {
    // An ability with no area is not given one.
    if (a->target_info.max_aoe > 0) hold_add(a->target_info.max_aoe, stacks);
}

void BasicAttackStatusSwap::OnRefreshAbility(Ability* a) {
    if (data->type != RukObject::Type::Array || data->child_count() != 2) return;
    const std::string from = data->item(0).get_string_or("");
    // The text read from the data is a temporary, so the interned name is what the effects are
    // given.
    const char* to = intern_status_name(data->item(1).get_string_or(""));
    for (DamageInstance::StatusApplication& e : a->damage_instance.effects)
        if (e.is(from)) e.name = to;
}

void DisableAbilitiesWithTag::OnRefreshAbility(Ability* a) {
    if (a->HasTag(data->get_string_or(""))) a->cost_info.cant_cast = true;
}

}  // namespace brennic::passives
