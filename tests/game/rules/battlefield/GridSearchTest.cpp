// Searches against exhaustive answers on seeded random boards: nearest cells by flood, movement
// distances by Dijkstra, paths by best-first search, and the path costs the searches read.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "tests/game/rules/battlefield/BattlefieldFixture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic {
namespace {

using test::BattleField;

// The draw in RandomBoard indexes this list, so its length must agree with the "pick < 7" there.
// Reordering it changes the ground of every seeded board.
constexpr const char* kGround[] = {"BlankTile", "RoadTile", "RockTile", "WaterTile", "MetalTile", "LavaTile", "GrassTile"};

// A board of random ground (some cells bare), enemy blockers on about 30% of the cells and a few
// allies with a tile desire cost, all drawn from `rng`.
struct RandomBoard {
    BattleField f;
    Character* mover = nullptr;

    // The layout is drawn from a local generator seeded with seed * 7919 + 1 (seed 1 gives 7920),
    // apart from the director's streams, so random draws made by the grid cannot shift which tiles
    // and characters a seed produces.
    RandomBoard(uint32_t w, uint32_t h, uint64_t seed, bool with_blockers = true) : f(w, h, seed) {
        Random rng;
        random_seed(rng, seed * 7919 + 1);
        for (int32_t y = 0; y < static_cast<int32_t>(h); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(w); ++x) {
                const int pick = random_int(0, 9, rng);
                // A pick of 7 or more lays no tile, which leaves bare ground among the tiled
                // cells.
                if (pick < 7) f.tile(kGround[pick], {x, y});
                const double roll = random_unit(rng);
                // One roll decides both kinds of occupant: 0.2 places an enemy, 0.35 an ally with
                // a desire cost, 0.5 nobody. Enemies block the mover, while such an ally merely
                // adds a penalty to the paths over its cell.
                if (with_blockers && roll < 0.3) {
                    f.character({x, y}, 2);
                } else if (roll < 0.38) {
                    Character* ally = f.character({x, y}, 1);
                    ally->tile_desire_cost = random_int(1, 60, rng);
                }
            }
        mover = f.character({0, 0}, 1, false);
        // The mover is taken off the board again, so it lends the searches its faction, flags and
        // footprint without being an occupant they meet at (0, 0).
        mover->grid_object->RemoveFromGrid(false);
    }

    // The cell must be on the board: a coordinate of -1 would turn into a huge unsigned index.
    // Callers check in_bounds first or pass cells already known to be inside.
    CellCost cost(const CostGrid& g, iVec2D c) const { return g.cells[g.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))]; }
};

std::vector<iVec2D> board_cells(const TacticsGrid& g) {
    std::vector<iVec2D> out;
    for (int32_t y = 0; y < static_cast<int32_t>(g.height); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(g.width); ++x) out.push_back({x, y});
    return out;
}

TEST(GridSearch, ClosestConditionReturnsOneOfTheNearestSatisfyingCellsWithEqualChance) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        RandomBoard b(8, 7, seed);
        Random rng;
        random_seed(rng, seed);
        const std::vector<iVec2D> starts = {{random_int(0, 8, rng), random_int(0, 7, rng)},
                                            {random_int(0, 8, rng), random_int(0, 7, rng)}};
        // This has to ask the same question as the closest_open_tile call below (any layer, no
        // mover); otherwise reference and search would disagree about which cells are open.
        auto open = [&](iVec2D c) { return !b.f.grid->find_blocker(c, TacticsLayer::Any, 0, nullptr, false, true); };
        // Exhaustive: every open cell at the smallest distance to a start.
        int32_t best = INT32_MAX;
        std::set<std::pair<int32_t, int32_t>> nearest;
        for (iVec2D c : board_cells(*b.f.grid)) {
            if (!open(c)) continue;
            // The distance is counted straight over the grid, not along a walkable way, so blocked
            // cells between a start and an open cell do not make it farther. With two starts the
            // nearer one counts.
            const int32_t d = std::min(manhattan(c, starts[0]), manhattan(c, starts[1]));
            // A strictly nearer cell throws out what was gathered, a tie joins it. Distances met
            // in the order 3, 2, 2 leave the two cells at 2.
            if (d < best) nearest.clear();
            if (d <= best) {
                best = d;
                nearest.insert({c.x, c.y});
            }
        }
        std::map<std::pair<int32_t, int32_t>, int> seen;
        // There are 40 draws for each candidate, so three nearest cells get 120. The lower bound
        // of 1 keeps the loop running when nothing is open, so that kNotFound is still checked
        // once.
        const int draws = 40 * static_cast<int>(std::max<size_t>(nearest.size(), 1));
        for (int i = 0; i < draws; ++i) {
            const iVec2D got = b.f.grid->closest_open_tile(starts, 0, TacticsLayer::Any, false);
            if (nearest.empty()) {
                EXPECT_EQ(got, kNotFound);
                break;
            }
            ASSERT_TRUE(nearest.count({got.x, got.y})) << "seed " << seed << " got " << got.x << "," << got.y;
            ++seen[{got.x, got.y}];
        }
        // Every nearest cell comes up, none much more often than its share.
        if (!nearest.empty()) {
            EXPECT_EQ(seen.size(), nearest.size()) << "seed " << seed;
            // A cell's expected count is 40 and the bound is 100, far outside the spread of a fair
            // draw. The chance that a fair draw misses a given cell altogether is about e to the
            // power -40. The seeds are fixed, so the outcome is the same on every run.
            for (const auto& [cell, n] : seen) EXPECT_LT(n, 40 * 2 + 20) << "seed " << seed;
        }
    }
}

