// The developer's battle, opened at start instead of the title ("testscene" "battle"): a played
// battle (PlayedBattle.h) of the level the setting "testlevel" names, with the data's developer
// team, from the seed "testseed" gives when it gives one. Both sides play by their brains while
// no combat menu takes the player's side. A level that cannot be fought on is reported and
// nothing is opened.
#pragma once

#include <cstdint>
#include <string>

#include "game/view/battlescene/Uses.h"

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::battlescene {

class TacticsTest;

// The level the developer's battle opens when the setting names none, and its team.
inline constexpr const char* kDefaultTestLevel = "alley";
inline constexpr const char* kDeveloperTeamFile = "data/team.ruk";

// Null, with a warning naming the file and why, when the level's file is missing or refused.
TacticsTest* open_battle_test_scene(Director& director, const std::string& level, const uint64_t* seed = nullptr);

// Once the developer's battle is won or lost and its end screen covers the board, a new developer
// team fights the same level, played as the last one was (by the player or by the brains): with
// no title behind it the board would stay, every turn stopped. Null, with a warning, when there is
// no battle or its level's file is refused now; that board then stays.
TacticsTest* fight_developer_battle_again(Director& director);

}  // namespace brennic::battlescene
