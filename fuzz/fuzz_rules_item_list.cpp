// Reads arbitrary bytes as an item list, checked; a list that reads is written and read again
// and must come back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/rules/items/Equipment.h"
#include "game/rules/saves/SaveRecords.h"
#include "util/ByteStream.h"

using namespace brennic;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ByteStream in(data, static_cast<int32_t>(size));
    in.set_checked(true);
    std::vector<Equipment> items;
    try {
        items = read_equipment_list(in);
    } catch (const ByteStreamError&) {
        return 0;
    }
    std::vector<Equipment*> pointers;
    for (Equipment& e : items) pointers.push_back(&e);
    ByteStream out;
    write_equipment_list(out, pointers);
    ByteStream again(out.data(), out.size());
    again.set_checked(true);
    const std::vector<Equipment> back = read_equipment_list(again);
    if (back.size() != items.size()) std::abort();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name != back[i].name || items[i].durability != back[i].durability) std::abort();
    return 0;
}
