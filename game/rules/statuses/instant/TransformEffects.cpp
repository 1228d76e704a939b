// Instant statuses that turn something of their target into something else: one of its spells (the
// hit's, or the one it cast last), a worn item, or the whole character.
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/characters/Transformation.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/EquipmentRules.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/reactions/CounterLaunchStatuses.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::passives {

namespace transform_rows {

// The data's text under a key of an object.
std::string text_under(const RukObject& data, const char* key) { return data.child(key).get_string_or(""); }

// The spell of the hit that carries it becomes the ability the data names, through a transform of
// its own that the target's passives may refuse. Without a hit there is no spell to turn: the
// transform, when it was let through, takes itself off again.
void transform_ability(DamageInstance* damage, Character* target, Character*, int amount, const RukObject& data) {
    Status* s = apply_status_as<TransformedAbility>(target, amount, &data, target, damage, false, true);
    if (!s || !s->has_type(TransformedAbility::kTypeId)) return;
    static_cast<TransformedAbility*>(s)->SetTransform(damage ? damage->ability : nullptr, "", false);
}

// The worn item named "from" becomes a new item named "to" (weapons and other items alike).
void transform_equipment(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    target->TransformEquipment(text_under(data, "from"), text_under(data, "to"));
}

// The character becomes the definition the data names, where it stands, keeping its turns.
void transform_now(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    characters::TransformCharacter(target, data.get_string_or(""), true, false, false);
}

// The spell the target cast last turns, for the amount's stacks, into a random unlocked ability
// (at its next level when the old spell was above its first); with "permanent" the cat's own
// spell slot learns it for good.
void scramble_last_used_spell(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    const int32_t slot = target->last_spell_slot;
    // Only the player's cats: "permanent" writes into the cat's record.
    if (!target->cat || !target->is_player_cat || slot < 0) return;
    Ability* spell = nullptr;
    if (slot == 4) spell = target->bonus_ability;
    else if (static_cast<size_t>(slot) < target->spells.size()) spell = target->spells[static_cast<size_t>(slot)];
    if (!spell) return;
    const cats::CatContent& content = cats::cat_content();
    std::string name = content.GetAbilityPool("AnyUnlocked").random_item(thread_random).get_string_or("");
    if (spell->level > 1) name = content.NextLevelAbilityName(name, true);
    if (slot < 4 && data.child("permanent").get_bool_or(false))
        target->cat->abilities.spells[static_cast<size_t>(slot)] = name;
    Status* s = apply_status_as<TransformedAbility>(target, amount, nullptr, target, nullptr, false, true);
    if (s && s->has_type(TransformedAbility::kTypeId)) static_cast<TransformedAbility*>(s)->SetTransform(spell, name, true);
}

constexpr InstantEffect kTransformEffects[] = {
    {"ScrambleLastUsedSpell", &scramble_last_used_spell},
    {"TransformAbility", &transform_ability},
    {"TransformEquipment", &transform_equipment},
    {"TransformNow", &transform_now},
    {"TransformWeapon", &transform_equipment},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kTransformEffects); ++i) {
        if (i > 0 && !(kTransformEffects[i - 1].name < kTransformEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kTransformEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace transform_rows

std::span<const InstantEffect> transform_effects() { return transform_rows::kTransformEffects; }

}  // namespace brennic::passives
