/*
 * Raises the damage that characters' physical and trap-range hits do to the owner, and ends on the
 * owner's death, the loss of its setter or the end of the setter's turn.
 */
#include "game/rules/passives/spawns/Bounty.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/turns/CountdownStatuses.h"
#include "game/rules/statuses/StatusRules.h"

namespace brennic::passives {

void Bounty::OnReceivedDamage(DamageInstance& damage, bool) {
    // Healing, empty hits and damage with no character behind it pass through unchanged.
    if (!damage.source || !damage.source->character || damage.amount <= 0) return;
    const int32_t t = damage.type;
    // The division drops the fraction: 10 becomes 12, and 3 stays 3. The product is taken in 64
    // bits because five times a large amount can overflow an int32_t.
    if ((t >= characters::damage_type::physical && t <= characters::damage_type::physical_spell) ||
        (t >= characters::damage_type::trap && t <= characters::damage_type::trample))
        damage.amount = static_cast<int32_t>(static_cast<int64_t>(damage.amount) * 5 / 4);
}

void Bounty::OnDeath(Character*, const KillerList*) {
    Character* setter = get_source();
    if (setter && !setter->dead) setter->GainCoins(stacks);
    if (!removed) Remove();
}

void Bounty::OnIdleUpkeep() {
    Character* setter = get_source();
    if (!removed && (!setter || setter->dead || setter->off_grid())) Remove();
}

void Bounty::OnAnyCharacterEndTurn(Character* whose_turn) {
    // The null test keeps a turn without a character from matching a source that is gone.
    if (!removed && whose_turn && whose_turn == get_source()) Remove();
}

}  // namespace brennic::passives
