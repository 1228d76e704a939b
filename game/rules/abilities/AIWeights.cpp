// The AI's named weight functions that an ability's damage may choose: a score added for one
// hit (the damage, the caster's cell, the cell hit, whether a whole turn is being speculated).
// The geometric ones are worked out here; the ones that read content the AI has not got yet
// (trap knowledge, the tesla coils, named bosses) weigh nothing until the AI gives them more.
#include <algorithm>
#include <cstdlib>

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/Character.h"

namespace brennic {

const std::string_view kAIWeightNames[36] = {
    "tile_has_no_dust", "magnetize_favorlineup", "toss_towards_buddy", "toss_far", "toss_farthest",
    "tile_has_no_known_traps", "no_coins_on_map", "must_heal_most_missing_health", "tile_close_to_enemy",
    "favor_enemy_already_moved", "avoid_redundant_debuffs", "avoid_redundant_debuffs_strict", "enemy_is_webbed",
    "favor_tile_far_away", "must_target_buddy", "must_not_target_buddy", "one_charmed_enemy_at_a_time",
    "target_farthest", "target_closest", "toss_towards_bottomleft", "teslacoil_priorities",
    "downrank_hitrock_slightly", "dont_target_rock", "tutorial_boulderdrop_miss_if_one_left", "pills_only",
    "no_redundant_formchange", "dybbuk_possession", "spread_grenades", "pyrophina_throw_to_lava",
    "tile_close_to_enemy_soft", "tile_exists", "thiefcat_coinroll", "thiefcat_roll", "moonhead_punchself",
    "moonhead_use_if_cracked", "avoid_target_map_top"};

namespace {

double distance(iVec2D from, iVec2D to) { return std::abs(from.x - to.x) + std::abs(from.y - to.y); }
bool on_board(iVec2D c) { return c.x >= 0 && c.y >= 0 && c.x < 10 && c.y < 10; }

double weigh(std::string_view name, iVec2D from, iVec2D cell) {
    if (name == "toss_far" || name == "favor_tile_far_away") return distance(from, cell) * 0.1;
    if (name == "toss_farthest" || name == "target_farthest") return distance(from, cell);
    if (name == "target_closest") return -distance(from, cell);
    if (name == "toss_towards_bottomleft") return -(cell.x + cell.y) * 0.1;
    if (name == "avoid_target_map_top") return cell.y == 0 ? -1.0 : 0.0;
    if (name == "tile_exists") return on_board(cell) ? 0.0 : -1000.0;
    if (name == "spread_grenades") return distance(from, cell) * 0.05;
    return 0.0;
}

}  // namespace

AIWeightFunction ai_weight_function(std::string_view name) {
    for (std::string_view n : kAIWeightNames)
        if (n == name)
            return [n](const DamageInstance&, iVec2D from, iVec2D cell, bool) { return weigh(n, from, cell); };
    return {};
}

}  // namespace brennic
