// Searches over the board: floods for the nearest cell, random cells, path costs, movement
// distances and paths.
#include <algorithm>
#include <climits>
#include <cmath>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/OccupantBlocking.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/characters/Character.h"
#include "util/diagnostics/Logger.h"
#include "util/core/HeldInt.h"
#include "util/core/Random.h"

namespace brennic::battlefield {
namespace {

iVec2D random_of(const std::vector<iVec2D>& cells) {
    if (cells.empty()) return kNotFound;
    return cells[static_cast<size_t>(random_unit(thread_random) * static_cast<double>(cells.size()))];
}

int32_t nearest_start(const std::vector<iVec2D>& starts, iVec2D c) {
    int32_t d = INT32_MAX;
    for (iVec2D s : starts) d = std::min(d, manhattan(s, c));
    return d;
}

// What advanced_pathfind's working costs hold as the entry cost of a cell not yet worked out.
constexpr int32_t kUnresolvedCost = INT32_MIN;

// Saturating sum: costs of impassable cells add up, but never past what an int32 holds.
int32_t add_cost(int64_t a, int64_t b) { return held(a + b); }

}  // namespace

void TacticsGrid::flood(std::vector<iVec2D> starts, const CellTest& visit, const CellTest& admit) {
    sync_size();
    visited_.assign(cells.cell_count(), 0);
    flood_queue.clear();
    for (iVec2D s : starts) flood_queue.push_back(s);
    while (!flood_queue.empty()) {
        const iVec2D c = flood_queue.front();
        flood_queue.pop_front();
        if (!in_bounds(c)) continue;
        uint8_t& seen = visited_[cells.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))];
        if (seen) continue;
        seen = 1;
        if (admit && !admit(c)) continue;
        if (!visit(c)) {
            flood_queue.clear();
            return;
        }
        for (iVec2D d : kNeighbourOrder) {
            const iVec2D n = c + d;
            if (in_bounds(n) && !visited_[cells.index_of(static_cast<uint32_t>(n.x), static_cast<uint32_t>(n.y))])
                flood_queue.push_back(n);
        }
    }
}

std::vector<iVec2D> TacticsGrid::nearest_candidates(std::vector<iVec2D> starts, const CellTest& condition) {
    // The flood expands in rings of growing distance, so the candidates are the satisfying
    // cells of the nearest ring that holds any, in flood order.
    int32_t best = INT32_MAX;
    std::vector<iVec2D> candidates;
    const std::vector<iVec2D> origin = starts;
    flood(std::move(starts), [&](iVec2D c) {
        if (!condition(c)) return true;
        const int32_t d = nearest_start(origin, c);
        if (best < d) return false;
        candidates.push_back(c);
        best = d;
        return true;
    }, {});
    return candidates;
}

iVec2D TacticsGrid::closest_condition(std::vector<iVec2D> starts, const CellTest& condition) {
    return random_of(nearest_candidates(std::move(starts), condition));
}

iVec2D TacticsGrid::closest_condition_from_cell(iVec2D start, const CellTest& condition) {
    return closest_condition({start}, condition);
}

iVec2D TacticsGrid::closest_condition_weighted(std::vector<iVec2D> starts, const CellTest& condition,
                                               const std::function<double(iVec2D)>& weight) {
    const std::vector<iVec2D> candidates = nearest_candidates(std::move(starts), condition);
    if (candidates.empty()) return kNotFound;
    double top = -INFINITY;
    iVec2D heaviest = candidates.front();
    for (iVec2D c : candidates) {
        const double w = weight(c);
        if (w > top) {
            top = w;
            heaviest = c;
        }
    }
    const double w = weight(heaviest);
    std::vector<iVec2D> near;
    for (iVec2D c : candidates)
        if (std::abs(weight(c) - w) < 0.0001) near.push_back(c);
    return random_of(near);
}

iVec2D TacticsGrid::closest_condition_weighted(iVec2D start, const CellTest& condition,
                                               const std::function<double(iVec2D)>& weight) {
    return closest_condition_weighted(std::vector<iVec2D>{start}, condition, weight);
}

iVec2D TacticsGrid::closest_open_tile(std::vector<iVec2D> starts, int32_t pickup_type, TacticsLayer layer,
                                      bool immovable_only) {
    return closest_condition(std::move(starts), [&](iVec2D c) {
        return !find_blocker(c, layer, pickup_type, nullptr, immovable_only, true);
    });
}

