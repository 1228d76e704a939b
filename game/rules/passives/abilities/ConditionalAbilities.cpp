/*
 * Picks abilities from the owner's present state and writes their names in the Override hooks,
 * which take effect when the owner rebuilds its abilities. Two of the passives call
 * recompute_item_effects for that rebuild themselves, one when a comparison in late_update shows a
 * change and the other on spawning in. Names are read from the passive's data, and a missing one
 * leaves the owner's ability as it is. The last passive tries to make its ability directly in
 * OnInit and falls back on its hook.
 */
#include "game/rules/passives/abilities/ConditionalAbilities.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/abilities/LentAbilities.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// A value of any other type makes text_of return an empty string, which the callers take as no
// name given.
bool is_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

std::string text_of(const RukObject* data, const char* key) {
    if (!data) return {};
    const RukObject& v = data->child(key);
    return is_text(v) ? v.get_string_or("") : std::string();
}

std::string owner_name(const Passive& p) { return p.owner ? p.owner->name : std::string("nobody"); }

}  // namespace

// --- The basic attack while another can be cast ------------------------------------------------------

void ReplaceBasicAttackWhenCastable::OnInit() {
    std::string name = text_of(data, "condition_ability");
    if (name.empty()) name = text_of(data, "ability");
    condition = lend_ability(owner, name);
    refreshes_item_effects = true;
}

void ReplaceBasicAttackWhenCastable::OnRemove() { take_back_lent_ability(owner, condition); }

bool ReplaceBasicAttackWhenCastable::castable() const { return condition && condition->CanCast(false) && condition->HasValidTargets(); }

// The rebuild is asked for only on a change. If replacing is false and castable() turns true, the
// rebuild runs OverrideBasicAbilities, which sets replacing to true, so the next update finds the
// two equal and does nothing.
void ReplaceBasicAttackWhenCastable::late_update() {
    if (removed || !owner || !condition) return;
    if (castable() != replacing) owner->recompute_item_effects();
}

void ReplaceBasicAttackWhenCastable::OverrideBasicAbilities(std::string&, std::string& basic_attack) {
    if (!condition) return;
    // Recorded before the name is looked at, so that with an empty name late_update still sees the
    // two agree instead of asking for a rebuild at every update.
    replacing = castable();
    const std::string name = text_of(data, "ability");
    if (replacing && !name.empty()) basic_attack = name;
}

// --- The tinkerer's basic attack -----------------------------------------------------------------------

// Before the owner's other passives: a replacement of the basic attack from elsewhere wins.
void TinkererBasicAttackSwitching::OnInit() {
    priority = -1;
    craft_ability = text_of(data, "craft_ability");
    throw_ability = text_of(data, "throw_ability");
    if (craft_ability.empty() || throw_ability.empty())
        Logger::warning("TinkererBasicAttackSwitching of " + owner_name(*this) +
                            ": its data names no \"craft_ability\" or no \"throw_ability\"; the basic attack stays the owner's own",
                        "passives");
}

void TinkererBasicAttackSwitching::OnSpawnIn() {
    spawned_in = true;
    if (owner) owner->recompute_item_effects();
}

void TinkererBasicAttackSwitching::OverrideBasicAbilities(std::string&, std::string& basic_attack) {
    if (!owner || !owner->cat || craft_ability.empty() || throw_ability.empty()) return;
    if (owner->cat->IsItemSlotLocked(items::Equipment::kWeapon)) return;
    basic_attack = owner->cat->equipment[items::Equipment::kWeapon].empty() ? craft_ability : throw_ability;
}

// --- A familiar's ability ------------------------------------------------------------------------------

void FamiliarBonusAbility::OnInit() {
    active_while_dead = true;
    refreshes_item_effects = true;
    priority = data ? data->child("priority").get_int_or(-1) : -1;
    if (!owner) return;
    const bool skills_ignored = owner->definition &&
                                owner->definition->child("properties").child("catdata_ignore_skills").get_bool_or(false);
    // Cat data that the definition says to ignore counts as none. Every early return from here on
    // leaves in_extra_slot false, which hands the name to OverrideBonusAbility.
    if (owner->has_cat_data && !skills_ignored) return;
    const std::string name = text_of(data, "ability");
    if (name.empty() || !character_makers().ability) return;
    constexpr size_t kExtraSlots = 4;
    std::vector<Ability*>& extra = owner->extra_abilities;
    auto slot = std::find(extra.begin(), extra.end(), nullptr);
    // A null entry is filled before the list grows: with one at index 1 of three, the ability goes
    // there. Four filled entries leave no room.
    if (slot == extra.end() && extra.size() >= kExtraSlots) return;
    Ability* made = character_makers().ability(owner, name);
    if (!made) return;
    if (slot != extra.end())
        *slot = made;
    else
        extra.push_back(made);
    in_extra_slot = true;
}

void FamiliarBonusAbility::OverrideBonusAbility(std::string& bonus_ability) {
    // Without this check the owner would get the same ability twice, in the extra slot and as its
    // bonus ability.
    if (in_extra_slot) return;
    if (const std::string name = text_of(data, "ability"); !name.empty()) bonus_ability = name;
}

}  // namespace brennic::passives
