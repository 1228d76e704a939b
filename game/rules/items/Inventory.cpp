// Where items that leave a cat go, and the backpack, storage and trash lists.
#include "game/rules/items/Inventory.h"

#include <algorithm>
#include <tuple>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "util/diagnostics/Logger.h"

namespace brennic::items {

int32_t Inventory::storage_capacity_for(int32_t upgrades, int32_t extra_cells) {
    // The sum is done in 64 bits so that a very large upgrade count cannot overflow when squared,
    // and a side below zero becomes 0 before squaring, or -5 upgrades would count as 4 cells. With
    // 2 upgrades and 4 extra cells the result is 5 * 5 + 4 = 29.
    const int64_t side = std::max<int64_t>(int64_t{upgrades} + 3, 0);
    return static_cast<int32_t>(std::clamp<int64_t>(side * side + extra_cells, 0, 400));
}

std::map<int64_t, Equipment>* Inventory::container(int32_t location) {
    switch (location) {
    case kBackpack:
        return &backpack;
    case kStorage:
        return &storage;
    case kTrash:
        return &trash;
    default:
        return nullptr;
    }
}

void Inventory::insert_item(const Equipment& item, int32_t location, int64_t owner) {
    if (location == kAutomatic) {
        // Without a running game, or when no party cat has the owner's id, this stays false and
        // the item falls through to the default case below.
        bool in_party = false;
        if (CatGame* game = current_cat_game())
            for (const CatData* cat : game->GetAdventureCats()) in_party = in_party || (cat && cat->id == owner);
        location = in_party ? kBackpack : kNowhere;
    }
    if (item.flags & (Equipment::kTemporary | Equipment::kInnate)) return;
    switch (location) {
    case kBackpack:
        backpack[item.id] = item;
        break;
    case kStorage: {
        // The conversion works on a copy because the caller's item is const. When it returns false
        // nothing is stored.
        Equipment stored = item;
        if (stored.ApplyStoreConversion()) storage[stored.id] = stored;
        break;
    }
    case kMustNotUnequip:
        Logger::log("item got unequipped that should not have");
        break;
    default:
        break;
    }
}

void Inventory::remove(int64_t id) {
    backpack.erase(id);
    storage.erase(id);
}

std::vector<Equipment*> Inventory::get_items(int32_t location, const std::function<bool(const Equipment&)>& filter,
                                             bool sorted) {
    std::vector<Equipment*> out;
    auto* where = container(location);
    if (where == nullptr) return out;
    for (auto& [id, item] : *where)
        if (!filter || filter(item)) out.push_back(&item);
    // Unsorted items come out in id order, as the map walks them. The negated category puts higher
    // quest categories first, and the id as last key leaves no ties, so the unstable std::sort
    // still gives one fixed order.
    if (sorted)
        std::sort(out.begin(), out.end(), [](const Equipment* a, const Equipment* b) {
            return std::tuple(-a->GetQuestCategory(), a->sort_order, a->id) <
                   std::tuple(-b->GetQuestCategory(), b->sort_order, b->id);
        });
    return out;
}

Equipment* Inventory::find_item(int64_t id) {
    for (auto* where : {&backpack, &storage, &trash})
        if (auto it = where->find(id); it != where->end()) return &it->second;
    return nullptr;
}

bool Inventory::has_room(int32_t location, const Equipment& item, int32_t capacity) const {
    if (location != kStorage || item.IsQuestItem() || storage.count(item.id) != 0) return true;
    int32_t held = 0;
    // With a capacity of 9, storage holding 8 ordinary items and 3 quest items has room, since
    // only 8 are counted.
    for (const auto& [id, stored] : storage) held += stored.IsQuestItem() ? 0 : 1;
    return held < capacity;
}

Equipment* Inventory::move_item(int64_t id, int32_t location) {
    Equipment* found = find_item(id);
    if (found == nullptr) return nullptr;
    // Copied before the erase below, which destroys the entry `found` points to.
    Equipment moved = *found;
    for (auto* where : {&backpack, &storage, &trash}) where->erase(id);
    switch (location) {
    case kBackpack:
        backpack[id] = moved;
        break;
    case kStorage:
        if (moved.ApplyStoreConversion()) storage[id] = moved;
        break;
    case kTrash:
        trash[id] = moved;
        break;
    default:
        break;
    }
    // Looked up afresh because `found` no longer points to anything. A dropped or converted item
    // is in no container by now, so this gives null.
    return find_item(id);
}

void Inventory::set_order(const std::vector<int64_t>& ids, int32_t base) {
    // With base 100 and ids 7, 9, 12, where 9 is unknown, item 7 gets 100 and item 12 gets 102. An
    // id listed twice keeps the later number.
    for (size_t i = 0; i < ids.size(); ++i)
        if (Equipment* item = find_item(ids[i])) item->sort_order = base + static_cast<int32_t>(i);
}

void Inventory::renumber_backpack() {
    // The sorted list is complete before any key is rewritten, so the numbering keeps the present
    // order and a second call changes nothing.
    const std::vector<Equipment*> sorted = get_items(kBackpack, {}, true);
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i]->sort_order = 4000000 + static_cast<int32_t>(i);
}

Inventory* current_inventory() {
    CatGame* game = current_cat_game();
    return game ? game->inventory() : nullptr;
}

}  // namespace brennic::items
