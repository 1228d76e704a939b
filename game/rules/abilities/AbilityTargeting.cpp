// Where an ability can be aimed: its range pattern, the target cells and directions from a cell,
// and whether it can be aimed or cast at all.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"

namespace brennic::abilities {

namespace {
constexpr iVec2D kDiagonals[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
}  // namespace

// Duplicates must sit next to each other for std::unique to drop them, hence the sort. Callers
// lose the order in which cells were added and get iVec2D order instead.
void sort_unique(std::vector<iVec2D>& cells) {
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

// Neither list needs to be sorted, because each cell is looked up with a linear search. The order
// of the cells that remain is kept.
void erase_cells(std::vector<iVec2D>& cells, const std::vector<iVec2D>& gone) {
    std::erase_if(cells, [&](iVec2D c) { return std::find(gone.begin(), gone.end(), c) != gone.end(); });
}

void sort_unique_without(std::vector<iVec2D>& cells, const std::vector<iVec2D>& gone) {
    sort_unique(cells);
    erase_cells(cells, gone);
}

// --- Owner geometry -----------------------------------------------------------------------------

std::vector<iVec2D> Ability::footprint_offsets() const {
    // An ability with no owner, or whose owner has no grid object, is treated as a body of one
    // cell at the origin. The other geometry helpers fall back in the same spirit, so range code
    // can run without an owner.
    const TacticsObject* o = owner ? owner->grid_object : nullptr;
    return o ? o->footprint : std::vector<iVec2D>{{0, 0}};
}

iVec2D Ability::doubled_center() const {
    const TacticsObject* o = owner ? owner->grid_object : nullptr;
    return o ? o->rotation_pivot : iVec2D{0, 0};
}

std::vector<iVec2D> Ability::owner_cells_at(iVec2D at) const {
    const TacticsObject* o = owner ? owner->grid_object : nullptr;
    return o ? o->occupied_tiles(at) : std::vector<iVec2D>{at};
}

iVec2D Ability::owner_cell() const { return owner ? owner->position() : iVec2D{0, 0}; }
iVec2D Ability::owner_facing() const { return owner ? owner->facing : iVec2D{1, 0}; }

// Takes the Manhattan distance to the nearest cell the owner would occupy if it stood at the given
// cell. An empty occupied list leaves INT32_MAX, which reads as out of reach.
int32_t Ability::distance_to_footprint(iVec2D cell, iVec2D at) const {
    int32_t best = INT32_MAX;
    for (iVec2D c : owner_cells_at(at)) best = std::min(best, manhattan(cell, c));
    return best;
}

// Without a grid the board is taken to be 10 by 10, the same side length board_reach() falls back
// to.
bool Ability::inside(iVec2D c) const {
    if (grid) return grid->in_bounds(c);
    return c.x >= 0 && c.y >= 0 && c.x < 10 && c.y < 10;
}

// Gives a step count larger than any useful walk across the board, used to clamp the ranges in
// BuildRangePattern(). With a 10 by 10 grid and footprint corners (0,0) and (1,1), foot is 1 and
// the reach is 10 + 2 + 1 = 13. With no grid and no owner it is 11.
int32_t Ability::board_reach() const {
    const int32_t side = grid ? static_cast<int32_t>(std::max(grid->cells.width, grid->cells.height)) : 10;
    const TacticsObject* o = owner ? owner->grid_object : nullptr;
    const int32_t foot =
        o ? std::max(o->footprint_max.x - o->footprint_min.x, o->footprint_max.y - o->footprint_min.y) : 0;
    return side + 2 * foot + 1;
}

// --- Range --------------------------------------------------------------------------------------

bool Ability::BuildRangePattern() {
    // Fills range_pattern with offsets relative to the source cell and returns true, or returns
    // false when the range cannot be written as fixed offsets. On false, TargetTilesFrom() works
    // the cells out itself. These checks come before the cache test, so a stored pattern is never
    // used for such a range.
    const TargetInfo& t = target_info;
    const TargetMode mode = t.target_mode;
    if (mode == TargetMode::direction && t.restrictions) return false;
    if (mode != TargetMode::none && mode != TargetMode::direction) {
        switch (t.range_mode) {
            case RangeMode::ground_move: case RangeMode::water_move: case RangeMode::last_targeted_tile:
            case RangeMode::map_edges: case RangeMode::special_tagged_tiles: return false;
            default: break;
        }
    }
    // The pattern is built once and reused while the flag stays set. It depends on target_info,
    // the owner's footprint and the board size, so a change to any of them only shows after the
    // flag is cleared.
    if (range_pattern_valid) return true;
    range_pattern_valid = true;
    range_pattern.clear();
    const TacticsObject* o = owner ? owner->grid_object : nullptr;
    const std::vector<iVec2D> foot = footprint_offsets();
    if (mode == TargetMode::none) {
        range_pattern = foot;
        return true;
    }
    if (mode == TargetMode::direction) {
        for (iVec2D f : foot)
            for (iVec2D d : kNeighbourOrder) range_pattern.push_back(f + d);
        // For a body of several cells, the neighbour of one cell can be another cell of the same
        // body, so the footprint is taken out after merging.
        sort_unique_without(range_pattern, foot);
        return true;
    }
    // A grid object without bounds gets an empty pattern from spread and area, while a missing
    // grid object still counts as a one-cell body. A custom range does not look at this.
    const bool present = !o || o->has_bounds;
    const bool by_size = t.range_considers_character_size;
    auto edges = [&](int side) -> std::vector<iVec2D> {
        if (!o) return {{0, 0}};
        switch (side) {
            case 0: return o->edge_plus_x;
            case 1: return o->edge_minus_x;
            case 2: return o->edge_plus_y;
            default: return o->edge_minus_y;
        }
    };
    // Per side, the directions its edge moves in: straight out, then its two diagonals.
    static constexpr iVec2D kStraight[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static constexpr iVec2D kSideDiagonals[4][2] = {{{1, 1}, {1, -1}}, {{-1, 1}, {-1, -1}}, {{1, 1}, {-1, 1}}, {{1, -1}, {-1, -1}}};
    const int32_t reach = board_reach();
    // Held to the board's reach on both sides, so that a range of a mod's far past the board
    // neither walks cells that cannot be there nor overflows the walk's bounds; below the reach
    // the walks stay as empty as the range itself.
    const int32_t near = std::max(t.min_range, -reach), far = std::clamp(t.max_range, -reach - 1, reach);
    // Walks outwards along lines, one step length at a time. A cross with range 1 to 2, ignoring
    // size, gives (±1,0), (0,±1), (±2,0) and (0,±2). With by_size the lines start at the
    // footprint's edge cells instead of the origin. Step 0 and diagonals shared by two sides
    // produce repeats, so the result is made unique at the end.
    auto spread = [&](bool straight, bool diagonal) {
        if (!present) return;
        for (int32_t r = near; r <= far; ++r) {
            if (by_size) {
                for (int side = 0; side < 4; ++side)
                    for (iVec2D e : edges(side)) {
                        if (straight) range_pattern.push_back({e.x + r * kStraight[side].x, e.y + r * kStraight[side].y});
                        if (diagonal)
                            for (iVec2D d : kSideDiagonals[side]) range_pattern.push_back({e.x + r * d.x, e.y + r * d.y});
                    }
            } else {
                if (straight)
                    for (iVec2D d : kStraight) range_pattern.push_back({r * d.x, r * d.y});
                if (diagonal)
                    for (iVec2D d : kDiagonals) range_pattern.push_back({r * d.x, r * d.y});
            }
        }
        sort_unique(range_pattern);
    };
    // Scans the footprint's bounding box grown by far on each side and keeps cells whose distance
    // lies within the range. Each cell is visited once, so no duplicates arise. A one-cell body
    // with range 1 to 1 gets 4 cells by Manhattan distance and 8 by Chebyshev distance.
    auto area = [&](bool chebyshev) {
        if (!present) return;
        const iVec2D lo = o ? o->footprint_min : iVec2D{0, 0};
        const iVec2D hi = o ? o->footprint_max : iVec2D{0, 0};
        for (int32_t x = lo.x - far; x <= hi.x + far; ++x)
            for (int32_t y = lo.y - far; y <= hi.y + far; ++y) {
                int32_t d = INT32_MAX;
                auto dist = [&](iVec2D f) {
                    const int32_t dx = std::abs(x - f.x), dy = std::abs(y - f.y);
                    return chebyshev ? std::max(dx, dy) : dx + dy;
                };
                if (by_size) {
                    for (iVec2D f : foot) d = std::min(d, dist(f));
                } else {
                    d = dist({0, 0});
                }
                // The clamped far only limits the scan; the test itself uses the range as
                // configured, both ends included.
                if (d >= t.min_range && d <= t.max_range) range_pattern.push_back({x, y});
            }
    };
    switch (t.range_mode) {
        case RangeMode::standard: area(false); break;
        case RangeMode::square: area(true); break;
        case RangeMode::cross: spread(true, false); break;
        case RangeMode::diagcross: spread(false, true); break;
        case RangeMode::cross8: spread(true, true); break;
        // Custom offsets are taken as they are: min_range and max_range play no part, and repeats
        // are not removed.
        case RangeMode::custom: range_pattern = t.range_cells; break;
        default: break;
    }
    return true;
}

std::vector<iVec2D> Ability::TargetTiles() { return TargetTilesFrom(owner_cell()); }

std::vector<iVec2D> Ability::TargetTilesFrom(iVec2D source) {
    RefreshIfStale();
    const TargetInfo& t = target_info;
    // An owner standing off the map has no useful cell to measure from, so the range is laid out
    // from the last board cell it held.
    if (allow_offmap_casts && source == kOffMapCell && owner && owner->grid_object)
        source = owner->grid_object->last_board_cell;
    const iVec2D facing = owner_facing();
    std::vector<iVec2D> out;
    // Pattern cells and bonus cells both pass through here, so an offset that lands off the board
    // or fails TargetIsValid() is dropped silently.
    auto offer = [&](iVec2D c) {
        if (inside(c) && TargetIsValid(c, facing)) out.push_back(c);
    };
    if (BuildRangePattern()) {
        for (iVec2D p : range_pattern) offer(source + p);
    } else {
        switch (t.range_mode) {
            case RangeMode::ground_move:
            case RangeMode::water_move: {
                if (!grid || !owner) break;
                const bool was = owner->trample;
                // The distance search reads the owner, so trample is switched on just for that
                // call and then restored. The restore has to come before the validity checks
                // below, which would otherwise run with the altered flag.
                if (t.has_trample_effect) owner->trample = true;
                const DistanceGrid d = grid->movement_distances(owner, source, t.range_mode == RangeMode::water_move);
                owner->trample = was;
                for (int32_t y = 0; y < static_cast<int32_t>(d.height); ++y)
                    for (int32_t x = 0; x < static_cast<int32_t>(d.width); ++x) {
                        const iVec2D c{x, y};
                        const int32_t dist = d.cells[d.index_of(static_cast<uint32_t>(x), static_cast<uint32_t>(y))];
                        // Distances count half cells: the range's ends are doubled, in 64 bits.
                        const int64_t low = 2 * int64_t{t.min_range}, high = 2 * int64_t{t.max_range};
                        // A range of 1 to 3 accepts stored distances 2 to 6.
                        bool candidate = dist >= low && dist <= high;
                        // Ground movement always keeps a one-cell step on offer: with max_range 1,
                        // a neighbour whose stored distance is 3 exceeds the limit of 2 but is
                        // still a candidate. TargetIsValid() can still refuse it.
                        if (!candidate && t.range_mode == RangeMode::ground_move && dist > high &&
                            t.max_range >= 1 && manhattan(c, source) <= 1)
                            candidate = true;
                        if (candidate && TargetIsValid(c, facing)) out.push_back(c);
                    }
                break;
            }
            case RangeMode::last_targeted_tile: {
                const iVec2D c = owner_last_targeted_tile(owner);
                const int32_t d = distance_to_footprint(c, owner_cell());
                if (inside(c) && TargetIsValid(c, facing) && d >= t.min_range && d <= t.max_range) out.push_back(c);
                break;
            }
            case RangeMode::map_edges:
                for (int32_t x = 0; x <= 9; ++x) {
                    if (TargetIsValid({x, 0}, facing)) out.push_back({x, 0});
                    if (TargetIsValid({x, 9}, facing)) out.push_back({x, 9});
                }
                // The columns run from 1 to 8 because the rows above already covered the corners,
                // so no rim cell is listed twice.
                for (int32_t y = 1; y <= 8; ++y) {
                    if (TargetIsValid({0, y}, facing)) out.push_back({0, y});
                    if (TargetIsValid({9, y}, facing)) out.push_back({9, y});
                }
                break;
            case RangeMode::special_tagged_tiles:
                // Here range_cells holds board cells used directly, whereas a custom range treats
                // the same list as offsets from the source.
                for (iVec2D c : t.range_cells)
                    if (TargetIsValid(c, facing)) out.push_back(c);
                break;
            default:
                // Restricted directions are judged one by one, and an accepted one adds the whole
                // body moved one step. A body on (4,4) and (5,4) facing a valid (1,0) yields (5,4)
                // and (6,4); removing its own cells leaves (6,4).
                if (t.target_mode == TargetMode::direction && t.restrictions) {
                    for (iVec2D d : kNeighbourOrder)
                        if (TargetIsValid(source, d))
                            for (iVec2D c : owner_cells_at(source))
                                if (inside(c + d)) out.push_back(c + d);
                    sort_unique_without(out, owner_cells_at(source));
                }
                break;
        }
    }
    const TargetMode m = t.target_mode;
    // Bonuses add to whatever the range produced, and only for modes that pick a tile.
    if (t.range_bonuses && (m == TargetMode::tile || m == TargetMode::random_tile ||
                            m == TargetMode::random_closest_tile || m == TargetMode::random_farthest_tile)) {
        if (t.range_bonuses & rb::include_all_orthogonal) {
            const std::vector<iVec2D> origins =
                t.range_considers_character_size ? owner_cells_at(source) : std::vector<iVec2D>{source};
            // Each origin offers its full row and column regardless of range, skipping only
            // itself. With a larger body, one origin can therefore offer another of the body's
            // cells, subject to TargetIsValid().
            for (iVec2D o : origins) {
                for (int32_t x = 0; x <= 9; ++x)
                    if (x != o.x) offer({x, o.y});
                for (int32_t y = 0; y <= 9; ++y)
                    if (y != o.y) offer({o.x, y});
            }
        }
        if (owner && owner->entity && (t.range_bonuses & (rb::include_adjacent_to_allies | rb::include_alpha))) {
            ComponentListRef<Character> all = owner->GetSceneComponents<Character>();
            for (uint32_t i = 0; i < all.size(); ++i) {
                Character* c = all[i];
                if (!c->grid_object) continue;
                // An ally counts only while alive and on the board, and the owner is not its own
                // ally here. Both the cells around it and the cells it stands on are offered.
                if ((t.range_bonuses & rb::include_adjacent_to_allies) && inside(c->position()) && !c->dead &&
                    c != owner && owner->IsAlly(c)) {
                    for (iVec2D n : c->grid_object->neighbor_tiles(c->position(), false)) offer(n);
                    for (iVec2D f : c->grid_object->occupied_tiles(c->position())) offer(f);
                }
                // This bonus is independent of the ally one: it asks neither for an ally nor for a
                // living character, only that the object has not been removed.
                if ((t.range_bonuses & rb::include_alpha) && !c->grid_object->removed && owner_is_alpha(c))
                    for (iVec2D f : c->grid_object->occupied_tiles(c->position())) offer(f);
            }
        }
        // Bonus cells often overlap the range and each other. Sorting also means the result comes
        // in cell order here, while without bonuses it keeps the order in which it was built.
        sort_unique(out);
    }
    return out;
}

// Without restrictions each direction is returned unchecked, so the list is empty only when
// restrictions reject them all. Diagonals follow the basic directions and appear only in
// direction8 mode.
std::vector<iVec2D> Ability::TargetDirections(iVec2D cell) {
    RefreshIfStale();
    std::vector<iVec2D> out;
    auto consider = [&](iVec2D d) {
        if (!target_info.restrictions || TargetIsValid(cell, d)) out.push_back(d);
    };
    for (iVec2D d : kNeighbourOrder) consider(d);
    if (target_info.target_mode == TargetMode::direction8)
        for (iVec2D d : kDiagonals) consider(d);
    return out;
}

std::vector<iVec2D> Ability::DisplayTargetTiles(iVec2D cell) { return TargetTilesFrom(cell); }

iVec2D Ability::CastEndCell(iVec2D, iVec2D) { return owner_cell(); }

// Modes that do not pick a tile are judged by their directions, so without restrictions they
// always count as having a target.
bool Ability::HasValidTargets() {
    const TargetMode m = target_info.target_mode;
    if (m == TargetMode::tile || m == TargetMode::random_tile || m == TargetMode::random_closest_tile ||
        m == TargetMode::random_farthest_tile)
        return !TargetTilesFrom(owner_cell()).empty();
    return !TargetDirections(owner_cell()).empty();
}

bool Ability::MeetsCastConditions() {
    if (!allow_offmap_casts && !inside(owner_cell())) return false;
    const TargetMode m = target_info.target_mode;
    // Only the random modes are refused here for lack of a target. For modes where the target is
    // chosen, an empty list does not fail this check; HasValidTargets() answers that question.
    if (m == TargetMode::random_direction && TargetDirections(owner_cell()).empty()) return false;
    if ((m == TargetMode::random_tile || m == TargetMode::random_closest_tile || m == TargetMode::random_farthest_tile) &&
        TargetTilesFrom(owner_cell()).empty())
        return false;
    if (cost_info.must_be_consuming && !owner_has_passive(owner, "Consuming")) return false;
    if (cost_info.must_not_be_consuming && owner_has_passive(owner, "Consuming")) return false;
    const Equipment* weapon = owner_equipped_item(owner, owner_weapon_item_id(owner));
    // A missing weapon fails this requirement too, and testing for null first keeps
    // IsIndestructible() from being called without an item.
    if (cost_info.requires_destructible_weapon && (!weapon || weapon->IsIndestructible())) return false;
    if (cost_info.requires_weapon && !weapon) return false;
    return true;
}

}  // namespace brennic::abilities
