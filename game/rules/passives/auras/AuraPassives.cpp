/*
 * Turns an aura's data into a shape and admission flags, then lets each derived aura act through
 * the hook for its event. AuraBase::OnInit settles whom the aura reaches, so derived classes that
 * override OnInit call it first and read their own keys afterwards. The hooks change what they are
 * handed in place: a damage instance, an ability name, or the character itself through a status
 * list. Several hooks narrow the reach further, for instance to the owner's allies.
 */
#include "game/rules/passives/auras/AuraPassives.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/triggers/TriggerStatusPassives.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"
#include "game/rules/battlefield/GridDirections.h"

namespace brennic::passives {

namespace {

// A key that holds no boolean counts as its default.
bool flag_or(const RukObject& data, const char* key, bool fallback) { return data.child(key).get_bool_or(fallback); }

// The range test leans on the order of the damage_type constants: whatever lies from trap to
// trample counts as physical, so a constant inserted between them joins in.
bool physical_hit(int32_t t) {
    return t == damage_type::physical || t == damage_type::physical_spell ||
           (t >= damage_type::trap && t <= damage_type::trample);
}

}  // namespace

// The first shape found wins: custom_range, then range, then radius 1. The admission flags are
// read before any of the early returns, so they apply to each shape.
void AuraBase::OnInit() {
    aura_turns_with_facing = flag_or(*data, "aura_considers_orientation", false);
    aura_from_footprint = flag_or(*data, "aura_considers_size", true);
    const RukObject& tag = data->child("aura_requires_tag");
    aura_required_tag = tag.get_string_or("");
    aura_affects_allies = flag_or(*data, "aura_effects_allies", true);
    aura_affects_enemies = flag_or(*data, "aura_effects_enemies", true);
    const bool square = flag_or(*data, "square", false);
    const RukObject& custom = data->child("custom_range");
    if (custom.exists()) {
        ClearAuraTiles();
        aura_offsets.clear();
        // An offset past the farthest reach points off every board either way; held there, it
        // cannot overflow the cell it is added to.
        for (const RukObject& entry : custom.children)
            aura_offsets.push_back({within_reach(entry.item(0).get_int_or(0)), within_reach(entry.item(1).get_int_or(0))});
        // Offsets are relative to the owner, so without one they are stored but no cells are set
        // here.
        if (owner) SetAuraTiles(owner->position());
        return;
    }
    const RukObject& range = data->child("range");
    if (range.exists()) {
        // A global aura has no cells, and "square" plays no part in it.
        if (range.type == RukObject::Type::String && range.get_string_or("") == "global") {
            RegisterGlobal();
            return;
        }
        SetAuraRange(range.get_int_or(1), square);
        return;
    }
    SetAuraRange(1, square);
}

void DamageAmpAura::CharacterInAuraReceiveDamage(Character*, DamageInstance& damage, bool) {
    // Amounts of zero or less are left alone, so the stacks cannot turn a harmless hit into a
    // damaging one.
    if (physical_hit(damage.type) && damage.amount > 0) hold_add(damage.amount, stacks);
}

void AllyDodgeChanceAura::OnInit() {
    AuraBase::OnInit();
    dodge_chance = data->child("chance").get_percent_or(0.5);
}

void AllyDodgeChanceAura::CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) {
    if (!owner || !owner->IsAlly(target) || !damage_detail::ally_check_passes(this, damage, speculative)) return;
    // Hits that cannot miss, and damage without a source, keep their accuracy.
    if (damage.cant_miss || !damage.source) return;
    const int32_t t = damage.type;
    if (!(t == damage_type::physical || t == damage_type::spell || t == damage_type::status_spell ||
          t == damage_type::physical_spell || t == damage_type::generic_physical))
        return;
    const Character* from = damage.GetSourceCharacter();
    // An ally's hit that deals no damage is not dodged, so friendly effects still land at their
    // usual accuracy.
    if (from && owner->IsAlly(from) && damage.amount <= 0) return;
    // The chance scales the accuracy instead of being subtracted: 0.9 with a chance of 0.5 becomes
    // 0.45, and a second such aura would make it 0.225.
    damage.accuracy = std::clamp(damage.accuracy * (1.0 - dodge_chance), 0.0, 1.0);
}

StatusIconInfo AllyDodgeChanceAura::get_aura_icon_info(Character* in_aura) {
    // Inanimate allies get no icon, though the damage hook above does not exclude them from the
    // dodge.
    if (!owner || !in_aura || in_aura->inanimate || !owner->IsAlly(in_aura)) return StatusIconInfo{};
    // Rounded, not truncated: 0.29 times 100 falls just under 29 in floating point and would
    // otherwise show as 28.
    return aura_icon(108, -1, 6, static_cast<int32_t>(std::lround(dodge_chance * 100.0)), true);
}

// The value may be negative: a lowering StatAura with 3 stacks passes -3.
StatusIconInfo aura_icon(int32_t frame, int32_t frame2, int32_t style, int32_t value, bool percent) {
    StatusIconInfo info;
    info.frame = frame;
    info.negative_frame = frame2;
    info.display_order = style;
    info.number_threshold = 2;
    info.stacks = value;
    info.show_percent = percent;
    return info;
}

template <class Self, int32_t Id, bool AlliesOnly>
void BonusAbilityAura<Self, Id, AlliesOnly>::CharacterInAuraOverrideBonusAbility(Character* in_aura, std::string& bonus_ability) {
    if (!in_aura->IsPlayerCatWithData()) return;
    // The allies-only form does nothing without an owner, since there is nobody to be an ally of.
    if (AlliesOnly && !(this->owner && this->owner->IsAlly(in_aura))) return;
    bonus_ability = this->data->child("ability").get_string_or(bonus_ability);
}
// Both forms are instantiated here because the hook's body is visible only in this source file.
template class BonusAbilityAura<AllyBonusAbilityAura, class_id::AllyBonusAbilityAura, true>;
template class BonusAbilityAura<PlayerCatBonusAbilityAura, class_id::PlayerCatBonusAbilityAura, false>;

void AllyMoveAbilityAura::OnInit() {
    AuraBase::OnInit();
    refreshes_item_effects = true;
}

void AllyMoveAbilityAura::CharacterInAuraOverrideBasicAbilities(Character* in_aura, std::string& basic_move, std::string&) {
    // Only the move is replaced; the basic attack's name is passed by the same hook and left as it
    // came.
    if (owner && owner->IsAlly(in_aura)) basic_move = data->child("ability").get_string_or(basic_move);
}

// The character whose turn begins is the target, so each one in the aura gets the list on its own
// turn, not on the owner's.
void StatusAdjacentOnTheirTurnBegin::CharacterInAuraBeginTurn(Character* in_aura) { trigger_detail::apply_list(this, in_aura); }

void StatusAdjacentOnTheirTurnEnd::CharacterInAuraEndTurnQueued(Character* in_aura) {
    trigger_detail::apply_list(this, in_aura);
}

}  // namespace brennic::passives
