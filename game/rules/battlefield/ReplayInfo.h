// What a replay file ("replays/replay_info.txt") holds: automatic play writes one before each
// battle, and the replay commands set that battle up again from it. The reader lives with the
// rules so that it can be fuzzed with them: the file is the user's, and a hand-edited one must be
// refused, not trusted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/core/Random.h"

namespace brennic::battlefield {

// The battle a replay file ("replays/replay_info.txt") sets up again: the level, the kind of run,
// the developer's team, and the two random streams as they stood before the battle.
struct ReplayInfo {
    std::string level;
    int32_t runs = 0;
    int32_t fuzz = 0;
    int32_t collars = 0;
    int32_t team_size = 4;
    Random rules;
    Random visual;
};
// Reads the text of a replay file: empty when it reads, else why not. A field that is missing or
// not a number, a level whose path leads out of the data folder, a
// team or collar set the developer's launcher does not offer, or a random stream of all zeros
// (which stays zero) is refused: the battle would not be the one recorded, or the set-up would
// make millions of cats.
std::string read_replay_info(std::string_view text, ReplayInfo& out);

}  // namespace brennic::battlefield
