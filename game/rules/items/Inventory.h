// The player's shared inventory as far as the cats' equipping needs it: the backpack and the
// storage, keyed by item id, and the rule of where an item that leaves a cat goes. The screens,
// pickups, sorting and the rest of the items subsystem build on this.
#pragma once

#include <cstdint>
#include <map>

#include "game/rules/items/Equipment.h"

namespace brennic::items {

class Inventory {
public:
    // Where an item goes (Inventory::Loc).
    enum Loc : int32_t {
        kBackpack = 0,
        kStorage = 1,
        // The backpack when the owning cat is in the adventure party, otherwise nowhere.
        kAutomatic = 3,
        kNowhere = 4,
        // An item that should never come off a cat: reaching here is an error.
        kMustNotUnequip = 5,
    };

    // By item id: an ordered map, so walking the inventory never depends on hashing.
    std::map<int64_t, Equipment> backpack;
    std::map<int64_t, Equipment> storage;

    // Stores an item that left its owner (a cat id, or -1). Temporary and innate items are
    // dropped: they only ever exist on the cat that had them.
    void insert_item(const Equipment& item, int32_t location, int64_t owner);
    // Takes the id out of the backpack and the storage; an absent id changes nothing.
    void remove(int64_t id);
};

// The inventory of the game running on this thread, or null.
Inventory* current_inventory();

}  // namespace brennic::items
