/*
 * Feeds the status into the owner's derived stats: its stacks are added to movement, and the
 * owner's grid object is set to ignore tiles.
 */
#include "game/rules/passives/movement/TrailBlazer.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/StraightShotRanged.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void TrailBlazer::ModifyDerivedStats() {
    if (!owner) return;
    hold_add(owner->movement, stacks);
    // An owner without a grid object still gets the movement.
    if (owner->grid_object) owner->grid_object->ignores_tiles = 1;
}

}  // namespace brennic::passives
