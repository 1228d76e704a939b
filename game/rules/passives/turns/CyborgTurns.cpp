/*
 * Hands the owner the data's list at each round start, then spends one stack; "stacks" is held out
 * of the list because it is the status's own count.
 */
#include "game/rules/passives/turns/CyborgTurns.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/turns/CountdownStatuses.h"
#include "game/rules/statuses/StatusRules.h"

namespace brennic::passives {

void CyborgTurns::OnRoundBegin() {
    if (removed) return;
    countdown_detail::apply_own_list(*this, {"stacks"});
    RemoveStacks(1);
}

}  // namespace brennic::passives
