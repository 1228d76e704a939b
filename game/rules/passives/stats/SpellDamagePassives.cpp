/*
 * Alters abilities and the hits they make: spell damage, basic attacks, range, line of sight, burn
 * stacks and elements. Most of it happens as an ability refreshes, where the changes go into the
 * ability's own damage and target data. Spell damage also has a second path for hits that did not
 * come from a refreshed ability, and a flag on the hit keeps the two from adding up.
 * ElementalAttunement joins two hooks: casts are counted in one, and the other turns the counts
 * into bonuses on the basic attack.
 */
#include "game/rules/passives/stats/SpellDamagePassives.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace spell_damage_detail {

// Negative amounts are heals, so the bonus strengthens either kind: with a bonus of 2, 6 becomes 8
// and -6 becomes -8. An amount of 0 counts as damage and becomes 2; a caller that wants it left at
// 0 must test for that first. The sum is made in 64 bits and clamped, so it cannot wrap round.
int32_t away_from_zero(int32_t amount, int64_t bonus) {
    const int64_t moved = amount < 0 ? int64_t{amount} - bonus : int64_t{amount} + bonus;
    return static_cast<int32_t>(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX));
}

}  // namespace spell_damage_detail

namespace {

using spell_damage_detail::away_from_zero;

bool is_spell_hit(const DamageInstance& d) {
    return d.type == characters::damage_type::spell || d.type == characters::damage_type::physical_spell;
}

// A divisor of the stack count: none counts as one.
int32_t per_stacks(int32_t stacks) { return stacks == 0 ? 1 : stacks; }

battlefield::ElementList elements_of(const Ability& a) {
    return a.damage_instance.elements | a.splash_damage.elements | a.self_damage.elements;
}

}  // namespace

// --- Spell damage -----------------------------------------------------------------------------

template <class Self, int32_t Id> void SpellDamageAdder<Self, Id>::OnRefreshAbility(Ability* ability) {
    if (!ability) return;
    const int64_t bonus = static_cast<const Self&>(*this).bonus();
    for (DamageInstance* d : {&ability->damage_instance, &ability->splash_damage, &ability->self_damage}) {
        // A hit of 0 is left alone, or a spell that merely applies a status would begin to hurt.
        // The flag is not tested here, so two passives of this kind both add their bonus at a
        // refresh.
        if (!is_spell_hit(*d) || d->amount == 0) continue;
        d->amount = away_from_zero(d->amount, bonus);
        // The hits cast from this ability hold the bonus already.
        d->no_spell_damage_bonus = true;
    }
}

template <class Self, int32_t Id>
void SpellDamageAdder<Self, Id>::OnDealDamage(DamageInstance& damage, Character*, bool) {
    // The flag set at the refresh stops a second helping here. Spell hits without it get the bonus
    // now, as they are dealt.
    if (!is_spell_hit(damage) || damage.no_spell_damage_bonus || damage.amount == 0) return;
    damage.amount = away_from_zero(damage.amount, static_cast<const Self&>(*this).bonus());
}

template class SpellDamageAdder<AddSpellDamage, class_id::AddSpellDamage>;
template class SpellDamageAdder<AddChaScalingSpellDamage, class_id::AddChaScalingSpellDamage>;

int64_t AddSpellDamage::bonus() const { return stacks; }

int64_t AddChaScalingSpellDamage::bonus() const {
    const int32_t cha = owner ? owner->stats[Character::kCha] : 0;
    // More stacks mean a weaker bonus. Whole division drops the rest: 7 charisma with 2 stacks
    // gives 3, and 1 with 2 stacks gives 0, raised to 1.
    return std::max<int64_t>(1, cha / per_stacks(stacks));
}

// Feeds the displayed figure alone; the damage itself is raised by the hooks of SpellDamageAdder.
// It adds to what is there, so several such passives show their total.
void AddChaScalingSpellDamage::ModifyDerivedStats() {
    if (owner)
        owner->bonus_spell_damage_display =
            static_cast<int32_t>(std::clamp<int64_t>(owner->bonus_spell_damage_display + bonus(), INT32_MIN, INT32_MAX));
}

void AddIntScalingToBasicAttack::OnRefreshAbility(Ability* ability) {
    if (!ability || !owner || !ability->IsBasicAttack(false)) return;
    // Intelligence of 5 is neutral. With 9 and 2 stacks k is 2: an attack of 6 becomes 8 and a
    // heal of -6 becomes -8. With 1 and 1 stack k is -4: an attack of 3 falls to -1 and the second
    // test returns it to 3. An attack of 0 passes both tests unchanged.
    const int64_t k = (int64_t{owner->stats[Character::kInt]} - 5) / per_stacks(stacks);
    int64_t d = ability->damage_instance.amount;
    if (d > 0) d += k;
    // A heal deepens; a damage that the bonus turned below 0 is brought back to what it was.
    if (d < 0) d -= k;
    ability->damage_instance.amount = static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

// --- Reach and sight --------------------------------------------------------------------------

void IncreaseSpellRange::OnRefreshAbility(Ability* ability) {
    if (!ability || ability->target_info.target_mode != abilities::TargetMode::tile) return;
    // Whatever sits in a spell slot gains range, a move included; outside the slots it must be a
    // spell and not a move.
    if (!ability->IsInSpellSlot() && !(ability->IsSpell() && !ability->is_move)) return;
    ability->target_info.max_range =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{ability->target_info.max_range} + stacks, INT32_MIN, INT32_MAX));
}

