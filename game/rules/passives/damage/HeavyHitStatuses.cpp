/*
 * Changes the owner's hits through two kinds of hook. On an ability refresh the statuses write
 * into the ability's stored damage (added effect stacks, a sure crit, a doubled amount), while on
 * damage construction one hit is changed as it is built. The cast, completion and turn-end hooks
 * only decide when a status arms itself or spends a stack.
 */
#include "game/rules/passives/damage/HeavyHitStatuses.h"

#include "game/rules/passives/minds/StealthStatuses.h"

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"

namespace brennic::passives {

namespace {

namespace damage_type = characters::damage_type;

// The blows a bruise rides on: melee, ranged and the other physical kinds, never spells, statuses
// or heals.
bool bruising_type(int32_t type) {
    // A kind of damage not listed here never bruises, so a new physical kind has to be added by
    // hand.
    switch (type) {
        case damage_type::physical:
        case damage_type::physical_spell:
        case damage_type::trap:
        case damage_type::knockblock:
        case damage_type::generic_physical:
        case damage_type::trample:
            return true;
        default:
            return false;
    }
}

}  // namespace

template <class Self, int32_t Id> void BasicAttackEffect<Self, Id>::OnRefreshAbility(Ability* ability) {
    if (ability && ability->IsBasicAttack(false)) ability->damage_instance.AddEffectStacks(Self::kEffect, this->stacks);
}

// The template's body is visible only in this file, so each status built on it needs its
// instantiation here; without it the program does not link.
template class BasicAttackEffect<HeavyHits, class_id::HeavyHits>;
template class BasicAttackEffect<PoisonLace, class_id::PoisonLace>;
template class BasicAttackEffect<AddLeechesStatus, class_id::AddLeechesStatus>;
template class BasicAttackEffect<SerratedClaws, class_id::SerratedClaws>;

void ChargeFists::OnRefreshAbility(Ability* ability) {
    if (!ability || !ability->IsBasicAttack(false)) return;
    // The missiles ride on the attack's hit of its own caster, which the attack then deals even
    // when its data has none.
    ability->self_from_data = true;
    ability->self_damage.AddEffectStacks("RandomMagicMissile", stacks);
}

void HeavierHits::OnConstructDamage(DamageInstance& damage) {
    if (damage.amount > 0 && bruising_type(damage.type)) damage.AddEffectStacks("Bruise", stacks);
}

void NextBasicAttackCritsThisTurn::OnRefreshAbility(Ability* ability) {
    if (!ability || !ability->IsBasicAttack(false)) return;
    DamageInstance& d = ability->damage_instance;
    d.crit_chance = 1.0;
    // Both flags are only ever switched on: missing data, or a false entry, leaves what the attack
    // already had.
    if (data && data->child("cant_miss").get_bool_or(false)) d.cant_miss = true;
    if (data && data->child("piercing").get_bool_or(false)) d.piercing = true;
}

void NextBasicAttackCritsThisTurn::OnCastAbility(Ability* ability) {
    if (ability && ability->IsBasicAttack(false)) basic_attack_cast = true;
}

void NextBasicAttackCritsThisTurn::OnAbilityComplete(Ability*, int repeat_pending) {
    if (!basic_attack_cast || repeat_pending) return;
    RemoveStacks(1);
}

void NextTurnDoubleRangedDamage::OnRefreshAbility(Ability* ability) {
    if (!armed || !ability) return;
    // Doubled in 64 bits and then saturated: 1,500,000,000 becomes 3,000,000,000, which a 32-bit
    // product could not hold.
    for (DamageInstance* d : {&ability->damage_instance, &ability->splash_damage})
        if ((d->type == damage_type::physical || d->type == damage_type::physical_spell) && d->ranged)
            d->amount = characters::character_detail::saturate(2 * static_cast<int64_t>(d->amount));
}

void NextTurnDoubleRangedDamage::OnTurnEnd() {
    // The end of a turn that never armed the status costs nothing, so the stacks outlast the turn
    // they were gained in.
    if (armed && stacks > 0) RemoveStacks(1);
    armed = false;
}

}  // namespace brennic::passives
