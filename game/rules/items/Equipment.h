// One item as the inventory, the cats' equipment slots and the saves hold it. Only the members the
// saves carry are here; the item rules add theirs beside them.
#pragma once

#include <cstdint>
#include <string>

namespace brennic {

struct Equipment {
    // The item's id for this run; -1 is an empty slot. Ids are not saved: loading gives new ones.
    int64_t id = -1;
    std::string name;
    std::string aux_text;
    // Uses left; negative is unlimited.
    int32_t durability = -1;
    int32_t aux = 0;
    int32_t flags = 6;
    int32_t sort_order = 9999999;
    // Index of a hint destination in the content database; 255 none.
    uint8_t hint_destination = 255;
    int32_t storage_state = 0;
};

// The next id of the run's one item counter (thread-safe).
int64_t next_equipment_id();

}  // namespace brennic