void RemoveLineOfSightRestrictions::OnRefreshAbility(Ability* ability) {
    if (!ability) return;
    // Clears one bit in each mask, for the choice of target and for the area hit, and leaves the
    // other restrictions standing.
    ability->target_info.restrictions &= ~abilities::tr::must_have_line_of_sight;
    ability->target_info.aoe_restrictions &= ~abilities::ar::must_have_line_of_sight;
}

// --- The hits built -----------------------------------------------------------------------------

void BetterBurn::OnConstructDamage(DamageInstance& damage) {
    // Each Burn entry already on the hit grows by the stacks; a hit without one gains none.
    for (DamageInstance::StatusApplication& e : damage.effects)
        if (e.is("Burn")) e.stacks = static_cast<int32_t>(std::clamp<int64_t>(int64_t{e.stacks} + stacks, INT32_MIN, INT32_MAX));
}

void FreezePiercing::OnConstructDamage(DamageInstance& damage) { damage.elements.add(battlefield::Element::freeze_pierce); }

// --- Attunement ---------------------------------------------------------------------------------

void ElementalAttunement::OnInit() {
    casts.fill(0);
    // Heard after the owner's other passives, so it builds on the attack they leave.
    priority = 1;
    // A key that names no element is warned of once here and gives nothing.
    if (data->is_container())
        for (const RukObject& bonuses : data->children) battlefield::passive_element(bonuses.name, type_name());
}

void ElementalAttunement::OnCastAbility(Ability* ability) {
    // Casts that the owner did not choose (repeats, forced casts, casts a passive queued) count
    // for nothing.
    if (!ability || !ability->IsSpell() || ability->current_action.plain.extra) return;
    // The three hits are merged before counting, so a spell with the same element on its main hit
    // and its splash adds 1 for it, while a spell of two elements adds 1 to each.
    const battlefield::ElementList elements = elements_of(*ability);
    for (size_t e = 0; e < kElements; ++e)
        if (elements.has(static_cast<battlefield::Element>(e))) ++casts[e];
}

void ElementalAttunement::OnRefreshAbility(Ability* ability) {
    if (!ability || !owner || !ability->IsBasicAttack(false) || !data->is_container()) return;
    DamageInstance& d = ability->damage_instance;
    for (const RukObject& bonuses : data->children) {
        battlefield::Element element = battlefield::Element::none;
        // Unknown names are passed over without another warning. The range test matters as well,
        // since the element becomes an index into `casts`.
        if (!battlefield::find_element(bonuses.name, element) || static_cast<size_t>(element) >= kElements) continue;
        const int32_t x = casts[static_cast<size_t>(element)];
        // Until the owner has cast a spell of this element, the attack gets neither its bonuses
        // nor the element itself.
        if (x <= 0) continue;
        for (const RukObject& entry : bonuses.children) {
            if (entry.name == "damage") {
                // The count goes to the formula as its x. A result of 3 turns an attack of 4 into
                // 7 and a healing one of -4 into -7.
                d.amount = away_from_zero(d.amount, owner->deval_int(entry, 0, 1, 0, 0, x, true));
            } else if (entry.name == "knockback") {
                d.knockback += owner->deval_int(entry, 0, 1, 0, 0, x, true);
            } else if (entry.name == "crit_chance") {
                d.crit_chance += owner->deval(entry, 0, 1, 0, 0, x, true);
            } else {
                Character* o = owner;
                // Any other key is read as a status to apply. The two callbacks hand the same
                // count to the numbers inside the entry, so a status can grow with the casts too.
                d.AddEffect(DamageInstance::DecodeStatusApplication(
                    entry, o->grid_object,
                    [o, x](const RukObject& v, int fallback, bool quiet) { return o->deval_int(v, fallback, 1, 0, 0, x, quiet); },
                    [o, x](const RukObject& v, double fallback, bool quiet) { return o->deval(v, fallback, 1, 0, 0, x, quiet); }));
            }
        }
        d.elements.add(element);
    }
}

void IncreaseCumulativeBlastDamage::OnRefreshAbility(Ability* ability) {
    // Matching by prefix also takes in longer names that begin this way. The stacks are assigned,
    // not added, so of several such passives the last to run decides x.
    if (!ability || !ability->definition_name().starts_with("CumulativeBlast")) return;
    ability->x_set_by_passive = stacks;
    ability->x_value = stacks;
}

}  // namespace brennic::passives