bool TacticsGrid::footprint_fits(const TacticsObject* object, iVec2D at, bool immovable_only) const {
    for (iVec2D c : object->occupied_tiles(at)) {
        if (!in_bounds(c)) return false;
        for (const TacticsObject* o : occupants(c)) {
            if (object->pickup_type != 0 && o->pickup_type == object->pickup_type) continue;
            if (o == object || !o->solid) continue;
            if (immovable_only && !(o->large || (o->character && o->character->knockback_immune))) continue;
            if (layers_match(o->layer, object->layer)) return false;
        }
    }
    return true;
}

iVec2D TacticsGrid::closest_open_tile(std::vector<iVec2D> starts, const TacticsObject* object, bool immovable_only) {
    if (!object) return closest_open_tile(std::move(starts), 0, TacticsLayer::Any, immovable_only);
    return closest_condition(std::move(starts), [&](iVec2D c) { return footprint_fits(object, c, immovable_only); });
}

iVec2D TacticsGrid::closest_open_tile_for_object(iVec2D start, const TacticsObject* object) {
    return closest_open_tile(std::vector<iVec2D>{start}, object, false);
}

iVec2D TacticsGrid::closest_enemy(iVec2D start, const Character* viewer) {
    return closest_condition_from_cell(start, [&](iVec2D c) {
        if (!in_bounds(c)) return false;
        for (const TacticsObject* o : occupants(c))
            if (o->character) return viewer && viewer->IsEnemy(o->character, false);
        return false;
    });
}

iVec2D TacticsGrid::nearest_open_tile_opposite_side_of_hit(const TacticsObject* object, iVec2D at, iVec2D direction,
                                                           int32_t pickup_type, TacticsLayer layer) {
    auto open = [&](iVec2D c) {
        if (!in_bounds(c)) return false;
        const Character* first = character_at(c, layer);
        if (!first) return true;
        return pickup_type != 0 && first->grid_object && first->grid_object->pickup_type == pickup_type;
    };
    const std::vector<iVec2D> own = object->occupied_tiles(object->cell);
    auto is_own = [&](iVec2D c) { return std::find(own.begin(), own.end(), c) != own.end(); };
    if (!(direction.x == 0 && direction.y == 0)) {
        iVec2D c = at;
        // The footprint is finite, so the walk leaves it.
        while (is_own(c)) c = c + direction;
        if (open(c)) return c;
        std::vector<iVec2D> found;
        for (iVec2D d : directions_towards(direction))
            for (iVec2D e : object->edge_tiles(object->cell, d))
                if (open(e + d)) found.push_back(e + d);
        if (!found.empty()) return random_of(found);
    }
    return closest_condition_from_cell(at, [&](iVec2D c) { return open(c) && !is_own(c); });
}

iVec2D TacticsGrid::random_open_tile(const TacticsObject* object) {
    std::vector<iVec2D> fitting;
    const auto h = static_cast<int32_t>(cells.height), w = static_cast<int32_t>(cells.width);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const iVec2D at{x, y};
            bool fits = true;
            if (!object) {
                for (const TacticsObject* o : occupants(at))
                    if (o->solid) fits = false;
            } else {
                for (iVec2D c : object->occupied_tiles(at)) {
                    if (!in_bounds(c)) {
                        fits = false;
                        break;
                    }
                    for (const TacticsObject* o : occupants(c)) {
                        if (!o->solid) continue;
                        if (object->pickup_type != 0 && o->pickup_type == object->pickup_type) continue;
                        if (object->layer == TacticsLayer::Pickups || layers_match(o->layer, object->layer)) fits = false;
                    }
                }
            }
            if (fits) fitting.push_back(at);
        }
    return random_of(fitting);
}

iVec2D TacticsGrid::random_tile_where(const CellTest& condition) {
    std::vector<iVec2D> found;
    const auto h = static_cast<int32_t>(cells.height), w = static_cast<int32_t>(cells.width);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (condition({x, y})) found.push_back({x, y});
    return random_of(found);
}

