/*
 * Rewrites the damage amount of a predicted hit from the target's current health, ignoring the
 * stacks and the data.
 */
#include "game/rules/passives/StatusHookClasses.h"

#include <algorithm>

#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"

namespace brennic::passives {

void AIFavorLowHealth::OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int, const RukObject*,
                                                 bool speculative) {
    if (!speculative || !target) return;
    // Health 30 gives 70; health 150 would give -50, so the floor makes it 1.
    damage.amount = std::max(1, 100 - target->health);
}

}  // namespace brennic::passives
