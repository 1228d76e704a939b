// The instant status that makes the target's conditional passives ask their conditions at once.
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

namespace condition_recheck_rows {

// Every live conditional passive of the target asks its condition now and switches what it holds.
void update_conditional_passives_now(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    // The target may have no entity, and then there are no passives to ask.
    if (!target->entity) return;
    // The passives are gathered first and asked afterwards, because a refresh switches what a
    // passive holds and may add or remove components, which would upset a walk over the entity's
    // own list. A conditional passive that appears during the refreshes is therefore not asked in
    // this pass.
    std::vector<PooledHandle<ConditionalPassive>> conditionals;
    for (Component* c : target->entity->components)
        if (c && c->is_live() && c->has_type(ConditionalPassive::kTypeId))
            conditionals.emplace_back(static_cast<ConditionalPassive*>(c));
    // Each handle is resolved only when its turn comes, since an earlier refresh may have
    // destroyed or removed a later passive. With three gathered, if the first refresh removes the
    // third, the second is still asked and the third skipped.
    for (const PooledHandle<ConditionalPassive>& h : conditionals)
        if (ConditionalPassive* p = h.get(); p && !p->removed) p->RefreshCondition();
}

constexpr InstantEffect kConditionRecheckEffects[] = {
    {"UpdateConditionalPassivesNow", &update_conditional_passives_now},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kConditionRecheckEffects); ++i) {
        // With a single row this test is never reached; it starts to guard the order once a second
        // row is added.
        if (i > 0 && !(kConditionRecheckEffects[i - 1].name < kConditionRecheckEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kConditionRecheckEffects[i].name);
        // The status must be one the registry marks NoInstance, as the handler does its work at
        // once and leaves nothing on the character to stack.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace condition_recheck_rows

// The span only views the table, which has static storage, so callers may keep it for the whole
// run.
std::span<const InstantEffect> condition_recheck_effects() { return condition_recheck_rows::kConditionRecheckEffects; }

}  // namespace brennic::passives