namespace {

struct TileCostSum {
    int64_t enter, leave, penalty;
};

// What the tiles of one cell ask of a mover: the dearest entry, the cheapest floor and the summed
// danger (a trap's only when it is the mover's side's or the mover fears every trap). A cell without
// a tile costs what bare ground costs (a move cost of 1 and a floor of 0 at the default scale), so
// that sums over it stay finite; a dry cell is closed to a mover that keeps to water.
template <class Occupants>
TileCostSum sum_tile_costs(const Occupants& occupants, const Character* mover, int16_t mover_faction,
                           bool every_trap_danger, bool water_only) {
    bool any_tile = false, wet = false;
    TileCostSum sum{INT64_MIN, INT64_MAX, 0};
    for (const TacticsObject* o : occupants) {
        const TacticsTile* t = o->tile;
        if (!t) continue;
        any_tile = true;
        const TilePathCost pc = t->GetPathCost(mover);
        sum.enter = std::max<int64_t>(sum.enter, int64_t{pc.move_cost} * t->cost_scale);
        sum.leave = std::min<int64_t>(sum.leave, int64_t{pc.move_cost_floor} * t->cost_scale);
        if (t->liquid) wet = true;
        if (o->layer != TacticsLayer::Traps || Faction::AreAllied(mover_faction, static_cast<int16_t>(t->faction)) ||
            every_trap_danger)
            sum.penalty += pc.danger;
    }
    if (!any_tile) {
        const TilePathCost bare;
        sum.enter = int64_t{bare.move_cost} * 2;
        sum.leave = int64_t{bare.move_cost_floor} * 2;
    }
    if (water_only && !wet) sum.enter = kImpassable;
    return sum;
}

}  // namespace

CellCost TacticsGrid::cell_cost(iVec2D c, const Character* mover, bool water_only) const {
    if (!in_bounds(c)) return {kImpassable, 0, 0};
    auto [enter, leave, penalty] = sum_tile_costs(occupants(c), mover, mover ? mover->faction : int16_t{0},
                                                  mover && mover->every_trap_danger, water_only);
    const TacticsObject* mo = mover ? mover->grid_object : nullptr;
    if (mo && (mo->flying || mo->ignores_tiles)) return {enter != 0 ? 2 : 0, 0, 0};
    for (const Character* ch : characters_at(c, TacticsLayer::Any)) penalty += ch->tile_desire_cost;
    return {held(enter), held(leave), held(penalty)};
}

TacticsGrid::TileCosts& TacticsGrid::tile_costs(const TileCostKey& key, bool& fresh) const {
    if (tile_costs_stamp_ != tile_stamp || tile_costs_width_ != cells.width || tile_costs_height_ != cells.height) {
        tile_costs_.clear();
        tile_costs_stamp_ = tile_stamp;
        tile_costs_width_ = cells.width;
        tile_costs_height_ = cells.height;
    }
    ++tile_costs_uses_;
    fresh = false;
    for (TileCosts& t : tile_costs_)
        if (t.key == key) {
            t.last_use = tile_costs_uses_;
            return t;
        }
    fresh = true;
    // A few kinds of mover at once (the brains of both sides ask in turn); the one used longest
    // ago makes room.
    constexpr size_t kKept = 8;
    TileCosts* slot = nullptr;
    if (tile_costs_.size() < kKept) {
        slot = &tile_costs_.emplace_back();
    } else {
        slot = &*std::min_element(tile_costs_.begin(), tile_costs_.end(),
                                  [](const TileCosts& x, const TileCosts& y) { return x.last_use < y.last_use; });
    }
    ++tile_cost_builds_;
    slot->key = key;
    slot->last_use = tile_costs_uses_;
    const size_t n = cells.cell_count();
    slot->cells.resize(n);
    slot->penalty.resize(n);
    return *slot;
}

const TacticsGrid::TileCosts& TacticsGrid::mover_tile_costs(const Character* mover, bool water_only) const {
    const TacticsObject* mo = mover ? mover->grid_object : nullptr;
    TileCostKey key;
    key.water_only = water_only;
    if (mover) {
        key.has_mover = true;
        key.every_trap_danger = mover->every_trap_danger;
        key.faction = mover->faction;
        // The innate elements are the low bits of the flags, keyed whole below.
        key.elements = mover->passive_elements();
        key.flags = mover->flags;
    }
    if (mo) {
        key.has_object = true;
        key.flying = mo->flying;
        key.ignores_tiles = mo->ignores_tiles;
        key.always_triggers_traps = mo->always_triggers_traps;
        key.avoids_traps = mo->avoids_traps;
    }
    bool made = false;
    TileCosts& tiles = tile_costs(key, made);
    if (!made) return tiles;
    // Worked out afresh: the tiles alone, as cell_cost reads them.
    const bool above = mo && (mo->flying || mo->ignores_tiles);
    for (uint32_t y = 0; y < cells.height; ++y)
        for (uint32_t x = 0; x < cells.width; ++x) {
            const size_t i = cells.index_of(x, y);
            const auto [enter, leave, penalty] =
                sum_tile_costs(cells.cells[i], mover, key.faction, key.every_trap_danger, water_only);
            if (above) {
                tiles.cells[i] = {enter != 0 ? 2 : 0, 0, 0};
                tiles.penalty[i] = 0;
                continue;
            }
            tiles.cells[i] = {held(enter), held(leave), held(penalty)};
            tiles.penalty[i] = penalty;
        }
    return tiles;
}

