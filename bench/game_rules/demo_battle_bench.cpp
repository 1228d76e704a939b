// The demo's battle at full cost, headless: the scripted alley battle from set-up to the end of
// its first wave (its time, and the process's peak memory after it), and one round of the same
// battle grown to 20 characters, every one of them taking a scripted turn through the turn
// controller, timed next to a 60 Hz frame (16.7 ms; the goal is under 5% of it).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "tests/game/rules/battle/DemoBattle.h"

namespace {

using namespace brennic;
using namespace brennic::demo_battle;

double peak_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_DemoBattleAlleyFirstWaveScripted(benchmark::State& state) {
    int64_t steps = 0;
    for (auto _ : state) {
        DemoBattle battle({}, alley_script());
        battle.run_until([&] { return battle.level->current_wave >= 1; }, kAlleyStepLimit);
        steps += battle.steps_run;
    }
    state.counters["fixed_steps"] = benchmark::Counter(double(steps) / double(state.iterations()));
    state.counters["peak_rss_MiB"] = peak_rss_mib();
}
BENCHMARK(BM_DemoBattleAlleyFirstWaveScripted)->Unit(benchmark::kMillisecond);

void BM_DemoBattleRoundOfTwenty(benchmark::State& state) {
    DemoBattle battle({}, crowd_script());
    add_crowd(battle, 20);
    battle.run_until([&] { return battle.control->round >= 1; }, 2000);
    double frames = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const int32_t round = battle.control->round;
        const bool ended = battle.run_until([&] { return battle.control->round != round; }, 20000);
        if (!ended) state.SkipWithError("a round did not end");
        ++rounds;
    }
    (void)frames;
    state.counters["characters"] = double(battle.characters().size());
    state.counters["frame_share_pct"] = benchmark::Counter(double(rounds) * 100.0 / 16.667e-3,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("per round");
}
BENCHMARK(BM_DemoBattleRoundOfTwenty)->Unit(benchmark::kMicrosecond);

}  // namespace
