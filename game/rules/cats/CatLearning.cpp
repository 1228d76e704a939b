// How names enter a cat's ability and passive slots: learning named or random abilities,
// passives and disorders, upgrades, and the class a collar gives. Putting a passive into a slot
// may lock item slots (taking their items off), grant an ability and hand out bonus items.
// Refusals are silent and reported by the results alone; names are stored whether or not the
// content defines them (content loading reports unknown names).
#include <string>
#include <vector>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/items/EquipmentRules.h"
#include "game/rules/items/Inventory.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

const std::string kEmptySlot = "None";

bool adventure_started() {
    const CatGame* game = current_cat_game();
    return game && game->IsAdventureStarted(true);
}

// New items of the names a bonus_items value lists go to the backpack, owned by no cat.
void hand_out_bonus_items(const RukObject& names) {
    CatGame* game = current_cat_game();
    if (!game) return;
    for (const RukObject& name : names) game->insert_into_backpack(Equipment(name.get_string_or("")));
}

std::vector<std::string> pool_names(const RukObject& pool) {
    std::vector<std::string> names;
    for (const RukObject& element : pool) names.push_back(element.get_string_or(""));
    return names;
}

}  // namespace

bool CatData::AddAbility(const std::string& ability_name, bool allow_duplicate) {
    if (ability_name == kEmptySlot) return false;
    if (!allow_duplicate)
        for (const std::string& spell : abilities.spells)
            if (same_base_ability(spell, ability_name)) return false;
    for (std::string& spell : abilities.spells) {
        if (spell == kEmptySlot) {
            spell = ability_name;
            return true;
        }
    }
    return false;
}

bool CatData::AddPassive(const std::string& passive_name, int slot, int passive_level) {
    if (passive_name == kEmptySlot) return false;
    if (slot == -1) {
        for (int i = 0; i < 2 && slot == -1; ++i)
            if (abilities.passive_slots[static_cast<size_t>(i)].name == kEmptySlot) slot = i;
        if (slot == -1) return false;
    }
    SetPassiveSlot(passive_name, slot, passive_level);
    return true;
}

bool CatData::AddDisorder(const std::string& disorder_name, bool allow_duplicate, bool replace_random) {
    if (disorder_name == kEmptySlot) return false;
    if (!allow_duplicate)
        for (const CatPassiveSlot& slot : abilities.passive_slots)
            if (slot.name == disorder_name) return false;
    int slot = -1;
    for (int i = 2; i < 4 && slot == -1; ++i)
        if (abilities.passive_slots[static_cast<size_t>(i)].name == kEmptySlot) slot = i;
    if (slot == -1) {
        if (!replace_random) return false;
        slot = random_chance(0.5, thread_random) ? 2 : 3;
    }
    SetPassiveSlot(disorder_name, slot, 1);
    return true;
}

void CatData::SetPassiveSlot(const std::string& passive_name, int slot, int passive_level) {
    if (slot < 0 || slot >= 4) return;
    CatPassiveSlot& entry = abilities.passive_slots[static_cast<size_t>(slot)];
    entry.name = passive_name;
    entry.level = passive_level;
    const RukObject& definition = passive_definition(passive_name);
    if (!definition.exists()) return;

    for (const RukObject& element : definition.child("lock_item_slot").child("slot")) {
        const std::string kind = element.get_string_or("none");
        if (kind != "none") UnequipSlot(str_to_equipment_kind(kind), Inventory::kAutomatic, true, false);
    }

    const std::string granted = definition.child("grant_ability").get_string_or(kEmptySlot);
    if (granted != kEmptySlot) AddAbility(granted, false);

    if (passive_level != 0 && adventure_started()) hand_out_bonus_items(passive_level_value(definition, 1, "bonus_items"));
}

// Random learning draws once among the pool's candidates (the pickers of CatData.h) and learns
// the name the way its kind is learned.
bool CatData::LearnRandomAbility(const RukObject& pool) {
    if (!pool.exists()) return false;
    const std::vector<std::string> picked = pick_unknown_ability(pool_names(pool), *this, thread_random);
    return !picked.empty() && AddAbility(picked.front(), true);
}

bool CatData::LearnRandomPassive(const RukObject& pool) {
    if (!pool.exists()) return false;
    const std::vector<std::string> picked = pick_new_passive(pool_names(pool), *this, thread_random);
    return !picked.empty() && AddPassive(picked.front(), -1, 1);
}

bool CatData::LearnRandomDisorder(const RukObject& pool) {
    if (!pool.exists()) return false;
    const std::vector<std::string> picked = pick_new_disorder(pool_names(pool), *this, thread_random);
    return !picked.empty() && AddDisorder(picked.front(), false, true);
}

bool CatData::UpgradeAbility(int spell_slot) {
    if (spell_slot < 0 || spell_slot >= 4) return false;
    std::string& spell = abilities.spells[static_cast<size_t>(spell_slot)];
    const std::string next = cat_content().NextLevelAbilityName(spell);
    if (next == kEmptySlot) return false;
    spell = next;
    return true;
}

bool CatData::UpgradePassive(int passive_slot) {
    if (passive_slot < 0 || passive_slot >= 4) return false;
    CatPassiveSlot& slot = abilities.passive_slots[static_cast<size_t>(passive_slot)];
    if (slot.level > 2) return false;
    ++slot.level;
    // Only the new level's own list, without the fallback to the top level that a slot's
    // passive has.
    if (level > 0 && adventure_started())
        hand_out_bonus_items(passive_definition(slot.name).child(std::to_string(slot.level)).child("bonus_items"));
    return true;
}

void CatData::SetCollarClass(const std::string& new_class) {
    class_name = new_class;
    const RukObject& definition = class_definition(new_class);
    if (new_class == "Jester") {
        abilities.basic_attack = "ATTACK_PLACEHOLDER_JesterBasic";
    } else if (new_class != "Colorless") {
        const RukObject& pool = definition.child("attack_pool");
        abilities.basic_attack = pool.child_count() > 0 ? pool.begin()->get_string_or("BasicMelee") : "BasicMelee";
    }
    AddAbility("STARTER_PLACEHOLDER_" + new_class, true);
    AddPassive("STARTER_PLACEHOLDER_" + new_class, -1, 1);
    visuals.palette_override = class_palette_override(definition);
}

}  // namespace brennic::cats
