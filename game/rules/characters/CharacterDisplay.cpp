// Where a character's picture stands and which way it turns while its steps play.
#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/YOffsetController.h"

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

void YOffsetController::late_unlocked_update() {
    const double dt = director ? director->dt : 1.0 / 60.0;
    const double step = (entity ? entity->time_scale : 1.0) * time_scale * 2.0 * dt;
    if (current_offset < target_offset)
        current_offset = std::min(current_offset + step, target_offset);
    else if (current_offset > target_offset)
        current_offset = std::max(current_offset - step, target_offset);
    shown_offset = current_offset + passive_offset;
    if (Character* c = entity ? entity->GetComponent<Character>() : nullptr)
        character_look(c->director).offset_picture(*c, shown_offset);
}

void Character::FallOut() {
    // Nothing can hit or heal what fell out of the board: it is dead at once.
    health = 0;
    dead = true;
}

}  // namespace brennic::characters
