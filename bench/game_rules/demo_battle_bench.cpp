// The demo's battle at full cost, headless: the scripted alley battle from set-up through both
// waves to victory (its time, and the process's peak memory after it), and one round of the same
// battle grown to 20 characters, every one of them taking a scripted turn through the turn
// controller, timed next to a 60 Hz frame (16.7 ms; the goal is under 5% of it): the whole
// round, which the battle spreads over some hundred fixed steps, and its dearest single step.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <ctime>

#include "tests/game/rules/battle/DemoBattle.h"

namespace {

using namespace brennic;
using namespace brennic::demo_battle;

// This thread's processor time: a busy machine's other work does not count into a step.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double peak_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_DemoBattleAlleyScriptedToVictory(benchmark::State& state) {
    int64_t steps = 0;
    for (auto _ : state) {
        DemoBattle battle({}, alley_script());
        if (!battle.run_until([&] { return battle.level->victory || battle.level->defeat; }, kAlleyStepLimit))
            state.SkipWithError("the battle did not end");
        steps += battle.steps_run;
    }
    state.counters["fixed_steps"] = benchmark::Counter(double(steps) / double(state.iterations()));
    state.counters["peak_rss_MiB"] = peak_rss_mib();
}
BENCHMARK(BM_DemoBattleAlleyScriptedToVictory)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DemoBattleRoundOfTwenty(benchmark::State& state) {
    int64_t steps = 0;
    size_t characters = 0;
    // The dearest single fixed step of any measured round, in processor time: what one frame can
    // be asked to carry.
    double longest_step = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Past the written turns every character hunts: the script is empty.
            DemoBattle battle({}, Script{});
            add_crowd(battle, 20);
            // The crowd takes its turns from the second round on.
            battle.run_until([&] { return battle.control->round >= 2; }, 4000);
            characters = battle.characters().size();
            state.ResumeTiming();
            int64_t taken = 0;
            while (battle.control->round < 3 && taken < 20000) {
                const double begin = thread_seconds();
                battle.step();
                longest_step = std::max(longest_step, thread_seconds() - begin);
                ++taken;
            }
            if (battle.control->round < 3) state.SkipWithError("the round did not end");
            steps += taken;
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["characters"] = double(characters);
    state.counters["fixed_steps"] = benchmark::Counter(double(steps) / double(state.iterations()));
    // Processor seconds per round over a 60 Hz frame, in percent: an inverted rate of rounds x
    // frame / 100.
    state.counters["frame_share_pct"] =
        benchmark::Counter(double(state.iterations()) * (1.0 / 60.0) / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["longest_step_frame_pct"] = longest_step * 60.0 * 100.0;
    state.SetLabel("per round");
}
BENCHMARK(BM_DemoBattleRoundOfTwenty)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
