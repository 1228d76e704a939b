// Reads arbitrary bytes as an item list, checked; a list that reads is written, read and written
// again, and the two writes must match.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/rules/items/Equipment.h"
#include "game/rules/saves/SaveRecords.h"
#include "util/files/ByteStream.h"

using namespace brennic::items;
using namespace brennic::saves;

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
    // Reading and writing again is stable: an item read without a name writes as an empty slot,
    // so the first write may differ from the input, but never the second from the first.
    auto write = [](std::vector<Equipment>& list, ByteStream& out) {
        std::vector<Equipment*> pointers;
        for (Equipment& e : list) pointers.push_back(&e);
        write_equipment_list(out, pointers);
    };
    ByteStream first;
    write(items, first);
    ByteStream again(first.data(), first.size());
    again.set_checked(true);
    std::vector<Equipment> back = read_equipment_list(again);
    ByteStream second;
    write(back, second);
    if (second.size() != first.size() || std::memcmp(first.data(), second.data(), size_t(first.size())) != 0) std::abort();
    return 0;
}
