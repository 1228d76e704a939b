// The instant status that begins a sandstorm or makes the one that blows grow.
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

namespace sandstorm_rows {

// A sandstorm of the amount's strength begins, or the one that blows grows by the amount: each
// round's end it strikes everyone for one more than its bonus.
void stacking_sandstorm(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    TacticsGrid* grid = target->FindSceneComponent<TacticsGrid>();
    if (!grid) return;
    const bool started = grid->AddWeather("Sandstorm", false);
    if (Sandstorm* storm = target->FindSceneComponent<Sandstorm>()) storm->extra_damage += started ? amount - 1 : amount;
}

constexpr InstantEffect kSandstormEffects[] = {
    {"StackingSandstorm", &stacking_sandstorm},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kSandstormEffects); ++i) {
        if (i > 0 && !(kSandstormEffects[i - 1].name < kSandstormEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kSandstormEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace sandstorm_rows

std::span<const InstantEffect> sandstorm_effects() { return sandstorm_rows::kSandstormEffects; }

}  // namespace brennic::passives
