// A cat's five equipment slots: locks by passives, the art frame each slot shows, taking items
// out (sticky, quest and breaking items), equipping with the displaced item going back to the
// inventory, and the class's innate items. Every refusal is reported by the result alone.
#include <string>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/EquipmentRules.h"
#include "game/rules/items/Inventory.h"
#include "util/core/Fnv1a.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

// A slot holds an item when it has an id and a name.
bool holds(const Equipment& item) { return !item.empty(); }

bool is_slot_kind(int kind) { return kind >= 0 && kind < EquipmentSlots::kCount; }

// The kind names a passive's lock_item_slot names, as text ("none" for anything else).
template <class Visit>
void for_each_locked_kind_name(const RukObject& definition, Visit&& visit) {
    for (const RukObject& element : definition.child("lock_item_slot").child("slot")) visit(element.get_string_or("none"));
}

std::string definition_kind_name(const Equipment& item) {
    return item_definition(item.name).child("kind").get_string_or("none");
}

void insert_into_inventory(const Equipment& item, int location, int64_t owner) {
    if (Inventory* inventory = current_inventory()) inventory->insert_item(item, location, owner);
}

}  // namespace

// --- Slots ---------------------------------------------------------------------------------------

Equipment* EquipmentSlots::GetSlot(int kind) { return is_slot_kind(kind) ? &slots[static_cast<size_t>(kind)] : nullptr; }
const Equipment* EquipmentSlots::GetSlot(int kind) const {
    return is_slot_kind(kind) ? &slots[static_cast<size_t>(kind)] : nullptr;
}

Equipment* EquipmentSlots::FindById(int64_t id) {
    for (Equipment& item : slots)
        if (item.id == id) return &item;
    return nullptr;
}

std::string EquipmentSlots::FaceItemName() const {
    const Equipment& item = slots[Equipment::kFace];
    return item.id != -1 ? item.name : "None";
}

std::string EquipmentSlots::NeckItemName() const {
    const Equipment& item = slots[Equipment::kNeck];
    return item.id != -1 ? item.name : "None";
}

Equipment EquipmentSlots::TakeItem(int kind, bool force, const CatData* wearer, bool allow_quest_items) {
    Equipment* slot = GetSlot(kind);
    if (!slot) return Equipment();
    if (holds(*slot)) {
        if (slot->IsSticky(wearer) && !force) return Equipment();
        if (slot->IsQuestItem() && !allow_quest_items) return Equipment();
    }
    Equipment taken = std::move(*slot);
    *slot = Equipment();
    if (taken.BreaksWhenRemoved(wearer)) return Equipment();
    return taken;
}

void EquipmentSlots::ClearTemporaryItems() {
    for (Equipment& item : slots)
        if ((item.flags & Equipment::kTemporary) && holds(item)) item = Equipment();
}

namespace {

// Whether the end of an adventure (or an event's killing) takes this item off: sticky and innate
// items only when they are quest items, every other item always.
bool comes_off(const Equipment& item, const CatData* cat) {
    if (item.IsSticky(cat) || (item.flags & Equipment::kInnate)) return item.IsQuestItem();
    return true;
}

}  // namespace

void EquipmentSlots::UnequipRemovable(CatData* cat) {
    for (int kind = 0; kind < kCount; ++kind) {
        const Equipment item = slots[static_cast<size_t>(kind)];
        if (holds(item) && comes_off(item, cat)) cat->UnequipItem(item, Inventory::kBackpack, true);
    }
    for (Equipment& item : slots)
        if (item.id == -1 || item.name.empty()) item = Equipment();
}

void EquipmentSlots::UnequipRemovableUnforced(CatData* cat) {
    for (int kind = 0; kind < kCount; ++kind) {
        const Equipment item = slots[static_cast<size_t>(kind)];
        if (holds(item) && comes_off(item, cat)) cat->UnequipItem(item, Inventory::kBackpack, false);
    }
}

// --- Locks and frames ----------------------------------------------------------------------------

bool CatData::IsItemSlotLocked(int kind) const {
    for (const CatPassiveSlot& slot : abilities.passive_slots) {
        const RukObject& definition = passive_definition(slot.name);
        if (!definition.exists()) continue;
        bool locked = false;
        for_each_locked_kind_name(definition, [&](const std::string& slot_name) { locked = locked || str_to_equipment_kind(slot_name) == kind; });
        if (locked) return true;
    }
    return false;
}

