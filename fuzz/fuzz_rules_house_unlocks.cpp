// Reads arbitrary bytes as a slot's "house_unlocks" record, as the house inventory reads it when a
// slot opens: the record reads whole or is refused saying why and leaves the record as it was, and
// one that reads writes back to bytes that read again to the same record and bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/rules/house/HouseInventory.h"
#include "util/files/ByteStream.h"

using namespace brennic;
using namespace brennic::house;

namespace {

std::vector<uint8_t> written(const HouseUnlocksRecord& record) {
    ByteStream out;
    write_house_unlocks(out, record);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    HouseUnlocksRecord first;
    ByteStream in(data, static_cast<int32_t>(size));
    if (!read_house_unlocks(in, first).empty()) {
        if (!(first == HouseUnlocksRecord{})) std::abort();  // a refused record leaves it as it was
        return 0;
    }
    const std::vector<uint8_t> bytes = written(first);
    HouseUnlocksRecord second;
    ByteStream again(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (!read_house_unlocks(again, second).empty()) std::abort();
    if (!(second == first) || written(second) != bytes) std::abort();
    return 0;
}
