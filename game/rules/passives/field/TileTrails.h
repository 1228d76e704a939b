// Passives that change the board's tiles: trails of a tile type behind a moving owner (or under
// it as it enters), bear traps on the cells it leaves, creep where it is hit from, the water it
// stands in flooding outward each round, and blank tiles replaced when the battle starts.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: the tile name.
class TileTrail : public DeriveComponentWithBoilerplate<TileTrail, Passive, class_id::TileTrail> {
public:
    void OnMove() override;
};

// Data: the tile name; the owner feels each tile it enters before it changes.
class TileTrail_Ahead : public DeriveComponentWithBoilerplate<TileTrail_Ahead, Passive, class_id::TileTrail_Ahead> {
public:
    void OnMove() override;
};

// Data: the tile name; the first move that changes a tile is its only one.
class LimitedTileTrail : public DeriveComponentWithBoilerplate<LimitedTileTrail, Passive, class_id::LimitedTileTrail> {
public:
    void OnMove() override;
    bool used = false;
};

class BearTrapTrail : public DeriveComponentWithBoilerplate<BearTrapTrail, Passive, class_id::BearTrapTrail> {
public:
    // It hears its owner's moves while the owner is dead too.
    void OnInit() override { active_while_dead = true; }
    void OnMove() override;
};

class SpawnCreepOnHit : public DeriveComponentWithBoilerplate<SpawnCreepOnHit, Passive, class_id::SpawnCreepOnHit> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};

class SpawnCreepOnHitKnockback
    : public DeriveComponentWithBoilerplate<SpawnCreepOnHitKnockback, Passive, class_id::SpawnCreepOnHitKnockback> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};

class SpreadWater : public DeriveComponentWithBoilerplate<SpreadWater, Passive, class_id::SpreadWater> {
public:
    void OnRoundEndQueued() override;
};

// Data: the tile name.
class ReplaceBlankTilesOnBattleStart
    : public DeriveComponentWithBoilerplate<ReplaceBlankTilesOnBattleStart, Passive, class_id::ReplaceBlankTilesOnBattleStart> {
public:
    void OnBattleStart() override;
};

}  // namespace brennic::passives