TEST(GridSearch, FloodVisitsExactlyTheAdmittedCellsConnectedToTheStarts) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        RandomBoard b(9, 6, seed);
        auto admitted = [&](iVec2D c) { return b.f.grid->character_at(c, TacticsLayer::Characters) == nullptr; };
        const iVec2D start{4, 3};
        // Reference flood fill.
        std::set<std::pair<int32_t, int32_t>> expected;
        // The start must pass the test too: when a character stands on (4, 3) the expected set
        // stays empty and the flood has to visit nothing.
        if (admitted(start)) {
            std::vector<iVec2D> stack = {start};
            expected.insert({start.x, start.y});
            while (!stack.empty()) {
                const iVec2D c = stack.back();
                stack.pop_back();
                for (iVec2D d : kNeighbourOrder) {
                    const iVec2D n = c + d;
                    // The order of the conditions matters: the bounds are checked before the board
                    // is asked about the cell, and the insert comes last, so a cell is marked when
                    // it is pushed and enters the stack once.
                    if (b.f.grid->in_bounds(n) && admitted(n) && expected.insert({n.x, n.y}).second) stack.push_back(n);
                }
            }
        }
        std::vector<iVec2D> visited;
        b.f.grid->flood({start}, [&](iVec2D c) { visited.push_back(c); return true; }, admitted);
        std::set<std::pair<int32_t, int32_t>> got;
        for (iVec2D c : visited) EXPECT_TRUE(got.insert({c.x, c.y}).second) << "visited twice";
        EXPECT_EQ(got, expected) << "seed " << seed;
        // Visits come in rings of non-decreasing distance when nothing is refused.
        std::vector<iVec2D> all;
        // An empty test admits every cell, hence 9 x 6 = 54 visits. The ring order is checked on
        // this flood because refused cells force detours, and then the steps walked may exceed the
        // straight distance that is compared here.
        b.f.grid->flood({start}, [&](iVec2D c) { all.push_back(c); return true; }, {});
        ASSERT_EQ(all.size(), 54u);
        for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(manhattan(all[i - 1], start), manhattan(all[i], start));
    }
}

TEST(GridSearch, AnObjectIsPutDownWhereItsWholeFootprintFitsNearestToTheStart) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        RandomBoard b(8, 8, seed);
        Character* big = b.f.character({0, 0}, 2, true);
        // The body leaves the board before the search, or its own old place at (0, 0) would count
        // as taken. It then gets removed set back to 0 and its larger footprint, as an object that
        // is about to be put down.
        big->grid_object->RemoveFromGrid(false);
        big->grid_object->removed = 0;
        big->grid_object->set_footprint_2x2();
        const iVec2D start{3, 4};
        int32_t best = INT32_MAX;
        std::set<std::pair<int32_t, int32_t>> nearest;
        for (iVec2D c : board_cells(*b.f.grid)) {
            bool fits = true;
            // The cell given is the footprint's corner with the smallest x and y. On this 8 x 8
            // board the last column and row can therefore never fit: a body at (7, 3) would also
            // need (8, 3).
            for (iVec2D d : {iVec2D{0, 0}, iVec2D{1, 0}, iVec2D{0, 1}, iVec2D{1, 1}}) {
                const iVec2D p = c + d;
                // The bounds come first, so that the board is not asked for a character on a cell
                // outside it.
                if (!b.f.grid->in_bounds(p) || b.f.grid->character_at(p, TacticsLayer::Characters)) fits = false;
            }
            if (!fits) continue;
            const int32_t d = manhattan(c, start);
            if (d < best) nearest.clear();
            if (d <= best) {
                best = d;
                nearest.insert({c.x, c.y});
            }
        }
        const iVec2D got = b.f.grid->closest_open_tile_for_object(start, big->grid_object);
        if (nearest.empty())
            EXPECT_EQ(got, kNotFound);
        else
            EXPECT_TRUE(nearest.count({got.x, got.y})) << "seed " << seed;
    }
}

