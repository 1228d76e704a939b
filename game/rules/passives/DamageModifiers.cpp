/*
 * Passives here rewrite a DamageInstance in place through hooks called while their owner builds,
 * sends or takes a hit; FlatHealWhenDealDamage instead reads the finished DamageReport and heals
 * the owner. Negative amounts are heals, so most hooks test the sign before touching the number.
 * Strengths come from each passive's stacks or data, and no hook stores anything in its passive
 * between hits. The kind tests, the status adder and the dodge are shared helpers in
 * damage_detail, so a change to one reaches several passives.
 */
#include "game/rules/passives/DamageModifiers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace damage_detail {

// Both tests are ranges over the damage_type values, so their order matters: a type inserted
// between physical and physical_spell, or between trap and trample, counts as an attack without
// any edit here.
bool attack_kind(int32_t t) {
    return (t >= damage_type::physical && t <= damage_type::physical_spell) ||
           (t >= damage_type::trap && t <= damage_type::trample);
}

bool dodgeable_kind(int32_t t) {
    return (t >= damage_type::physical && t <= damage_type::physical_spell) || t == damage_type::generic_physical;
}

bool plain_kind(int32_t t) {
    return t == damage_type::none || t == damage_type::heal || t == damage_type::regeneration ||
           t == damage_type::spell_cost || t == damage_type::spawn;
}

// The data may be a container of statuses or one bare status, and missing data adds nothing. The
// exclusion lets a key that configures the passive, such as "element", share the container without
// being decoded as a status.
void add_data_statuses(const Passive* p, DamageInstance& damage, const char* excluded) {
    auto add = [&](const RukObject& entry) {
        if (excluded && entry.name == excluded) return;
        damage.AddEffect(DamageInstance::DecodeStatusApplication(entry, nullptr, {}, {}));
    };
    if (p->data->is_container())
        for (const RukObject& entry : p->data->children) add(entry);
    else if (p->data->exists())
        add(*p->data);
}

bool ally_check_passes(const Passive*, const DamageInstance&, bool) {
    // No preview of ours asks for the ally check yet: every hit passes.
    return true;
}

}  // namespace damage_detail

namespace {

using namespace damage_detail;

int round_up(double v) { return static_cast<int>(std::ceil(v)); }

// Grows a heal (a negative amount) and keeps it a heal of at least 1.
void grow_heal(DamageInstance& damage, int new_amount) { damage.amount = new_amount >= 0 ? -1 : new_amount; }

}  // namespace

namespace damage_detail {

void dodge(const Passive* p, DamageInstance& damage, bool speculative) {
    if (!ally_check_passes(p, damage, speculative) || damage.cant_miss || !damage.source || !dodgeable_kind(damage.type))
        return;
    // The source may be something other than a character; then no ally exemption applies and the
    // hit can be dodged. An ally's hit with a positive amount can be dodged too.
    const Character* from = damage.GetSourceCharacter();
    if (from && p->owner && p->owner->IsAlly(from) && damage.amount <= 0) return;
    // Chances combine by multiplication: accuracy 0.8 with a chance of 0.25 becomes 0.6, and a
    // second such passive makes it 0.45. Missing data means a chance of 0 and leaves the accuracy
    // within its clamp.
    const double c = p->data->child("chance").get_percent_or(0.0);
    damage.accuracy = std::clamp(damage.accuracy * (1.0 - c), 0.0, 1.0);
}

}  // namespace damage_detail

namespace {

bool backstab_on_owner(const Passive* p, const DamageInstance& damage) {
    if (!p->owner) return false;
    // A hit without a direction of its own is judged by its fallback direction. Flip mode then
    // reverses the vector, so (1, 0) is tested as (-1, 0).
    iVec2D blow = damage.direction == iVec2D{0, 0} ? damage.fallback_direction : damage.direction;
    if (damage.backstab_mode == BackstabMode::flip) blow = iVec2D{0, 0} - blow;
    return p->owner->IsBackstab(blow, damage.target_cell);
}

}  // namespace

void AddStatusToAllDamage::OnConstructDamage(DamageInstance& damage) {
    if (!plain_kind(damage.type)) add_data_statuses(this, damage);
}

void AddDamageToAllDamage::OnConstructDamage(DamageInstance& damage) {
    // A hit of 0 gains nothing here, whereas AddDamageToElementDamage also raises hits of 0.
    if (!plain_kind(damage.type) && damage.amount > 0) damage.amount += stacks;
}

