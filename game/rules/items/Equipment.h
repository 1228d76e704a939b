// One item record: what a cat wears in a slot and what the inventory and the saves keep. The
// default record is an empty slot. Only the record lives here; what items do is built with the
// items subsystem.
#pragma once

#include <cstdint>
#include <string>

namespace brennic {

struct Equipment {
    // Flag bits.
    static constexpr int32_t kTemporary = 1 << 0;
    static constexpr int32_t kInnate = 1 << 3;
    static constexpr int32_t kBroken = 1 << 5;

    // This run's id; -1 is an empty slot.
    int64_t id = -1;
    // The definition's name in the content's items.
    std::string name;
    std::string str_aux;
    // Uses left; negative is unlimited.
    int32_t durability = -1;
    int32_t aux = 0;
    int32_t flags = 6;
    int32_t sort_order = 9999999;
    uint8_t hint_destination = 255;
    int32_t storage_state = 0;

    Equipment() = default;
    // A new item of a definition, with a new id from the item counter.
    explicit Equipment(std::string item_name);

    bool empty() const { return id == -1 || name.empty(); }
    bool operator==(const Equipment&) const = default;
};

// The item id counter: the last id handed out. Items get a new id each time they are made or
// loaded, so ids are unique within one run only.
int64_t next_item_id();
void set_last_item_id(int64_t value);
int64_t last_item_id();

}  // namespace brennic
