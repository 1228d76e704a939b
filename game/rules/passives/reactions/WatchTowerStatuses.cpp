/*
 * Lets characters strike outside their turn by passing work through the queues of TurnControl. A
 * watch tower notes the enemy whose move ended, queues a callback, and only when that runs does
 * answer look for an attack and put it at the front. A receiver is set off by ShootHereCommand: it
 * strikes at once if it can, or else queues a search for a firing position, walks there and fires
 * from a second callback. The callbacks hold handles and check again when they run, since the
 * tower, the receiver or the target may be gone by then.
 */
#include "game/rules/passives/reactions/WatchTowerStatuses.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/core/Random.h"

namespace brennic::passives {

namespace {

constexpr int kStunnedFlag = 21;

// A strike on the owner's behalf, not its own decision.
TurnAction on_behalf(TurnAction action, Character* owner) {
    action.plain.source = PooledHandle<Character>(owner);
    action.plain.extra = true;
    return action;
}

// The random tile modes count as well. Any other mode is judged by the cells its area covers in
// each direction.
bool tile_aimed(const Ability* a) {
    switch (a->target_info.target_mode) {
        case abilities::TargetMode::tile:
        case abilities::TargetMode::random_tile:
        case abilities::TargetMode::random_closest_tile:
        case abilities::TargetMode::random_farthest_tile: return true;
        default: return false;
    }
}

TurnAction strike_at(Character* owner, iVec2D cell) {
    return on_behalf(TurnAction::use_ability(owner->basic_attack, cell, owner->GetFacingTowards(cell), owner), owner);
}

}  // namespace

template <class Self, int32_t Id, WatchSpend Spend>
void WatchTower<Self, Id, Spend>::CharacterInAuraEndMove(Character* mover) {
    Character* o = this->owner;
    TurnControl* control = o ? o->template FindSceneComponent<TurnControl>() : nullptr;
    // The owner's start, not the status's: a tower that lands on a character already in the battle
    // watches the moves that end before a frame has started the status.
    if (!o || !mover || !o->started || !control || !control->battle_began || this->removed) return;
    // A handle whose character is gone yields null and so cannot match the mover.
    if (std::any_of(countered.begin(), countered.end(), [&](const PooledHandle<Character>& h) { return h.get() == mover; }))
        return;
    if (!o->IsEnemy(mover)) return;
    // Noted before the answer is queued, so a second move that ends while the first answer still
    // waits does not draw another.
    countered.emplace_back(mover);
    const PooledHandle<Self> self(static_cast<Self*>(this));
    const PooledHandle<Character> who(mover);
    // The attack is chosen when the callback runs, so it is aimed by where the mover stands then,
    // not by where its move ended.
    control->QueueAction(TurnAction::make_callback([self, who] {
        Self* tower = self.get();
        Character* target = who.get();
        if (tower && target) tower->answer(target);
    }));
}

template <class Self, int32_t Id, WatchSpend Spend>
void WatchTower<Self, Id, Spend>::answer(Character* mover) {
    Character* o = this->owner;
    // Unlike a mover out of reach, one met by a stunned tower is not forgotten: it draws no
    // further answer until the list is cleared at idle.
    if (this->removed || !o || o->has_flag(kStunnedFlag) || !o->basic_attack) return;
    TurnControl* control = o->template FindSceneComponent<TurnControl>();
    if (!control) return;
    TurnAction action = on_behalf(ai::find_action_hitting_target(o->brain, o->basic_attack, mover), o);
    if (action.plain.kind == TurnActionKind::None) {
        forget(mover);
        return;
    }
    // The attack that takes the last stack still happens.
    if constexpr (Spend == WatchSpend::per_attack) this->RemoveStacks(1);
    control->QueueActionFront(std::move(action));
}

template <class Self, int32_t Id, WatchSpend Spend>
void WatchTower<Self, Id, Spend>::forget(const Character* mover) {
    // Handles whose characters are gone are swept out along with the mover.
    countered.erase(std::remove_if(countered.begin(), countered.end(),
                                   [&](const PooledHandle<Character>& h) { return !h.get() || h.get() == mover; }),
                    countered.end());
}

// The bodies above are visible only in this .cpp, so both towers have to be instantiated here.
template class WatchTower<TowerDefenseStatus, class_id::TowerDefenseStatus, WatchSpend::per_attack>;
template class WatchTower<TowerDefenseStatus2, class_id::TowerDefenseStatus2, WatchSpend::per_turn>;

void ShootHereReceiver::Trigger(iVec2D cell) {
    if (armed) return;
    // One answer until the battle is next idle, whatever comes of this one.
    armed = true;
    TacticsGrid* g = grid();
    if (!owner || !g || !g->in_bounds(cell) || !owner->basic_attack) return;
    Ability* attack = owner->basic_attack;
    // The short way, for an attack aimed at a tile that is valid from where the owner stands. A
    // directional attack goes through the search even if it could strike from here.
    if (tile_aimed(attack) && attack->TargetIsValid(cell, owner->facing)) {
        owner->DoAction(strike_at(owner, cell), false);
        return;
    }
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    if (!control) return;
    const PooledHandle<ShootHereReceiver> self(this);
    control->QueueCallback([self, cell] {
        if (ShootHereReceiver* r = self.get(); r && !r->removed) r->find_firing_position(cell);
    });
}

// The owner tries each cell its basic move reaches, and its own, nearest first: it stands there
// unseen, its numbers are worked out there, and the cell counts when the basic attack can strike
// the commanded cell from it.
void ShootHereReceiver::find_firing_position(iVec2D cell) {
    Character* o = owner;
    if (!o || !o->grid_object || !o->basic_attack) return;
    Ability* attack = o->basic_attack;
    const iVec2D home = o->position();
    std::vector<iVec2D> candidates = o->basic_move ? o->basic_move->TargetTiles() : std::vector<iVec2D>{};
    // Its own cell is always a candidate, so an owner without a basic move, or one already well
    // placed, can fire without walking.
    if (std::find(candidates.begin(), candidates.end(), home) == candidates.end()) candidates.push_back(home);
    int best = INT_MAX;
    std::vector<iVec2D> positions;
    for (iVec2D f : candidates) {
        const int m = std::abs(f.x - home.x) + std::abs(f.y - home.y);
        // Farther cells are dropped before the costly trial, while equal ones go on, to be
        // gathered as ties. With cells that qualify at distances 3, 2, 2 and 1, the list holds the
        // first, then both at 2, and ends with only the one at 1.
        if (m > best) continue;
        // The body really is moved, because the checks below read the owner's position and
        // numbers. Nothing between here and the move back may leave this loop, or the owner would
        // stay on the trial cell.
        o->grid_object->Move(f, true, false);
        o->recompute_stats(nullptr, true);
        bool qualifies = false;
        if (attack->CanCast(false)) {
            if (tile_aimed(attack)) {
                qualifies = attack->TargetIsValid(cell, o->facing);
            } else {
                // The direction does not matter, only that one of them covers the commanded cell.
                for (iVec2D d : attack->TargetDirections(f)) {
                    const std::vector<iVec2D> area = attack->AreaCells(f, d);
                    if (std::find(area.begin(), area.end(), cell) != area.end()) {
                        qualifies = true;
                        break;
                    }
                }
            }
        }
        if (qualifies) {
            if (m < best) {
                positions.clear();
                best = m;
            }
            positions.push_back(f);
        }
        // Undone after each trial, whether it qualified or not, and the numbers are worked out
        // again for the home cell.
        o->grid_object->Move(home, true, false);
        o->recompute_stats(nullptr, true);
    }
    // With nowhere to strike from, the command is used up all the same: armed stays set until the
    // next idle.
    if (positions.empty()) return;
    // Everything left is equally near, so chance decides.
    const iVec2D p = positions[static_cast<size_t>(random_index(static_cast<int>(positions.size()), thread_random))];
    if (p != home && o->basic_move)
        o->DoAction(on_behalf(TurnAction::use_ability(o->basic_move, p, o->facing, o), o), false);
    TurnControl* control = o->FindSceneComponent<TurnControl>();
    if (!control) return;
    const PooledHandle<ShootHereReceiver> self(this);
    // Put at the front so that the shot comes before whatever was already waiting in the queue.
    control->QueueCallbackFront([self, cell] {
        if (ShootHereReceiver* r = self.get(); r && !r->removed) r->fire(cell);
    });
}

// Aims afresh from where the owner now stands, as the walk may not have ended on the chosen cell.
// If the cell cannot be struck from there, nothing is fired and no new position is sought.
void ShootHereReceiver::fire(iVec2D cell) {
    Character* o = owner;
    if (!o || !o->basic_attack) return;
    Ability* attack = o->basic_attack;
    if (tile_aimed(attack)) {
        if (attack->TargetIsValid(cell, o->facing)) o->DoAction(strike_at(o, cell), false);
        return;
    }
    TurnAction action = on_behalf(ai::find_action_hitting_cell(o, attack, cell), o);
    if (action.plain.kind != TurnActionKind::None) o->DoAction(std::move(action), false);
}

void ShootHereCommand::OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int, const RukObject*) {
    const TacticsObject* from = damage.source;
    // The scene is reached through the source of the hit, so without one no receiver can be found.
    if (!from) return;
    ComponentListRef<ShootHereReceiver> receivers = from->GetSceneComponents<ShootHereReceiver>();
    // Gathered before the first Trigger, which may strike at once and so change which receivers
    // exist. That is why each is checked again on its turn.
    std::vector<PooledHandle<ShootHereReceiver>> heard;
    for (uint32_t i = 0; i < receivers.size(); ++i)
        if (receivers[i] && !receivers[i]->destroyed && !receivers[i]->removed) heard.emplace_back(receivers[i]);
    for (const PooledHandle<ShootHereReceiver>& h : heard)
        if (ShootHereReceiver* r = h.get(); r && !r->removed) r->Trigger(cell);
}

}  // namespace brennic::passives
