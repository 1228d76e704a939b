// The instant status that stretches a run-away count: the first one of the target waits longer.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace run_away_delay_rows {

// The first run-away count of the target's components, dead or alive, waits the amount longer.
void add_extra_turns_before_run(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    // The components hang on the entity, so a target without one has no count to find and is left
    // as it is.
    if (!target->entity) return;
    for (Component* c : target->entity->components) {
        // Empty slots are skipped before the class is asked for. The test also vouches for the
        // cast below, which checks nothing itself.
        if (!c || !class_is_a(c->type_id(), class_id::RunInXTurns)) continue;
        auto* count = static_cast<Passive*>(c);
        // The sum goes through saturated_stacks instead of a plain +, which could overflow an int.
        // A count of 3 with an amount of 2 becomes 5; a negative amount shortens the wait, 3 with
        // -1 becoming 2. Only the field is written: no stacks_added call follows.
        count->stacks = saturated_stacks(count->stacks, amount);
        // Leaving here keeps the amount from being added to a second count on the same target.
        return;
    }
}

constexpr InstantEffect kRunAwayDelayEffects[] = {
    {"AddExtraTurnsBeforeRun", &add_extra_turns_before_run},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kRunAwayDelayEffects); ++i) {
        if (i > 0 && !(kRunAwayDelayEffects[i - 1].name < kRunAwayDelayEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kRunAwayDelayEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
// Checked while compiling, so a misplaced or unregistered name stops the build instead of failing
// in a battle.
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace run_away_delay_rows

std::span<const InstantEffect> run_away_delay_effects() { return run_away_delay_rows::kRunAwayDelayEffects; }

}  // namespace brennic::passives
