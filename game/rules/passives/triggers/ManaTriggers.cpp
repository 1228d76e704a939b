/*
 * Turns mana payments, gains and levels into status lists or cheaper, stronger abilities. The
 * status passives test a condition in their hook and pass the result to damage_trigger::apply. The
 * cost passives work in two steps: spend, gain and cast hooks update a counter or bank, and
 * OnRefreshAbility reads it to rewrite the ability's cost. The gain hooks treat the owner's mana
 * as the amount held before the gain is added.
 */
#include "game/rules/passives/triggers/ManaTriggers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/passives/triggers/AllyStatusPassives.h"
#include "game/rules/passives/triggers/DamageTriggers.h"
#include "util/core/HeldInt.h"
#include "util/diagnostics/Logger.h"

namespace brennic::passives {

namespace {
bool full_mana(const Character* c) { return c && c->mana >= c->max_mana; }
}  // namespace

template <class Self, int32_t Id, bool ToSpender>
void AllySpendWatch<Self, Id, ToSpender>::OnInit() {
    this->RegisterGlobal();
    threshold = this->data ? this->data->child("threshold").get_int_or(1) : 1;
}

template <class Self, int32_t Id, bool ToSpender>
void AllySpendWatch<Self, Id, ToSpender>::CharacterInAuraSpendMana(Character* caster, Ability*, int& cost) {
    Character* holder = this->owner;
    // With a threshold of 3, a payment of 2 is ignored and one of 3 counts.
    if (!holder || !caster || caster == holder || !holder->IsAlly(caster) || cost < threshold) return;
    static const std::vector<std::string> skipped{"threshold"};
    damage_trigger::apply(this, ToSpender ? caster : holder, 1, &skipped);
}

template class AllySpendWatch<StatusWhenAllySpendsMana, class_id::StatusWhenAllySpendsMana, false>;
template class AllySpendWatch<StatusAllyWhenAllySpendsMana, class_id::StatusAllyWhenAllySpendsMana, true>;

template <class Self, int32_t Id, bool Scaled>
void AlliesOnSpendMana<Self, Id, Scaled>::OnSpendMana(Ability*, int& cost) {
    // Cost becomes the multiplier in the scaled variant, so zero and negative payments stop here.
    if (cost <= 0) return;
    for (Character* c : ally_status::allies_of(this, false, true))
        if (!c->dead) damage_trigger::apply(this, c, Scaled ? cost : 1);
}

template class AlliesOnSpendMana<StatusAlliesOnSpendMana, class_id::StatusAlliesOnSpendMana, false>;
template class AlliesOnSpendMana<ScaledStatusAlliesOnSpendMana, class_id::ScaledStatusAlliesOnSpendMana, true>;

// A missing key and a value of another type end alike: mana is 0, and the list then goes out on
// turns that end with no mana.
void StatusOnTurnEndIfManaExact::OnInit() {
    const RukObject* value = data && data->contains("mana") ? &data->child("mana") : nullptr;
    if (value && value->type == RukObject::Type::Number) {
        mana = value->int_value;
        return;
    }
    mana = 0;
    Logger::warning("StatusOnTurnEndIfManaExact: its data has no number under \"mana\"; it counts as 0", "construction");
}

void StatusOnTurnEndIfManaExact::OnTurnEnd() {
    static const std::vector<std::string> skipped{"mana"};
    if (IsActive()) damage_trigger::apply(this, owner, 1, &skipped);
}

bool StatusOnTurnEndIfManaExact::IsActive() { return owner && owner->mana == mana; }

void StatusOnFullMana::OnBattleStart() {
    if (full_mana(owner)) damage_trigger::apply(this, owner, 1);
}

// Fires only on the crossing: at 7 of 10 a gain of 3 fills the pool and fires, while an owner
// already at 10 gets nothing. The sum is 64-bit so a huge gain cannot overflow.
void StatusOnFullMana::OnGainMana(int& amount) {
    if (amount > 0 && owner && owner->mana < owner->max_mana && int64_t{owner->mana} + amount >= owner->max_mana)
        damage_trigger::apply(this, owner, 1);
}

template <class Self, int32_t Id, bool Scaled>
void OnOverMana<Self, Id, Scaled>::OnGainMana(int& amount) {
    Character* holder = this->owner;
    if (amount <= 0 || !holder) return;
    const int64_t beyond = int64_t{holder->mana} + amount - holder->max_mana;
    if (beyond <= 0) return;
    // At 8 of 10 a gain of 5 leaves 3 beyond. At 12 of 10 a gain of 2 computes 4 beyond, and the
    // minimum holds it to the 2 gained.
    damage_trigger::apply(this, holder, Scaled ? static_cast<int>(std::min<int64_t>(amount, beyond)) : 1);
}

template class OnOverMana<StatusOnOverMana, class_id::StatusOnOverMana, false>;
template class OnOverMana<ScaledStatusOnOverMana, class_id::ScaledStatusOnOverMana, true>;

// Keyed by value, not by pointer, so counts carry over to another ability object with the same
// name and slot. The ability must not be null.
SpellKey spell_key(const Ability* ability) {
    const AbilitySlotInfo info = ability->GetSlotInfo();
    return {info.name, info.slot};
}

// Any ability is made free here, but only spells advance the count in OnSpendMana. With 2 stacks,
// the second spell payment ends the effect.
void FreeSpellsAtFullMana::OnRefreshAbility(Ability* ability) {
    if (paid < stacks && full_mana(owner)) ability->cost_info.mana = 0;
}

void FreeSpellsAtFullMana::OnSpendMana(Ability* ability, int&) {
    if (paid < stacks && ability && ability->IsSpell()) ++paid;
}

bool FreeSpellsAtFullMana::IsActive() { return full_mana(owner) && paid < stacks; }

void EachSpellFreeAtFullMana::OnRefreshAbility(Ability* ability) {
    if (!ability->IsSpell()) return;
    const int32_t n = payments[spell_key(ability)];
    if (n < stacks && full_mana(owner)) ability->cost_info.mana = 0;
}

// Payments count at any mana level, so a spell paid for below full mana has already used one of
// its free casts this turn.
void EachSpellFreeAtFullMana::OnSpendMana(Ability* ability, int&) {
    if (ability && ability->IsSpell()) ++payments[spell_key(ability)];
}

bool EachSpellFreeAtFullMana::IsActive() { return full_mana(owner); }

void FullPower::OnRefreshAbility(Ability* ability) {
    if (!full_mana(owner) || !ability->IsBasicAttack(false)) return;
    // Multiplies the value already stored: 3 stacks turn 4 damage into 12. A refresh has to start
    // from base numbers, or the factor would compound.
    ability->damage_instance.amount = held_product(ability->damage_instance.amount, stacks);
    hold_add(ability->damage_instance.knockback, stacks);
}

bool FullPower::IsActive() { return full_mana(owner); }

void OverManaReducesManaCosts::OnGainMana(int& amount) {
    if (amount <= 0 || !owner) return;
    const int64_t beyond = int64_t{owner->mana} + amount - owner->max_mana;
    if (beyond <= 0) return;
    const auto extra = static_cast<int32_t>(std::min<int64_t>(amount, beyond));
    // Each spell banks the full excess; it is not shared out. At 9 of 10 a gain of 4 banks 3 on
    // every spell whose cost is above 0 at that moment, so one already reduced to 0 banks nothing
    // more.
    for (Ability* spell : owner->spells)
        if (spell && spell->cost_info.mana > 0) banked[spell_key(spell)] += extra;
}

void OverManaReducesManaCosts::OnRefreshAbility(Ability* ability) {
    if (ability->cost_info.mana <= 0) return;
    const auto it = banked.find(spell_key(ability));
    // The bank is read, not spent, so repeated refreshes see the same amount. With 5 banked, a
    // cost of 3 becomes 0.
    if (it != banked.end()) ability->cost_info.mana = std::max(0, ability->cost_info.mana - it->second);
}

// Casting drops the whole entry, including any part larger than the cost.
void OverManaReducesManaCosts::OnCastAbility(Ability* ability) {
    if (ability) banked.erase(spell_key(ability));
}

}  // namespace brennic::passives
