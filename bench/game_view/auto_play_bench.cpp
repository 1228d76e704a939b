// Automatic battle play headless: the demo's three levels, 16 seeded battles each with brains on
// both sides, played by 1, 2, 4 and 8 threads side by side (a director each). Battles a second
// of wall time; the goal is 8 threads within 80 % of eight times one thread.
#include <benchmark/benchmark.h>

#include <string>

#include "game/rules/content/GameContent.h"
#include "game/view/battlescene/AutoPlay.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"

namespace {

using namespace brennic;
using namespace brennic::battlescene;

AutoPlayOptions demo_options() {
    static AutoPlayOptions options = [] {
        AutoPlayOptions o;
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        content::ContentErrors errors;
        o.content = content::load_game_content(errors);
        install_auto_play_rules();
        o.battles_per_level = 16;
        return o;
    }();
    return options;
}

void BM_AutoPlayDemoLevels(benchmark::State& state) {
    AutoPlayOptions options = demo_options();
    options.workers = int32_t(state.range(0));
    int64_t battles = 0, steps = 0;
    for (auto _ : state) {
        std::vector<std::string> problems;
        for (const LevelStatistics& s : run_auto_play(options, problems)) {
            battles += s.battles;
            steps += s.steps;
        }
        if (!problems.empty()) state.SkipWithError(problems.front().c_str());
    }
    state.counters["battles_per_s"] = benchmark::Counter(double(battles), benchmark::Counter::kIsRate);
    state.counters["steps_per_battle"] = double(steps) / double(std::max<int64_t>(1, battles));
}
BENCHMARK(BM_AutoPlayDemoLevels)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