// Dijkstra by relaxation until nothing changes, over the grid's cost table.
std::vector<int64_t> relaxed_distances(const CostGrid& g, iVec2D start) {
    // INT64_MAX marks a cell not reached yet. Such cells are skipped below, since adding a step to
    // that value would overflow.
    std::vector<int64_t> d(g.cell_count(), INT64_MAX);
    d[g.index_of(static_cast<uint32_t>(start.x), static_cast<uint32_t>(start.y))] = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (uint32_t y = 0; y < g.height; ++y)
            for (uint32_t x = 0; x < g.width; ++x) {
                const int64_t here = d[g.index_of(x, y)];
                if (here == INT64_MAX) continue;
                for (iVec2D s : kNeighbourOrder) {
                    const iVec2D n{static_cast<int32_t>(x) + s.x, static_cast<int32_t>(y) + s.y};
                    if (n.x < 0 || n.y < 0 || n.x >= static_cast<int32_t>(g.width) || n.y >= static_cast<int32_t>(g.height)) continue;
                    // A step pays for leaving the old cell and entering the new one, so it can
                    // cost more one way than back: road to water is 0 + 2 = 2, water to road 2 + 1
                    // = 3. An impassable cell is not skipped; its large enter cost is summed in 64
                    // bits like any other.
                    const int64_t via = here + g.cells[g.index_of(x, y)].leave +
                                        g.cells[g.index_of(static_cast<uint32_t>(n.x), static_cast<uint32_t>(n.y))].enter;
                    int64_t& there = d[g.index_of(static_cast<uint32_t>(n.x), static_cast<uint32_t>(n.y))];
                    if (via < there) {
                        there = via;
                        changed = true;
                    }
                }
            }
    }
    return d;
}

TEST(GridSearch, MovementDistancesEqualExhaustiveRelaxation) {
    for (uint64_t seed = 1; seed <= 25; ++seed) {
        for (bool large : {false, true}) {
            RandomBoard b(9, 8, seed);
            // One relaxation serves both sizes, because the cost table already folds the 2 x 2
            // footprint into each cell. The footprint must be set before movement_costs is called.
            if (large) b.mover->grid_object->set_footprint_2x2();
            const CostGrid costs = b.f.grid->movement_costs(b.mover, false);
            const iVec2D start{static_cast<int32_t>(seed % 9), static_cast<int32_t>(seed % 8)};
            const DistanceGrid got = b.f.grid->movement_distances(b.mover, start, false);
            const std::vector<int64_t> want = relaxed_distances(costs, start);
            // Equality is asked for every cell, including those behind blockers, whose distances
            // are large sums rather than a mark for "unreachable".
            for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got.cells[i], want[i]) << "seed " << seed << " cell " << i;
        }
    }
}

TEST(GridSearch, CostsOfALargeMoverAreTheWorstOverItsFootprint) {
    RandomBoard b(7, 7, 3);
    // The table for the small mover must be taken before the footprint changes, since
    // movement_costs reads the mover's footprint at the time of the call.
    const CostGrid small = b.f.grid->movement_costs(b.mover, false);
    b.mover->grid_object->set_footprint_2x2();
    const CostGrid big = b.f.grid->movement_costs(b.mover, false);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 7; ++x) {
            // These start values are neutral for the folding below: lowest for the two maxima,
            // highest for the minimum.
            CellCost want{INT32_MIN, INT32_MAX, INT32_MIN};
            for (iVec2D d : {iVec2D{0, 0}, iVec2D{1, 0}, iVec2D{0, 1}, iVec2D{1, 1}}) {
                const iVec2D p{x + d.x, y + d.y};
                // A part of the body hanging over the edge counts as impassable with leave 0, so
                // the whole last row and column are closed to a 2 x 2 mover.
                const CellCost c = b.f.grid->in_bounds(p) ? b.cost(small, p) : CellCost{kImpassable, 0, 0};
                want.enter = std::max(want.enter, c.enter);
                // Leaving takes the smallest value of the covered cells, unlike entering and
                // penalty, which take the largest. A body half on water (leave 2) and half on road
                // (leave 0) leaves for 0.
                want.leave = std::min(want.leave, c.leave);
                want.penalty = std::max(want.penalty, c.penalty);
            }
            const CellCost got = b.cost(big, {x, y});
            EXPECT_EQ(got.enter, want.enter);
            EXPECT_EQ(got.leave, want.leave);
            EXPECT_EQ(got.penalty, want.penalty);
        }
}

