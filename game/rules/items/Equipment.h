// One item as the inventory, the cats' equipment slots and the saves hold it. The default record
// is an empty slot. Only the record lives here; what items do is built with the items subsystem.
#pragma once

#include <cstdint>
#include <string>

namespace brennic {

struct Equipment {
    // Flag bits.
    static constexpr int32_t kTemporary = 1 << 0;
    static constexpr int32_t kInnate = 1 << 3;
    static constexpr int32_t kBroken = 1 << 5;

    // The item's id for this run; -1 is an empty slot. Ids are not saved: loading gives new ones.
    int64_t id = -1;
    // The definition's name in the content's items.
    std::string name;
    // Names a passive or item for copy items.
    std::string str_aux;
    // Uses left; negative is unlimited.
    int32_t durability = -1;
    int32_t aux = 0;
    int32_t flags = 6;
    int32_t sort_order = 9999999;
    // Index of a hint destination in the content database; 255 none.
    uint8_t hint_destination = 255;
    int32_t storage_state = 0;

    Equipment() = default;
    // A new item of a definition, with a new id from the item counter.
    explicit Equipment(std::string item_name);

    bool empty() const { return id == -1 || name.empty(); }
    bool operator==(const Equipment&) const = default;
};

// The next id of the run's one item counter (thread-safe).
int64_t next_equipment_id();

}  // namespace brennic
