// The ruk reader against three JSON readers on the same content (iso-codes' ISO 639-3 table,
// about 8,000 entries), each building its whole tree: nlohmann-json, RapidJSON's DOM and
// simdjson's DOM. Inputs are read into memory once; only parsing (and freeing the tree) is timed.
// Goal: within 1.5x of RapidJSON.
//
// Release, GCC 12, 8-core AMD EPYC VM shared with other builds (load 15-25); medians of five
// rounds, each the median of five interleaved repetitions, the old and new programs alternating
// (bench/util/heap_settings.cpp in force for both: the game's own heap settings, which its main
// sets first thing, so the figures are the game's):
//   before: ruk 3.70 ms = 2.87x RapidJSON (1.29 ms); nlohmann 7.0 ms; simdjson 0.32 ms
//   after:  ruk 1.62 ms = 1.25x RapidJSON (1.30 ms); nlohmann 7.2 ms; simdjson 0.40 ms
// (single runs on the loaded machine gave 1.15x to 1.4x). Callgrind, one parse: 38.0 million
// instructions before, 23.6 million after. Again with the game's heap settings, 5 interleaved
// repetitions at a load of 45: ruk 2.19 ms CPU = 1.05x RapidJSON (2.09 ms).
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <simdjson.h>

#include "BenchFiles.h"
#include "bench/support/PairedSamples.h"
#include "util/ruk/RukObject.h"

namespace {

using brennic::bench::read_file;

const std::string& json_text() {
    static const std::string text = read_file(QUILL_RUK_BENCH_JSON);
    return text;
}

const std::string& ruk_text() {
    static const std::string text = read_file(QUILL_RUK_BENCH_RUK);
    return text;
}

void BM_RukReader(benchmark::State& state) {
    const std::string& text = ruk_text();
    size_t entries = 0;
    for (auto _ : state) {
        brennic::RukObject root = brennic::RukObject::load_from_text(text);
        entries = static_cast<size_t>(root.child("639-3").child_count());
        benchmark::DoNotOptimize(root);
    }
    if (entries < 1000) state.SkipWithError("the ruk file did not load");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["entries"] = static_cast<double>(entries);
}

void BM_NlohmannJson(benchmark::State& state) {
    const std::string& text = json_text();
    for (auto _ : state) {
        nlohmann::json root = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_RapidJson(benchmark::State& state) {
    const std::string& text = json_text();
    for (auto _ : state) {
        rapidjson::Document root;
        root.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_SimdJsonDom(benchmark::State& state) {
    const simdjson::padded_string text(json_text());
    simdjson::dom::parser parser;  // reused, as simdjson intends
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root)) state.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The ruk reader and RapidJSON back to back in every iteration, each building and freeing its
// whole tree, so that another process's load weighs on both alike: the counters are the medians
// of the per-iteration times (milliseconds) and of their ratio.
void BM_RukReaderNextToRapidJson_Paired(benchmark::State& state) {
    using brennic::bench::BenchClock;
    const std::string& ruk = ruk_text();
    const std::string& json = json_text();
    brennic::bench::PairedTimes times;
    size_t entries = 0;
    for (auto _ : state) {
        const auto t0 = BenchClock::now();
        {
            brennic::RukObject root = brennic::RukObject::load_from_text(ruk);
            entries = static_cast<size_t>(root.child("639-3").child_count());
            benchmark::DoNotOptimize(root);
        }
        const auto t1 = BenchClock::now();
        {
            rapidjson::Document root;
            root.Parse(json.c_str(), json.size());
            benchmark::DoNotOptimize(root);
        }
        const auto t2 = BenchClock::now();
        times.add(t0, t1, t2, 1000.0);
    }
    if (entries < 1000) state.SkipWithError("the ruk file did not load");
    times.report(state, "ruk_ms", "rapidjson_ms");
}

BENCHMARK(BM_RukReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdJsonDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RukReaderNextToRapidJson_Paired)->Unit(benchmark::kMillisecond);

}  // namespace
