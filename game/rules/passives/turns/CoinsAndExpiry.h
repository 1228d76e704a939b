// What the owner makes of coins, the battle's pickups and the statuses it spreads each turn, the
// summoned that go with the round or their summoner, and the basic attack split into many hits.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Each coin gained gives the owner DamageUp by the stacks.
class CoinsAddDamage : public DeriveComponentWithBoilerplate<CoinsAddDamage, Passive, class_id::CoinsAddDamage> {
public:
    void OnGainCoins(int amount) override;
};

// Coins gained put the data's "statuses" (else the data) on the owner; amounts may use the coins.
class StatusOnGainCoins : public DeriveComponentWithBoilerplate<StatusOnGainCoins, Passive, class_id::StatusOnGainCoins> {
public:
    void OnGainCoins(int amount) override;
};

// A coin pile the owner collects puts the data's "statuses" (else the data) on the owner.
class StatusOnPickupCoins
    : public DeriveComponentWithBoilerplate<StatusOnPickupCoins, Passive, class_id::StatusOnPickupCoins> {
public:
    void OnCollectPickup(Character* pickup_character, bool collector) override;
};

// As the battle starts, every coin pile on it holds the stacks times its coins.
class MultiplyCoinsOnBattleStart
    : public DeriveComponentWithBoilerplate<MultiplyCoinsOnBattleStart, Passive, class_id::MultiplyCoinsOnBattleStart> {
public:
    void OnBattleStart() override;
};

// As the battle ends, the owner collects every pickup left on the board, after popping the
// corpses of those not of its side when "pop_corpses" is set.
class CollectPickupsOnBattleEnd
    : public DeriveComponentWithBoilerplate<CollectPickupsOnBattleEnd, Passive, class_id::CollectPickupsOnBattleEnd> {
public:
    void OnBattleEnd() override;
};

// At each of its turns' begin, "count" (1) random living enemies get the data's "statuses" (else
// the data without "count").
class ApplyStatusesToRandomEnemiesEachTurn
    : public DeriveComponentWithBoilerplate<ApplyStatusesToRandomEnemiesEachTurn, Passive,
                                            class_id::ApplyStatusesToRandomEnemiesEachTurn> {
public:
    void OnTurnBegin() override;
};

// The owner is gone at the round's end.
class ExpireOnRoundEnd : public DeriveComponentWithBoilerplate<ExpireOnRoundEnd, Passive, class_id::ExpireOnRoundEnd> {
public:
    void OnRoundEnd() override;
};

// The owner is gone when its spawner's turn ends, or once the spawner is.
class ExpireOnSpawnerTurnEnd
    : public DeriveComponentWithBoilerplate<ExpireOnSpawnerTurnEnd, Passive, class_id::ExpireOnSpawnerTurnEnd> {
public:
    void OnAnyCharacterEndTurn(Character* whose_turn) override;
};

// The owner's basic attack hits for the stacks as many times as its damage was (a 4-damage attack
// with 1 stack: four hits of 1).
class BasicAttackMultiplicity
    : public DeriveComponentWithBoilerplate<BasicAttackMultiplicity, Passive, class_id::BasicAttackMultiplicity> {
public:
    void OnInit() override { priority = 10; }
    void OnCastAbility(Ability*) override { in_cast = true; }
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnIdleUpkeep() override { in_cast = false; }
    void OnRefreshAbility(Ability* ability) override;

    int32_t base_damage = 0;
    bool in_cast = false;
};

}  // namespace brennic::passives
