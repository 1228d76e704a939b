// Reads arbitrary bytes as a slot's "house_state" record, checked, as the house reads it when it
// opens: the record reads whole or is refused saying why, and a record that reads writes back to
// bytes that read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/rules/house/HouseState.h"
#include "util/files/ByteStream.h"

using namespace brennic;
using namespace brennic::house;

namespace {

bool read(const uint8_t* data, size_t size, HouseState& state) {
    ByteStream in(data, static_cast<int32_t>(size));
    in.set_checked(true);
    try {
        return read_house_state(in, state).empty();
    } catch (const ByteStreamError&) {
        return false;
    }
}

std::vector<uint8_t> written(const HouseState& state) {
    ByteStream out;
    write_house_state(out, state);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    HouseState first;
    if (!read(data, size, first)) {
        if (!first.cats.empty()) std::abort();  // a refused record leaves the state as it was
        return 0;
    }
    const std::vector<uint8_t> bytes = written(first);
    HouseState second;
    if (!read(bytes.data(), bytes.size(), second)) std::abort();
    if (second != first || written(second) != bytes) std::abort();
    return 0;
}