void TacticsGrid::refresh_character_cells() const {
    if (character_cells_stamp_ == occupancy_stamp && character_cells_width_ == cells.width &&
        character_cells_height_ == cells.height)
        return;
    character_cells_.clear();
    for (uint32_t i = 0; i < cells.cell_count(); ++i)
        for (const TacticsObject* o : cells.cells[i])
            if (o->character) {
                character_cells_.push_back(i);
                break;
            }
    character_cells_stamp_ = occupancy_stamp;
    character_cells_width_ = cells.width;
    character_cells_height_ = cells.height;
}

// Inline in the path search, whose slow branch it is, so that working out a cell pays no call.
[[gnu::always_inline]] inline CellCost TacticsGrid::overlaid_cost(uint32_t i, const TileCosts& tiles,
                                                                  const Character* mover,
                                                                  MoverTrample& trample) const {
    // One pass over the cell's characters: their desire costs add to the tiles' penalty, the
    // first that stops the mover closes the cell, and an ally the mover would rather not trample
    // sets the penalty instead (the last such ally's).
    const TacticsObject* mo = trample.object;
    const bool above = trample.above;
    const bool spare_allies = trample.spare_allies;
    CellCost cc = tiles.cells[i];
    int64_t penalty = tiles.penalty[i];
    bool blocked = false, spared = false;
    int32_t spared_penalty = 0;
    for (const TacticsObject* o : cells.cells[i]) {
        const Character* oc = o->character;
        if (!oc) continue;
        penalty += oc->tile_desire_cost;
        if (!o->solid) continue;
        if (!blocked && (!mo || layers_match(o->layer, mo->layer)) && occupant_blocks_mover(o, mover, trample))
            blocked = true;
        if (spare_allies && !o->large && !oc->knockback_immune && trample.get() && mover->IsAlly(oc, false)) {
            double scale = mover->ai_scale;
            if (oc->IsPlayerCatWithData()) scale *= 2;
            if (oc->party_cat) scale *= 2;
            spared = true;
            spared_penalty = static_cast<int32_t>(scale * 200);
        }
    }
    if (!above) cc.penalty = held(penalty);
    if (blocked) cc.enter = kImpassable;
    if (spared) cc.penalty = spared_penalty;
    return cc;
}

const CostGrid& TacticsGrid::path_costs(const Character* mover, bool water_only) const {
    const TacticsObject* mo = mover ? mover->grid_object : nullptr;
    const TileCosts& tiles = mover_tile_costs(mover, water_only);
    if (path_costs_.width != cells.width || path_costs_.height != cells.height) path_costs_ = CostGrid(cells.width, cells.height);
    std::copy_n(tiles.cells.data(), tiles.cells.size(), path_costs_.cells);
    lazy_tiles_ = nullptr;
    // What the characters add, over the cells where one stands.
    refresh_character_cells();
    MoverTrample trample{mover};
    for (uint32_t i : character_cells_) path_costs_.cells[i] = overlaid_cost(i, tiles, mover, trample);
    if (!(mo && mo->large)) return path_costs_;
    if (wide_costs_.width != cells.width || wide_costs_.height != cells.height) wide_costs_ = CostGrid(cells.width, cells.height);
    for (uint32_t y = 0; y < cells.height; ++y)
        for (uint32_t x = 0; x < cells.width; ++x) {
            CellCost acc{INT32_MIN, INT32_MAX, INT32_MIN};
            for (iVec2D f : mo->occupied_tiles({static_cast<int32_t>(x), static_cast<int32_t>(y)})) {
                const CellCost cc = in_bounds(f) ? path_costs_.cells[path_costs_.index_of(static_cast<uint32_t>(f.x), static_cast<uint32_t>(f.y))]
                                                 : CellCost{kImpassable, 0, 0};
                acc.enter = std::max(acc.enter, cc.enter);
                acc.leave = std::min(acc.leave, cc.leave);
                acc.penalty = std::max(acc.penalty, cc.penalty);
            }
            wide_costs_.cells[wide_costs_.index_of(x, y)] = acc;
        }
    return wide_costs_;
}

