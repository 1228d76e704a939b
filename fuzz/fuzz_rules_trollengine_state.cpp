// Reads arbitrary bytes as a slot's "trollengine_state" record, checked, as continuing a run reads
// it: the record reads whole or is refused, a refused one leaves the engine as it was, and one
// that reads writes back to bytes that read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/rules/director/CampaignComponents.h"
#include "util/files/ByteStream.h"

using namespace brennic;
using namespace brennic::director;

namespace {

bool read(const uint8_t* data, size_t size, TrollEngine& engine) {
    ByteStream in(data, static_cast<int32_t>(size));
    in.set_checked(true);
    try {
        engine.Serialize(in);
        return true;
    } catch (const ByteStreamError&) {
        return false;
    } catch (const TrollEngine::DamagedState&) {
        return false;
    }
}

std::vector<uint8_t> written(TrollEngine& engine) {
    ByteStream out;
    engine.Serialize(out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    TrollEngine first;
    const std::vector<uint8_t> untouched = written(first);
    if (!read(data, size, first)) {
        if (written(first) != untouched) std::abort();
        return 0;
    }
    const std::vector<uint8_t> bytes = written(first);
    TrollEngine second;
    if (!read(bytes.data(), bytes.size(), second)) std::abort();
    if (written(second) != bytes) std::abort();
    return 0;
}
