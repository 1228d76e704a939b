/*
 * Adjusts damage instances at set points of a hit's life: when an ability is refreshed, when its
 * owner deals damage and when its owner receives it. Spell bonuses can enter at refresh or at the
 * hit, and the flag no_spell_damage_bonus on the instance keeps them from entering at both. Sums
 * are made in 64 bits and narrowed by saturate. The one-use and settle-bound statuses only note or
 * test a condition in one hook and remove themselves in a later one.
 */
#include "game/rules/passives/damage/CombatBonusStatuses.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"

namespace brennic::passives {

namespace combat_bonus {

using characters::character_detail::saturate;
namespace damage_type = characters::damage_type;

bool is_spell_damage(const DamageInstance& d) { return d.type == damage_type::spell || d.type == damage_type::physical_spell; }

// A bonus that moves an amount away from zero; zero stays zero.
int32_t away_from_zero(int32_t amount, int32_t bonus) {
    // With a bonus of 2, damage of 5 becomes 7 and healing of -5 becomes -7, so one bonus
    // strengthens both.
    if (amount > 0) return saturate(static_cast<int64_t>(amount) + bonus);
    if (amount < 0) return saturate(static_cast<int64_t>(amount) - bonus);
    return 0;
}

void raise_spell_hit(DamageInstance& damage, int32_t stacks) {
    if (is_spell_damage(damage) && !damage.no_spell_damage_bonus) damage.amount = away_from_zero(damage.amount, stacks);
}

// Does the cast deal or heal spell damage through any of its instances?
bool casts_spell_damage(const Ability* a) {
    // Splash and self damage count too, so a spell that hurts only its caster still qualifies.
    for (const DamageInstance* d : {&a->damage_instance, &a->splash_damage, &a->self_damage})
        if (is_spell_damage(*d) && d->amount != 0) return true;
    return false;
}

}  // namespace combat_bonus

using namespace combat_bonus;

void SpellDamageUp::ModifyDerivedStats() {
    // Raises the displayed figure alone; the hits get their bonus from the two hooks below.
    if (owner) owner->bonus_spell_damage_display = saturate(static_cast<int64_t>(owner->bonus_spell_damage_display) + stacks);
}

void SpellDamageUp::OnDealDamage(DamageInstance& damage, Character*, bool) { raise_spell_hit(damage, stacks); }

void SpellDamageUp::OnRefreshAbility(Ability* ability) {
    if (!ability) return;
    for (DamageInstance* d : {&ability->damage_instance, &ability->splash_damage, &ability->self_damage}) {
        // A zero instance is skipped without being marked exempt, so if it is given an amount
        // later, the bonus can still be added when the hit is dealt.
        if (!is_spell_damage(*d) || d->amount == 0) continue;
        // Without this mark OnDealDamage would add the stacks again: a 4 damage spell with 3
        // stacks would deal 10, not 7.
        d->no_spell_damage_bonus = true;
        d->amount = away_from_zero(d->amount, stacks);
    }
}

void OneUseSpellDamageUp::OnDealDamage(DamageInstance& damage, Character* target, bool speculative) {
    SpellDamageUp::OnDealDamage(damage, target, speculative);
    // A speculative hit shows the raised damage but must not spend the bonus. The removal waits
    // for completion or idle upkeep, so further hits of the same cast are raised too.
    if (!speculative && is_spell_damage(damage) && damage.amount != 0) used = true;
}

void OneUseSpellDamageUp::OnCastAbility(Ability* ability) {
    // Needed beside the check in OnDealDamage, as a cast whose damage lands on nobody deals no hit
    // but has still used the bonus.
    if (ability && casts_spell_damage(ability)) used = true;
}

void OneUseSpellDamageUp::OnAbilityComplete(Ability*, int repeat_pending) {
    if (!repeat_pending && used) Remove();
}

void OneUseSpellDamageUp::OnIdleUpkeep() {
    if (used) Remove();
}

template <class Self, int32_t Id, int Numerator, int Denominator>
void WeakenedBasicAttack<Self, Id, Numerator, Denominator>::OnRefreshAbility(Ability* ability) {
    if (!ability || !ability->IsBasicAttack(false)) return;
    const double factor = static_cast<double>(Numerator) / Denominator;
    // The factor compounds per stack: at 2/3 with two stacks, 10 damage becomes 10 * 4/9 = 4.44,
    // cut to 4. The clamp keeps the double within what the integer conversion can hold.
    const double scaled = std::pow(factor, this->stacks) * ability->damage_instance.amount;
    ability->damage_instance.amount = saturate(static_cast<int64_t>(std::trunc(std::clamp(scaled, -2.0e9, 2.0e9))));
}
// The template's OnRefreshAbility is defined in this source file, so each pair of class and
// fraction has to be instantiated here for other files to link against it. A new fraction needs
// its own line.
template class WeakenedBasicAttack<TwoThirdsBasicAttackDamage, class_id::TwoThirdsBasicAttackDamage, 2, 3>;
template class WeakenedBasicAttack<HalfBasicAttackDamage, class_id::HalfBasicAttackDamage, 1, 2>;

void TempBonusKnockback::OnInit() {
    Status::OnInit();
    priority = 1;
}

void TempBonusKnockback::OnDealDamage(DamageInstance& damage, Character*, bool) {
    // Works on the signed distance: with 2 stacks a push of 3 becomes 5, a pull of -3 becomes -5,
    // and a hit without knockback gains none.
    damage.knockback = away_from_zero(damage.knockback, stacks);
}

void TempBonusKnockbackDamage::OnDealDamage(DamageInstance& damage, Character*, bool) {
    if (damage.type == damage_type::knockblock && damage.amount > 0)
        damage.amount = saturate(static_cast<int64_t>(damage.amount) + stacks);
}

void Taunting::OnTurnBeginQueued() { TickDown(false); }

// Wanted as the target is the one who taunted; asked of nobody, the answer says the taunter is gone.
int Taunted::TauntPriority(Character* other) {
    Character* taunter = get_source();
    if (!other) return taunter ? 0 : 1;
    // Once the taunter is gone, no character is preferred, so this answers 0 for each one asked
    // about.
    return taunter && other == taunter ? 1 : 0;
}

void Taunted::OnTurnEndQueued() { TickDown(false); }

template <class Self, int32_t Id, int32_t DamageType>
void ImmuneUntilSettled<Self, Id, DamageType>::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    // A collision a preview foresees counts only when an ally causes it.
    if (speculative && damage.collateral) {
        const Character* from = damage.GetSourceCharacter();
        // Returning here leaves the foreseen damage in place; a collision without a known source
        // is treated like one caused by a non-ally.
        if (!(from && this->owner && from->IsAlly(this->owner))) return;
    }
    // Just the amount is cleared; the hit itself goes on with its other properties.
    if (damage.type == DamageType) damage.amount = 0;
}