bool CatData::IsItemSlotOpen(int kind) const {
    if (!is_slot_kind(kind) || IsItemSlotLocked(kind)) return false;
    return !holds(*equipment.GetSlot(kind));
}

bool CatData::IsItemSlotOpen(std::string_view kind_name) const { return IsItemSlotOpen(str_to_equipment_kind(kind_name)); }

int32_t CatData::GetItemSlotLockFrame(std::string_view kind_name) const {
    for (const CatPassiveSlot& slot : abilities.passive_slots) {
        const RukObject& definition = passive_definition(slot.name);
        if (!definition.exists()) continue;
        bool named = false;
        for_each_locked_kind_name(definition, [&](const std::string& slot_name) { named = named || slot_name == kind_name; });
        if (!named) continue;
        const int32_t frame = definition.child("lock_item_slot").child("frame").get_int_or(-1);
        if (frame != -1) return frame - 1;
    }
    return -1;
}

namespace {

int32_t slot_frame(const CatData& cat, std::string_view kind_name, int kind) {
    const int32_t locked = cat.GetItemSlotLockFrame(kind_name);
    if (locked != -1) return locked;
    const Equipment* item = cat.equipment.GetSlot(kind);
    return item->id != -1 ? ItemArtFrame(*item) : -1;
}

}  // namespace

int32_t CatData::GetHeadItemFrame() const { return slot_frame(*this, "head", Equipment::kHead); }
int32_t CatData::GetFaceItemFrame() const { return slot_frame(*this, "face", Equipment::kFace); }
int32_t CatData::GetNeckItemFrame() const { return slot_frame(*this, "neck", Equipment::kNeck); }
int32_t CatData::GetWeaponItemFrame() const { return slot_frame(*this, "weapon", Equipment::kWeapon); }
int32_t CatData::GetTrinketItemFrame() const { return slot_frame(*this, "trinket", Equipment::kTrinket); }

// --- Equipping -----------------------------------------------------------------------------------

Equipment CatData::EquipItem(const Equipment& item, bool force) {
    if (IsItemSlotLocked(str_to_equipment_kind(definition_kind_name(item)))) return item;
    if (class_name == "Colorless" && item_definition(item.name).child("cant_equip_to_colorless").get_bool_or(false))
        return item;
    const int kind = item.GetKind();
    if (!is_slot_kind(kind)) return item;
    Equipment taken = equipment.TakeItem(kind, force, this, true);
    if (holds(*equipment.GetSlot(kind))) return item;
    *equipment.GetSlot(kind) = item;
    return taken;
}

bool CatData::EquipFromInventory(const Equipment& item, int location, bool force) {
    const Equipment displaced = EquipItem(item, force);
    if (item.id != -1 && displaced.id == item.id) return false;
    if (Inventory* inventory = current_inventory()) inventory->remove(item.id);
    if (holds(displaced)) insert_into_inventory(displaced, location, id);
    return true;
}

bool CatData::UnequipSlot(int kind, int location, bool force, bool allow_quest_items) {
    if (!is_slot_kind(kind)) return false;
    const bool held = holds(*equipment.GetSlot(kind));
    const Equipment taken = equipment.TakeItem(kind, force, this, allow_quest_items);
    if (holds(taken)) {
        insert_into_inventory(taken, location, id);
        return true;
    }
    return held && !holds(*equipment.GetSlot(kind));
}

bool CatData::UnequipItem(const Equipment& item, int location, bool force) {
    // The slot that holds the item, not the slot its definition's kind names: the two differ when
    // a mod changed the item's kind after it was put on, and the kind's slot would then give up
    // (or, forced, destroy) another item while this one stayed.
    const Equipment* slot = equipment.FindById(item.id);
    if (!slot) return false;
    return UnequipSlot(static_cast<int>(slot - equipment.slots.data()), location, force, true);
}

bool CatData::TryEquipToEmptySlot(const Equipment& item, int location) {
    if (IsItemSlotLocked(str_to_equipment_kind(definition_kind_name(item)))) return false;
    const int kind = item.GetKind();
    if (!is_slot_kind(kind) || holds(*equipment.GetSlot(kind))) return false;
    return EquipFromInventory(item, location, false);
}

