// ByteStream reads against plain memcpy of the same bytes, its LZ4 round trip against liblz4
// called directly, and a whole ruk tree read back from a save blob against the same tree read
// from its ruk text (BM_RukReader, ruk_reader_bench.cpp) and against nlohmann-json's CBOR.
// Baseline (Release, 8-core AMD EPYC VM shared with other builds, CPU time): int32 reads 4.2 ms
// per 2^20 (0.96 GB/s) against 0.14 ms for memcpy; 100,000 strings 1.39 ms (2.0 GB/s) against
// 0.50 ms; 4 MiB LZ4 round trip 15.1 ms (265 MB/s) against 15.8 ms for liblz4 directly.
//
// Ruk tree from a blob (goals: 2x faster than the ruk text, 2x faster than CBOR), medians of
// five alternating rounds of five interleaved repetitions, load 15-25:
//   before: 6.28 ms (9 to 78 ms before the heap settings: a 1 MB array faulted in again on
//           every iteration); ruk text 3.70 ms; CBOR 8.2 ms
//   after:  1.66 ms = 0.98x the ruk text (1.62 ms), 5.0x faster than CBOR (8.2 to 10.5 ms)
// The blob holds ruk text (the save format), so it is parsed by the same reader as a data file;
// being one line it is smaller, which is all it can gain. Callgrind: 54.9 million instructions
// before, 22.2 million after.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <nlohmann/json.hpp>

#include "BenchFiles.h"
#include "util/files/ByteStream.h"
#include "util/ruk/RukObject.h"

namespace {

using brennic::ByteStream;

std::vector<uint8_t> scalar_blob(size_t count) {
    ByteStream w;
    std::mt19937 rng(7);
    for (size_t i = 0; i < count; ++i) w.write(uint32_t(rng()));
    return std::vector<uint8_t>(w.data(), w.data() + w.size());
}

void BM_ByteStreamReadInt32(benchmark::State& state) {
    const auto blob = scalar_blob(size_t(state.range(0)));
    for (auto _ : state) {
        ByteStream r(blob.data(), int32_t(blob.size()));
        uint32_t sum = 0, v = 0;
        for (int64_t i = 0; i < state.range(0); ++i) {
            r.read(v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(blob.size()));
}
BENCHMARK(BM_ByteStreamReadInt32)->Arg(1 << 20);

void BM_MemcpyInt32(benchmark::State& state) {
    const auto blob = scalar_blob(size_t(state.range(0)));
    for (auto _ : state) {
        uint32_t sum = 0, v = 0;
        const uint8_t* p = blob.data();
        for (int64_t i = 0; i < state.range(0); ++i) {
            std::memcpy(&v, p + 4 * i, 4);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(blob.size()));
}
BENCHMARK(BM_MemcpyInt32)->Arg(1 << 20);

std::vector<uint8_t> string_blob(size_t count) {
    ByteStream w;
    for (size_t i = 0; i < count; ++i) w.write_string("cat_" + std::to_string(i * 7919) + "_whiskers");
    return std::vector<uint8_t>(w.data(), w.data() + w.size());
}

void BM_ByteStreamReadString(benchmark::State& state) {
    const auto blob = string_blob(size_t(state.range(0)));
    std::string s;
    for (auto _ : state) {
        ByteStream r(blob.data(), int32_t(blob.size()));
        size_t total = 0;
        for (int64_t i = 0; i < state.range(0); ++i) {
            r.read_string(s);
            total += s.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(blob.size()));
}
BENCHMARK(BM_ByteStreamReadString)->Arg(100000);

// The same walk with no checks at all: length prefix, then assign.
void BM_MemcpyString(benchmark::State& state) {
    const auto blob = string_blob(size_t(state.range(0)));
    std::string s;
    for (auto _ : state) {
        const uint8_t* p = blob.data();
        size_t total = 0;
        for (int64_t i = 0; i < state.range(0); ++i) {
            int64_t n = 0;
            std::memcpy(&n, p, 8);
            s.assign(reinterpret_cast<const char*>(p + 8), size_t(n));
            p += 8 + n;
            total += s.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(blob.size()));
}
BENCHMARK(BM_MemcpyString)->Arg(100000);

std::vector<uint8_t> save_like_blob(size_t bytes) {
    std::mt19937 rng(11);
    std::vector<uint8_t> out;
    out.reserve(bytes);
    const char* words[] = {"cat", "stats", "mutation", "hp", "level", "furniture", "sofa", "collar"};
    while (out.size() < bytes) {
        const char* w = words[rng() % 8];
        out.insert(out.end(), w, w + std::strlen(w));
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(rng() % 16));
    }
    out.resize(bytes);
    return out;
}

void BM_ByteStreamLz4RoundTrip(benchmark::State& state) {
    const auto blob = save_like_blob(size_t(state.range(0)));
    for (auto _ : state) {
        ByteStream s;
        s.write(blob.data(), int32_t(blob.size()));
        s.Compress_LZ4();
        s.Decompress_LZ4();
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(blob.size()));
}
BENCHMARK(BM_ByteStreamLz4RoundTrip)->Arg(4 << 20);

void BM_Liblz4RoundTrip(benchmark::State& state) {
    const auto blob = save_like_blob(size_t(state.range(0)));
    for (auto _ : state) {
        std::vector<char> packed(size_t(LZ4_compressBound(int(blob.size()))));
        const int n = LZ4_compress_default(reinterpret_cast<const char*>(blob.data()), packed.data(),
                                           int(blob.size()), int(packed.size()));
        std::vector<char> back(blob.size());
        benchmark::DoNotOptimize(LZ4_decompress_safe(packed.data(), back.data(), n, int(back.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(blob.size()));
}
BENCHMARK(BM_Liblz4RoundTrip)->Arg(4 << 20);

} // namespace

namespace {

// A whole ruk tree read back from a save blob, against the same tree read from its ruk text
// (BM_RukReader in ruk_reader_bench.cpp, same program) and the same content as CBOR read by
// nlohmann-json. The tree is iso-codes' ISO 639-3 table, about 8,000 small objects.
using brennic::bench::read_file;

void BM_ByteStreamReadRuk(benchmark::State& state) {
    const brennic::RukObject tree = brennic::RukObject::load_from_text(read_file(QUILL_RUK_BENCH_RUK));
    ByteStream w;
    w.write_ruk_object(tree);
    const std::vector<uint8_t> blob(w.data(), w.data() + w.size());
    size_t entries = 0;
    for (auto _ : state) {
        ByteStream r(blob.data(), int32_t(blob.size()));
        brennic::RukObject back;
        r.read_ruk_object(back);
        entries = size_t(back.child("639-3").child_count());
        benchmark::DoNotOptimize(back);
    }
    if (entries < 1000) state.SkipWithError("the blob did not read back");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(blob.size()));
}
BENCHMARK(BM_ByteStreamReadRuk)->Unit(benchmark::kMillisecond);

void BM_NlohmannCborRead(benchmark::State& state) {
    const std::vector<uint8_t> cbor =
        nlohmann::json::to_cbor(nlohmann::json::parse(read_file(QUILL_RUK_BENCH_JSON)));
    for (auto _ : state) {
        nlohmann::json back = nlohmann::json::from_cbor(cbor);
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cbor.size()));
}
BENCHMARK(BM_NlohmannCborRead)->Unit(benchmark::kMillisecond);

} // namespace
