/*
 * Turns battle events into actions: a flop toward water answers the owner's own action request,
 * while strikes, runs, counters and digestions go to the front of the TurnControl queue. Runs,
 * counters and digestions first queue a callback that holds pooled handles, looks its passive up
 * again when its turn comes, rechecks the owner's state and only then builds the action. Small
 * marks on the passives (pending, countered, queued, last_decision) keep one cause from queuing
 * its answer over and over. The helpers in enemy_rules and request_rules read the passive's data,
 * where a missing key often means something other than false.
 */
#include "game/rules/passives/enemies/ActionRequests.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::TurnControl;

namespace enemy_rules {

namespace {

constexpr int kImmobileFlag = 20;
constexpr int kStunnedFlag = 21;

// Decides what may serve as an ability name; null, lists and objects do not, and send the readers
// below to their fallback.
bool single_value(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

}  // namespace

// For data that is itself the name. An object is not searched for a key here and yields the
// fallback.
std::string ability_name_direct(const RukObject* data, const std::string& fallback) {
    return data && single_value(*data) ? data->get_string_or(fallback) : fallback;
}

// For data that is an object with an "ability" key. A bare string yields the fallback here, unlike
// in the direct form, so each passive has to use the reader that matches its data.
std::string ability_name_keyed(const RukObject* data, const std::string& fallback) {
    if (!data || data->type != RukObject::Type::Object) return fallback;
    const RukObject& named = data->child("ability");
    return single_value(named) ? named.get_string_or(fallback) : fallback;
}

// Null when the owner is null or lacks the ability; only the second case is logged, and not when
// quiet is set.
Ability* find_ability(Character* owner, const std::string& name, bool quiet) {
    if (!owner) return nullptr;
    Ability* a = owner->FindAbility(name, true);
    if (!a && !quiet) Logger::warning("couldn't locate ability " + name + " in FindAbility", "Passives");
    return a;
}

// Changes the action in place and returns the same object, so a caller may move from the result
// but must not use its own variable afterwards.
TurnAction& make_instant(TurnAction& action, Character* owner) {
    action.plain.source = PooledHandle<Character>(owner);
    action.plain.extra = true;
    return action;
}

bool stunned(const Character& c) { return c.has_flag(kStunnedFlag); }
bool immobile(const Character& c) { return c.has_flag(kImmobileFlag); }

// Both the character and the battle must have started; a scene without a TurnControl counts as no
// battle.
bool battle_under_way(const Character& c) {
    const TurnControl* control = c.FindSceneComponent<TurnControl>();
    return c.started && control && control->battle_began;
}

}  // namespace enemy_rules

namespace request_rules {

// With its twin below this gives a key three states: a missing key, or a number 0, is neither
// explicitly false nor explicitly true, and callers treat that middle state as a rule of its own.
bool explicitly_false(const RukObject& v) { return v.type == RukObject::Type::Bool && !v.bool_value; }
bool explicitly_true(const RukObject& v) { return v.type == RukObject::Type::Bool && v.bool_value; }

// Gives a passive without data a shared null object, so callers can ask for children without
// checking the pointer first.
const RukObject& data_of(const Passive& p) { return p.data ? *p.data : RukObject::shared_null; }

// The list must not be empty, since there would be no element to return; callers check that first.
template <class T> T pick(const std::vector<T>& from) {
    return from[static_cast<size_t>(random_index(static_cast<int>(from.size()), thread_random))];
}

int manhattan(iVec2D a, iVec2D b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// The smallest step count between two footprints: {(0,0)} against {(2,1), (0,4)} gives 3. If
// either is empty the result stays INT_MAX.
int nearest(const std::vector<iVec2D>& a, const std::vector<iVec2D>& b) {
    int best = INT_MAX;
    for (iVec2D x : a)
        for (iVec2D y : b) best = std::min(best, manhattan(x, y));
    return best;
}

// In the middle of a cast of its own.
bool casting(const Character& c) { return c.casting && c.casting->casting && !c.casting->cast_done; }
// Casting anything but the walk that brought it where it counters from.
bool busy(const Character& c) { return casting(c) && !c.casting->is_move; }

bool on_board(const Character& c) {
    TacticsGrid* g = c.grid();
    return g && c.grid_object && !c.grid_object->removed && g->in_bounds(c.position());
}

}  // namespace request_rules


// --- The fish on dry land --------------------------------------------------------------------

// Asked after the owner's passives of the default order (0): what one of them asks for, an
// encounter's script for one, wins over the flop.
void GroundFlopper::OnInit() { priority = 1; }

// In water the answer is an empty action, which leaves the turn open; on land a flop that is
// missing, unusable or without target cells ends the turn instead.
TurnAction GroundFlopper::OnRequestAction() {
    if (!owner || !owner->grid_object) return {};
    if (owner->grid_object->is_in_water(owner->position())) return {};
    Ability* flop = enemy_rules::find_ability(owner, enemy_rules::ability_name_direct(data, "move"));
    if (!flop || !flop->CanUse(false)) return TurnAction::end_turn();
    TacticsGrid* g = grid();
    ai::TargetOptimizer* optimizer = ai::scene_target_optimizer(*this);
    if (!g || !optimizer) return TurnAction::end_turn();
    const dynamic_grid<int> water = optimizer->distance_grid(owner, [g](iVec2D p) {
        const TacticsTile* t = g->tile_at(p, TacticsLayer::Tiles);
        return t && t->liquid;
    });
    // Reads a cell outside the grid, or any cell of an empty grid, as unreached rather than
    // indexing past the array. The negative checks must come before the casts to unsigned.
    auto distance = [&water](iVec2D c) {
        if (!water.cells || c.x < 0 || c.y < 0 || uint32_t(c.x) >= water.width || uint32_t(c.y) >= water.height)
            return double(ai::TargetOptimizer::kUnreached);
        return double(water.cells[water.index_of(uint32_t(c.x), uint32_t(c.y))]);
    };
    const std::vector<iVec2D> cells = flop->target_cells();
    if (cells.empty()) return TurnAction::end_turn();
    double best = distance(cells.front());
    for (iVec2D c : cells) best = std::min(best, distance(c));
    // Keeps the cells that tie for the shortest distance: with 3, 2 and 2 the draw is between the
    // last two. When all of them read as unreached they all tie, and the flop goes to a random
    // target cell.
    std::vector<iVec2D> nearest_water;
    for (iVec2D c : cells)
        if (std::abs(distance(c) - best) < 0.0001) nearest_water.push_back(c);
    const iVec2D to = request_rules::pick(nearest_water);
    return TurnAction::use_ability(flop, to, owner->GetFacingTowards(to), owner);
}

// --- The strike at an enemy ending its turn --------------------------------------------------

void TargetEnemyOnEndTurn::OnAnyCharacterEndTurn(Character* ender) {
    if (!owner || owner->dead || !ender || !owner->IsEnemy(ender, false) || enemy_rules::stunned(*owner)) return;
    Ability* strike = enemy_rules::find_ability(owner, enemy_rules::ability_name_direct(data, "attack"));
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    if (!strike || !control) return;
    TurnAction action = ai::find_action_hitting_target(owner->brain, strike, ender);
    if (action.kind() == TurnActionKind::None) return;
    control->QueueActionFront(std::move(enemy_rules::make_instant(action, owner)));
}

// --- The run at an ally's killer -------------------------------------------------------------

void MoveTowardsKillers::OnCharacterDies(Character* dead, Character* killer, const KillerList*) {
    if (!owner || !dead || !killer || killer == owner || !owner->IsAlly(dead, false)) return;
    const RukObject& d = request_rules::data_of(*this);
    const RukObject& filter = d.child("character_filter");
    // The filter may be one name or a list of names, compared with the dead ally's. Without the
    // key any ally's death counts; an empty list matches nobody.
    if (filter.exists()) {
        bool named = false;
        if (filter.is_container()) {
            for (const RukObject& entry : filter.children) named = named || entry.get_string_or("") == dead->name;
        } else {
            named = filter.get_string_or("") == dead->name;
        }
        if (!named) return;
    }
    if (enemy_rules::immobile(*owner) || enemy_rules::stunned(*owner)) return;
    const RukObject& move_name = d.child("move_ability");
    Ability* move = owner->FindAbility(move_name.get_string_or("move"), true);
    // A named ability that the owner lacks is created for it. With no name in the data the first
    // lookup asks for "move" and this one for "None".
    if (!move) move = owner->FindOrCreateAbility(move_name.get_string_or("None"));
    TacticsGrid* g = grid();
    if (!move || !g || !killer->grid_object) return;
    iVec2D at = killer->position();
    // A killer that is off the board is hunted at the last board cell it held; if that is out of
    // bounds too, there is no run.
    if (!g->in_bounds(at)) at = killer->grid_object->last_board_cell;
    if (!g->in_bounds(at)) return;
    move_toward(PooledHandle<Character>(killer), killer->grid_object->occupied_tiles(at), move);
}

void MoveTowardsKillers::move_toward(const PooledHandle<Character>& killer, const std::vector<iVec2D>& footprint,
                                     Ability* move) {
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    if (!control) return;
    const PooledHandle<MoveTowardsKillers> self(this);
    const PooledHandle<TurnControl> turns(control);
    // The ability belongs to the owner and lives as long as it: the owner is looked up first.
    control->QueueCallback([self, killer, footprint, move, turns] {
        MoveTowardsKillers* p = self.get();
        TurnControl* c = turns.get();
        Character* o = p ? p->owner : nullptr;
        // Everything checked at the death is checked again, because actions ahead in the queue may
        // have killed, stunned or removed the owner since.
        if (!o || !c || o->dead || !o->grid_object || o->grid_object->removed || enemy_rules::immobile(*o) || enemy_rules::stunned(*o)) return;
        std::vector<iVec2D> goal = footprint;
        Character* k = killer.get();
        // A killer still on the board is chased where it stands now; otherwise the footprint
        // recorded at the death remains the goal.
        if (k && request_rules::on_board(*k)) goal = k->grid_object->occupied_tiles(k->position());
        std::vector<iVec2D> best;
        int best_gap = INT_MAX;
        for (iVec2D cell : move->target_cells()) {
            // Measures from the whole footprint the owner would cover at the cell, so large bodies
            // are judged by their closest edge. A smaller gap empties the list and equal ones join
            // it: gaps 3, 1, 1 leave the last two cells.
            const int gap = request_rules::nearest(o->grid_object->occupied_tiles(cell), goal);
            if (gap < best_gap) best_gap = gap, best.clear();
            if (gap == best_gap) best.push_back(cell);
        }
        // On unless the data turns it off: among equally close cells only those farthest from the
        // owner's present position stay. From (0,0), tied cells (2,0) and (3,1) lie 2 and 4 steps
        // away, so (3,1) wins.
        if (request_rules::data_of(*p).child("move_far").get_bool_or(true)) {
            int far = -1;
            std::vector<iVec2D> farthest;
            for (iVec2D cell : best) {
                const int reach = request_rules::manhattan(cell, o->position());
                if (reach > far) far = reach, farthest.clear();
                if (reach == far) farthest.push_back(cell);
            }
            best = farthest;
        }
        if (best.empty()) return;
        const iVec2D to = request_rules::pick(best);
        TurnAction run = TurnAction::use_ability(move, to, {0, 0}, o);
        // An owner off the grid is turned toward the killer as seen from the landing cell, both in
        // the action and on the body; otherwise the facing stays {0, 0}.
        if (o->off_grid() && k) {
            run.plain.facing = o->GetFacingTowardsFrom(to, k->position());
            o->Face(run.plain.facing, false, false);
        }
        enemy_rules::make_instant(run, o);
        // Two allies felled by one blow queue two runs: only the first between two decisions goes.
        if (c->decision_count == p->last_decision) return;
        // Recorded only once a run is certain, so a callback that found no cell does not use up
        // the decision for a later one.
        p->last_decision = c->decision_count;
        c->QueueActionFront(std::move(run));
    });
}

// --- The sentinel ----------------------------------------------------------------------------

void MovementReaction::OnInit() { RegisterGlobal(); }

// Moves that end before the battle has begun draw no counter.
void MovementReaction::CharacterInAuraEndMove(Character* mover) {
    if (owner && enemy_rules::battle_under_way(*owner)) CheckCounter(mover);
}

// The owner's own move can set off the counter too, but only if the data asks for it. A
// neighbouring enemy is preferred, then another neighbour the data allows, and failing both the
// ability's best use with no given target.
void MovementReaction::OnEndMove() {
    const RukObject& d = request_rules::data_of(*this);
    if (!owner || !d.child("on_self_move_too").get_bool_or(false)) return;
    // Any unfinished cast counts here, a walk included, whereas CheckCounter lets a walk pass.
    if (request_rules::casting(*owner) && d.child("self_move_exclude_self_abilities").get_bool_or(false)) return;
    const RukObject& enemies_only = d.child("enemies_only");
    if (request_rules::explicitly_true(enemies_only)) {
        CheckCounter(nullptr);
        return;
    }
    TacticsGrid* g = grid();
    if (!g || !owner->grid_object) return;
    std::vector<Character*> enemies, qualifying;
    for (iVec2D cell : owner->grid_object->neighbor_tiles(owner->position(), false)) {
        if (!g->in_bounds(cell)) continue;
        Character* next = nullptr;
        // Takes the first character on the cell in the Characters or Any layer; occupants of other
        // layers are passed over.
        for (TacticsObject* occupant : g->occupants(cell))
            if (occupant->character && (occupant->layer == TacticsLayer::Characters || occupant->layer == TacticsLayer::Any)) {
                next = occupant->character;
                break;
            }
        if (!next || next->inanimate) continue;
        const bool enemy = owner->IsEnemy(next, false);
        if (enemy) enemies.push_back(next);
        // Neighbours that are not enemies join only when enemies_only is explicitly false; a
        // missing key leaves them out.
        if (enemy || request_rules::explicitly_false(enemies_only)) qualifying.push_back(next);
    }
    if (!enemies.empty())
        CheckCounter(request_rules::pick(enemies));
    else if (!qualifying.empty())
        CheckCounter(request_rules::pick(qualifying));
    // CheckCounter returns nothing, so pending tells whether it queued a counter. If the drawn
    // neighbour was refused or there was none, the ability is tried without a target.
    if (!pending) CheckCounter(nullptr);
}

// A null mover skips every test of who moved and leaves only those on the owner and the ability.
// With a mover, the ability must also have an action that hits it.
void MovementReaction::CheckCounter(Character* mover) {
    if (!owner) return;
    const RukObject& d = request_rules::data_of(*this);
    const std::string name = d.child("ability").get_string_or("");
    Ability* ability = name.empty() ? nullptr : owner->FindAbility(name, true);
    if (!ability && !name.empty() && d.child("create_temp_ability").get_bool_or(false))
        ability = owner->FindOrCreateAbility(name);
    // One counter may wait at a time, and once countered is set further ones are refused.
    if (countered || pending || !ability) return;
    if (mover) {
        const RukObject& enemies_only = d.child("enemies_only");
        // Enemies qualify. With enemies_only explicitly false everyone else does too, though an
        // ally is then turned away unless exclude_allies is also explicitly false. In the other
        // states a character that is neither enemy nor ally qualifies unless objects_too is
        // explicitly false.
        bool qualifies = owner->IsEnemy(mover, false);
        if (!qualifies && request_rules::explicitly_false(enemies_only))
            qualifies = true;
        else if (!qualifies)
            qualifies = !owner->IsAlly(mover, false) && !request_rules::explicitly_false(d.child("objects_too"));
        if (qualifies && owner->IsAlly(mover, false) && !request_rules::explicitly_false(d.child("exclude_allies"))) qualifies = false;
        if (!qualifies) return;
        if (!mover->grid_object || mover->grid_object->layer != TacticsLayer::Characters || request_rules::busy(*owner)) return;
    }
    if (enemy_rules::stunned(*owner) || owner->off_grid() || ability->target_cells().empty()) return;
    // Only a trial: the action found is thrown away and searched for again in the callback, since
    // positions can change before it runs.
    if (mover && ai::find_action_hitting_target(owner->brain, ability, mover).kind() == TurnActionKind::None) return;
    counter_now(mover, ability);
}

void MovementReaction::counter_now(Character* mover, Ability* ability) {
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    if (!control) return;
    pending = true;
    const PooledHandle<MovementReaction> self(this);
    const PooledHandle<Character> who(mover);
    const PooledHandle<TurnControl> turns(control);
    control->QueueCallback([self, who, ability, turns] {
        MovementReaction* p = self.get();
        TurnControl* c = turns.get();
        if (!p || !c) return;
        // Lowered before the remaining checks, so a counter dropped by one of them leaves the
        // passive free to react to the next move.
        p->pending = false;
        Character* o = p->owner;
        if (!o || enemy_rules::stunned(*o)) return;
        // A mover destroyed meanwhile counts as absent: the ability's best use instead.
        Character* m = who.get();
        TurnAction action = m ? ai::find_action_hitting_target(o->brain, ability, m)
                              : (o->brain ? o->brain->ChooseBestActionForAbility(ability, nullptr) : TurnAction{});
        enemy_rules::make_instant(action, o);
        const RukObject& d = request_rules::data_of(*p);
        // Compares the strike's direction with the owner's facing. For an owner facing (1,0),
        // blind_spot refuses a strike toward (-1,0) only, while forward_only refuses all but
        // (1,0).
        const iVec2D f = action.plain.facing, own = o->facing;
        if (d.child("blind_spot").get_bool_or(false) && f.x == -own.x && f.y == -own.y) return;
        if (d.child("forward_only").get_bool_or(false) && f != own) return;
        if (action.kind() == TurnActionKind::None) return;
        // Set only when an action really goes into the queue; a counter refused for its direction
        // does not spend the reaction.
        p->countered = true;
        c->QueueActionFront(std::move(action));
    });
}

// --- The swallower's digestion ---------------------------------------------------------------

bool DigestDeadBodies::holds_dead_body() const {
    if (!entity) return false;
    for (const Component* c : entity->components) {
        if (!c || c->destroyed || !c->has_type(class_id::Consuming)) continue;
        const auto* consuming = static_cast<const Consuming*>(c);
        if (consuming->removed) continue;
        const Character* held = consuming->held();
        if (held && held->dead) return true;
    }
    return false;
}

// Polls every frame instead of waiting for a death, so a captive that was dead when swallowed is
// noticed as well. The queued mark keeps the polling to one waiting callback.
void DigestDeadBodies::late_update() {
    if (queued || lacks_ability || !owner || !holds_dead_body()) return;
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    if (!control) return;
    queued = true;
    const PooledHandle<DigestDeadBodies> self(this);
    const PooledHandle<TurnControl> turns(control);
    control->QueueCallback([self, turns] {
        DigestDeadBodies* p = self.get();
        TurnControl* c = turns.get();
        Character* o = p ? p->owner : nullptr;
        // A digestion that cannot go ahead keeps the mark: the owner is gone from the fight.
        if (!o || !c || o->dead || o->off_grid()) return;
        Ability* digest = enemy_rules::find_ability(o, enemy_rules::ability_name_keyed(p->data));
        p->queued = false;
        // Asking again on the next frame would keep the action queue from ever running dry, and
        // the battle would wait for good: the fault is told once and the body stays undigested.
        if (!digest) {
            p->lacks_ability = true;
            return;
        }
        TurnAction action = TurnAction::use_ability(digest, o->position(), o->facing, o);
        enemy_rules::make_instant(action, o);
        // The body may be gone by the time the callback runs, for instance digested by an action
        // queued earlier, and then nothing is cast.
        if (p->holds_dead_body()) c->QueueActionFront(std::move(action));
    });
}

}  // namespace brennic::passives
