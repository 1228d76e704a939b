// The player's items that no cat wears: the adventure's backpack, the house storage and the trash,
// keyed by item id, and the rules of where an item that leaves a cat goes, how the lists sort and
// how an item moves from one place to another. The director's inventory component owns one and
// saves it with the run; the screens, shops, rewards and pickups all go through these operations.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "game/rules/items/Equipment.h"

namespace brennic::items {

class Inventory {
public:
    // Where an item goes (Inventory::Loc).
    enum Loc : int32_t {
        kBackpack = 0,
        kStorage = 1,
        // Thrown away: kept until the house empties it, so that the player can take it back.
        kTrash = 2,
        // The backpack when the owning cat is in the adventure party, otherwise nowhere.
        kAutomatic = 3,
        kNowhere = 4,
        // An item that should never come off a cat: reaching here is an error.
        kMustNotUnequip = 5,
    };

    // The most items the storage holds outside quest items: (upgrades + 3)^2 plus the extra
    // cells, never above 400.
    static int32_t storage_capacity_for(int32_t upgrades, int32_t extra_cells);

    // By item id: an ordered map, so walking the inventory never depends on hashing. Loaded items
    // take rising ids in the order they were saved, so a reload keeps the walking order.
    std::map<int64_t, Equipment> backpack;
    std::map<int64_t, Equipment> storage;
    std::map<int64_t, Equipment> trash;

    // Stores an item that left its owner (a cat id, or -1). Temporary and innate items are
    // dropped: they only ever exist on the cat that had them. The storage first converts what
    // turns into gold or furniture at home. The trash is no destination of insertion: an item put
    // there is dropped, as one thrown away on the way out of a cat.
    void insert_item(const Equipment& item, int32_t location, int64_t owner);
    // Takes the id out of the backpack and the storage; an absent id changes nothing.
    void remove(int64_t id);

    // The items of the backpack, storage or trash (any other location: none) that pass the filter.
    // Sorted: other quest items first, then side-quest items, then the rest, each by order key,
    // then by id. The pointers live until the container changes.
    std::vector<Equipment*> get_items(int32_t location, const std::function<bool(const Equipment&)>& filter = {},
                                      bool sorted = false);
    // Backpack first, then storage, then trash.
    Equipment* find_item(int64_t id);
    // Whether the location can take one more of this item: the storage counts its items other
    // than quest items against `capacity` (an item already there fits); every other location has
    // room. The capacity is the house's (its upgrades), which this inventory does not know.
    bool has_room(int32_t location, const Equipment& item, int32_t capacity) const;
    // Moves an item to the backpack, the storage (converted there like an insertion) or the trash
    // (unchanged); any other location drops it. The item at its new place, or null when it was
    // dropped, converted, or no container holds the id. The caller asks `has_room` first: moving
    // does not refuse, so the director's end-of-run store never leaves an item behind.
    Equipment* move_item(int64_t id, int32_t location);
    // The i-th id gets the order key base + i wherever it lies; unknown ids keep their place in
    // the count.
    void set_order(const std::vector<int64_t>& ids, int32_t base);
    // The sorted backpack numbered from 4000000.
    void renumber_backpack();

private:
    std::map<int64_t, Equipment>* container(int32_t location);
};

// The inventory of the game running on this thread, or null.
Inventory* current_inventory();

}  // namespace brennic::items