struct PathScore {
    int64_t penalty, cost, turns;
    // The order is lexicographic: penalty outweighs any cost, and cost any number of turns. A
    // score of {0, 8, 3} beats {50, 4, 0}.
    bool operator<(const PathScore& o) const { return std::tie(penalty, cost, turns) < std::tie(o.penalty, o.cost, o.turns); }
    bool operator==(const PathScore& o) const = default;
};

// The path leaves out the begin cell, as advanced_pathfind returns it, so the first step is
// measured from begin and pays its leave cost.
PathScore score(const RandomBoard& b, const CostGrid& g, iVec2D begin, iVec2D end, const std::vector<iVec2D>& path) {
    PathScore s{0, 0, 0};
    iVec2D at = begin;
    iVec2D last_dir{0, 0};
    for (size_t i = 0; i < path.size(); ++i) {
        const iVec2D dir = path[i] - at;
        s.cost += b.cost(g, at).leave + b.cost(g, path[i]).enter;
        // The penalty of the end cell is left out: a mover sent onto a penalised cell has to enter
        // it whichever way it takes, so it must not sway the choice.
        if (!(path[i] == end)) s.penalty += b.cost(g, path[i]).penalty;
        // The first step has no direction before it and so is no turn. From (0, 0) the path (1,
        // 0), (2, 0), (2, 1) counts one.
        if (i > 0 && !(dir == last_dir)) ++s.turns;
        last_dir = dir;
        at = path[i];
    }
    return s;
}

// The best (penalty, cost, turns) over every simple path within the cost limit.
void search_all(const RandomBoard& b, const CostGrid& g, iVec2D at, iVec2D begin, iVec2D end, int64_t limit,
                std::vector<iVec2D>& path, std::vector<uint8_t>& used, PathScore& best, bool& found) {
    // Reaching the end closes the branch, so no path is tried that runs through the end and
    // returns to it. The caller must have marked begin as used, or paths could cross their own
    // start.
    if (at == end) {
        const PathScore s = score(b, g, begin, end, path);
        if (!found || s < best) best = s;
        found = true;
        return;
    }
    for (iVec2D d : kNeighbourOrder) {
        const iVec2D n = at + d;
        if (!b.f.grid->in_bounds(n)) continue;
        const size_t i = g.index_of(static_cast<uint32_t>(n.x), static_cast<uint32_t>(n.y));
        if (used[i]) continue;
        path.push_back(n);
        // A prefix over the limit is given up, which loses nothing as long as steps do not cost
        // less than zero. This also keeps the search out of blocked cells, whose enter cost is
        // beyond any limit used here.
        if (score(b, g, begin, end, path).cost <= limit) {
            used[i] = 1;
            search_all(b, g, n, begin, end, limit, path, used, best, found);
            // The mark and the pushed cell are undone after each try, so that the next direction
            // starts from the same state. The pop also runs when the limit refused the step.
            used[i] = 0;
        }
        path.pop_back();
    }
}

