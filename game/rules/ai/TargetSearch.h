// Direct aiming rules that passives use to fire an ability without weighing it: at a given
// character, at a given cell, or at whatever lies ahead of the caster. Each answers a cast action
// (kind 2) or the empty action (kind 0) when nothing fits. The ability's AI ability (its
// "ai_ability", itself by default) decides the target mode and the cells.
#pragma once

#include "game/rules/ai/Uses.h"
#include "game/rules/battlefield/TurnAction.h"
#include "util/geometry/Vec.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::ai {

class Brain;

// A directional ability tries its allowed directions, the one facing the target first, and casts
// in the first whose area covers one of the target's cells; a tile ability aims at the target's
// cell among its candidates nearest to the caster's centre. Other target modes find nothing.
TurnAction find_action_hitting_target(Brain* brain, Ability* ability, Character* target);
// The same for one cell; the direction mode tries its directions (direction8 is not handled), the
// tile mode casts at the cell when it is a candidate.
TurnAction find_action_hitting_cell(Character* owner, Ability* ability, iVec2D cell);
// For the character that aims (the passive's or brain's owner): untargeted modes cast at its cell in its facing; a tile ability casts at the nearest
// candidate cell ahead of the owner that holds another, not static, character, else at the
// farthest candidate ahead. Never at a cell the owner does not face.
TurnAction auto_target_action(Character* owner, Ability* ability);

}  // namespace brennic::ai
