/*
 * Sends characters through the air to another cell and settles where they end up.
 * DisplaceCharacterTo chooses the cells, updates the grid at once and queues an arc in
 * incoming_steps. The next advance moves queued arcs to active_steps, plays them, and on
 * completion runs the callback, on_landed or on_blocked_landed. Those may displace others or queue
 * a flight back, which again goes through incoming_steps. Just before a callback, advance stores
 * the finished arc in current_origin_ and current_step_copy_ for it to read, and landing marks the
 * object while the callback runs.
 */
#include "game/rules/characters/DisplacementManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"

namespace brennic::characters {

namespace {

int32_t step_sign(int32_t v) { return (v > 0) - (v < 0); }

// Objects covering several cells and knockback-immune characters. SettleCharacter leaves the same
// kinds in place unless forced.
bool hard_blocker(const TacticsObject* o) {
    return o->footprint.size() > 1 || (o->character && o->character->knockback_immune);
}

}  // namespace

void DisplacementManager::start() {
    if (!grid) grid = FindSceneComponent<TacticsGrid>();
    // Must follow the grid lookup, since the reservation map takes its size from the grid and
    // falls back to 10 by 10 without one.
    clear_reserved();
}

void DisplacementManager::clear_reserved() {
    const uint32_t w = grid ? grid->cells.width : 10;
    const uint32_t h = grid ? grid->cells.height : 10;
    reserved_cells = dynamic_grid<uint8_t>(w, h);
}

// Writes 1 over whatever count the cell had, where adjust_reserved adds to it. Cells outside the
// map are ignored.
void DisplacementManager::reserve(iVec2D cell) {
    if (cell.x >= 0 && cell.y >= 0 && static_cast<uint32_t>(cell.x) < reserved_cells.width &&
        static_cast<uint32_t>(cell.y) < reserved_cells.height)
        reserved_cells.cells[reserved_cells.index_of(cell.x, cell.y)] = 1;
}

void DisplacementManager::adjust_reserved(iVec2D cell, int delta) {
    if (cell.x < 0 || cell.y < 0 || static_cast<uint32_t>(cell.x) >= reserved_cells.width ||
        static_cast<uint32_t>(cell.y) >= reserved_cells.height)
        return;
    uint8_t& count = reserved_cells.cells[reserved_cells.index_of(cell.x, cell.y)];
    // Computed as int and clamped before narrowing, so releasing a free cell stays at 0 instead of
    // wrapping round to 255, which would block it.
    count = static_cast<uint8_t>(std::clamp(int(count) + delta, 0, 255));
}

// A cell outside the map counts as not reserved, so callers have to test the grid's bounds
// themselves.
bool DisplacementManager::reserved(iVec2D cell) const {
    if (cell.x < 0 || cell.y < 0 || static_cast<uint32_t>(cell.x) >= reserved_cells.width ||
        static_cast<uint32_t>(cell.y) >= reserved_cells.height)
        return false;
    return reserved_cells.cells[reserved_cells.index_of(cell.x, cell.y)] != 0;
}

// Without a grid object the group is 0, which in CellAcceptable means that no group is exempt from
// blocking.
int32_t DisplacementManager::group_of(const Character* c) {
    return c && c->grid_object ? c->grid_object->team_group : 0;
}

// Tests the whole footprint as if the object stood at the given cell, skipping the object itself
// so that its present place does not block it. The layer comes from the caller, and a missing
// grid, character or grid object makes any cell unacceptable.
bool DisplacementManager::CellAcceptable(const Character* c, TacticsLayer layer, int32_t group, int32_t min_distance,
                                         int32_t max_distance, iVec2D from, iVec2D at) const {
    if (!grid || !c || !c->grid_object) return false;
    const TacticsObject* self = c->grid_object;
    for (iVec2D cell : self->occupied_tiles(at)) {
        if (!grid->in_bounds(cell)) return false;
        for (const TacticsObject* o : grid->occupants(cell)) {
            if (o == self || o->removed) continue;
            if (group != 0 && o->team_group == group) continue;
            if (layers_match(o->layer, layer)) return false;
        }
        if (reserved(cell)) return false;
        // Distances are checked for each covered cell, not just the first. With a maximum of 1
        // from (3,3), an object covering (4,3) and (5,3) fails on the second cell. A minimum of 0
        // and a maximum of 999 or more switch the limits off.
        if (min_distance > 0 && manhattan(cell, from) < min_distance) return false;
        if (max_distance < 999 && manhattan(cell, from) > max_distance) return false;
    }
    return true;
}

// Unlike CellAcceptable, it exempts no group and knows no distances. Cells off the grid or
// reserved block even when hard_only is set. It needs a grid and a grid object, which
// DisplaceCharacterTo checks first.
bool DisplacementManager::footprint_blocked(const Character* c, iVec2D at, bool hard_only) const {
    const TacticsObject* self = c->grid_object;
    for (iVec2D cell : self->occupied_tiles(at)) {
        if (!grid->in_bounds(cell) || reserved(cell)) return true;
        for (const TacticsObject* o : grid->occupants(cell)) {
            if (o == self || o->removed || !layers_match(o->layer, self->layer)) continue;
            if (!hard_only || hard_blocker(o)) return true;
        }
    }
    return false;
}

// Leaves the question of occupants to the grid's own blocker search. BounceAnywhere and NoReturn
// use this test, the other blocking behaviors footprint_blocked.
bool DisplacementManager::blocker_search(const Character* c, iVec2D at) const {
    const TacticsObject* self = c->grid_object;
    for (iVec2D cell : self->occupied_tiles(at)) {
        if (!grid->in_bounds(cell) || reserved(cell)) return true;
        if (grid->find_blocker(cell, self->layer, 0, self, false, false)) return true;
    }
    return false;
}

// Tries the wanted cell itself first. After that it draws from the whole grid when anywhere is
// set, or else widens from the side neighbours to the diagonals to the nearest acceptable cell.
// Returns kNotFound when nothing fits, so callers test the result against the grid's bounds.
iVec2D DisplacementManager::choose_displacement(Character* c, iVec2D cell, TacticsLayer layer, int32_t group,
                                                int32_t min_distance, int32_t max_distance, bool anywhere) {
    const auto ok = [&](iVec2D at) { return CellAcceptable(c, layer, group, min_distance, max_distance, cell, at); };
    if (ok(cell)) return cell;
    if (!grid) return kNotFound;
    if (anywhere) {
        std::vector<iVec2D> all;
        for (int32_t y = 0; y < static_cast<int32_t>(grid->cells.height); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(grid->cells.width); ++x)
                if (ok({x, y})) all.push_back({x, y});
        if (all.empty()) return kNotFound;
        return all[static_cast<size_t>(random_index(static_cast<int>(all.size()), thread_random))];
    }
    const auto pick = [&](std::initializer_list<iVec2D> around) {
        std::vector<iVec2D> found;
        for (iVec2D d : around)
            if (ok(cell + d)) found.push_back(cell + d);
        if (found.empty()) return kNotFound;
        return found[static_cast<size_t>(random_index(static_cast<int>(found.size()), thread_random))];
    };
    // Side neighbours lie at distance 1 and diagonals at 2, so a ring that can't reach the minimum
    // is skipped: a minimum of 2 starts at the diagonals and 3 goes straight to the full scan.
    if (min_distance <= 1) {
        const iVec2D found = pick({{1, 0}, {0, 1}, {-1, 0}, {0, -1}});
        if (!(found == kNotFound)) return found;
    }
    if (min_distance <= 2) {
        const iVec2D found = pick({{1, 1}, {1, -1}, {-1, 1}, {-1, -1}});
        if (!(found == kNotFound)) return found;
    }
    // The nearest acceptable cells, one of them at random.
    std::vector<iVec2D> nearest;
    int32_t best = -1;
    for (int32_t y = 0; y < static_cast<int32_t>(grid->cells.height); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(grid->cells.width); ++x) {
            if (!ok({x, y})) continue;
            const int32_t d = manhattan({x, y}, cell);
            // A closer cell throws away those gathered so far, and equal ones are added. Distances
            // met as 4, 3, 3 leave the two cells at 3 to draw from.
            if (best < 0 || d < best) {
                best = d;
                nearest.clear();
            }
            if (d == best) nearest.push_back({x, y});
        }
    if (nearest.empty()) return kNotFound;
    return nearest[static_cast<size_t>(random_index(static_cast<int>(nearest.size()), thread_random))];
}

// Any early return leaves the character where it is and does not call on_done, so callers can't
// count on that callback.
void DisplacementManager::DisplaceCharacterTo(Character* c, iVec2D target, BlockedBehavior behavior, double height,
                                              std::function<void()> on_done, int32_t min_distance,
                                              int32_t max_distance, double max_height, double speed,
                                              bool hit_reaction) {
    if (!grid) grid = FindSceneComponent<TacticsGrid>();
    if (!c || !c->grid_object || !grid || c->grid_object->removed) return;
    TacticsObject* o = c->grid_object;
    const TacticsLayer layer = o->layer;
    const int32_t group = group_of(c);
    const iVec2D start = o->cell;
    // The picture flies to m. When the landing is blocked, g is where the object ends in the grid;
    // it stays the start cell unless a behavior below picks another.
    iVec2D m = target;
    iVec2D g = start;
    bool blocked = false;
    switch (behavior) {
    case Nearest:
        m = choose_displacement(c, target, layer, group, min_distance, max_distance, false);
        if (!grid->in_bounds(m)) return;
        break;
    case NearestToStart: {
        const auto ok = [&](iVec2D at) { return CellAcceptable(c, layer, group, min_distance, max_distance, target, at); };
        if (!ok(target)) {
            // The distance limits inside ok count from the target, while the weight handed to the
            // grid is the distance from the start.
            m = grid->closest_condition_weighted(target, ok, [&](iVec2D at) { return static_cast<double>(manhattan(at, start)); });
            if (!grid->in_bounds(m)) return;
        }
        break;
    }
    case BounceBack:
        // When blocked, g is still the start, so the character flies to the target and back
        // without changing its grid cell.
        blocked = footprint_blocked(c, target, false);
        break;
    case BounceNearby:
        blocked = footprint_blocked(c, target, false);
        if (blocked) {
            g = choose_displacement(c, target, layer, group, 0, 999, false);
            if (!grid->in_bounds(g)) return;
        }
        break;
    case BounceAnywhere:
        blocked = blocker_search(c, target);
        if (blocked) {
            g = CellAcceptable(c, layer, group, 0, 999, target, target) ? target
                                                                         : choose_displacement(c, target, layer, group, 0, 999, true);
            if (!grid->in_bounds(g)) return;
        }
        break;
    case Force:
        break;
    case ForceUnlessHardBlocked:
        blocked = footprint_blocked(c, target, true);
        if (blocked) {
            g = choose_displacement(c, target, layer, group, 0, 999, false);
            if (!grid->in_bounds(g)) return;
        }
        break;
    case NoReturn:
        // Blocked or not, the picture flies to the target. When blocked the grid cell stays at the
        // start, and on_blocked_landed queues no flight back.
        blocked = blocker_search(c, target);
        break;
    }
    // Nothing to show when the cell stays the same and no height is asked for. With a height it
    // still hops in place.
    if (m == start && height == 0.0) return;

    CombatAnimation step;
    step.kind = CombatAnimation::Arc;
    step.target_cell = m;
    step.start_position = c->display_position;
    step.hit_reaction = hit_reaction;
    // A character that starts off the grid has no usable cell, so its picture's position is
    // rounded to one to measure the flight.
    step.origin_cell = grid->in_bounds(start)
                           ? start
                           : iVec2D{static_cast<int32_t>(std::lround(c->display_position.x)),
                                    static_cast<int32_t>(std::lround(c->display_position.z))};
    const int32_t dx = m.x - step.origin_cell.x;
    const int32_t dy = m.y - step.origin_cell.y;
    const int32_t r = std::abs(dx) + std::abs(dy);
    // Longer and higher flights advance more slowly: 3 cells with height 1 at speed 1 give 8 / 4 =
    // 2.
    step.rate = 8.0 / (r + height) * speed;
    // Flights reaching at least 2 along one axis get a natural lift of half their length, up to 5:
    // offsets 3 and 1 give 2, a single diagonal step gives 0.
    const double k = std::max(std::abs(dx), std::abs(dy)) >= 2 ? std::min(r * 0.5, 5.0) : 0.0;
    const double cap = max_height < 0.0 ? 5.0 : max_height;
    // The larger of the asked height and the natural lift is used, but the cap holds back just the
    // lift. With a lift of 2 and max_height 1.5, an asked height of 1 gives 1.5, and an asked
    // height of 3 stays 3.
    step.magnitude = height > k ? height : std::min(k, cap);
    step.cancelable = false;
    step.owner = PooledHandle<Character>(c);
    // The callback keeps a handle, not the pointer, because the character may be gone by the time
    // the arc ends.
    const PooledHandle<Character> who(c);
    if (!blocked) {
        step.callback = [this, who, behavior, m, done = std::move(on_done)] { on_landed(who, behavior, m, done); };
        // The grid changes now, before the picture arrives, so that other searches made during the
        // flight see the object at its new cell.
        o->Move(m, true, false);
    } else {
        step.no_grid_move = true;
        step.callback = [this, who, behavior, m, g, done = std::move(on_done)] {
            on_blocked_landed(who, behavior, m, g, done);
        };
        // The grid goes straight to the final cell, although the picture first flies to m and then
        // on to g.
        if (!(g == start)) o->Move(g, true, false);
    }
    // A knockback still under way would move the same character along with the arc, so its entries
    // are cancelled. The arc copied its start position earlier, so the change of display_position
    // here does not shift where it begins.
    if (KnockbackManager* knockbacks = FindSceneComponent<KnockbackManager>())
        for (std::vector<KnockbackEntry>* list : {&knockbacks->starting, &knockbacks->moving})
            for (KnockbackEntry& e : *list)
                if (e.object == o) {
                    e.cancelled = true;
                    c->display_position = c->cell_display_position(o->cell);
                }
    // Queued and not put in active_steps, because this can run from a callback while advance is
    // walking that list.
    incoming_steps.push_back(std::move(step));
    begin_step(incoming_steps.back());
}

void DisplacementManager::begin_step(CombatAnimation& step) { step.begin(); }

// Turns a knockback still stored on the object into the direction of the flight, keeping its
// strength, and queues it again. An object with no knockback is left alone.
void DisplacementManager::reaim_knockback(Character& c, iVec2D origin, iVec2D target) {
    TacticsObject* o = c.grid_object;
    if (!o || (o->knockback == iVec2D{0, 0})) return;
    // The strength is the longer axis, so (2, -3) counts as 3.
    const int32_t n = std::max(std::abs(o->knockback.x), std::abs(o->knockback.y));
    const int32_t d = std::abs(target.x - origin.x);
    const int32_t e = std::abs(target.y - origin.y);
    // Snaps to eight directions, with an axis dropped when the other is at least twice as long.
    // Offsets of 4 and 2 go straight along x, 1 and 2 straight along y, and 3 and 2 diagonally
    // with full strength on both axes.
    const bool y_part = d < 2 * e;
    o->knockback.x = (y_part && e >= 2 * d) ? 0 : step_sign(target.x - origin.x) * n;
    o->knockback.y = y_part ? step_sign(target.y - origin.y) * n : 0;
    if (KnockbackManager* k = FindSceneComponent<KnockbackManager>()) k->QueueKnockback(o);
}

void DisplacementManager::on_landed(PooledHandle<Character> who, BlockedBehavior behavior, iVec2D m,
                                    const std::function<void()>& on_done) {
    Character* c = who.get();
    if (!c || !c->grid_object) return;
    TacticsObject* o = c->grid_object;
    const PooledHandle<TacticsObject> held(o);
    // The arc has already left active_steps, so this entry is what keeps IsBeingDisplaced true
    // while on_done runs.
    landing.push_back(held);
    if (on_done) on_done();
    // A forced landing ignores who stands there, so the others in the covered cells are moved
    // aside afterwards. The handle is checked again because on_done may have removed the
    // character.
    if ((behavior == Force || behavior == ForceUnlessHardBlocked) && who.valid() && grid)
        for (iVec2D cell : o->occupied_tiles(m))
            for (Character* other : grid->characters_at(cell, o->layer))
                if (other != c) SettleCharacter(other, false);
    // Compares pointers alone, so the entry is also taken out when the handle went stale during
    // on_done.
    landing.erase(std::remove_if(landing.begin(), landing.end(),
                                 [&](const PooledHandle<TacticsObject>& h) { return h.pointer == held.pointer; }),
                  landing.end());
    if (who.valid()) reaim_knockback(*c, current_origin_, m);
}

void DisplacementManager::on_blocked_landed(PooledHandle<Character> who, BlockedBehavior behavior, iVec2D m, iVec2D g,
                                            const std::function<void()>& on_done) {
    Character* c = who.get();
    if (!c || !c->grid_object) return;
    const PooledHandle<TacticsObject> held(c->grid_object);
    landing.push_back(held);
    if (on_done) on_done();
    if (behavior != NoReturn && who.valid()) {
        CharacterView& v = c->director ? character_view(*c->director) : character_view_headless();
        v.finish_queued(*c, "hit_land");
        // Starts from the finished arc to keep its height, owner and hit reaction, then replaces
        // what differs on the way back.
        CombatAnimation back = current_step_copy_;
        back.start_position = c->display_position;
        back.origin_cell = m;
        back.target_cell = g;
        // Counts as at least 3 cells so that a short bounce is not too quick: one cell back with
        // magnitude 1 gives 8 / 4 = 2, where the true distance would give 4.
        const int32_t f = std::max(3, manhattan(g, m));
        back.rate = 8.0 / std::max(f + back.magnitude, 1.0);
        back.no_grid_move = false;
        // The copy comes from a finished arc, so without these resets it would still count as
        // done.
        back.progress = 0.0;
        back.done = false;
        // Replaces the landing callback, so on_done is not called a second time. The knockback now
        // follows the way back, from m to g.
        back.callback = [this, who, m, g] {
            if (Character* again = who.get()) reaim_knockback(*again, m, g);
        };
        incoming_steps.push_back(std::move(back));
        begin_step(incoming_steps.back());
    }
    landing.erase(std::remove_if(landing.begin(), landing.end(),
                                 [&](const PooledHandle<TacticsObject>& h) { return h.pointer == held.pointer; }),
                  landing.end());
}

// False while the character is in an active flight, or when it can't be moved and force is not
// set. True when a flight is already waiting, and also when its own cell proves acceptable and
// nothing moves.
bool DisplacementManager::SettleCharacter(Character* c, bool force) {
    if (!c || !c->grid_object) return false;
    for (const CombatAnimation& s : active_steps)
        if (s.owner.pointer == c && s.owner.valid()) return false;
    for (const CombatAnimation& s : incoming_steps)
        if (s.owner.pointer == c && s.owner.valid()) return true;
    if (!force && (c->grid_object->footprint.size() > 1 || c->knockback_immune)) return false;
    // Aims at the character's own cell with no minimum distance or height, so it stays put if that
    // cell is acceptable and otherwise goes to a near one.
    DisplaceCharacterTo(c, c->grid_object->cell, Nearest, 0.0, nullptr, 0, 999, -1.0, 1.0, true);
    return true;
}

bool DisplacementManager::IsBeingDisplaced(const Character* c) const {
    if (!c) return false;
    for (const std::vector<CombatAnimation>* list : {&active_steps, &incoming_steps})
        for (const CombatAnimation& s : *list)
            if (s.owner.pointer == c && s.owner.valid() && !s.done) return true;
    for (const PooledHandle<TacticsObject>& h : landing)
        if (h.valid() && h.pointer == c->grid_object) return true;
    return false;
}

void DisplacementManager::late_update() { advance(scaled_dt()); }

void DisplacementManager::advance(double dt) {
    // Arcs queued since the last call are played in this one. Those queued by callbacks further
    // down wait for the next call.
    for (CombatAnimation& s : incoming_steps) active_steps.push_back(std::move(s));
    incoming_steps.clear();
    // The index grows just when an arc stays in the list, since an erase brings the next one to
    // the same place.
    for (size_t i = 0; i < active_steps.size();) {
        CombatAnimation& s = active_steps[i];
        Character* c = s.owner.get();
        // A character gone or taken off the grid: its flight ends without its completion.
        if (!c || !c->grid_object || c->grid_object->removed) {
            active_steps.erase(active_steps.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        s.update(dt);
        if (!s.done) {
            ++i;
            continue;
        }
        // Moved out and erased before the callback, so that SettleCharacter, called from there, no
        // longer takes this arc for an active flight.
        CombatAnimation finished = std::move(s);
        active_steps.erase(active_steps.begin() + static_cast<ptrdiff_t>(i));
        current_origin_ = finished.origin_cell;
        current_step_copy_ = finished;
        // The copy is a template for the flight back, so it drops the callback and with it the
        // captured on_done.
        current_step_copy_.callback = nullptr;
        if (finished.callback) finished.callback();
    }
}

}  // namespace brennic::characters