TEST(GridSearch, PathsHaveTheLeastPenaltyThenCostThenTurnsOfAllPaths) {
    int compared = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        // The board stays at 5 x 4 because the reference walks every simple path, and their number
        // grows explosively with the size.
        RandomBoard b(5, 4, seed);
        const CostGrid g = b.f.grid->movement_costs(b.mover, false);
        Random rng;
        random_seed(rng, seed + 99);
        const iVec2D begin{random_int(0, 5, rng), random_int(0, 4, rng)};
        const iVec2D end{random_int(0, 5, rng), random_int(0, 4, rng)};
        const int32_t max_steps = random_int(3, 12, rng);
        const std::vector<iVec2D> got = b.f.grid->advanced_pathfind(b.mover, begin, end, max_steps, false);
        std::vector<iVec2D> path;
        std::vector<uint8_t> used(g.cell_count(), 0);
        used[g.index_of(static_cast<uint32_t>(begin.x), static_cast<uint32_t>(begin.y))] = 1;
        PathScore best{};
        bool found = false;
        // The step limit is a cost budget of 2 for each step, the price of a bare cell. With
        // max_steps 5 the budget is 10, enough for five bare cells or ten of road.
        if (!(begin == end)) search_all(b, g, begin, begin, end, 2 * max_steps, path, used, best, found);
        if (!found) {
            // Without a route within the budget, a neighbouring end is still returned as a single
            // cell, and a farther one gives an empty path. Equal begin and end have distance 0 and
            // fall under the empty case.
            if (manhattan(begin, end) == 1)
                EXPECT_EQ(got, std::vector<iVec2D>{end}) << "seed " << seed;
            else
                EXPECT_TRUE(got.empty()) << "seed " << seed;
            continue;
        }
        ASSERT_FALSE(got.empty()) << "seed " << seed;
        EXPECT_EQ(got.back(), end);
        iVec2D at = begin;
        for (iVec2D c : got) {
            EXPECT_EQ(manhattan(at, c), 1);
            at = c;
        }
        // The scores are compared rather than the cells, since several paths can tie for the best
        // score.
        EXPECT_EQ(score(b, g, begin, end, got), best) << "seed " << seed;
        ++compared;
    }
    // Seeds without a route skip the comparison, so this makes sure that enough of the 60 reached
    // it for the test to mean something.
    EXPECT_GT(compared, 20);
}

TEST(GridSearch, EqualPathsPreferFewerTurnsAndPenaltiesAreAvoided) {
    BattleField f(5, 5);
    Character* mover = f.character({0, 0}, 1, false);
    // Flat ground: a straight run first, then one turn.
    std::vector<iVec2D> p = f.grid->advanced_pathfind(mover, {0, 0}, {3, 2}, 10, false);
    ASSERT_EQ(p.size(), 5u);
    int turns = 0;
    // With legs of three and two steps, the single turn falls at p[2] when x is walked first and
    // at p[1] when y is, both within this loop.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        const iVec2D a = p[i] - p[i - 1], b2 = p[i + 1] - p[i];
        turns += !(a == b2);
    }
    EXPECT_EQ(turns, 1);
    // A character with a tile desire cost on the straight line is walked around.
    Character* loiterer = f.character({0, 2}, 1, false);
    // The loiterer is an ally and not solid, so the straight way stays open but carries a penalty.
    // Avoiding it takes 6 cells instead of 4, a cost of 12 instead of 8.
    loiterer->tile_desire_cost = 50;
    p = f.grid->advanced_pathfind(mover, {0, 0}, {0, 4}, 10, false);
    EXPECT_EQ(std::count(p.begin(), p.end(), iVec2D{0, 2}), 0);
    EXPECT_EQ(p.size(), 6u);
    EXPECT_TRUE(f.grid->advanced_pathfind(mover, {1, 1}, {1, 1}, 10, false).empty());
    // Next door but blocked: the single cell.
    f.character({4, 4}, 2);
    // The enemy makes (4, 4) impassable, yet the answer names it, so a non-empty path does not
    // prove that its last cell can be entered.
    EXPECT_EQ(f.grid->advanced_pathfind(mover, {4, 3}, {4, 4}, 10, false), (std::vector<iVec2D>{{4, 4}}));
}

TEST(GridSearch, ACellWithoutATileCostsWhatBareGroundCosts) {
    // No tile anywhere: every step costs 2, and sums stay finite.
    BattleField f(6, 6);
    Character* mover = f.character({0, 0}, 1, false);
    const CellCost bare = f.grid->cell_cost({3, 3}, mover, false);
    EXPECT_EQ(bare.enter, 2);
    EXPECT_EQ(bare.leave, 0);
    EXPECT_EQ(bare.penalty, 0);
    const DistanceGrid d = f.grid->movement_distances(mover, {0, 0}, false);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(d.cells[d.index_of(static_cast<uint32_t>(x), static_cast<uint32_t>(y))], 2 * (x + y));
    // Ten bare cells at 2 each cost 20, exactly the budget of 10 steps, so this also pins that a
    // path costing the full limit is accepted.
    const std::vector<iVec2D> p = f.grid->advanced_pathfind(mover, {0, 0}, {5, 5}, 10, false);
    EXPECT_EQ(p.size(), 10u);
    // A flyer pays 2 on bare ground too.
    mover->grid_object->flying = 1;
    EXPECT_EQ(f.grid->cell_cost({3, 3}, mover, false).enter, 2);
}

