// Draws per second of the generator and its common draws, fixed seeds.
// Baseline (Release, GCC 12, 8-core AMD EPYC under load): random_next 742 M/s, random_int
// 549 M/s, thread_random unit draw 214 M/s, luck roll 24.6 M/s, unit vector 20.4 M/s.
#include <benchmark/benchmark.h>

#include "util/core/Random.h"

namespace {

brennic::Random seeded() {
    brennic::Random r(0, 0, 0, 0);
    return brennic::random_seed(r, 42);
}

void BM_RandomNext(benchmark::State& state) {
    brennic::Random r = seeded();
    for (auto _ : state)
        benchmark::DoNotOptimize(brennic::random_next(r));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomNext);

void BM_RandomIntRange(benchmark::State& state) {
    brennic::Random r = seeded();
    for (auto _ : state)
        benchmark::DoNotOptimize(brennic::random_int(-1000, 1000, r));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomIntRange);

void BM_RandomLuckRoll(benchmark::State& state) {
    brennic::Random r = seeded();
    for (auto _ : state)
        benchmark::DoNotOptimize(brennic::random_luck_roll(2.5, r));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomLuckRoll);

void BM_RandomUnitVector(benchmark::State& state) {
    brennic::Random r = seeded();
    for (auto _ : state)
        benchmark::DoNotOptimize(brennic::random_unit_vector(r));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomUnitVector);

void BM_ThreadRandomUnit(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(brennic::random_unit(brennic::thread_random));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThreadRandomUnit);

}  // namespace
