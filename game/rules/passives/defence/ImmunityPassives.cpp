/*
 * Edits hits and statuses by reference while they are on their way to the owner, so whatever a
 * hook leaves in them is what the next one sees. Hits are emptied in two ways: neutralise wipes
 * them silently, and its callers may then set a flag such as blocked or missed, while
 * negate_and_mark takes away the harm and records it as immunity. The hooks that run later work on
 * the amount, knockback and effects still left, with healing as a negative amount. Families of
 * passives share one template body and differ only in a rule or switch given as a template
 * argument. Several hooks first ask ally_check_passes, which weighs the speculative flag, before
 * they touch the hit.
 */
#include "game/rules/passives/defence/ImmunityPassives.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::Element;
using damage_detail::ally_check_passes;

namespace immunity_detail {

// The type goes too, so later passives that look for a physical, spell or collision hit no longer
// match it. Setting the count to 0 is enough to drop the effects.
void neutralise(DamageInstance& damage) {
    damage.type = damage_type::none;
    damage.amount = 0;
    damage.knockback = 0;
    damage.elements.clear();
    damage.effects.count = 0;
}

void negate_and_mark(DamageInstance& damage) {
    if (damage.NegateHarmful()) damage.negated = true;
}

// The second flag counts only for a negative amount: a status that has it but not the first is
// refused at -2 and let through at 2.
bool crowd_control(unsigned flags, const std::string&, int amount) {
    return (flags & Status::CrowdControl) || ((flags & Status::CrowdControlWhenNegative) && amount < 0);
}
bool debuff(unsigned, const std::string& name, int amount) { return IsDebuffStatusName(name, amount); }
bool buff(unsigned, const std::string& name, int amount) { return IsBuffStatusName(name, amount); }
bool stun(unsigned flags, const std::string&, int) { return (flags & Status::Stuns) != 0; }
// Madness is refused along with charm.
bool charm(unsigned flags, const std::string&, int) { return (flags & (Status::Charms | Status::Maddens)) != 0; }

bool magic_hit(const DamageInstance& damage) {
    return damage.type == damage_type::spell || damage.type == damage_type::physical_spell;
}

}  // namespace immunity_detail

namespace {

using namespace immunity_detail;

// Only buffs and debuffs that a cleanse could take away are refused.
bool cleansable(unsigned flags, StatusType type) {
    // Either flag alone puts a status out of reach, so an unpurgeable stun lands in spite of
    // StunImmunity.
    return !(flags & (Status::Unpurgeable | Status::Unstrippable)) && (type == StatusType::Buff || type == StatusType::Debuff);
}

// Null for a hit without a source or whose source has no tile; callers then leave the hit alone.
TacticsTile* source_tile(const DamageInstance& damage) { return damage.source ? damage.source->tile : nullptr; }

}  // namespace

template <class Self, int32_t Id, bool (*Refuses)(unsigned, const std::string&, int)>
void StatusKindImmunity<Self, Id, Refuses>::OnReceiveStatus(Character*, std::string& name, int& amount, const RukObject*,
                                                            DamageInstance*) {
    const unsigned flags = get_status_flags(name);
    if (cleansable(flags, get_status_type(name)) && Refuses(flags, name, amount)) name = "None";
}

// The template bodies are in this file, so a new immunity of this kind needs its own line here as
// well as its class in the header.
template class StatusKindImmunity<CCImmunity, class_id::CCImmunity, crowd_control>;
template class StatusKindImmunity<DebuffImmunity, class_id::DebuffImmunity, debuff>;
template class StatusKindImmunity<BuffImmunity, class_id::BuffImmunity, buff>;
template class StatusKindImmunity<StunImmunity, class_id::StunImmunity, stun>;
template class StatusKindImmunity<CharmImmunity, class_id::CharmImmunity, charm>;

void StatusImmunity::OnInit() {
    // Cleared first, so that running init again doesn't pile up duplicates.
    names.clear();
    // Strings are taken as they are and other values in their text form, so every entry can be
    // compared with a status name.
    auto text = [](const RukObject& v) { return v.type == RukObject::Type::String ? v.get_string_or("") : v.to_string(); };
    if (data->is_container()) {
        for (const RukObject& entry : data->children) names.push_back(text(entry));
    } else if (data->exists()) {
        names.push_back(text(*data));
    }
}

