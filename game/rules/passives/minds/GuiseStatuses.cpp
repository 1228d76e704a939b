/*
 * Writes a disguise's faction over the owner's at each base-stat pass, and adds a bounty's stacks
 * to its coins.
 */
#include "game/rules/passives/minds/GuiseStatuses.h"
#include "util/core/HeldInt.h"

#include "game/rules/characters/Character.h"

namespace brennic::passives {

void FactionDisguise::ModifyBaseStats() {
    if (owner && faction != -1) owner->faction_override = faction;
}

void EventBounty::OnInit() {
    if (owner && !owner->access_to_player_inventory) hold_add(owner->held_coins, stacks);
}

}  // namespace brennic::passives
