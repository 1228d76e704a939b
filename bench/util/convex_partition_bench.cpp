// Convex partition of outlines of n = 16 ... 512 points: the exact partition (a table of n × n
// cells) against ear clipping with merging, in time and in peak heap bytes. The exact partition's
// point cap (kConvexPartitionMaxPoints) is set from this curve.
//
// Run: build with -DQUILL_BENCH=ON, then build/<dir>/bench/bench_util --benchmark_filter=Partition
//
// Baseline (RelWithDebInfo, GCC 12, 8-core machine shared with 7 other builds, 2026-12-17),
// CPU time, peak heap and pieces for star-shaped outlines:
//   n     exact time   exact peak   pieces   ears time   ears peak   pieces
//   16       14 us        11 KB        5        3 us        3 KB        7
//   32       97 us        41 KB       10        9 us        6 KB       14
//   64      630 us       152 KB       22       24 us       11 KB       31
//   128     3.7 ms       570 KB       59       67 us       27 KB       77
//   256      19 ms       2.2 MB      127      254 us       55 KB      152
//   512     105 ms       8.6 MB      260      933 us      109 KB      298
// Memory grows as n² and time faster than n²; at 256 points one outline costs a whole frame,
// so outlines above 128 points (a few milliseconds, half a megabyte) are ear clipped instead,
// for about 30% more pieces.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "util/geometry/ConvexPartition.h"

namespace {

// Peak heap bytes while `counting` is set; the hooks cost one load elsewhere.
std::atomic<bool> counting{false};
std::atomic<int64_t> live{0}, peak{0};

void note_alloc(void* p) {
    if (!p || !counting.load(std::memory_order_relaxed)) return;
    const int64_t now = live.fetch_add(int64_t(malloc_usable_size(p))) + int64_t(malloc_usable_size(p));
    int64_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
}
void note_free(void* p) {
    if (p && counting.load(std::memory_order_relaxed)) live.fetch_sub(int64_t(malloc_usable_size(p)));
}

}  // namespace

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    note_alloc(p);
    return p;
}
void operator delete(void* p) noexcept {
    note_free(p);
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    note_free(p);
    std::free(p);
}

namespace {

using namespace brennic;

// A star-shaped outline: n points at even angles with random radii, simple and
// counter-clockwise, about half of its corners reflex.
std::vector<Vec2D> outline(int n) {
    std::mt19937_64 rng(static_cast<uint64_t>(n));
    std::uniform_real_distribution<double> u(0.4, 1.0);
    std::vector<Vec2D> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, r = u(rng);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

template <bool (*Partition)(const Vec2D*, int32_t, ConvexPieces&)>
void run(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::vector<Vec2D> pts = outline(n);
    size_t pieces = 0;
    for (auto _ : state) {
        ConvexPieces out;
        benchmark::DoNotOptimize(Partition(pts.data(), n, out));
        pieces = out.size();
    }
    live = 0;
    peak = 0;
    counting = true;
    {
        ConvexPieces out;
        Partition(pts.data(), n, out);
    }
    counting = false;
    state.counters["pieces"] = double(pieces);
    state.counters["peak_bytes"] = double(peak.load());
}

bool ear_clip(const Vec2D* points, int32_t count, ConvexPieces& out) { return ear_clip_partition(points, count, out); }
// What art gets: exact up to its cap, ear clipping above, thinning first above the ear-clipping cap.
bool for_art(const Vec2D* points, int32_t count, ConvexPieces& out) {
    std::vector<std::string> warnings;
    return partition_outline(points, count, "bench", out, &warnings);
}

void BM_Partition_Exact(benchmark::State& state) { run<convex_partition>(state); }
void BM_Partition_EarClip(benchmark::State& state) { run<ear_clip>(state); }
void BM_Partition_ForArt(benchmark::State& state) { run<for_art>(state); }

BENCHMARK(BM_Partition_Exact)->RangeMultiplier(2)->Range(16, 512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Partition_EarClip)->RangeMultiplier(2)->Range(16, 4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Partition_ForArt)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMicrosecond);

}  // namespace
