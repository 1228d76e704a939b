// Reads arbitrary bytes as the "unlocks" blob, checked; lists that read write back and read the
// same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/rules/saves/SaveRecords.h"
#include "util/files/ByteStream.h"

using namespace brennic::saves;

using namespace brennic;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ByteStream in(data, static_cast<int32_t>(size));
    in.set_checked(true);
    std::vector<std::string> lists[7];
    try {
        read_unlocks(in, lists);
    } catch (const ByteStreamError&) {
        return 0;
    }
    ByteStream out;
    write_unlocks(out, lists);
    ByteStream again(out.data(), out.size());
    again.set_checked(true);
    std::vector<std::string> back[7];
    read_unlocks(again, back);
    for (int i = 0; i < 7; ++i)
        if (back[i] != lists[i]) std::abort();
    return 0;
}
