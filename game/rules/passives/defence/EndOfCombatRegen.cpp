/*
 * Feeds the passive's stacks into the owner's victory_heal while derived stats are worked out; the
 * healing itself is not done here.
 */
#include "game/rules/passives/defence/EndOfCombatRegen.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

void AddEndOfCombatRegen::ModifyDerivedStats() {
    // Adds to the total instead of setting it, so several sources sum: stacks of 3 and 2 raise
    // victory_heal by 5.
    if (owner) hold_add(owner->victory_heal, stacks);
}

}  // namespace brennic::passives
