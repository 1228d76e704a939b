// How close delay_precise_ns comes to the time asked, against a plain sleep of the same length:
// each run's lateness (wall time past the request) in microseconds, mean and worst. The frame
// cap of the main loop sleeps this way, so its lateness is what a capped frame overshoots.
//   cmake -DQUILL_BENCH=ON ... && ninja bench_platform && ./bench/bench_platform
// Results depend on the machine's load; compare the two sleeps within one run.
//
// Baseline (Release, GCC 12, 8-core x86-64 shared with other builds, load average ~20), lateness
// mean / worst in microseconds:
//   asked      precise sleep     plain sleep
//   1 ms       263 / 5619        272 / 6444
//   3 ms       176 / 5122        247 / 5105
//   16.7 ms    779 / 10285       2109 / 168932
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/Platform.h"

namespace {

template <class Sleep>
void measure_lateness(benchmark::State& state, Sleep sleep) {
    const int64_t ask_ns = state.range(0) * 1000;
    double total_us = 0, worst_us = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sleep(ask_ns);
        const double took_us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        const double late_us = took_us - static_cast<double>(ask_ns) / 1000.0;
        total_us += late_us;
        worst_us = std::max(worst_us, late_us);
    }
    state.counters["late_mean_us"] = total_us / static_cast<double>(state.iterations());
    state.counters["late_worst_us"] = worst_us;
}

void BM_PreciseSleep(benchmark::State& state) {
    measure_lateness(state, [](int64_t ns) { brennic::delay_precise_ns(ns); });
}
BENCHMARK(BM_PreciseSleep)->Arg(1000)->Arg(3000)->Arg(16667)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_PlainSleep(benchmark::State& state) {
    measure_lateness(state, [](int64_t ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); });
}
BENCHMARK(BM_PlainSleep)->Arg(1000)->Arg(3000)->Arg(16667)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
