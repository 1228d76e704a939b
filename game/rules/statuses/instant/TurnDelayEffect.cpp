// The instant status that makes the battle's turns wait.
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
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace turn_delay_rows {

bool in_live_scene(const Character* c) {
    // Tested left to right, so a null at any link ends the chain before the next one is read. A
    // scene that is shutting down counts as not live, so nothing new is scheduled on it.
    return c && c->entity && c->entity->scene && !c->entity->scene->shutting_down;
}

// The battle's turns wait the data's number of seconds; nothing happens when the time is up. Data
// that is no number is told of, naming the target, and waits no time.
void turn_control_delay(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    // Has to stay first: the warning reads the target's name and the scheduling reads its scene,
    // both without a check of their own.
    if (!in_live_scene(target)) return;
    if (data.type != RukObject::Type::Number)
        Logger::warning("TurnControlDelay on " + target->name + ": its data is not a number of seconds; the battle does not wait",
                        "data");
    // The callback is empty because only the wait matters. Data of another type falls back to 0.0
    // seconds here, so it is still scheduled, just after the warning.
    schedule_callback(target->entity->scene, data.get_number_or(0.0), [] {});
}

constexpr InstantEffect kTurnDelayEffects[] = {
    {"TurnControlDelay", &turn_control_delay},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kTurnDelayEffects); ++i) {
        // Strictly less, so a repeated name fails as surely as one out of order. The first row has
        // no predecessor and skips the test.
        if (i > 0 && !(kTurnDelayEffects[i - 1].name < kTurnDelayEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kTurnDelayEffects[i].name);
        // The bound is tested before the index is used, so a row at or past kStatusCount is
        // refused without reading outside kStatusRows.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace turn_delay_rows

// The span views a constexpr array at namespace scope, so it stays valid after the call returns.
std::span<const InstantEffect> turn_delay_effects() { return turn_delay_rows::kTurnDelayEffects; }

}  // namespace brennic::passives
