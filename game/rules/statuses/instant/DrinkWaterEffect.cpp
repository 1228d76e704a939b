// The instant status of water drunk, which the heat of a heat wave spares.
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
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace drink_water_rows {

// Water drunk: the heat of a heat wave spares the character.
void drink_water(DamageInstance*, Character* target, Character*, int, const RukObject&) { target->drank_water = true; }

// Each row pairs a status name with the function that carries it out. The handler has the
// signature that InstantEffect calls for, yet it touches only the target, so the amount, data and
// source given with the status change nothing here, and drinking twice leaves the same flag set.
constexpr InstantEffect kDrinkWaterEffects[] = {
    {"DrinkWater", &drink_water},
};

// Checks the table while the program is being built, since the static_assert below evaluates it. A
// bad row therefore stops the build instead of showing up in a battle.
constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kDrinkWaterEffects); ++i) {
        // The comparison is strict, so a repeated name fails just as a misplaced one does. The
        // first row has no neighbour before it, hence the guard on i.
        if (i > 0 && !(kDrinkWaterEffects[i - 1].name < kDrinkWaterEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kDrinkWaterEffects[i].name);
        // The bound must be tested first: an index at or past kStatusCount has no entry in
        // kStatusRows to read. A name that has an entry still fails unless its stack mode is
        // NoInstance.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace drink_water_rows

// The span looks into a constexpr array of static storage, so it stays valid for the whole run and
// the caller has nothing to free.
std::span<const InstantEffect> drink_water_effects() { return drink_water_rows::kDrinkWaterEffects; }

}  // namespace brennic::passives
