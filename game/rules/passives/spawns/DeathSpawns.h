// What a death leaves behind: characters thrown out of the corpse onto the free cells nearest it
// (one, several, four around it or one on each cell of a large body), characters springing from a
// downed owner that stays where it fell, and the floor under the body changed.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// When the corpse pops, one of the data's "obj" lands on the free cell nearest it, facing the way
// it was thrown, with "additional_statuses".
class SpawnOnDeath : public DeriveComponentWithBoilerplate<SpawnOnDeath, Passive, class_id::SpawnOnDeath> {
public:
    void OnOwnCorpsePop() override;
};

// When the corpse pops, "count" of the "obj" land on the free cells nearest it, one a cell.
class MultiSpawnOnDeath : public DeriveComponentWithBoilerplate<MultiSpawnOnDeath, Passive, class_id::MultiSpawnOnDeath> {
public:
    void OnOwnCorpsePop() override;
};

// As the owner goes down, "count" of the "obj" spring up around it; the owner stays on its cell.
class SpawnOnDowned : public DeriveComponentWithBoilerplate<SpawnOnDowned, Passive, class_id::SpawnOnDowned> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
};

// The corpse splits: one "obj" on each cell of a large body, else four thrown towards the four
// neighbouring cells.
class Divide4OnDeath : public DeriveComponentWithBoilerplate<Divide4OnDeath, Passive, class_id::Divide4OnDeath> {
public:
    void OnOwnCorpsePop() override;
};

// The floor tiles under the owner become the tile type its data names, as it dies or as its
// corpse pops.
class ChangeTileOnDeath : public DeriveComponentWithBoilerplate<ChangeTileOnDeath, Passive, class_id::ChangeTileOnDeath> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
};
class ChangeTileOnPop : public DeriveComponentWithBoilerplate<ChangeTileOnPop, Passive, class_id::ChangeTileOnPop> {
public:
    void OnOwnCorpsePop() override;
};

}  // namespace brennic::passives
