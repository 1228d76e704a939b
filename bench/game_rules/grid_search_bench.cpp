// All-pairs movement distances on a board with 30% blockers: the grid's own search (costs made
// once from the tiles and occupants, then one Dijkstra per start) next to a plain Dijkstra over
// flat arrays of the same costs. The two must agree; the grid's should stay within 1.5x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <tuple>
#include <memory>
#include <queue>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"
#include "bench/support/PairedSamples.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace {

using namespace brennic;

// The constructor below draws an index into this list with random_int(0, 5, rng), so that 5 has to
// follow the list's length.
constexpr const char* kGround[] = {"BlankTile", "RoadTile", "RockTile", "WaterTile", "GrassTile"};

// Fixed seeds give boards of equal side the same layout. BM_GridAllPairs and BM_FlatAllPairs each
// build their own and depend on this for a like comparison. The director is owned here; the other
// members are plain pointers to what was made through it.
struct Board {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;
    Character* mover = nullptr;

    explicit Board(uint32_t side) {
        director->seed_random(11);
        // Stands before CreateScene so that it covers everything the constructor builds, and ends
        // when the constructor returns.
        ScopedRandomStreams streams(director->random, director->visual_random);
        scene = director->CreateScene("Battle");
        grid = scene->AddComponent<TacticsGrid>(scene->create_entity());
        grid->resize(side, side);
        Random rng;
        // A generator apart from the director's, seeded with the side, so the layout does not
        // shift when other code draws from the director's streams.
        random_seed(rng, side);
        for (int32_t y = 0; y < static_cast<int32_t>(side); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(side); ++x) {
                // Each cell takes one draw for its ground and then one for a blocker. Changing the
                // loop order or adding a draw gives a different board for the same seed.
                SpawnTile(kGround[random_int(0, 5, rng)], scene, {x, y});
                if (random_unit(rng) < 0.3) add_character({x, y}, 2);
            }
        mover = add_character({0, 0}, 1);
        // The mover is taken off the grid but still handed to the searches, which start from every
        // cell in turn; its body must not stand in the way at {0, 0}.
        mover->grid_object->RemoveFromGrid(false);
    }

    Character* add_character(iVec2D at, int16_t faction) {
        Entity* e = scene->create_entity();
        auto* c = scene->AddComponent<Character>(e);
        c->faction = faction;
        auto* o = scene->AddComponent<TacticsObject>(e);
        o->solid = 1;
        o->Move(at, true, false);
        return c;
    }
};

// The peer: Dijkstra with a binary heap over flat enter and leave arrays.
void flat_dijkstra(const std::vector<int32_t>& enter, const std::vector<int32_t>& leave, int w, int h, int start,
                   std::vector<int32_t>& dist) {
    // -1 marks a cell not yet settled, and stays in the result for one never reached. Callers may
    // pass the same vector again because it is refilled here, but it must already hold w * h
    // entries.
    std::fill(dist.begin(), dist.end(), -1);
    using Item = std::pair<int32_t, int32_t>;
    // std::greater turns the queue into a min-heap: lowest cost first, then lowest cell index.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    open.push({0, start});
    while (!open.empty()) {
        const auto [cost, cell] = open.top();
        open.pop();
        // A cell can be queued several times before it is settled. The cheapest entry comes out
        // first, as long as no step cost is negative, and later ones are dropped here.
        if (dist[cell] != -1) continue;
        dist[cell] = cost;
        const int x = cell % w, y = cell / w;
        const int next[4] = {cell + 1, cell - 1, cell + w, cell - w};
        // Without the x tests a step would wrap into another row: at w = 10, cell 9 has x = 9 and
        // cell + 1 is 10, the first cell of the next row.
        const bool inside[4] = {x + 1 < w, x > 0, y + 1 < h, y > 0};
        // A step pays to leave this cell and to enter the next, so the start's own enter cost is
        // never charged. From cost 4, with leave 0 and enter 1, the neighbour is queued at 5.
        for (int i = 0; i < 4; ++i)
            if (inside[i] && dist[next[i]] == -1) open.push({cost + leave[cell] + enter[next[i]], next[i]});
    }
}

