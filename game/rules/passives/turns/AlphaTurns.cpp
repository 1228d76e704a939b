/*
 * Grants the owner one bonus turn at round start while the status lasts, and drops one stack at
 * each round end.
 */
#include "game/rules/passives/turns/AlphaTurns.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/turns/CountdownStatuses.h"
#include "game/rules/statuses/StatusRules.h"

namespace brennic::passives {

void AlphaTurns::OnInit() {
    Status::OnInit();
    if (!owner) return;
    owner->turn_order.round_start_bonus_turns += 1;
    granted = true;
}

void AlphaTurns::OnRemove() {
    Status::OnRemove();
    // The flag ties the subtraction to an earlier grant, so a second removal takes nothing more.
    if (granted && owner) owner->turn_order.round_start_bonus_turns -= 1;
    granted = false;
}

void AlphaTurns::OnRoundEnd() {
    if (stacks >= 1) RemoveStacks(1);
}

}  // namespace brennic::passives
