// Statuses that mark a character or count rounds: the one alpha of the battle, an ammunition
// count that goes at nothing, a bounty whose setter is paid when the marked character dies, an
// extra turn at the start of each round, and a list of statuses applied as each round begins.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// Its owner is the alpha (stays so while dead); a newer alpha ends every other one.
class AlphaCat : public DeriveComponentWithBoilerplate<AlphaCat, Status, class_id::AlphaCat> {
public:
    void OnInit() override;
    void ModifyBaseStats() override;
};

// A count of shots that goes once nothing is left of it.
class Ammo : public DeriveComponentWithBoilerplate<Ammo, Status, class_id::Ammo> {
public:
    void OnStacksAdded(int added) override;
    void OnStacksRemoved(int removed_stacks) override;
};

// Set by its source: hits on the owner hurt a quarter more, and the owner's death pays the source
// the stacks in coins. It lasts until the source's turn ends or the source leaves the battle.
class Bounty : public DeriveComponentWithBoilerplate<Bounty, Status, class_id::Bounty> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnDeath(Character* killer, const KillerList* killers) override;
    void OnIdleUpkeep() override;
    void OnAnyCharacterEndTurn(Character* whose_turn) override;
};

// An extra turn at the start of each round, for its stacks' worth of rounds.
class AlphaTurns : public DeriveComponentWithBoilerplate<AlphaTurns, Status, class_id::AlphaTurns> {
public:
    void OnInit() override;
    void OnRemove() override;
    void OnRoundEnd() override;
    // Whether this status has added its turn to the owner's round (and so must take it back).
    bool granted = false;
};

// As each round begins its list lands on the owner, for its stacks' worth of rounds.
class CyborgTurns : public DeriveComponentWithBoilerplate<CyborgTurns, Status, class_id::CyborgTurns> {
public:
    void OnRoundBegin() override;
};

}  // namespace brennic::passives
