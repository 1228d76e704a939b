// A cat's five equipment slots (head, face, neck, weapon, trinket) and the multipliers by which
// passives make worn items and item sets count more than once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/rules/cats/Uses.h"
#include "game/rules/items/Equipment.h"

namespace brennic::cats {

class CatData;

struct EquipmentSlots {
    static constexpr int kCount = 5;
    // Indexed by item kind: 0 head, 1 face, 2 neck, 3 weapon, 4 trinket.
    std::array<Equipment, kCount> slots;

    Equipment& operator[](int kind) { return slots[static_cast<size_t>(kind)]; }
    const Equipment& operator[](int kind) const { return slots[static_cast<size_t>(kind)]; }
    bool operator==(const EquipmentSlots&) const = default;

    // The slot of kind 0-4, null for any other kind.
    Equipment* GetSlot(int kind);
    const Equipment* GetSlot(int kind) const;
    // The first slot, in kind order, whose item id is id.
    Equipment* FindById(int64_t id);
    // The item name of a filled slot, "None" otherwise.
    std::string FaceItemName() const;
    std::string NeckItemName() const;
    // Takes the item out of a slot and returns it. A sticky item without force, or a quest item
    // when they are not allowed, stays and an empty record is returned; an item that breaks on
    // removal is destroyed (empty record, slot emptied).
    Equipment TakeItem(int kind, bool force, const CatData* wearer, bool allow_quest_items);
    // Empties the slots of temporary items; the items go nowhere.
    void ClearTemporaryItems();
    // At the end of an adventure: every item but sticky and innate ones (unless they are quest
    // items) goes to the backpack, forced; then slots without an id or a name are reset.
    void UnequipRemovable(CatData* cat);
    // The same selection without force and without the final reset (a cat killed by an event).
    void UnequipRemovableUnforced(CatData* cat);
};

// How many times each worn item and each active item set counts; all -1 is unset, which the
// operations taking it replace by the cat's own computed multipliers.
struct equipment_bonus {
    int32_t weapon = -1;
    int32_t head = -1;
    int32_t neck = -1;
    int32_t face = -1;
    int32_t trinket = -1;
    int32_t sets = -1;
    int32_t set_bonus = -1;

    bool unset() const { return weapon < 0 || head < 0 || neck < 0 || face < 0 || trinket < 0 || sets < 0 || set_bonus < 0; }
    // Raises the fields a multiplier passive's name stands for by amount (every test is made;
    // other names change nothing).
    void AddBonus(std::string_view passive_name, int32_t amount);
    // The multiplier of an item of kind 0-4 (head, face, neck, weapon, trinket); 0 otherwise.
    int32_t of_kind(int kind) const;
    bool operator==(const equipment_bonus&) const = default;
};

}  // namespace brennic::cats
