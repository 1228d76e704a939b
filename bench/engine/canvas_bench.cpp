// Offset strokes of a path of 1,000 segments: the canvas building its whole mesh (offsetting and
// triangulating the outline) next to the polygon clipper alone offsetting the same path.
//
// Run: build with -DQUILL_BENCH=ON, then build/<dir>/bench/bench_engine --benchmark_filter="Stroke|Offset"
//
// Figures (RelWithDebInfo, GCC 12, 8-core machine shared with other builds, load ~25,
// 2026-12-17), CPU time per stroke, mean of 3, the canvas dropping the points that lie within a
// quarter pixel of the line through their neighbours before offsetting:
//   wave of 1,000 segments, 0.2 wide at 60 px a unit: canvas 3.26 ms (308 strokes/s), clipper
//     alone on all the points 3.59 ms (284/s); before the point dropping the canvas took 6.54 ms.
//   smooth orbit of 978 points, 1 wide at 1 px a unit: canvas 0.32 ms (3,220/s), clipper alone
//     1.84 ms (545/s); before the point dropping the canvas took 6.06 ms (165/s).
//   orbit with a jitter at every point: canvas 8.58 ms (118/s), clipper alone 4.34 ms (231/s):
//     no point can be dropped, and the tessellation of the outline costs as much as the offset.
// In the radio-mode screen (three orbits from real music) the canvas rebuilt in 3.2 ms a frame
// (wall clock, same load).

#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/UtilComponents/Canvas.h"

namespace {

using namespace brennic;

constexpr int kSegments = 1000;

// A wave across 100 units.
Vec2D wave(int i) { return {i * 0.1, std::sin(i * 0.07) * 3.0}; }

void BM_CanvasStroke(benchmark::State& state) {
    Director director;
    Scene* scene = director.CreateScene("Bench");
    scene->AddComponent<RenderCore>(scene->create_entity(), 1);
    Canvas* canvas = scene->AddComponent<Canvas>(scene->create_entity());
    LineStyle s;
    s.width = 0.2;
    canvas->SetLineStyle(s);
    canvas->MoveTo(wave(0).x, wave(0).y);
    for (int i = 1; i <= kSegments; ++i) canvas->LineTo(wave(i).x, wave(i).y);
    for (auto _ : state) {
        canvas->rebuild();
        benchmark::DoNotOptimize(canvas->mesh.indices.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CanvasStroke)->Unit(benchmark::kMicrosecond);

void BM_ClipperOffsetAlone(benchmark::State& state) {
    ClipperLib::Path path;
    for (int i = 0; i <= kSegments; ++i)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::round(wave(i).x * 1200)),
                          static_cast<ClipperLib::cInt>(std::round(wave(i).y * 1200)));
    for (auto _ : state) {
        ClipperLib::ClipperOffset offset(2.0, 1200 / 60.0 * 0.5);
        offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etOpenRound);
        ClipperLib::Paths result;
        offset.Execute(result, 1200 * 0.2 * 0.5);
        benchmark::DoNotOptimize(result.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClipperOffsetAlone)->Unit(benchmark::kMicrosecond);

// The radio screen's orbit: a closed ring of 978 points round a 59 x 236 ellipse, bent outwards
// by up to 12 units, stroked 1 unit wide with round joins at 1 pixel a unit. The noisy ring adds
// a jitter of up to 3 units from point to point, like a waveform's.
constexpr int kOrbitPoints = 978;

Vec2D orbit(int i, bool noisy) {
    const double a = 2.0 * M_PI * i / kOrbitPoints;
    const double jitter = noisy ? 3.0 * std::sin(i * 2.399) : 0.0;
    const double bend = 1.0 + (12.0 * std::fabs(std::sin(a * 7.0)) + jitter) / 236.0;
    return {-59.0 * std::sin(a) * bend, 236.0 * std::cos(a) * bend};
}

void BM_CanvasOrbitStroke(benchmark::State& state) {
    const bool noisy = state.range(0) != 0;
    Director director;
    Scene* scene = director.CreateScene("Bench");
    scene->AddComponent<RenderCore>(scene->create_entity(), 1);
    Canvas* canvas = scene->AddComponent<Canvas>(scene->create_entity());
    canvas->pixels_per_unit = 1.0;
    LineStyle s;
    s.width = 1.0;
    canvas->SetLineStyle(s);
    canvas->MoveTo(orbit(0, noisy).x, orbit(0, noisy).y);
    for (int i = 1; i < kOrbitPoints; ++i) canvas->LineTo(orbit(i, noisy).x, orbit(i, noisy).y);
    canvas->ClosePath();
    for (auto _ : state) {
        canvas->rebuild();
        benchmark::DoNotOptimize(canvas->mesh.indices.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CanvasOrbitStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ClipperOrbitOffsetAlone(benchmark::State& state) {
    const bool noisy = state.range(0) != 0;
    ClipperLib::Path path;
    for (int i = 0; i <= kOrbitPoints; ++i)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::round(orbit(i % kOrbitPoints, noisy).x * 1200)),
                          static_cast<ClipperLib::cInt>(std::round(orbit(i % kOrbitPoints, noisy).y * 1200)));
    for (auto _ : state) {
        ClipperLib::ClipperOffset offset(2.0, 1200 / 1.0 * 0.5);
        offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedLine);
        ClipperLib::Paths result;
        offset.Execute(result, 1200 * 1.0 * 0.5);
        benchmark::DoNotOptimize(result.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClipperOrbitOffsetAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
