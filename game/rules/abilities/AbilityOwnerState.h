// What a character keeps for the abilities it casts: the counters of its turn, the cantrip groups
// it used, its last targeted cell and the refresh counter its abilities compare with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/abilities/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic::abilities {

struct AbilityOwnerState {
    // Raised whenever stats, items, passives or a cast change what the abilities read.
    int64_t refresh_counter = 0;
    std::vector<std::string> used_cantrip_groups;
    int32_t storm_count = 0;
    int32_t weapon_ability_casts = 0;
    int32_t trinket_ability_casts = 0;
    int32_t actions_this_turn = 0;
    int32_t moves_this_turn = 0;
    int32_t turn_count = 0;
    int32_t aux_counter = 0;
    bool is_summon = false;
    bool is_alpha = false;
    std::string consumed_trinket = "None";
    iVec2D last_targeted_tile{-5000, -5000};
    iVec2D locked_orientation{0, 0};
};

}  // namespace brennic::abilities
