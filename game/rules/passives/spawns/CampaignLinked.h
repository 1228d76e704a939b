// Passives that tie a battle to the run around it: passives given by the adventure tokens the
// party holds, a cat an earlier run kept in the save brought back as a foe, a count in the save of
// how often the player's side killed the owner, and the moon boss's swallowed cat spat out to win.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// The data's keys are token names, each with a list of passives (name and data). The first key
// the party holds a token of gives its passives as the owner arrives; the others give nothing.
class UniqueAdventureTokenPassiveSwitch
    : public DeriveComponentWithBoilerplate<UniqueAdventureTokenPassiveSwitch, Passive,
                                            class_id::UniqueAdventureTokenPassiveSwitch> {
public:
    void OnInit() override;
};

// The same, but every key the party holds a token of gives its passives.
class AdventureTokenPassivePool
    : public DeriveComponentWithBoilerplate<AdventureTokenPassivePool, Passive, class_id::AdventureTokenPassivePool> {
public:
    void OnInit() override;
};

// The data names a whole-number property of the save holding a cat's id. As the level starts the
// cat comes into the battle on the free cells nearest the owner, and the property is used up.
class LegacySpawnSavedCatIfExists
    : public DeriveComponentWithBoilerplate<LegacySpawnSavedCatIfExists, Passive, class_id::LegacySpawnSavedCatIfExists> {
public:
    void OnPreBattleStart() override;
};

// The data names a whole-number property of the save that grows by one the first time the
// player's side kills the owner.
class TrackAmountKilledByPlayer
    : public DeriveComponentWithBoilerplate<TrackAmountKilledByPlayer, Passive, class_id::TrackAmountKilledByPlayer> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
    bool counted = false;
};

// Swallowed by a moon head, the owner makes it spit it out and die at the owner's next idle
// upkeep, takes the data's statuses, and is credited with the deaths of the moon head and of
// every moon boss.
class ScaldingOrbMoonBossOneShot
    : public DeriveComponentWithBoilerplate<ScaldingOrbMoonBossOneShot, Passive, class_id::ScaldingOrbMoonBossOneShot> {
public:
    void OnPreIdleUpkeep() override;
};

}  // namespace brennic::passives
