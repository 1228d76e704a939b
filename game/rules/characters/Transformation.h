// One character turned into another in the middle of a battle: a fresh character of the new
// definition takes the old one's cell and facing, its side, the hits it already took in the
// action under way, a push under way, and (when asked) its damage and its turns; every character
// of the scene hears of the change, and the old one leaves the board.
#pragma once

#include <string>

#include "game/rules/characters/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Scene;
}
namespace brennic::battlefield {
class TacticsObject;
}

namespace brennic::characters {

class Character;

// The character of that name made on the old object's cell, facing that way: the old object steps
// off the board first so the new one finds the cell free, and comes back when nothing of that
// name can be made (then null).
Character* SpawnInPlaceOf(battlefield::TacticsObject* old_object, const std::string& name, Scene* scene, iVec2D facing);

// Null when nothing was done: the old character is off the board (so a second call for it does
// nothing) or nothing could be made of the name. With keep_turn the new character takes over the
// old one's turn entries and its running turn (end_turn then ends that turn at once); without,
// it gets a turn by initiative. With keep_damage it keeps the damage taken (the health lost stays
// lost, a rise of the maximum is gained) and adds the old shield to its own.
Character* TransformCharacter(Character* from, std::string name, bool keep_turn, bool keep_damage, bool end_turn);

}  // namespace brennic::characters
