// The house inventory's record of one piece of furniture the player owns, as the saves keep it.
#pragma once

#include <cstdint>
#include <string>
#include "game/rules/house/Uses.h"

namespace brennic::house {

struct FurniturePieceEntry {
    // Key of the piece's row; from the run's furniture id counter.
    int64_t id = 0;
    // The furniture kind, a key of the furniture data.
    std::string name;
    // Bit value 2: the piece is rare.
    int64_t flags = 0;
    // Room the piece stands in; empty while it is not placed.
    std::string room;
    int32_t x = 0;
    int32_t y = 0;
    // Scale factors rounded to whole numbers when placed (1 = as drawn).
    int32_t scale_x = 1;
    int32_t scale_y = 1;
    // Drawing depth; the piece draws at its negation.
    int32_t depth = 0;
};

}  // namespace brennic::house
