/*
 * Feeds the grass element to the ground-layer tiles of each cell under the owner at its turn's
 * end; what that does to a tile is up to the tile's own OnElements.
 */
#include "game/rules/passives/enemies/GrassOnEndTurn.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void GrassOnEndTurn::OnTurnEnd() {
    TacticsGrid* g = grid();
    // An owner without a grid object has no footprint to read, so nothing grows.
    if (!owner || !owner->grid_object || !g) return;
    for (iVec2D cell : owner->grid_object->occupied_tiles())
        for (TacticsTile* t : g->tiles_at(cell, TacticsLayer::Tiles))
            if (t) t->OnElements(ElementList(Element::grass));
}

}  // namespace brennic::passives