CostGrid TacticsGrid::movement_costs(const Character* mover, bool water_only) const { return path_costs(mover, water_only); }

CellCost TacticsGrid::footprint_cost(const TacticsObject* object, iVec2D at) const {
    CellCost out{INT32_MIN, INT32_MAX, 0};
    const Character* c = object ? object->character : nullptr;
    for (iVec2D f : object->occupied_tiles(at)) {
        const CellCost cc = cell_cost(f, c, false);
        out.enter = std::max(out.enter, cc.enter);
        out.leave = std::min(out.leave, cc.leave);
    }
    return out;
}

DistanceGrid TacticsGrid::movement_distances(const Character* mover, iVec2D start, bool water_only) const {
    if (!in_bounds(start)) {
        DistanceGrid dist(cells.width, cells.height);
        std::fill_n(dist.cells, dist.cell_count(), -1);
        return dist;
    }
    return distances_over(path_costs(mover, water_only), start);
}

DistanceGrid TacticsGrid::distances_over(const CostGrid& costs, iVec2D start) {
    const uint32_t w = costs.width, h = costs.height;
    DistanceGrid dist(w, h);
    std::fill_n(dist.cells, dist.cell_count(), -1);
    if (start.x < 0 || start.y < 0 || static_cast<uint32_t>(start.x) >= w || static_cast<uint32_t>(start.y) >= h) return dist;
    // Entries are {cost, push count, cell index}: smallest cost first, then the one pushed first,
    // so the order never depends on the heap's inner layout.
    struct Entry {
        int32_t cost;
        uint32_t seq;
        uint32_t cell;
    };
    auto later = [](const Entry& a, const Entry& b) { return a.cost != b.cost ? a.cost > b.cost : a.seq > b.seq; };
    std::vector<Entry> open;
    open.reserve(static_cast<size_t>(w) * h * 2);
    uint32_t pushed = 0;
    open.push_back({0, pushed++, static_cast<uint32_t>(costs.index_of(static_cast<uint32_t>(start.x), static_cast<uint32_t>(start.y)))});
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const Entry e = open.back();
        open.pop_back();
        int32_t& d = dist.cells[e.cell];
        if (d != -1) continue;
        d = e.cost;
        const int32_t leave = costs.cells[e.cell].leave;
        const uint32_t x = e.cell % w, y = e.cell / w;
        // Neighbours in the search order: +x, -x, +y, -y.
        const bool inside[4] = {x + 1 < w, x > 0, y + 1 < h, y > 0};
        const uint32_t next[4] = {e.cell + 1, e.cell - 1, e.cell + w, e.cell - w};
        for (int i = 0; i < 4; ++i) {
            if (!inside[i] || dist.cells[next[i]] != -1) continue;
            open.push_back({add_cost(add_cost(costs.cells[next[i]].enter, leave), e.cost), pushed++, next[i]});
            std::push_heap(open.begin(), open.end(), later);
        }
    }
    return dist;
}