TEST(GridSearch, CellCostsCombineTheTilesOfACell) {
    BattleField f(4, 1);
    Character* mover = f.character({3, 0}, 1, false);
    f.tile("RoadTile", {0, 0});
    f.tile("WaterTile", {1, 0});
    f.tile("LavaTile", {2, 0});
    struct Case {
        iVec2D cell;
        bool water_only;
        CellCost want;
    };
    // The columns of the wanted cost are enter, leave, penalty. Lava differs from water here
    // through its penalty of 200, not through its step costs. With water_only set, the road
    // becomes impassable, and a cell off the board is impassable as well.
    const Case cases[] = {
        {{0, 0}, false, {1, 0, 0}},
        {{1, 0}, false, {2, 2, 0}},
        {{2, 0}, false, {2, 2, 200}},
        {{0, 0}, true, {kImpassable, 0, 0}},
        {{1, 0}, true, {2, 2, 0}},
        {{-1, 0}, false, {kImpassable, 0, 0}},
    };
    for (const Case& k : cases) {
        const CellCost got = f.grid->cell_cost(k.cell, mover, k.water_only);
        EXPECT_EQ(got.enter, k.want.enter) << k.cell.x;
        EXPECT_EQ(got.leave, k.want.leave) << k.cell.x;
        EXPECT_EQ(got.penalty, k.want.penalty) << k.cell.x;
    }
    // A swimmer crosses water at the lowest weights.
    mover->flags.set(static_cast<size_t>(Element::swimming));
    EXPECT_EQ(f.grid->cell_cost({1, 0}, mover, false).leave, 0);
    EXPECT_EQ(f.grid->cell_cost({1, 0}, mover, false).enter, 2);
}

// The path costs as the grid works them out cell by cell, with nothing kept between calls.
CostGrid costs_afresh(const TacticsGrid& g, const Character* mover) {
    CostGrid out(g.width, g.height);
    for (iVec2D c : board_cells(g)) {
        CellCost cc = g.cell_cost(c, mover, false);
        // A blocker overrides the enter cost alone; leave and penalty stay as the tiles and
        // occupants give them.
        if (g.blocks_movement(mover, c, nullptr, false)) cc.enter = kImpassable;
        out.cells[out.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))] = cc;
    }
    return out;
}

// The path costs are kept between queries while nothing they read has changed, and follow a new
// tile, an occupant that comes, goes or changes, and a change of the mover's flags.
TEST(GridSearch, KeptPathCostsFollowTilesOccupantsAndTheMoversFlags) {
    BattleField f(5, 2);
    for (iVec2D c : board_cells(*f.grid)) f.tile("RoadTile", c);
    Character* mover = f.character({0, 0}, 1, false);
    // The steps below fill in these two, and later steps use them, so the steps depend on running
    // in the listed order.
    Character* enemy = nullptr;
    Character* ally = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        // True where the change touches what the tiles cost this mover: a tile laid or removed,
        // its free elements, its flight. Occupants that come, move, die or change their desire
        // cost must leave the tile part as it was.
        bool tiles_again;
    };
    const Step steps[] = {
        {"nothing changed", [] {}, false},
        {"a lava tile is laid", [&] { f.tile("LavaTile", {2, 0}); }, true},
        {"an enemy steps on the board", [&] { enemy = f.character({3, 0}, 2); }, false},
        {"the enemy moves on", [&] { enemy->grid_object->Move({3, 1}, true, false); }, false},
        {"an ally stands in the way", [&] { ally = f.character({1, 0}, 1); }, false},
        {"the ally's desire cost rises", [&] { ally->tile_desire_cost = 40; }, false},
        {"the enemy dies where it stands", [&] { enemy->dead = true; }, false},
        {"the mover crosses fire for free", [&] { mover->set_free_tile_elements(ElementList(Element::fire)); }, true},
        {"the mover takes flight", [&] { mover->grid_object->flying = 1; }, true},
        {"the lava goes", [&] { f.grid->tiles_at({2, 0}, TacticsLayer::Any).back()->object->RemoveFromGrid(true); }, true},
        {"nothing changed again", [] {}, false},
    };
    (void)f.grid->movement_costs(mover, false);
    for (const Step& s : steps) {
        // The counter is read before the change, so a rebuild triggered by the change itself would
        // count as well.
        const uint64_t builds = f.grid->tile_cost_builds();
        s.change();
        const CostGrid kept = f.grid->movement_costs(mover, false);
        const CostGrid fresh = costs_afresh(*f.grid, mover);
        for (size_t i = 0; i < fresh.cell_count(); ++i) {
            EXPECT_EQ(kept.cells[i].enter, fresh.cells[i].enter) << s.what << ", cell " << i;
            EXPECT_EQ(kept.cells[i].leave, fresh.cells[i].leave) << s.what << ", cell " << i;
            EXPECT_EQ(kept.cells[i].penalty, fresh.cells[i].penalty) << s.what << ", cell " << i;
        }
        // Equal costs alone would not show that anything was kept; the counter does. A change to
        // the tiles' part may cost one build and not more.
        EXPECT_EQ(f.grid->tile_cost_builds() - builds, s.tiles_again ? 1u : 0u) << s.what;
        // Distances read the same kept costs.
        EXPECT_EQ(f.grid->movement_distances(mover, {0, 0}, false).cells[4],
                  TacticsGrid::distances_over(fresh, {0, 0}).cells[4])
            << s.what;
    }
}