void AddStatusToMeleeDamage::OnConstructDamage(DamageInstance& damage) {
    if ((damage.type != damage_type::physical && damage.type != damage_type::physical_spell) || damage.ranged) return;
    DamageInstance::IntEval int_eval;
    DamageInstance::DoubleEval double_eval;
    // Without an owner both evaluators stay empty. The lambdas capture the owner's pointer, not
    // the passive.
    if (Character* o = owner) {
        int_eval = [o](const RukObject& v, int d, bool quiet) { return o->deval_int(v, static_cast<double>(d), 1, 0, 0, 0, quiet); };
        double_eval = [o](const RukObject& v, double d, bool quiet) { return o->deval(v, d, 1, 0, 0, 0, quiet); };
    }
    auto add = [&](const RukObject& entry) {
        damage.AddEffect(DamageInstance::DecodeStatusApplication(entry, nullptr, int_eval, double_eval));
    };
    if (data->is_container())
        for (const RukObject& entry : data->children) add(entry);
    else if (data->exists())
        add(*data);
}

void AddStatusToElementDamage::OnConstructDamage(DamageInstance& damage) {
    if (refresh_detail::hit_has_element(damage, element)) add_data_statuses(this, damage, "element");
}

void AddDamageToElementDamage::OnConstructDamage(DamageInstance& damage) {
    if (refresh_detail::hit_has_element(damage, element) && damage.amount >= 0)
        damage.amount += data->child("damage").get_int_or(0);
}

void AbilityCritChance::OnConstructDamage(DamageInstance& damage) {
    if (damage.ability && attack_kind(damage.type)) damage.crit_chance += data->get_percent_or(0.0);
}

void BoostHeals::OnDealDamage(DamageInstance& damage, Character*, bool) {
    if (damage.amount < 0) grow_heal(damage, damage.amount - stacks);
}

void ZeroKnockbackDamage::OnDealDamageLate(DamageInstance& damage, Character*, bool) {
    if (damage.type == damage_type::knockblock) damage.amount = 0;
}

void ZeroKnockbackDamage::OnReceiveDamage(DamageInstance& damage, bool) {
    if (damage.type == damage_type::knockblock) damage.amount = 0;
}

void FlatHealWhenDealDamage::OnDealtDamageReport(Character* target, const DamageReport& report) {
    // Any one of the three losses is enough, so a hit soaked up wholly by a shield still heals.
    // Objects and the owner itself give nothing.
    if (!owner || !target || target->kind == characters::CharacterKind::object) return;
    if (report.health_damage <= 0 && report.shield_damage <= 0 && report.divine_shield_damage <= 0) return;
    if (target == owner || stacks == 0) return;
    owner->GainHealth(stacks, nullptr, false, false, false, false);
}

void CapReceivedDamage::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // With 3 stacks a hit of 7 becomes 3 and a hit of 2 stays 2; heals pass untouched.
    if (ally_check_passes(this, damage, speculative) && damage.amount >= stacks && damage.amount > 0) damage.amount = stacks;
}

void TakeExtraDamage::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (!ally_check_passes(this, damage, speculative) || damage.amount <= 0) return;
    const std::string text = data->type == RukObject::Type::String ? data->get_string_or("") : "";
    // "150%" turns a hit of 5 into 7.5, rounded up to 8. Any data not ending in a percent sign
    // takes the flat branch.
    if (!text.empty() && text.back() == '%')
        damage.amount = round_up(damage.amount * data->get_percent_or(1.0));
    else
        damage.amount += stacks;
}

void SoftKnockbackImmune::OnReceivedDamage(DamageInstance& damage, bool) {
    damage.knockback = 0;
    damage.hint_dont_lowgravboost = true;
}

void BoostReceivedHealing::OnInit() { priority = 10000; }

void BoostReceivedHealing::OnReceivedDamage(DamageInstance& damage, bool) {
    if (damage.amount < 0) grow_heal(damage, damage.amount - stacks);
}

// One below BoostReceivedHealing, so the multiplication comes before the addition: a heal of -3
// with 2 stacks of each becomes -6, then -8.
void MultiplyReceivedHealing::OnInit() { priority = 9999; }

void MultiplyReceivedHealing::OnReceivedDamage(DamageInstance& damage, bool) {
    if (damage.amount < 0) grow_heal(damage, damage.amount * stacks);
}

void DodgeChanceWithBlindSpot::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (!backstab_on_owner(this, damage)) dodge(this, damage, speculative);
}

void AbilityDodgeChance::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (!damage.ability || !damage.ability->IsSpell()) return;
    const Character* from = damage.GetSourceCharacter();
    // Stricter than the check inside dodge, which spares only an ally's heals and hits of 0: here
    // an ally's harmful spells are not dodged either.
    if (from && owner && owner->IsAlly(from)) return;
    dodge(this, damage, speculative);
}

}  // namespace brennic::passives
