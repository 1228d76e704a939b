/*
 * Leaves a character on the cell its owner has just moved off, at most once per charge: start and
 * the idle upkeep set ready, and the next OnMove spends it.
 */
#include "game/rules/passives/spawns/SpawnMeatOnMove.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/PassiveMarks.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void SpawnMeatOnMove::start() {
    Passive::start();
    ready = true;
}

void SpawnMeatOnMove::OnMove() {
    if (!ready || !owner || !owner->grid_object) return;
    // Spent before the old cell is checked, so a first move from an occupied or out-of-bounds cell
    // leaves nothing, and later moves wait for the next upkeep.
    ready = false;
    TacticsGrid* g = grid();
    const iVec2D from = owner->grid_object->previous_cell;
    if (!g || !g->in_bounds(from) || g->has_character_at(from, TacticsLayer::Characters)) return;
    std::string name = data->child("object").get_string_or("");
    owner->OnPreSpawnCharacter(name);
    Character* made = characters::SpawnCharacter(name, owner->entity ? owner->entity->scene : nullptr);
    if (!made) return;
    // Placed on exactly that cell with no search for a free one, which is why the occupancy check
    // comes first.
    if (made->grid_object) made->grid_object->Move(from, false, false);
    owner->OnSpawnCharacter(made, nullptr);
}

}  // namespace brennic::passives
