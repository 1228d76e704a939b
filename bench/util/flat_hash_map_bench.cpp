// The engine's hash map (insertion-ordered, util/FlatHashMap.h) next to abseil's flat_hash_map
// with the same FNV-1a hash, which is what FlatHashMap was before its walks had to follow the
// insertion order. Look-ups that hit and miss, by string and by integer key, building and walking.
//
// Run: bench_util --benchmark_filter=Map --benchmark_repetitions=10 \
//          --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//
// Baseline (Release, GCC 12, 8-core machine under a load of about 25; medians of 3 interleaved
// rounds, CPU time per operation):
//                               engine map    abseil map
//   string hit, 16 / 1,000 / 100,000 keys    23 / 38 / 336 ns   26 / 36 / 347 ns
//   string miss, 16 / 1,000 / 100,000 keys   23 / 22 / 23 ns    31 / 34 / 26 ns
//   integer hit, 1,000 / 100,000 keys        12 / 79 ns         13 / 18 ns
//   build 1,000 string keys                  90 us              162 us
//   walk 1,000                               3.5 us             2.8 us
#include <benchmark/benchmark.h>

#include <absl/container/flat_hash_map.h>

#include <string>
#include <vector>

#include "util/memory/FlatHashMap.h"
#include "util/core/Random.h"

namespace {

using brennic::Fnv1aHash;
using EngineMap = brennic::FlatHashMap<std::string, int>;
using AbseilMap = absl::flat_hash_map<std::string, int, Fnv1aHash, std::equal_to<>>;
using EngineIntMap = brennic::FlatHashMap<int64_t, int>;
using AbseilIntMap = absl::flat_hash_map<int64_t, int, Fnv1aHash, std::equal_to<>>;

// Keys like the data's: names of a dozen to a few dozen bytes.
std::vector<std::string> make_keys(size_t n, uint64_t seed) {
    brennic::Random r(0, 0, 0, 0);
    brennic::random_seed(r, seed);
    std::vector<std::string> keys;
    for (size_t i = 0; i < n; ++i) {
        std::string k = "status_";
        const int len = brennic::random_int(4, 24, r);
        for (int c = 0; c < len; ++c) k += static_cast<char>('a' + brennic::random_index(26, r));
        keys.push_back(k + std::to_string(i));
    }
    return keys;
}

template <class Map> void BM_StringHit(benchmark::State& state) {
    std::vector<std::string> keys = make_keys(static_cast<size_t>(state.range(0)), 1);
    Map m;
    for (size_t i = 0; i < keys.size(); ++i) m[keys[i]] = static_cast<int>(i);
    // Looked up in another order than inserted, as callers do.
    brennic::Random r(0, 0, 0, 0);
    brennic::random_shuffle(keys, brennic::random_seed(r, 3));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.find(std::string_view(keys[i])));
        i = i + 1 == keys.size() ? 0 : i + 1;
    }
}
BENCHMARK_TEMPLATE(BM_StringHit, EngineMap)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_StringHit, AbseilMap)->Arg(16)->Arg(1000)->Arg(100000);

template <class Map> void BM_StringMiss(benchmark::State& state) {
    const std::vector<std::string> keys = make_keys(static_cast<size_t>(state.range(0)), 1);
    const std::vector<std::string> absent = make_keys(1024, 2);
    Map m;
    for (size_t i = 0; i < keys.size(); ++i) m[keys[i]] = static_cast<int>(i);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.find(std::string_view(absent[i])));
        i = (i + 1) & 1023;
    }
}
BENCHMARK_TEMPLATE(BM_StringMiss, EngineMap)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_StringMiss, AbseilMap)->Arg(16)->Arg(1000)->Arg(100000);

template <class Map> void BM_IntHit(benchmark::State& state) {
    const int64_t n = state.range(0);
    Map m;
    for (int64_t i = 0; i < n; ++i) m[i * 7919] = static_cast<int>(i);
    int64_t i = 0;
    for (auto _ : state) {
        // A stride through the keys, so consecutive look-ups are not neighbours in either map.
        benchmark::DoNotOptimize(m.find(((i * 4099) % n) * 7919));
        i = i + 1 == n ? 0 : i + 1;
    }
}
BENCHMARK_TEMPLATE(BM_IntHit, EngineIntMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_IntHit, AbseilIntMap)->Arg(1000)->Arg(100000);

template <class Map> void BM_Build(benchmark::State& state) {
    const std::vector<std::string> keys = make_keys(static_cast<size_t>(state.range(0)), 1);
    for (auto _ : state) {
        Map m;
        for (size_t i = 0; i < keys.size(); ++i) m[keys[i]] = static_cast<int>(i);
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_TEMPLATE(BM_Build, EngineMap)->Arg(1000);
BENCHMARK_TEMPLATE(BM_Build, AbseilMap)->Arg(1000);

template <class Map> void BM_Walk(benchmark::State& state) {
    const std::vector<std::string> keys = make_keys(static_cast<size_t>(state.range(0)), 1);
    Map m;
    for (size_t i = 0; i < keys.size(); ++i) m[keys[i]] = static_cast<int>(i);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& [k, v] : m) sum += v;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_TEMPLATE(BM_Walk, EngineMap)->Arg(1000);
BENCHMARK_TEMPLATE(BM_Walk, AbseilMap)->Arg(1000);

}  // namespace