void CatData::EquipInnateItems() {
    if (carried_state.dead) return;
    for (const RukObject& entry : class_definition(class_name).child("innate_items")) {
        if (IsItemSlotLocked(str_to_equipment_kind(entry.name))) continue;
        Equipment item(entry.get_string_or(""));
        item.flags &= ~(Equipment::kDefaultBit1 | Equipment::kDefaultBit2);
        item.flags |= Equipment::kInnate;
        TryEquipToEmptySlot(item, Inventory::kNowhere);
    }
}

void CatData::ApplyTemplate(const RukObject& entry) {
    if (const RukObject& stats = entry.child("base_stats"); stats.exists()) base_stats = CatStats::load(stats, base_stats);
    const RukObject& kit = entry.child("abilities");
    if (const RukObject& attack = kit.child("attack"); attack.exists()) abilities.basic_attack = attack.get_string_or("None");
    for (size_t i = 0; i < abilities.spells.size(); ++i)
        if (const RukObject& spell = kit.child("spell" + std::to_string(i)); spell.exists())
            abilities.spells[i] = spell.get_string_or("None");
    for (int slot : {CatAbilitySlots::kDisorder0, CatAbilitySlots::kDisorder1})
        if (const RukObject& disorder = entry.child("disorder" + std::to_string(slot - CatAbilitySlots::kDisorder0));
            disorder.exists())
            abilities.passive_slots[static_cast<size_t>(slot)] = {disorder.get_string_or("None"), 1};
}

CatData cat_from_team_entry(const RukObject& entry, int64_t id) {
    CatData cat;
    cat.id = id;
    for (char ch : entry.name) cat.name += static_cast<char16_t>(ch);
    cat.sex = cat.gender = entry.child("sex").get_int_or(0);
    // The looks (body parts, face placements, voice) come from a generator seeded by the cat's
    // name, never from the battle's rules stream: a draw there would change who moves first, and
    // the same team shows the same cats in every battle. They come before the class, whose palette
    // they must not overwrite.
    cat.seed = static_cast<int64_t>(fnv1a64(entry.name));
    {
        Random looks;
        random_seed(looks, static_cast<uint64_t>(cat.seed));
        Random looks_visual = random_jump(looks, 1);
        ScopedRandomStreams drawn_from(looks, looks_visual);
        cat.visuals.Randomize(cat.gender);
    }
    // A team's author may fix looks (the parts a mutation would change, say) in "graphics", read as
    // a data-made cat's are; the drawn voice stays unless it names one.
    if (const RukObject& graphics = entry.child("graphics"); graphics.type == RukObject::Type::Object) {
        const std::string voice = cat.visuals.voice;
        const double pitch = cat.visuals.pitch;
        cat.visuals.Load(graphics);
        if (!graphics.contains("voice")) {
            cat.visuals.voice = voice;
            cat.visuals.pitch = pitch;
        }
    }
    cat.set_class(entry.child("class").get_string_or("Colorless"), true);
    if (const RukObject& move = entry.child("move"); move.exists()) cat.abilities.basic_move = move.get_string_or("None");
    if (const RukObject& attack = entry.child("attack"); attack.exists())
        cat.abilities.basic_attack = attack.get_string_or("None");
    size_t slot = 0;
    for (const RukObject& spell : entry.child("spells"))
        if (slot < cat.abilities.spells.size()) cat.abilities.spells[slot++] = spell.get_string_or("None");
    for (const RukObject& item : entry.child("items")) cat.EquipItem(items::Equipment(item.get_string_or("")), true);
    // The two disorder slots, in order; a third name has no slot to go to.
    size_t disorder = CatAbilitySlots::kDisorder0;
    for (const RukObject& name : entry.child("disorders"))
        if (disorder < cat.abilities.passive_slots.size()) cat.abilities.passive_slots[disorder++] = {name.get_string_or("None"), 1};
    // A team may give its cats stats and kits in the form of the tutorial's templates, to stand
    // in for cats that a run sets up so.
    cat.ApplyTemplate(entry);
    return cat;
}

}  // namespace brennic::cats