void BM_GridAllPairs(benchmark::State& state) {
    Board b(static_cast<uint32_t>(state.range(0)));
    const int32_t side = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        // Made inside the timed loop, so one reading of the board is shared by all starts of an
        // iteration; BM_FlatAllPairs makes its costs before timing.
        const CostGrid costs = b.grid->movement_costs(b.mover, false);
        int64_t sum = 0;
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x) {
                const DistanceGrid d = TacticsGrid::distances_over(costs, {x, y});
                sum += d.cells[d.cell_count() - 1];
            }
        benchmark::DoNotOptimize(sum);
    }
}
// The argument is the side, and the reported time covers all starts: 100 searches at side 10, 1024
// at side 32.
BENCHMARK(BM_GridAllPairs)->Arg(10)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_FlatAllPairs(benchmark::State& state) {
    Board b(static_cast<uint32_t>(state.range(0)));
    const int side = static_cast<int>(state.range(0));
    const CostGrid costs = b.grid->movement_costs(b.mover, false);
    std::vector<int32_t> enter(costs.cell_count()), leave(costs.cell_count());
    for (size_t i = 0; i < costs.cell_count(); ++i) {
        enter[i] = costs.cells[i].enter;
        leave[i] = costs.cells[i].leave;
    }
    // Both searches must give the same distances.
    std::vector<int32_t> dist(costs.cell_count());
    for (int s = 0; s < side * side; ++s) {
        flat_dijkstra(enter, leave, side, side, s, dist);
        // Cells are numbered row by row, so at side 10 start 37 is {7, 3}. The comparison needs
        // the grid's cells in that same order.
        const DistanceGrid ours = TacticsGrid::distances_over(costs, {s % side, s / side});
        if (!std::equal(dist.begin(), dist.end(), ours.cells)) {
            state.SkipWithError("the grid's distances differ from the flat search");
            return;
        }
    }
    for (auto _ : state) {
        int64_t sum = 0;
        for (int s = 0; s < side * side; ++s) {
            flat_dijkstra(enter, leave, side, side, s, dist);
            sum += dist.back();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FlatAllPairs)->Arg(10)->Arg(32)->Unit(benchmark::kMicrosecond);

// The public queries one call at a time, as brains and abilities ask them: each call is handed
// the mover and reads the board itself. Each iteration times a batch of ours and a batch of the
// plain peer over the same costs back to back; the counters are medians of the per-call times
// and of their ratio.
using brennic::bench::BenchClock;
using brennic::bench::PairedTimes;

// A copy of the costs taken once: it does not follow later changes to the board, which must
// therefore stay as it is while the two sides are compared.
struct FlatCosts {
    std::vector<int32_t> enter, leave, penalty;
    explicit FlatCosts(const CostGrid& costs) {
        for (size_t i = 0; i < costs.cell_count(); ++i) {
            enter.push_back(costs.cells[i].enter);
            leave.push_back(costs.cells[i].leave);
            penalty.push_back(costs.cells[i].penalty);
        }
    }
};

void BM_MovementDistances_Paired(benchmark::State& state) {
    const int side = 10;
    Board b(static_cast<uint32_t>(side));
    const FlatCosts flat(b.grid->movement_costs(b.mover, false));
    const int cells = side * side;
    std::vector<int32_t> dist(static_cast<size_t>(cells));
    for (int s = 0; s < cells; ++s) {
        flat_dijkstra(flat.enter, flat.leave, side, side, s, dist);
        const DistanceGrid ours = b.grid->movement_distances(b.mover, {s % side, s / side}, false);
        if (!std::equal(dist.begin(), dist.end(), ours.cells)) {
            state.SkipWithError("the grid's distances differ from the flat search");
            return;
        }
    }
    PairedTimes times;
    for (auto _ : state) {
        int64_t sum = 0;
        const auto t0 = BenchClock::now();
        for (int s = 0; s < cells; ++s) {
            // Reads the board on each call, while the peer gets its costs ready-made, so the ratio
            // includes the making of the costs.
            const DistanceGrid d = b.grid->movement_distances(b.mover, {s % side, s / side}, false);
            sum += d.cells[cells - 1];
        }
        const auto t1 = BenchClock::now();
        for (int s = 0; s < cells; ++s) {
            // A new vector for each call, unlike the shared one in BM_FlatAllPairs, so the peer
            // also pays for storage per result.
            std::vector<int32_t> d(static_cast<size_t>(cells));
            flat_dijkstra(flat.enter, flat.leave, side, side, s, d);
            sum += d.back();
        }
        const auto t2 = BenchClock::now();
        benchmark::DoNotOptimize(sum);
        times.add(t0, t1, t2, cells);
    }
    times.report(state, "grid_us", "flat_us");
}
BENCHMARK(BM_MovementDistances_Paired)->Unit(benchmark::kMicrosecond);

// The peer of advanced_pathfind: a best-first search over flat arrays of the same costs, in the
// same order (the penalty of the cells entered, then the path cost, then the turns, then the
// one pushed first), with the same step limit, nodes in one list and a binary heap of them.
std::vector<int> flat_path(const FlatCosts& c, int w, int h, int begin, int end, int64_t limit) {
    // seq grows with each push, so it settles all remaining ties and the order never depends on
    // node, an index into nodes.
    struct Item {
        int64_t penalty, cost;
        int32_t turns, seq, node;
        bool operator>(const Item& o) const {
            return std::tie(penalty, cost, turns, seq) > std::tie(o.penalty, o.cost, o.turns, o.seq);
        }
    };
    // parent is an index into nodes and dir an index into next, 0 to 3; both are -1 for the start.
    struct Node {
        int cell, parent, dir;
    };
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    std::vector<Node> nodes{{begin, -1, -1}};
    // The best score popped so far for each cell, cost * 100 + turns: cost 7 with 2 turns is 702.
    // Cost outranks turns while there are fewer than 100 turns.
    std::vector<int64_t> best(c.enter.size(), INT64_MAX);
    open.push({0, 0, 0, 0, 0});
    int32_t pushed = 0;
    while (!open.empty()) {
        const Item e = open.top();
        open.pop();
        // Copied, because the push_back below may move the list and leave a reference dangling.
        const Node node = nodes[static_cast<size_t>(e.node)];
        int64_t& b = best[static_cast<size_t>(node.cell)];
        // The queue puts penalty first, so a cell can come out again with a higher penalty but a
        // lower cost. After 800 at penalty 0, an entry scoring 600 at penalty 5 is still expanded,
        // since it may reach the end within the limit.
        if (b < e.cost * 100 + e.turns) continue;
        b = e.cost * 100 + e.turns;
        // Tested on leaving the queue, not on entering it, so the first path to arrive is the best
        // in the queue's order.
        if (node.cell == end) {
            std::vector<int> path;
            // Follows parents back from the end and stops before the start, so the path leaves out
            // begin and is empty when begin equals end.
            for (int i = e.node; nodes[static_cast<size_t>(i)].parent >= 0; i = nodes[static_cast<size_t>(i)].parent)
                path.push_back(nodes[static_cast<size_t>(i)].cell);
            std::reverse(path.begin(), path.end());
            return path;
        }
        const int x = node.cell % w, y = node.cell / w;
        const int next[4] = {node.cell + 1, node.cell - 1, node.cell + w, node.cell - w};
        const bool inside[4] = {x + 1 < w, x > 0, y + 1 < h, y > 0};
        for (int i = 0; i < 4; ++i) {
            if (!inside[i]) continue;
            const auto n = static_cast<size_t>(next[i]);
            const int64_t cost = e.cost + c.leave[static_cast<size_t>(node.cell)] + c.enter[n];
            // The end cell's penalty is not charged, only that of cells passed through.
            const int64_t penalty = e.penalty + (next[i] == end ? 0 : c.penalty[n]);
            // The first step has no earlier direction and counts as no turn; two steps in +x and
            // one in +y make one turn.
            const int32_t turns = e.turns + (node.dir >= 0 && node.dir != i ? 1 : 0);
            // The strict comparison lets equal scores through, leaving seq to choose between them.
            // The order of next thus decides ties, and has to agree with the grid's search for the
            // paths to match.
            if (cost > limit || best[n] < cost * 100 + turns) continue;
            nodes.push_back({next[i], e.node, i});
            open.push({penalty, cost, turns, ++pushed, static_cast<int32_t>(nodes.size() - 1)});
        }
    }
    // With no path found, an end right beside the start is still returned as a single step, even
    // if its cost is over the limit; any other end gives an empty path.
    if (std::abs(begin % w - end % w) + std::abs(begin / w - end / w) == 1) return {end};
    return {};
}

void BM_AdvancedPathfind_Paired(benchmark::State& state) {
    const int side = 10;
    Board b(static_cast<uint32_t>(side));
    const FlatCosts flat(b.grid->movement_costs(b.mover, false));
    // Pairs of cells a move ability asks for: from every fifth cell to three others.
    std::vector<std::pair<iVec2D, iVec2D>> queries;
    Random rng;
    random_seed(rng, 5);
    for (int s = 0; s < side * side; s += 5)
        for (int k = 0; k < 3; ++k) {
            const int e = random_int(0, side * side, rng);
            queries.push_back({{s % side, s / side}, {e % side, e / side}});
        }
    constexpr int32_t kMaxSteps = 12;
    // Both searches must give the same paths.
    for (const auto& [from, to] : queries) {
        const std::vector<iVec2D> ours = b.grid->advanced_pathfind(b.mover, from, to, kMaxSteps, false);
        // The peer's limit is a cost, not a number of steps: 12 steps become 24.
        const std::vector<int> plain = flat_path(flat, side, side, from.y * side + from.x, to.y * side + to.x, 2 * kMaxSteps);
        // Sizes are compared first, so plain[i] stays in range in the loop.
        bool same = ours.size() == plain.size();
        for (size_t i = 0; same && i < ours.size(); ++i) same = ours[i].y * side + ours[i].x == plain[i];
        if (!same) {
            state.SkipWithError("the grid's path differs from the flat search");
            return;
        }
    }
    PairedTimes times;
    for (auto _ : state) {
        size_t found = 0;
        const auto t0 = BenchClock::now();
        for (const auto& [from, to] : queries) found += b.grid->advanced_pathfind(b.mover, from, to, kMaxSteps, false).size();
        const auto t1 = BenchClock::now();
        for (const auto& [from, to] : queries)
            found += flat_path(flat, side, side, from.y * side + from.x, to.y * side + to.x, 2 * kMaxSteps).size();
        const auto t2 = BenchClock::now();
        benchmark::DoNotOptimize(found);
        // 20 starts with 3 ends each make 60 queries, the divisor that turns a batch time into a
        // time per call.
        const auto n = static_cast<double>(queries.size());
        times.add(t0, t1, t2, n);
    }
    times.report(state, "grid_us", "flat_us");
}
BENCHMARK(BM_AdvancedPathfind_Paired)->Unit(benchmark::kMicrosecond);

}  // namespace
