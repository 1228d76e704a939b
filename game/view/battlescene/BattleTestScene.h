// The developer's battle, opened at start instead of the title ("testscene" "battle"): the
// battle scene set up for the level the setting "testlevel" names. Both sides play by their
// brains, and a level that cannot be read is reported, not fatal.
#pragma once

#include <string>

#include "game/view/battlescene/Uses.h"

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::battlescene {

class TacticsTest;

// The level the developer's battle opens when the setting names none.
inline constexpr const char* kDefaultTestLevel = "alley";

TacticsTest* open_battle_test_scene(Director& director, const std::string& level);

}  // namespace brennic::battlescene
