// Reads arbitrary bytes as a save's history of generated cat names, checked; a history that
// reads writes back and reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "game/rules/cats/CatDatabase.h"
#include "util/files/ByteStream.h"

using namespace brennic;
using namespace brennic::cats;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ByteStream in(data, static_cast<int32_t>(size));
    in.set_checked(true);
    std::deque<std::u16string> names;
    try {
        read_name_history(in, names);
    } catch (const ByteStreamError&) {
        if (!names.empty()) std::abort();
        return 0;
    }
    if (names.size() > CatDatabase::kNameHistoryLength) std::abort();
    ByteStream out;
    write_name_history(out, names);
    ByteStream again(out.data(), out.size());
    again.set_checked(true);
    std::deque<std::u16string> back;
    read_name_history(again, back);
    if (back != names) std::abort();
    return 0;
}