// A path query reads the occupants as they stand at that query: what a character adds to the
// costs is never carried over from an earlier one, while the tiles' part is.
TEST(GridSearch, PathsFollowAnOccupantsStateBetweenQueries) {
    BattleField f(3, 2);
    for (iVec2D c : board_cells(*f.grid)) f.tile("RoadTile", c);
    Character* mover = f.character({0, 0}, 1, false);
    Character* other = f.character({1, 0}, 2);
    // On road, where entering costs 1, the straight way costs 2 and the way around 4. The second
    // is chosen when (1, 0) is blocked or carries a penalty.
    const std::vector<iVec2D> through{{1, 0}, {2, 0}};
    const std::vector<iVec2D> around{{0, 1}, {1, 1}, {2, 1}, {2, 0}};
    struct Step {
        const char* what;
        std::function<void()> change;
        // This refers to one of the two vectors above, which must outlive the steps.
        const std::vector<iVec2D>& want;
    };
    const Step steps[] = {
        {"an enemy in the way", [] {}, around},
        {"the enemy dies", [&] { other->dead = true; }, through},
        {"the enemy stands again", [&] { other->dead = false; }, around},
        {"it turns to the mover's side", [&] { other->faction = other->native_faction = other->base_faction = 1; }, through},
        {"the ally would rather not be walked over", [&] { other->tile_desire_cost = 50; }, around},
        {"it no longer minds", [&] { other->tile_desire_cost = 0; }, through},
    };
    for (const Step& s : steps) {
        const uint64_t builds = f.grid->tile_cost_builds();
        s.change();
        EXPECT_EQ(f.grid->advanced_pathfind(mover, {0, 0}, {2, 0}, 10, false), s.want) << s.what;
        // Twice in a row, as a brain asks: the answer stays.
        EXPECT_EQ(f.grid->advanced_pathfind(mover, {0, 0}, {2, 0}, 10, false), s.want) << s.what;
        // The first step is left out because its query may be the one that builds the tile costs.
        // The comparison of addresses needs s to be a reference into the array.
        if (&s != &steps[0]) { EXPECT_EQ(f.grid->tile_cost_builds(), builds) << s.what; }
    }
}

// Path queries one after another, as a brain asks them, follow an occupant that steps in and out
// of the way or leaves, distances asked in between and a tile whose cost changes in place (the
// board's tile counter moves, as a packed-snow tile's does when it drops its floor): what the
// last query worked out is never read for a cell where no character stands any more, nor after
// the tiles change.
TEST(GridSearch, PathsFollowOccupantsThatMoveAndTilesThatChangeBetweenQueries) {
    BattleField f(3, 2);
    TacticsTile* in_the_way = nullptr;
    for (iVec2D c : board_cells(*f.grid)) {
        TacticsTile* t = f.tile("RoadTile", c);
        if (c == iVec2D{1, 0}) in_the_way = t;
    }
    Character* mover = f.character({0, 0}, 1, false);
    Character* other = f.character({1, 0}, 2);
    const std::vector<iVec2D> through{{1, 0}, {2, 0}};
    const std::vector<iVec2D> around{{0, 1}, {1, 1}, {2, 1}, {2, 0}};
    struct Step {
        const char* what;
        std::function<void()> change;
        const std::vector<iVec2D>& want;
    };
    const Step steps[] = {
        {"an enemy in the way", [] {}, around},
        {"it steps aside, into the way around", [&] { other->grid_object->Move({1, 1}, true, false); }, through},
        {"it steps back", [&] { other->grid_object->Move({1, 0}, true, false); }, around},
        {"distances are asked in between", [&] { (void)f.grid->movement_distances(mover, {0, 0}, false); }, around},
        {"the enemy leaves the board", [&] { other->grid_object->RemoveFromGrid(true); }, through},
        {"the road in the way turns dangerous",
         [&] {
             // Writing the field directly tells the grid nothing, so the stamp has to move with it
             // for the kept costs to be given up. The enemy has left by now, so the danger alone
             // causes the detour.
             in_the_way->danger = 500;
             ++f.grid->tile_stamp;
         },
         around},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(f.grid->advanced_pathfind(mover, {0, 0}, {2, 0}, 10, false), s.want) << s.what;
        EXPECT_EQ(f.grid->advanced_pathfind(mover, {0, 0}, {2, 0}, 10, false), s.want) << s.what;
    }
}

