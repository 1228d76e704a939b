// The instant status that makes its source swap back with the target at the end of its turn.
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

namespace swap_back_rows {

// The source swaps back with the target at the end of its turn: a new return on the source, never
// joined to one it holds already, with the target as its partner. Nothing is answered.
void source_swaps_back_end_of_turn(DamageInstance*, Character* target, Character* source, int amount,
                                   const RukObject& data) {
    if (!source || !source->entity || !source->entity->scene || source->entity->scene->shutting_down ||
        source->entity->being_destroyed)
        return;
    auto* swap = source->entity->scene->AddComponent<SwapBackAtTurnEnd>(source->entity);
    if (!swap) return;
    swap->init(amount, &data, source);
    if (!swap->refused()) swap->partner = PooledHandle<Character>(target);
}

constexpr InstantEffect kSwapBackEffects[] = {
    {"SourceSwapsBackEndOfTurn", &source_swaps_back_end_of_turn},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kSwapBackEffects); ++i) {
        if (i > 0 && !(kSwapBackEffects[i - 1].name < kSwapBackEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kSwapBackEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace swap_back_rows

std::span<const InstantEffect> swap_back_effects() { return swap_back_rows::kSwapBackEffects; }

}  // namespace brennic::passives
