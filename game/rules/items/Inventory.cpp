// Where items that leave a cat go.
#include "game/rules/items/Inventory.h"

#include <algorithm>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatGame.h"
#include "util/diagnostics/Logger.h"

namespace brennic::items {

void Inventory::insert_item(const Equipment& item, int32_t location, int64_t owner) {
    if (location == kAutomatic) {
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
    case kStorage:
        storage[item.id] = item;
        break;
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

Inventory* current_inventory() {
    CatGame* game = current_cat_game();
    return game ? game->inventory() : nullptr;
}

}  // namespace brennic::items
