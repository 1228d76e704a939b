// Instant statuses that work on what their target wears: a weapon swapped for one of a pool, an
// item stolen into the applier's slot, an item's counter set, the shields its items grant put back
// as they were.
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

namespace gear_rows {

using items::Equipment;
using items::Inventory;

// Every shield point and divine charge goes; then each worn item and item set grants its own again.
void reset_armor_shield(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    target->GainShield(-target->shield, false);
    target->GainDivineShield(-target->divine_shield, false);
    // The grants of shields are the records without an ability or a passive.
    const std::vector<characters::ItemEffectRecord> records = target->item_effect_entries;
    for (const characters::ItemEffectRecord& r : records) {
        if (r.ability || r.passive.pointer) continue;
        target->GainShield(r.amount, false);
        target->GainDivineShield(r.divine_amount, false);
    }
}

// The "aux" counter of the item in the data's "slot" (default the trinket) becomes the data's
// "value", worked out with the item's counter and uses at hand.
void set_item_aux(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    if (!target->cat || amount <= 0) return;
    const RukObject& slot_value = data.child("slot");
    const std::string slot = slot_value.exists() ? slot_value.get_string_or("") : std::string("trinket");
    static constexpr const char* kSlots[] = {"head", "face", "neck", "weapon", "trinket"};
    for (int kind = 0; kind < 5; ++kind) {
        if (slot != kSlots[kind]) continue;
        Equipment& item = target->cat->equipment[kind];
        if (item.empty()) return;
        item.aux = target->deval_int(data.child("value"), 0, 1, item.durability, item.aux);
        return;
    }
}

// One worn item of the target moves into the same open slot of the applier: the kind the data
// names ("armor" any of neck, face and head; a word that names no slot any of the five), tried in
// a random order. Items that stay on and innate items are never taken.
void steal_equipment(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    if (!source || source == target || !target->cat || !source->cat) return;
    const std::string kind = data.get_string_or("");
    const int32_t named = items::str_to_equipment_kind(kind);
    std::vector<int32_t> kinds;
    if (named != Equipment::kOtherKind && named != Equipment::kModifier) kinds = {named};
    else if (kind == "armor") kinds = {Equipment::kNeck, Equipment::kFace, Equipment::kHead};
    else kinds = {Equipment::kWeapon, Equipment::kNeck, Equipment::kFace, Equipment::kHead, Equipment::kTrinket};
    for (size_t i = kinds.size(); i > 1; --i)
        std::swap(kinds[i - 1], kinds[static_cast<size_t>(random_index(static_cast<int>(i), thread_random))]);
    for (int32_t k : kinds) {
        const Equipment worn = target->cat->equipment[k];
        if (worn.empty() || !source->cat->IsItemSlotOpen(k) || worn.IsSticky(target->cat) ||
            (worn.flags & Equipment::kInnate))
            continue;
        if (!target->cat->UnequipSlot(k, Inventory::kNowhere, false, false)) return;
        source->cat->EquipFromInventory(worn, Inventory::kNowhere, false);
        target->recompute_item_effects();
        source->recompute_item_effects();
        Equipment* now_worn = &source->cat->equipment[k];
        // What was bound to the item follows it to the thief.
        target->for_each_passive([&](Passive* p) { p->OnWeaponTransferred(source, now_worn, worn.id); });
        if (target->entity && target->entity->scene && !target->entity->scene->shutting_down) {
            std::u16string text = strings_database().lookup("COMBAT_POPUP_ITEM_STOLEN", true);
            const std::u16string item_name = content::SpawnDatabase::ItemName(now_worn);
            for (size_t at = text.find(u"{item}"); at != std::u16string::npos; at = text.find(u"{item}", at + item_name.size()))
                text.replace(at, 6, item_name);
            characters::PopupText(*target, text, "equipment_broke");
        }
        ai::refresh_buttons_if_its_turn(target);
        ai::refresh_buttons_if_its_turn(source);
        return;
    }
}

// A temporary weapon drawn from the data's "pool" (never the one held) takes the weapon slot; the
// weapon it displaces goes back to the party's backpack rather than being lost.
void swap_weapon(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat) return;
    const std::string held = target->cat->equipment[Equipment::kWeapon].empty()
                                 ? std::string()
                                 : target->cat->equipment[Equipment::kWeapon].name;
    const RukObject& picked = data.child("pool").random_item_where(
        [&](const RukObject& e) { return !e.is_container() && e.get_string_or("") != held; }, thread_random);
    if (!picked.exists()) return;
    Equipment item(picked.get_string_or(""));
    item.flags |= Equipment::kTemporary;
    if (!target->cat->EquipFromInventory(item, Inventory::kAutomatic, false)) return;
    target->recompute_item_effects();
    ai::refresh_buttons_if_its_turn(target);
}

constexpr InstantEffect kGearEffects[] = {
    {"ResetArmorShield", &reset_armor_shield},
    {"SetItemAux", &set_item_aux},
    {"StealEquipment", &steal_equipment},
    {"SwapWeapon", &swap_weapon},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kGearEffects); ++i) {
        if (i > 0 && !(kGearEffects[i - 1].name < kGearEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kGearEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace gear_rows

std::span<const InstantEffect> gear_effects() { return gear_rows::kGearEffects; }

}  // namespace brennic::passives
