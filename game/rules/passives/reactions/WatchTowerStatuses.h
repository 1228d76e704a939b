// Characters that strike on their own, outside their turn: watch towers that answer an enemy's
// finished move anywhere on the board with their basic attack, and receivers that strike a cell
// a command hit marked, walking first to the nearest place they can strike it from.
#pragma once

#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// How a watch tower spends its stacks.
enum class WatchSpend { per_attack, per_turn };

// Hears every character's finished move (a fight-wide aura). An enemy that ends a move draws one
// answer per burst of activity: a basic attack queued after what is queued, that goes to the
// front once it finds a cast reaching the mover. A mover out of reach is forgotten, so its next
// move is tried again.
template <class Self, int32_t Id, WatchSpend Spend>
class WatchTower : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override {
        Status::OnInit();
        this->RegisterGlobal();
    }
    void OnIdleUpkeep() override { countered.clear(); }
    void CharacterInAuraEndMove(Character* mover) override;
    void OnTurnBegin() override {
        if constexpr (Spend == WatchSpend::per_turn) this->TickDown(false);
    }
    // The enemies with an answer queued in the current burst.
    std::vector<PooledHandle<Character>> countered;

private:
    void answer(Character* mover);
    void forget(const Character* mover);
};

class TowerDefenseStatus : public WatchTower<TowerDefenseStatus, class_id::TowerDefenseStatus, WatchSpend::per_attack> {};
class TowerDefenseStatus2 : public WatchTower<TowerDefenseStatus2, class_id::TowerDefenseStatus2, WatchSpend::per_turn> {};

// Strikes the cell of the first command it hears in each burst of activity; gone as its owner's
// next turn begins.
class ShootHereReceiver : public DeriveComponentWithBoilerplate<ShootHereReceiver, Status, class_id::ShootHereReceiver> {
public:
    void OnTurnBegin() override { Remove(); }
    void OnIdleUpkeep() override { armed = false; }
    void Trigger(iVec2D cell);
    bool armed = false;

private:
    void find_firing_position(iVec2D cell);
    void fire(iVec2D cell);
};

// The hit effect that marks its cell for every receiver of the fight.
struct ShootHereCommand {
    static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
};

}  // namespace brennic::passives
