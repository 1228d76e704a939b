#include "game/rules/passives/minds/GuiseStatuses.h"

#include "game/rules/characters/Character.h"

namespace brennic::passives {

void FactionDisguise::ModifyBaseStats() {
    if (owner && faction != -1) owner->faction_override = faction;
}

void EventBounty::OnInit() {
    if (owner && !owner->access_to_player_inventory) owner->held_coins += stacks;
}

}  // namespace brennic::passives
