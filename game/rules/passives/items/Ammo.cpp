/*
 * Both stack hooks end the status once its count is zero or below, and the removed test keeps one
 * that is already gone from being removed again.
 */
#include "game/rules/passives/items/Ammo.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/turns/CountdownStatuses.h"
#include "game/rules/statuses/StatusRules.h"

namespace brennic::passives {

void Ammo::OnStacksAdded(int) {
    if (stacks <= 0 && !removed) Remove();
}

void Ammo::OnStacksRemoved(int) {
    if (stacks <= 0 && !removed) Remove();
}

}  // namespace brennic::passives
