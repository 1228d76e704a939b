/*
 * Carries out marks and round counters through battle hooks, with each status deciding for itself
 * when it ends. Bounty and AlphaTurns reach beyond themselves, into damage, coins and the owner's
 * turn order, so their ending conditions and their undoing matter as much as their effect.
 */
#include "game/rules/passives/turns/RoundAndMarkStatuses.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/turns/CountdownStatuses.h"
#include "game/rules/statuses/StatusRules.h"

namespace brennic::passives {

void AlphaCat::OnInit() {
    Status::OnInit();
    active_while_dead = true;
    ComponentListRef<AlphaCat> all = GetSceneComponents<AlphaCat>();
    for (uint32_t i = 0; i < all.size(); ++i) {
        AlphaCat* other = all[i];
        if (other && other != this && other->is_live() && !other->removed) other->Remove();
    }
}

void AlphaCat::ModifyBaseStats() {
    if (owner) owner->ability_state.is_alpha = true;
}

void Ammo::OnStacksAdded(int) {
    if (stacks <= 0 && !removed) Remove();
}

void Ammo::OnStacksRemoved(int) {
    if (stacks <= 0 && !removed) Remove();
}

void Bounty::OnReceivedDamage(DamageInstance& damage, bool) {
    if (!damage.source || !damage.source->character || damage.amount <= 0) return;
    const int32_t t = damage.type;
    // The comparisons take in each type numbered between the bounds, so the order of the
    // damage_type values matters. The product is made in 64 bits so that it cannot overflow, and
    // the division drops the fraction: 10 becomes 12, 3 stays 3.
    if ((t >= characters::damage_type::physical && t <= characters::damage_type::physical_spell) ||
        (t >= characters::damage_type::trap && t <= characters::damage_type::trample))
        damage.amount = static_cast<int32_t>(static_cast<int64_t>(damage.amount) * 5 / 4);
}

void Bounty::OnDeath(Character*, const KillerList*) {
    Character* setter = get_source();
    // A dead or vanished setter is paid nothing, but the bounty still ends.
    if (setter && !setter->dead) setter->GainCoins(stacks);
    if (!removed) Remove();
}

void Bounty::OnIdleUpkeep() {
    Character* setter = get_source();
    if (!removed && (!setter || setter->dead || setter->off_grid())) Remove();
}

void Bounty::OnAnyCharacterEndTurn(Character* whose_turn) {
    if (!removed && whose_turn && whose_turn == get_source()) Remove();
}

void AlphaTurns::OnInit() {
    Status::OnInit();
    if (!owner) return;
    // One turn is added whatever the stacks: 3 stacks mean one extra turn over three round ends,
    // not three at once.
    owner->turn_order.round_start_bonus_turns += 1;
    granted = true;
}

void AlphaTurns::OnRemove() {
    Status::OnRemove();
    // Taken back only if it was added; clearing granted keeps a second call from subtracting
    // again.
    if (granted && owner) owner->turn_order.round_start_bonus_turns -= 1;
    granted = false;
}

void AlphaTurns::OnRoundEnd() {
    if (stacks >= 1) RemoveStacks(1);
}

void CyborgTurns::OnRoundBegin() {
    if (removed) return;
    // Applied before the stack is taken, so the last stack still delivers its list.
    countdown_detail::apply_own_list(*this, {"stacks"});
    RemoveStacks(1);
}

}  // namespace brennic::passives