// A character added to an entity whose occupant already stands on the board is bound when the
// scene starts it, and from then on stops a mover like any other.
TEST(GridSearch, ACharacterBoundToAnOccupantOnTheBoardBlocksPaths) {
    BattleField f(3, 2);
    for (iVec2D c : board_cells(*f.grid)) f.tile("RoadTile", c);
    Character* mover = f.character({0, 0}, 1, false);
    Entity* e = f.scene->create_entity();
    auto* o = f.scene->AddComponent<TacticsObject>(e);
    o->solid = 1;
    o->Move({1, 0}, true, false);
    const std::vector<iVec2D> through{{1, 0}, {2, 0}};
    // An occupant without a character stops nobody, solid or not. This query also leaves costs
    // behind, so the later checks show that binding the character does not let them be read again.
    EXPECT_EQ(f.grid->advanced_pathfind(mover, {0, 0}, {2, 0}, 10, false), through);
    EXPECT_EQ(f.grid->movement_costs(mover, false).cells[1].enter, f.grid->movement_costs(mover, false).cells[2].enter);
    auto* c = f.scene->AddComponent<Character>(e);
    c->faction = c->native_faction = c->base_faction = 2;
    // Adding the component is not enough to block; the link from occupant to character is checked
    // after this call. The faction is set before it, so the character is an enemy from its start.
    f.scene->start_pending();
    ASSERT_EQ(o->character, c);
    EXPECT_TRUE(f.grid->blocks_movement(mover, {1, 0}, nullptr, false));
    EXPECT_EQ(f.grid->advanced_pathfind(mover, {0, 0}, {2, 0}, 10, false),
              (std::vector<iVec2D>{{0, 1}, {1, 1}, {2, 1}, {2, 0}}));
    EXPECT_EQ(f.grid->movement_costs(mover, false).cells[1].enter, kImpassable);
}

TEST(GridSearch, RulesThatScanTheBoardUseTheGridsOwnSize) {
    // The sides differ from each other and from the fixture's default of 10, so a scan with a
    // fixed size or with swapped sides would miss the far corner at (11, 10).
    BattleField f(12, 11);
    Character* far = f.character({11, 10}, 2);
    EXPECT_EQ(f.grid->random_tile_where([&](iVec2D c) { return c == iVec2D{11, 10}; }), (iVec2D{11, 10}));
    // Every cell but the far corner is full: the only open cell is found.
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 12; ++x)
            if (!(x == 11 && y == 10)) f.character({x, y}, 2);
    // The far character stood in the corner while the loop filled the rest, and leaves now, which
    // opens exactly that cell.
    far->grid_object->RemoveFromGrid(true);
    EXPECT_EQ(f.grid->random_open_tile(nullptr), (iVec2D{11, 10}));
    f.character({11, 10}, 2);
    // With the corner taken again no cell is open, and the search has to report that rather than
    // return its start.
    EXPECT_EQ(f.grid->closest_open_tile(std::vector<iVec2D>{{0, 0}}, 0, TacticsLayer::Any, false), kNotFound);
    // The point mirror of a doubled body turns about the board's own centre.
    Character* twin = f.character({0, 0}, 1, false);
    twin->grid_object->set_footprint_gemini();
    // The mirror cell is (width - 1 - x, height - 1 - y): for (2, 3) on 12 x 11 that is (11 - 2,
    // 10 - 3) = (9, 7).
    EXPECT_EQ(twin->grid_object->occupied_tiles({2, 3}), (std::vector<iVec2D>{{2, 3}, {9, 7}}));
}

}  // namespace
}  // namespace brennic
