// All-pairs movement distances on a board with 30% blockers: the grid's own search (costs made
// once from the tiles and occupants, then one Dijkstra per start) next to a plain Dijkstra over
// flat arrays of the same costs. The two must agree; the grid's should stay within 1.5x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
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

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace {

using namespace brennic;

constexpr const char* kGround[] = {"BlankTile", "RoadTile", "RockTile", "WaterTile", "GrassTile"};

struct Board {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;
    Character* mover = nullptr;

    explicit Board(uint32_t side) {
        director->seed_random(11);
        ScopedRandomStreams streams(director->random, director->visual_random);
        scene = director->CreateScene("Battle");
        grid = scene->AddComponent<TacticsGrid>(scene->create_entity());
        grid->resize(side, side);
        Random rng;
        random_seed(rng, side);
        for (int32_t y = 0; y < static_cast<int32_t>(side); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(side); ++x) {
                SpawnTile(kGround[random_int(0, 5, rng)], scene, {x, y});
                if (random_unit(rng) < 0.3) add_character({x, y}, 2);
            }
        mover = add_character({0, 0}, 1);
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
    std::fill(dist.begin(), dist.end(), -1);
    using Item = std::pair<int32_t, int32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    open.push({0, start});
    while (!open.empty()) {
        const auto [cost, cell] = open.top();
        open.pop();
        if (dist[cell] != -1) continue;
        dist[cell] = cost;
        const int x = cell % w, y = cell / w;
        const int next[4] = {cell + 1, cell - 1, cell + w, cell - w};
        const bool inside[4] = {x + 1 < w, x > 0, y + 1 < h, y > 0};
        for (int i = 0; i < 4; ++i)
            if (inside[i] && dist[next[i]] == -1) open.push({cost + leave[cell] + enter[next[i]], next[i]});
    }
}

void BM_GridAllPairs(benchmark::State& state) {
    Board b(static_cast<uint32_t>(state.range(0)));
    const int32_t side = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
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

}  // namespace
