// Aiming an ability at one character: the first cast whose area covers one of its cells.
#pragma once

#include "game/rules/ai/Uses.h"
#include "game/rules/battlefield/TurnAction.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::ai {

class Brain;

// A cast action (kind 2) of the ability whose area covers one of the target's cells: a
// directional ability tries the cell next to its owner toward the target, any other the
// ability's candidate target cells in their order, and the first that fits is kept. An empty
// action (kind 0) when none does.
TurnAction find_action_hitting_target(Brain* brain, Ability* ability, Character* target);

}  // namespace brennic::ai
