// Reads arbitrary bytes as a slot's progress record ("npc_progress"), checked, as opening a slot
// reads it: a record of any version this build knows reads whole (older ones brought up to date)
// or fails through the stream, and one that reads writes back, as the newest version, to bytes
// that read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/rules/saves/ProgressRecord.h"
#include "util/files/ByteStream.h"

using namespace brennic;
using namespace brennic::saves;

namespace {

bool read(const uint8_t* data, size_t size, ProgressRecord& record) {
    ByteStream in(data, static_cast<int32_t>(size));
    in.set_checked(true);
    try {
        SerializeProgressRecord(record, in);
    } catch (const ByteStreamError&) {
        return false;
    }
    return in.remaining() == 0;
}

std::vector<uint8_t> written(ProgressRecord& record) {
    ByteStream out;
    if (SerializeProgressRecord(record, out) != kProgressRecordVersion) std::abort();
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ProgressRecord first;
    if (!read(data, size, first)) return 0;
    const std::vector<uint8_t> bytes = written(first);
    ProgressRecord second;
    if (!read(bytes.data(), bytes.size(), second)) std::abort();
    if (written(second) != bytes) std::abort();
    return 0;
}