// Neither flags nor status type are asked, so a name listed here is refused even when it is
// unpurgeable, unlike in the kind immunities above.
void StatusImmunity::OnReceiveStatus(Character*, std::string& name, int&, const RukObject*, DamageInstance*) {
    if (std::find(names.begin(), names.end(), name) != names.end()) name = "None";
}

template <class Self, int32_t Id> void ElementOfData<Self, Id>::OnInit() {
    element = Element::none;
    // Only a string can set the element. Other data is still passed to the lookup, but the result
    // is dropped and the element stays none, which turns the hit hooks below off.
    if (this->data->type == RukObject::Type::String)
        element = battlefield::passive_element(this->data->get_string_or(""), this->type_name());
    else if (this->data->exists())
        battlefield::passive_element(this->data->to_string(), this->type_name());
}

template class ElementOfData<ElementImmune, class_id::ElementImmune>;
template class ElementOfData<ElementWeakness, class_id::ElementWeakness>;
template class ElementOfData<TileElementDamageImmunity, class_id::TileElementDamageImmunity>;

void ElementImmune::ModifyBaseStats() {
    if (owner) owner->element_immunity.add(element);
}

void ElementImmune::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (element == Element::none || !ally_check_passes(this, damage, speculative)) return;
    if (damage.elements.has(element)) negate_and_mark(damage);
}

void ElementWeakness::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (element == Element::none || !ally_check_passes(this, damage, speculative)) return;
    // Doubled in 64 bits and capped: 7 becomes 14, and 1500000000 stops at INT32_MAX instead of
    // wrapping round. Healing is not doubled.
    if (damage.elements.has(element) && damage.amount > 0) damage.amount = static_cast<int32_t>(std::min<int64_t>(int64_t{damage.amount} * 2, INT32_MAX));
}

// Looks at the elements of the tile that deals the hit, not at those of the hit itself, so its
// plain damage is emptied too.
void TileElementDamageImmunity::OnReceiveDamage(DamageInstance& damage, bool) {
    const TacticsTile* tile = source_tile(damage);
    if (element != Element::none && tile && tile->elements.has(element)) neutralise(damage);
}

template <class Self, int32_t Id, bool (*Takes)(const DamageInstance&), bool Guarded>
void HitNegator<Self, Id, Takes, Guarded>::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    // Guarded is fixed per class; an unguarded negator never asks the check and acts on previews
    // like on real hits.
    if (Guarded && !ally_check_passes(this, damage, speculative)) return;
    if (Takes(damage)) negate_and_mark(damage);
}

template class HitNegator<MagicDamageImmune, class_id::MagicDamageImmune, magic_hit, false>;
template class HitNegator<AllDamageImmune, class_id::AllDamageImmune, every_hit, true>;
template class HitNegator<AllDamageImmune_IncludingSpeculative, class_id::AllDamageImmune_IncludingSpeculative, every_hit, false>;

void GoopImmunity::OnReceiveDamage(DamageInstance& damage, bool) {
    if (const TacticsTile* tile = source_tile(damage); tile && tile->liquid) neutralise(damage);
}

void FullBlockEverything::OnReceiveDamage(DamageInstance& damage, bool) {
    neutralise(damage);
    // neutralise sets no flag of its own, so this one is what tells a block from a hit that never
    // was.
    damage.blocked = true;
}

void FullBlockEverythingTo0Damage::OnReceiveDamage(DamageInstance& damage, bool) {
    static constexpr int32_t kOwnAttacks[] = {damage_type::physical,  damage_type::spell,     damage_type::status_spell,
                                              damage_type::physical_spell, damage_type::trap,  damage_type::knockblock,
                                              damage_type::generic_physical, damage_type::trample};
    // All three must hold: an ability behind the hit, the owner as its source character, and a
    // listed type. A heal from the owner's own ability has none of these types and is emptied like
    // the rest.
    const bool own_attack = damage.ability && owner && damage.GetSourceCharacter() == owner &&
                            std::find(std::begin(kOwnAttacks), std::end(kOwnAttacks), damage.type) != std::end(kOwnAttacks);
    if (own_attack) return;
    // Read before the amount is cleared, or no hit would count as harmful. Healing is emptied as
    // well, but without the 0 and the animation.
    const bool harmful = damage.amount > 0;
    damage.amount = 0;
    damage.knockback = 0;
    damage.elements.clear();
    damage.effects.count = 0;
    if (harmful) {
        damage.show_damage_on_0 = true;
        damage.force_play_hit_animation = true;
    }
}