template <class Self, int32_t Id, int32_t DamageType> void ImmuneUntilSettled<Self, Id, DamageType>::late_update() {
    Status::late_update();
    // The base update may already have removed the status, and it must not be removed a second
    // time.
    if (this->removed) return;
    const battlefield::KnockbackManager* knockbacks =
        this->entity ? this->entity->template FindSceneComponent<battlefield::KnockbackManager>() : nullptr;
    const TacticsObject* object = this->owner ? this->owner->grid_object : nullptr;
    // With no knockback manager or no grid object there is no push to wait for, so the status goes
    // as if the push had settled.
    if (!knockbacks || !object || !knockbacks->IsKnockedBack(object, false)) this->Remove();
}

// The header names the damage types by bare number; this stops the build if those numbers and the
// named constants drift apart.
static_assert(damage_type::reflected == 15 && damage_type::tile == 8 && damage_type::knockblock == 10);
template class ImmuneUntilSettled<KnockbackDamageImmuneUntilSettled, class_id::KnockbackDamageImmuneUntilSettled, 10>;
template class ImmuneUntilSettled<ThornsDamageImmuneUntilSettled, class_id::ThornsDamageImmuneUntilSettled, 15>;
template class ImmuneUntilSettled<TileDamageImmuneUntilSettled, class_id::TileDamageImmuneUntilSettled, 8>;

}  // namespace brennic::passives
