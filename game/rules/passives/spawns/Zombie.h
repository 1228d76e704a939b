// The undead turning: a character that fights for the side of whoever raised it, weaker of mind
// and body, hurt by holy heals, and played by the AI when it was the player's cat; and the
// passives around a death: no injury, a revival on a win, a rebirth out of another corpse, objects
// thrown out of popped corpses.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

namespace undead_detail {
// While the owner lives, a holy heal becomes a hit of its size.
void holy_heals_hurt(const Character* owner, DamageInstance& damage);
}  // namespace undead_detail

class Zombie : public DeriveComponentWithBoilerplate<Zombie, Status, class_id::Zombie> {
public:
    void OnInit() override;
    // Remembers the side of a source that still stands on the board.
    void OnStacksAdded(int added) override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void ModifyBaseStats() override;
    void ModifyDerivedStats() override;
    void OnDeath(Character* killer, const KillerList* killers) override;
    TurnAction OnCharacterRequestAction(Character* acting) override;
    // The side it fights for; -1 until a source gave one.
    int32_t faction = -1;
};

// The undead passive: while its owner lives, holy heals hurt it.
class Undead : public DeriveComponentWithBoilerplate<Undead, Passive, class_id::Undead> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// A death that leaves the cat no injury.
class InjuryImmunity : public DeriveComponentWithBoilerplate<InjuryImmunity, Passive, class_id::InjuryImmunity> {
public:
    void OnInit() override;
    void OnDeath(Character* killer, const KillerList* killers) override;
};

// Dead when its side wins, the owner comes back with the data's share of its maximum health
// ("N%", a fraction, else all of it).
class ReviveOnWin : public DeriveComponentWithBoilerplate<ReviveOnWin, Passive, class_id::ReviveOnWin> {
public:
    void OnInit() override;
    void OnBattleEnd() override;
};

// Dead, the owner climbs out of another corpse on the board: at the round's end, or at the first
// idle upkeep with "immediate". The corpse gives up its cell (popped unless it cannot be), and the
// owner comes back there with "health" ("playercat_health" out of a player cat's corpse), then
// takes the data's statuses. Without a corpse it waits for the next chance.
class InfiniteRebirth : public DeriveComponentWithBoilerplate<InfiniteRebirth, Passive, class_id::InfiniteRebirth> {
public:
    void OnInit() override;
    void OnPreIdleUpkeep() override;
    void OnRoundEnd() override;
    void Rebirth();

private:
    bool immediate() const;
};

// Each corpse the owner pops throws out "count" (1) of "object" ("Food") onto the nearest open
// cells, one after the other; with "except_tiny", small corpses throw nothing.
class SpawnObjectOnPopCorpse
    : public DeriveComponentWithBoilerplate<SpawnObjectOnPopCorpse, Passive, class_id::SpawnObjectOnPopCorpse> {
public:
    void OnCorpsePop(Character* corpse) override;
};

}  // namespace brennic::passives