std::vector<iVec2D> TacticsGrid::advanced_pathfind(const Character* mover, iVec2D begin, iVec2D end, int32_t max_steps,
                                                   bool water_only) const {
    // The message is made only when the check fails: this runs for every path a brain weighs.
    if (!in_bounds(begin)) {
        log_assert(false, "pathvalues.in_bounds(begin)");
        return {};
    }
    if (!in_bounds(end)) {
        log_assert(false, "pathvalues.in_bounds(end)");
        return {};
    }
    const int64_t limit = int64_t{2} * max_steps;
    // A one-cell mover's costs are laid out lazily: the tiles' part is copied whole, and a cell
    // where a character stands is marked and gets what the characters add only when the search
    // first reads it, since most queries end before they reach most of the board. A large
    // mover's costs combine whole footprints, so they are worked out in full.
    const TacticsObject* mo = mover ? mover->grid_object : nullptr;
    const TileCosts* lazy_tiles = nullptr;
    CellCost* cost_cells = nullptr;
    if (mo && mo->large) {
        cost_cells = path_costs(mover, water_only).cells;
    } else {
        lazy_tiles = &mover_tile_costs(mover, water_only);
        refresh_character_cells();
        // The last query's grid can serve again when it came from the same kept tiles and
        // the same character cells: a cell it worked out differs from the tiles only in its
        // entry cost and penalty, and marking it unresolved again makes the penalty unread.
        if (path_costs_.width != cells.width || path_costs_.height != cells.height) {
            path_costs_ = CostGrid(cells.width, cells.height);
            lazy_tiles_ = nullptr;
        }
        if (lazy_tiles_ != lazy_tiles || lazy_tiles_build_ != tile_cost_builds_ ||
            lazy_cells_stamp_ != character_cells_stamp_) {
            std::copy_n(lazy_tiles->cells.data(), lazy_tiles->cells.size(), path_costs_.cells);
            lazy_tiles_ = lazy_tiles;
            lazy_tiles_build_ = tile_cost_builds_;
            lazy_cells_stamp_ = character_cells_stamp_;
        }
        for (uint32_t i : character_cells_) path_costs_.cells[i].enter = kUnresolvedCost;
        cost_cells = path_costs_.cells;
    }
    MoverTrample trample{mover};
    const uint32_t w = cells.width, h = cells.height;
    const auto index = [w](iVec2D c) { return static_cast<uint32_t>(c.y) * w + static_cast<uint32_t>(c.x); };
    const uint32_t end_cell = index(end);
    std::vector<int64_t>& best = search_best_;
    best.assign(cells.cell_count(), INT64_MAX);
    // Nodes live in one arena; each keeps its last direction and its parent, so a path is
    // rebuilt by walking parents instead of every node copying its whole direction list. The
    // heap holds the ordering keys by value: smallest penalty, then cost, then turns, then the
    // one pushed first.
    std::vector<SearchNode>& nodes = search_nodes_;
    std::vector<SearchEntry>& heap = search_heap_;
    nodes.clear();
    heap.clear();
    auto worse = [](const SearchEntry& x, const SearchEntry& y) {
        if (x.penalty != y.penalty) return x.penalty > y.penalty;
        if (x.cost != y.cost) return x.cost > y.cost;
        return x.turns_then_seq > y.turns_then_seq;
    };
    nodes.push_back({index(begin), -1, -1});
    heap.push_back({0, 0, 0, 0});
    int32_t pushed = 0;
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), worse);
        const SearchEntry e = heap.back();
        heap.pop_back();
        const SearchNode node = nodes[static_cast<size_t>(e.node)];
        const int32_t e_turns = e.turns();
        const int64_t key = e.cost * 100 + e_turns;
        int64_t& b = best[node.cell];
        if (b < key) continue;
        b = key;
        if (node.cell == end_cell) {
            size_t steps = 0;
            for (int32_t i = e.node; nodes[static_cast<size_t>(i)].parent >= 0; i = nodes[static_cast<size_t>(i)].parent) ++steps;
            std::vector<iVec2D> path(steps);
            for (int32_t i = e.node; nodes[static_cast<size_t>(i)].parent >= 0; i = nodes[static_cast<size_t>(i)].parent) {
                const uint32_t c = nodes[static_cast<size_t>(i)].cell;
                path[--steps] = {static_cast<int32_t>(c % w), static_cast<int32_t>(c / w)};
            }
            return path;
        }
        // What the characters add never changes what leaving a cell costs.
        const int32_t leave = cost_cells[node.cell].leave;
        const uint32_t x = node.cell % w, y = node.cell / w;
        // Neighbours in kNeighbourOrder: +x, -x, +y, -y.
        const bool inside[4] = {x + 1 < w, x > 0, y + 1 < h, y > 0};
        const uint32_t next[4] = {node.cell + 1, node.cell - 1, node.cell + w, node.cell - w};
        for (int8_t i = 0; i < 4; ++i) {
            if (!inside[i]) continue;
            const uint32_t n = next[i];
            CellCost& nc = cost_cells[n];
            // A cell that really costs kUnresolvedCost to enter is only worked out again at
            // every read.
            if (lazy_tiles && nc.enter == kUnresolvedCost) [[unlikely]]
                nc = overlaid_cost(n, *lazy_tiles, mover, trample);
            const int64_t cost = int64_t{leave} + nc.enter + e.cost;
            const int64_t penalty = e.penalty + (n == end_cell ? 0 : nc.penalty);
            const int32_t turns = e_turns + (node.dir >= 0 && node.dir != i ? 1 : 0);
            if (cost > limit || best[n] < cost * 100 + turns) continue;
            nodes.push_back({n, e.node, i});
            heap.push_back({penalty, cost, uint64_t{static_cast<uint32_t>(turns)} << 32 | static_cast<uint32_t>(++pushed),
                            static_cast<int32_t>(nodes.size() - 1)});
            std::push_heap(heap.begin(), heap.end(), worse);
        }
    }
    if (manhattan(begin, end) == 1) return {end};
    return {};
}

}  // namespace brennic::battlefield
