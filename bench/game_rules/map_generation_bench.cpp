// Making each of the demo's chapter maps from its description and art layout, both already read:
// the flags, the nodes and their links from the guide lines, bonus nodes, group rolls and path
// dots, each round from a fresh seed. Goal: under 10 ms a map.
//
// Run: build with -DQUILL_BENCH=ON (Release), then
// build/release/bench/game_rules/bench_game_rules --benchmark_filter=MapGeneration.
//
// Figures (Release, GCC 12, 15-core VM shared with other builds at load 42, 2026-12-30, medians
// of three repetitions): the alley (11 nodes, seven guide lines, two one-way marks, a bonus node,
// a random flag) 94 us wall, 60 us CPU; the tutorial (6 nodes) 40 us wall, 17 us CPU. Far under
// the 10 ms goal. Again with the alley's den (12 nodes, eight guide lines, three one-way marks),
// load 57, 2026-12-30: the alley 181 us wall, 55.5 us CPU; the tutorial 34.5 us wall, 16.0 us CPU.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "game/rules/content/ContentSource.h"
#include "game/rules/map/ChapterMap.h"
#include "game/rules/map/MapArt.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceLayers.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"

using namespace brennic;
using namespace brennic::map;

namespace {

void MapGeneration(benchmark::State& state, const char* map_name, const char* art_symbol) {
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
    content::ContentErrors errors;
    const RukObject description = content::load_content_ruk(std::string("data/maps/") + map_name, errors);
    const std::optional<MapArt> art = load_map_art_layout(art_symbol, errors);
    if (!art || !errors.empty()) {
        state.SkipWithError("the demo's map or its layout did not load");
        return;
    }
    MapInputs inputs;
    inputs.art = [&art](const std::string&) { return art; };
    uint64_t seed = 1;
    size_t nodes = 0;
    for (auto _ : state) {
        Random rules{0, 0, 0, 0};
        Random visual{0, 0, 0, 0};
        random_seed(rules, seed);
        random_seed(visual, seed + 1);
        ++seed;
        std::string refusal;
        content::ContentErrors made;
        auto map = ChapterMap::make(map_name, description, inputs, rules, visual, made, refusal);
        if (map == nullptr) {
            state.SkipWithError(refusal.c_str());
            return;
        }
        nodes = map->nodes.size();
        benchmark::DoNotOptimize(map->path_dots.data());
    }
    state.counters["nodes"] = double(nodes);
    ResourceManager::clear();
    reset_file_cache();
}

BENCHMARK_CAPTURE(MapGeneration, alley, "alley.ruk", "MapArt_Alley")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MapGeneration, tutorial, "tutorial.ruk", "MapArt_Tutorial")->Unit(benchmark::kMicrosecond);

}  // namespace
