// Where a character's picture stands and which way it turns while its steps play.
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"

namespace brennic::characters {

void Character::FaceTowardCell(iVec2D cell) {
    if (!grid_object) return;
    const iVec2D d = cardinal_direction(cell - grid_object->cell);
    if (!(d == iVec2D{0, 0})) facing = d;
}

Vec3D Character::cell_display_position(iVec2D cell) const {
    if (grid_object) return grid_object->display_position(cell);
    return {cell.x + 0.5, 0.0, cell.y + 0.5};
}

void Character::FallOut() {
    // Nothing can hit or heal what fell out of the board: it is dead at once.
    health = 0;
    dead = true;
}

}  // namespace brennic::characters
