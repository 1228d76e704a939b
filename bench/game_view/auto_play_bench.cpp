// Automatic battle play headless: the demo's three levels, 16 seeded battles each with brains on
// both sides, played by 1, 2, 4 and 8 threads side by side (a director each). Battles a second
// of wall time; the goal is 8 threads within 80 % of eight times one thread.
// Beside the rate, two figures that tell contention and idle threads apart: the processor time a
// battle takes summed over the threads (it grows with the threads when they fight over something
// they share, and with the machine's other load), and the threads' busy share of the wall time (what the last battles
// leave idle).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "game/rules/content/GameContent.h"
#include "game/view/battlescene/AutoPlay.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"

namespace {

using namespace brennic;

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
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
        // The three levels every earlier run played, whatever other levels the demo has since.
        o.levels = {"alley", "meadow", "rooftop"};
        return o;
    }();
    return options;
}

// The busy share the threads would have on a machine of their own, were a battle's time its
// fixed steps: the battles handed out in the order the play hands them out (every battle of a
// level before the next level's), each to the first thread free. What is missing from 1 is the
// tail alone, whatever the machine's load.
double scheduled_busy_share(const std::vector<LevelStatistics>& levels, int32_t workers) {
    std::vector<int64_t> free_at(size_t(std::max(1, workers)), 0);
    int64_t total = 0;
    for (const LevelStatistics& s : levels)
        for (const AutoPlayBattle& b : s.runs) {
            *std::min_element(free_at.begin(), free_at.end()) += b.steps;
            total += b.steps;
        }
    const int64_t end = *std::max_element(free_at.begin(), free_at.end());
    return end > 0 ? double(total) / (double(end) * double(free_at.size())) : 0.0;
}

void BM_AutoPlayDemoLevels(benchmark::State& state) {
    AutoPlayOptions options = demo_options();
    options.workers = int32_t(state.range(0));
    int64_t battles = 0, steps = 0;
    double cpu = 0, wall = 0, scheduled = 0;
    for (auto _ : state) {
        std::vector<std::string> problems;
        const double cpu0 = process_cpu_seconds(), wall0 = wall_seconds();
        const std::vector<LevelStatistics> levels = run_auto_play(options, problems);
        cpu += process_cpu_seconds() - cpu0;
        wall += wall_seconds() - wall0;
        for (const LevelStatistics& s : levels) {
            battles += s.battles;
            steps += s.steps;
        }
        scheduled = scheduled_busy_share(levels, options.workers);
        if (!problems.empty()) state.SkipWithError(problems.front().c_str());
        if (levels.empty()) state.SkipWithError("no level to play: are the demo's level files written?");
    }
    const double n = double(std::max<int64_t>(1, battles));
    state.counters["battles_per_s"] = benchmark::Counter(double(battles), benchmark::Counter::kIsRate);
    state.counters["steps_per_battle"] = double(steps) / n;
    state.counters["cpu_ms_per_battle"] = 1000.0 * cpu / n;
    state.counters["busy_share"] = wall > 0 ? cpu / (wall * double(options.workers)) : 0.0;
    state.counters["scheduled_busy_share"] = scheduled;
}
BENCHMARK(BM_AutoPlayDemoLevels)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
