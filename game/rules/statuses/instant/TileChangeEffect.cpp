// The instant status that turns the tiles under a character into others.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/ThrowAbility.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/passives/minds/GuiseStatuses.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/content/ItemPools.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/bosses/ChaosBossPassives.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/PendingStatuses.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusHookClasses.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace tile_change_rows {

using battlefield::Faction;
using battlefield::TurnControl;
using items::Equipment;

constexpr int kStunnedFlag = 21;

// Every tile under the character turns into one of the data's "tile" kinds that it is not already.
void change_tiles_under(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    // Only the target and the data matter here: the hit, the source and the amount go unused. The
    // target is dereferenced at once, so a caller must pass a real one, while a target with no
    // grid or no grid object leaves the board unchanged.
    TacticsGrid* grid = target->grid();
    if (!grid || !target->grid_object) return;
    const RukObject& kinds = data.child("tile");
    // A body that covers several cells has each of them handled in turn, so a 2x2 footprint makes
    // up to four separate replacements.
    for (iVec2D cell : target->grid_object->occupied_tiles()) {
        TacticsTile* tile = grid->tile_at(cell, TacticsLayer::Tiles);
        // A cell with nothing on the Tiles layer is passed over, and the remaining cells are still
        // changed.
        if (!tile) continue;
        // The pick is made anew for each tile from the same kinds, so neighbouring cells can end
        // up different. The rule for picking belongs to ChangeTile, and a change there reaches
        // this effect too.
        tile->ReplaceWith(ChangeTile::ChooseReplacement(kinds, *tile), false);
    }
}

// Rows must stay in ascending byte order of name; a new "BurnTiles" row, say, would have to go
// above this one or the build stops.
constexpr InstantEffect kTileChangeEffects[] = {
    {"ChangeTilesUnder", &change_tiles_under},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kTileChangeEffects); ++i) {
        // The strict comparison turns down a repeated name as well as a misplaced one. The first
        // row has no predecessor, and testing i first keeps i - 1 from wrapping around.
        if (i > 0 && !(kTileChangeEffects[i - 1].name < kTileChangeEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kTileChangeEffects[i].name);
        // The bounds test must come first, since it keeps an index outside the table from reaching
        // kStatusRows.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace tile_change_rows

// The span views a constexpr array with static lifetime, so it stays valid for the whole run and
// copies nothing.
std::span<const InstantEffect> tile_change_effects() { return tile_change_rows::kTileChangeEffects; }

}  // namespace brennic::passives
