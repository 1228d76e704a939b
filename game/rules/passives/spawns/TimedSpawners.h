// Passives that fill the board at fixed moments: at the battle's start around the owner or on
// random free cells, once when the battle first settles, and at the end of each of the owner's
// turns. A chain tag keeps a spawned thing that carries the same spawner from spawning again.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: "object", "chance", "number", "good" (true), "prevent_chain_tag".
class SpawnOnBattleStart
    : public DeriveComponentWithBoilerplate<SpawnOnBattleStart, Passive, class_id::SpawnOnBattleStart> {
public:
    void OnPreBattleStart() override;
};

// As SpawnOnBattleStart, once, the first time the battle is idle; then it goes.
class SpawnOnceWhenSettled
    : public DeriveComponentWithBoilerplate<SpawnOnceWhenSettled, Passive, class_id::SpawnOnceWhenSettled> {
public:
    void OnPreIdleUpkeep() override;
};

// Data: "object", "chance", "number", "good"; the things find their cells as they start.
class SpawnOnBattleStartRandomEmptyTile
    : public DeriveComponentWithBoilerplate<SpawnOnBattleStartRandomEmptyTile, Passive,
                                            class_id::SpawnOnBattleStartRandomEmptyTile> {
public:
    void OnPreBattleStart() override;
};

// Data: "object", "chance", "number" (an int), "good", "stack_key".
class SpawnEachTurn : public DeriveComponentWithBoilerplate<SpawnEachTurn, Passive, class_id::SpawnEachTurn> {
public:
    void OnTurnEndQueued() override;
};

}  // namespace brennic::passives
