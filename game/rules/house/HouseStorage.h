// The house keeps its storage chest within its room every step: a broken item goes to the trash
// at once, and when more items than the chest holds lie in it (quest items take no room), the last
// in the storage's order go to the trash too.
#pragma once

#include <cstdint>
#include <vector>

namespace brennic::items {
class Inventory;
}  // namespace brennic::items

namespace brennic::house {

struct StorageTrimmed {
    // The ids moved to the trash, in the storage's order: the broken ones, then the overflow.
    std::vector<int64_t> broken;
    std::vector<int64_t> overflow;
};

// Moves what the storage may not keep to the trash; capacity counts the items other than quest
// items.
StorageTrimmed keep_storage_within(items::Inventory& inventory, int32_t capacity);

}  // namespace brennic::house
