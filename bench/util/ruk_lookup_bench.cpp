// The data-reading idiom child(key).get_int_or(default) on objects of 5 to 500 keys, for hits
// and misses, next to a bare absl::flat_hash_map lookup of the same keys.
// Release, GCC 12, 8-core AMD EPYC VM (load 15-25), medians of five alternating rounds:
//   before (abseil map of key copies): hits 15.0 / 16.2 / 17.7 ns, misses 12.5 / 16.6 / 20.1 ns
//   after (index of hash tags):        hits 15.5 / 13.6 / 17.0 ns, misses 12.8 / 15.0 / 15.0 ns
// for 5 / 50 / 500 keys; the bare map 8 ns per hit and 4-5 ns per miss. Callgrind, per lookup:
// 225 / 229 / 236 instructions before, 226 / 208 / 212 after (hits).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "util/ruk/RukObject.h"

namespace {

struct Fixture {
    brennic::RukObject object;
    absl::flat_hash_map<std::string, int> map;
    std::vector<std::string> hits;
    std::vector<std::string> misses;

    explicit Fixture(int keys) {
        std::string text;
        for (int i = 0; i < keys; ++i) {
            // Key shapes like the game's data: short words with underscores.
            std::string key = "stat_key_" + std::to_string(i);
            text += key + " " + std::to_string(i) + "\n";
            map.emplace(key, i);
            hits.push_back(key);
            misses.push_back("missing_key_" + std::to_string(i));
        }
        object = brennic::RukObject::load_from_text(text);
    }
};

void BM_RukChildGetIntOr(benchmark::State& state, bool hit) {
    Fixture f(static_cast<int>(state.range(0)));
    const std::vector<std::string>& keys = hit ? f.hits : f.misses;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.object.child(keys[i]).get_int_or(-1));
        if (++i == keys.size()) i = 0;
    }
}

void BM_FlatHashMapFind(benchmark::State& state, bool hit) {
    Fixture f(static_cast<int>(state.range(0)));
    const std::vector<std::string>& keys = hit ? f.hits : f.misses;
    size_t i = 0;
    for (auto _ : state) {
        auto it = f.map.find(keys[i]);
        benchmark::DoNotOptimize(it == f.map.end() ? -1 : it->second);
        if (++i == keys.size()) i = 0;
    }
}

BENCHMARK_CAPTURE(BM_RukChildGetIntOr, hit, true)->Arg(5)->Arg(50)->Arg(500);
BENCHMARK_CAPTURE(BM_RukChildGetIntOr, miss, false)->Arg(5)->Arg(50)->Arg(500);
BENCHMARK_CAPTURE(BM_FlatHashMapFind, hit, true)->Arg(5)->Arg(50)->Arg(500);
BENCHMARK_CAPTURE(BM_FlatHashMapFind, miss, false)->Arg(5)->Arg(50)->Arg(500);

}  // namespace
