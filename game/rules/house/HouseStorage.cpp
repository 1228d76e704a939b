/*
 * Trims the storage in two passes: broken items go first, then the survivors are listed again and
 * those past the capacity follow. Each pass gathers its ids before it moves an item.
 */
#include "game/rules/house/HouseStorage.h"

#include <algorithm>

#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"

namespace brennic::house {

StorageTrimmed keep_storage_within(items::Inventory& inventory, int32_t capacity) {
    StorageTrimmed out;
    using items::Inventory;
    for (const items::Equipment* item : inventory.get_items(Inventory::kStorage, {}, true))
        if (item->storage_state == content::SpawnDatabase::kBrokenState) out.broken.push_back(item->id);
    for (const int64_t id : out.broken) inventory.move_item(id, Inventory::kTrash);
    const std::vector<items::Equipment*> kept =
        inventory.get_items(Inventory::kStorage, [](const items::Equipment& e) { return !e.IsQuestItem(); }, true);
    // A negative capacity counts as 0. With capacity 2 and five kept items, indexes 2, 3 and 4
    // overflow.
    for (size_t i = size_t(std::max(capacity, 0)); i < kept.size(); ++i) out.overflow.push_back(kept[i]->id);
    for (const int64_t id : out.overflow) inventory.move_item(id, Inventory::kTrash);
    return out;
}

}  // namespace brennic::house
