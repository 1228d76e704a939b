// Throwing characters onto cells along an arc: a new character (entered into the turn order), one
// already in the battle, one made by name and thrown, and one made by name straight on a cell.
// The grid holds the character on its cell at once; only its shown position travels, through
// one arc step queued behind whatever the character already plays.
#pragma once

#include <string>

#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Scene;
}  // namespace brennic
namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::characters {

class Character;

// A new character of the definition `name` on a new entity of the scene; null while the scene
// shuts down (nothing is made) and when nothing can be made of the name.
Character* SpawnCharacter(const std::string& name, Scene* scene);
// The same built from the definition and the cat: the character works on its own copy of the
// cat, so the caller's record is left as it was.
Character* SpawnCharacterFromCatData(const std::string& name, cats::CatData* cat, Scene* scene);

// The height and the rate of a new character's arc for a throw of `distance` (a straight drop
// below 0.1), and those of one already in the battle with its least height.
struct LobArc {
    double rate = 0.0;
    double height = 0.0;
};
LobArc new_character_arc(double distance);
LobArc existing_character_arc(double distance, double min_height);
// How far the throw reaches from `start` to the cell's shown position for the character: the
// start's own height does not count, and a start farther than 100 counts as 10 away.
double lob_distance(const Character& character, iVec2D cell, Vec3D start);

// A character that was just made: on the cell for the grid (quietly), into the turn order by
// `mode`, and thrown there from `start`. A character that is being taken away while it is thrown
// gets no turn, and loses any it had.
Character* LobNewCharacter(Character* character, iVec2D cell, Vec3D start, battlefield::TurnControl::SpawnIn mode);
// A character already in the battle thrown onto another cell; the turn order is left alone.
void LobExistingCharacter(Character* character, iVec2D cell, Vec3D start, bool resolve_overlaps, double min_height);
// Makes the character of the name (which the source's passives may change) and throws it; a
// start farther than sqrt(1000) from the origin is replaced by the source's cell (the origin
// without a source) and written back. Null while the scene shuts down, and for a cell off the
// board (nothing is made then; the log says why).
Character* SpawnAndLobCharacter(Character* source, abilities::Ability* ability, std::string name, iVec2D cell, Vec3D& start,
                                battlefield::TurnControl::SpawnIn mode);
// Makes the character of the name straight on the cell (a full move) and gives it a turn by
// initiative. Null as SpawnAndLobCharacter's.
Character* SpawnCharacterOnCell(Character* source, abilities::Ability* ability, std::string name, iVec2D cell);

}  // namespace brennic::characters