void ForceDodgeEverything::OnReceiveDamage(DamageInstance& damage, bool) {
    // The test for a source keeps a hit without one from matching an owner without a grid object,
    // as both pointers would be null.
    if (owner && damage.source && damage.source == owner->grid_object) return;
    neutralise(damage);
    damage.missed = true;
}

void KnockbackDamageImmune::OnInit() { priority = 9999; }

void KnockbackDamageImmune::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    // Only the damage goes; the collision keeps its type, knockback and effects.
    if (damage.type == damage_type::knockblock && ally_check_passes(this, damage, speculative)) damage.amount = 0;
}

// With a threshold of 3, hits of 1 to 3 do nothing and a hit of 4 does its full 4: the threshold
// is not subtracted. Healing passes untouched.
void BlockDamageUnderThreshold::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (damage.amount <= 0 || !ally_check_passes(this, damage, speculative)) return;
    const RukObject& threshold = data->child("threshold");
    const int32_t limit = threshold.type == RukObject::Type::Number ? threshold.get_int_or(1) : 1;
    if (damage.amount > limit) return;
    damage.amount = 0;
    damage.show_damage_on_0 = true;
}

template <class Self, int32_t Id, bool Strict>
void DamageLimit<Self, Id, Strict>::OnReceivedDamage(DamageInstance& damage, bool) {
    if (damage.amount <= 0) return;
    // Done even when the damage is already under the cap. Heals have returned above and keep their
    // crit chance.
    if (Strict) {
        damage.crit_chance = 0.0;
        damage.can_backstab = false;
    }
    damage.amount = std::min(damage.amount, this->stacks);
}

template class DamageLimit<LimitDamage, class_id::LimitDamage, false>;
template class DamageLimit<StrictLimitDamage, class_id::StrictLimitDamage, true>;

void LimitHeal::OnReceivedDamage(DamageInstance& damage, bool) {
    // Healing is negative, so the larger value is the weaker heal: with 5 stacks, -12 becomes -5
    // and -3 stays.
    if (damage.amount < 0) damage.amount = std::max(damage.amount, -stacks);
}

void StripStatuses::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (speculative) {
        damage.effects.count = 0;
        return;
    }
    // Packs the kept effects to the front in their old order. The write position never passes the
    // read position, so no unread entry is overwritten: keeping entries 0 and 2 of three moves 2
    // to place 1 and leaves a count of 2.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < damage.effects.size(); ++i) {
        const DamageInstance::StatusApplication e = damage.effects[i];
        if (e.removed()) continue;
        if (IsHitEffect(e.name) || (get_status_flags(e.name) & Status::Unstrippable)) damage.effects[kept++] = e;
    }
    damage.effects.count = kept;
}

template <class Self, int32_t Id, bool PhysicalOnly>
void KnockbackFloor<Self, Id, PhysicalOnly>::OnReceivedDamage(DamageInstance& damage, bool) {
    if (PhysicalOnly && damage.type != damage_type::physical && damage.type != damage_type::physical_spell) return;
    // With 3 stacks, a knockback of 1 becomes 3, and so does 0, which gives a push to a hit that
    // had none. A negative knockback takes the lower value, so -2 stays -2.
    damage.knockback = damage.knockback >= 0 ? std::max(damage.knockback, this->stacks) : std::min(damage.knockback, this->stacks);
}

template class KnockbackFloor<MinimumKnockbackFromAllDamage, class_id::MinimumKnockbackFromAllDamage, false>;
template class KnockbackFloor<MinimumKnockbackFromPhysicalAttacks, class_id::MinimumKnockbackFromPhysicalAttacks, true>;

void DirectKnockbackCausesBleed::OnDealDamage(DamageInstance& damage, Character*, bool) {
    // Goes by the type and not the amount, so a collision cut to 0 damage still carries the bleed.
    if (damage.type == damage_type::knockblock) damage.AddEffect("Bleed", stacks, 1.0, true);
}

}  // namespace brennic::passives
