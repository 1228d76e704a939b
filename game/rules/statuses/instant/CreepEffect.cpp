// The instant status that turns the ground ahead of the target to creep.
#include "game/rules/statuses/instant/SwallowWhole.h"

#include <string>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/rules/passives/abilities/TurnEndReturnStatuses.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace creep_rows {

using battlefield::TacticsGrid;
using battlefield::TacticsLayer;
using battlefield::TacticsObject;
using battlefield::TacticsTile;

// The ground one step beyond each cell of the target's front edge turns to creep.
void spawn_creep_in_front(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    // A target without a body or off any grid has no front edge. A zero facing would make the cell
    // ahead the edge cell itself, so the creep would land under the target.
    TacticsObject* body = target->grid_object;
    TacticsGrid* grid = target->grid();
    if (!body || !grid || (target->facing.x == 0 && target->facing.y == 0)) return;
    // A wide body has several edge cells, each of which is handled on its own, so one blocked by
    // the board's edge does not stop the others.
    for (iVec2D edge : body->edge_tiles(body->cell, target->facing)) {
        // An edge cell at (4, 2) facing (1, 0) turns (5, 2) to creep.
        const iVec2D ahead = edge + target->facing;
        // A target facing outward at the border has cells ahead that are off the board; they are
        // dropped before the tile lookup.
        if (!grid->in_bounds(ahead)) continue;
        TacticsTile* t = grid->tile_at(ahead, TacticsLayer::Tiles);
        // Ground that is creep already keeps its tile instead of getting a fresh one, so repeating
        // the status on the same spot changes nothing.
        if (t && !t->is_a(class_id::CreepTile)) t->ReplaceWithClass(class_id::CreepTile, false);
    }
}

// A new row must go in at its place by name and match a status whose stack mode is NoInstance, or
// the build stops at the assertion below.
constexpr InstantEffect kCreepEffects[] = {
    {"SpawnCreepInFront", &spawn_creep_in_front},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kCreepEffects); ++i) {
        // With a single row this test is skipped; it starts to matter once a second one is added.
        if (i > 0 && !(kCreepEffects[i - 1].name < kCreepEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kCreepEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace creep_rows

// Hands out a view of the table, not a copy.
std::span<const InstantEffect> creep_effects() { return creep_rows::kCreepEffects; }

}  // namespace brennic::passives
