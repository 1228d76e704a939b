// The house's night on the demo's house and content: one night of a house of 30 cats (goal:
// under 2 ms), and 1,000 days in a row of a house kept at 30 cats, reported as days per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/rules/cats/CatContent.h"
#include "game/rules/house/HouseLayout.h"
#include "game/rules/house/HouseSimulation.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"

using namespace brennic::cats;
using namespace brennic::content;
using namespace brennic::house;

namespace brennic {
namespace {

// The layout is read on the first call and kept in a function-local static, so both benchmarks
// share one copy and the returned reference stays valid until the program exits.
const HouseLayout& demo_house() {
    static HouseLayout layout = [] {
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        ContentErrors errors;
        set_cat_content(CatContent::load(errors));
        const auto resource = ResourceManager::get<RukResource>(kHouseDataFile);
        HouseLayout read;
        LayoutProblems problems;
        std::string refusal;
        // The null test must come first because the read dereferences the resource. Either failure
        // ends the process, so no figure is ever reported for a half-read house.
        if (!resource ||
            !read_house_layout(resource->object, kHouseDataFile, "House1", nullptr, read, problems, refusal))
            std::abort();
        return read;
    }();
    return layout;
}

SimulationSetup thirty_cats(uint64_t seed) {
    SimulationSetup s;
    s.cats = 30;
    s.food = 100;
    s.food_per_day = 30;
    s.keep_at_most = 30;
    s.furniture.Add("Comfort", 3);
    s.furniture.Add("Health", 5);
    s.seed = seed;
    return s;
}

void BM_HouseNight30Cats(benchmark::State& state) {
    // Fetched before the loop, so the one-time load stays out of the measured time.
    const HouseLayout& layout = demo_house();
    uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a new simulation and the next seed (1, 2, 3 and so on), so no night
        // starts from the state an earlier one left.
        auto sim = std::make_unique<HouseSimulation>(layout, thirty_cats(seed++));
        state.ResumeTiming();
        benchmark::DoNotOptimize(sim->PassDay());
        state.PauseTiming();
        // Freed while the clock is stopped; left to the end of the scope, the destructor would run
        // after ResumeTiming and be counted.
        sim.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HouseNight30Cats)->Unit(benchmark::kMicrosecond);

void BM_House1000Days30Cats(benchmark::State& state) {
    const HouseLayout& layout = demo_house();
    uint64_t seed = 1;
    int64_t cats = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto sim = std::make_unique<HouseSimulation>(layout, thirty_cats(seed++));
        state.ResumeTiming();
        const DaysTally t = sim->Run(1000);
        cats += t.cats_alive;
        state.PauseTiming();
        sim.reset();
        state.ResumeTiming();
    }
    // Items are days here: three iterations give 3,000, which makes the reported rate days per
    // second.
    state.SetItemsProcessed(state.iterations() * 1000);
    // The mean over the runs: final counts of 30, 29 and 28 would give 29.
    state.counters["cats_at_the_end"] = double(cats) / double(state.iterations());
}
BENCHMARK(BM_House1000Days30Cats)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace brennic
