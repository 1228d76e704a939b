// The instant status that clears the player's queued choice.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace queued_input_rows {

// A player's queued choice is dropped; the AI's brains and brainless characters keep theirs.
void canceled_queued_input(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    // The class test has to stand before the cast: static_cast checks nothing at run time, and
    // ResetChoice on another kind of brain would be undefined behaviour. The target is read
    // without a null test, so the caller must pass one.
    if (target->brain && target->brain->IsA("PlayerBrain")) static_cast<ai::PlayerBrain*>(target->brain)->ResetChoice();
}

// A row's name is both its sort key and its key in the status registry, so a new row goes in at
// its byte-order place and needs a registry row too.
constexpr InstantEffect kQueuedInputEffects[] = {
    {"CanceledQueuedInput", &canceled_queued_input},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kQueuedInputEffects); ++i) {
        // Strictly less, so a repeated name fails as a misplaced one does. The i > 0 guard keeps
        // the unsigned i - 1 from wrapping; with a single row no pair is compared.
        if (i > 0 && !(kQueuedInputEffects[i - 1].name < kQueuedInputEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kQueuedInputEffects[i].name);
        // The bound comes first because || stops there, so kStatusRows is never read past its end.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace queued_input_rows

std::span<const InstantEffect> queued_input_effects() { return queued_input_rows::kQueuedInputEffects; }

}  // namespace brennic::passives
