// Reads arbitrary bytes as a slot's run record ("adventure_state") into a director of no slot, as
// continuing a run reads it: the record reads whole or is refused saying why, and a record that
// reads writes back to bytes that read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/rules/director/QuilDirector.h"
#include "util/files/ByteStream.h"

using namespace brennic;
using namespace brennic::director;

namespace {

std::vector<uint8_t> written(const QuilDirector& d) {
    ByteStream out;
    d.WriteAdventureState(out);
    return std::vector<uint8_t>(out.buffer.data, out.buffer.data + out.buffer.count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    QuilDirector first;
    ByteStream in(data, static_cast<int32_t>(size));
    if (!first.ReadAdventureState(in).empty()) return 0;
    const std::vector<uint8_t> bytes = written(first);
    QuilDirector second;
    ByteStream again(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (!second.ReadAdventureState(again).empty()) std::abort();
    if (written(second) != bytes) std::abort();
    return 0;
}
