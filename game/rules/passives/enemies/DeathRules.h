// Enemy passives that act around a death: a lich that comes back while one of its phylacteries
// lives, golems that fall once only golems are left, a character that fades without a corpse, a
// bird that leaves a cooked leg when it dies burning, killers rewarded with statuses, a boss that
// may drop an item for the party, and a battle start that clears the coin piles.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: "obj" (the phylacteries' definition name), "statuses".
class Phylactery : public DeriveComponentWithBoilerplate<Phylactery, Passive, class_id::Phylactery> {
public:
    void ModifyDerivedStats() override;
    void OnOwnCorpsePop() override;
};

class DieWhenOnlyGolemsLeft
    : public DeriveComponentWithBoilerplate<DieWhenOnlyGolemsLeft, Passive, class_id::DieWhenOnlyGolemsLeft> {
public:
    void late_update() override;

    bool only_golems = false;
};

class FadeInsteadOfDie : public DeriveComponentWithBoilerplate<FadeInsteadOfDie, Passive, class_id::FadeInsteadOfDie> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
};

// Data: the name of what it leaves per cell ("CookedChickenLeg").
class Bird : public DeriveComponentWithBoilerplate<Bird, Passive, class_id::Bird> {
public:
    void OnElementInfluence(const ElementList& elements) override;
    void OnDeath(Character* killer, const KillerList* killers) override;
    void OnOwnCorpsePop() override;
    void late_update() override;

    bool cooked = false;
};

// Data: "statuses" (for every killer), "ally_rewards" (for one of the player's side, once).
class BirdRewards : public DeriveComponentWithBoilerplate<BirdRewards, Passive, class_id::BirdRewards> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;

    bool rewarded = false;
};

// Data: "rare", "common" (item names).
class BossRewards : public DeriveComponentWithBoilerplate<BossRewards, Passive, class_id::BossRewards> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;

    bool done = false;
};

class EraseSpawnCoins : public DeriveComponentWithBoilerplate<EraseSpawnCoins, Passive, class_id::EraseSpawnCoins> {
public:
    void OnBattleStart() override;
};

}  // namespace brennic::passives
