// Reads arbitrary bytes as a replay file ("replays/replay_info.txt"), as `replay_test` reads it
// before it sets a battle up again: the file reads whole or is refused saying why, and what reads
// is within what the battle's set-up takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/rules/battlefield/ReplayInfo.h"

using namespace brennic::battlefield;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    ReplayInfo info;
    const std::string why = read_replay_info(std::string_view(reinterpret_cast<const char*>(data), size), info);
    if (!why.empty()) return 0;
    if (info.team_size < 1 || info.team_size > 6 || info.collars < 0 || info.collars > 3) std::abort();
    if (info.level.find("..") != std::string::npos || info.level.starts_with("/")) std::abort();
    return 0;
}
