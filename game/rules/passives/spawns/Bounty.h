// A bounty whose setter is paid when the marked character dies.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// Set by its source: hits on the owner hurt a quarter more, and the owner's death pays the source
// the stacks in coins. It lasts until the source's turn ends or the source leaves the battle.
class Bounty : public DeriveComponentWithBoilerplate<Bounty, Status, class_id::Bounty> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnDeath(Character* killer, const KillerList* killers) override;
    void OnIdleUpkeep() override;
    void OnAnyCharacterEndTurn(Character* whose_turn) override;
};

}  // namespace brennic::passives
