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
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/UtilComponents/Widgets/Canvas.h"

namespace {

using namespace brennic;

constexpr int kSegments = 1000;
constexpr int kOrbitPoints = 978;

// A wave across 100 units.
Vec2D wave(int i) { return {i * 0.1, std::sin(i * 0.07) * 3.0}; }

// The radio screen's orbit: a closed ring of 978 points round a 59 x 236 ellipse, bent outwards
// by up to 12 units. The noisy ring adds a jitter of up to 3 units from point to point, like a
// waveform's.
Vec2D orbit(int i, bool noisy) {
    const double a = 2.0 * M_PI * i / kOrbitPoints;
    const double jitter = noisy ? 3.0 * std::sin(i * 2.399) : 0.0;
    const double bend = 1.0 + (12.0 * std::fabs(std::sin(a * 7.0)) + jitter) / 236.0;
    return {-59.0 * std::sin(a) * bend, 236.0 * std::cos(a) * bend};
}

// One stroke with round joins (and round caps when open), as the canvas is asked for it.
struct Stroke {
    std::vector<Vec2D> points;
    double width;
    double pixels_per_unit;
    bool closed;
};

Stroke wave_stroke() {
    Stroke s{{}, 0.2, 60.0, false};
    for (int i = 0; i <= kSegments; ++i) s.points.push_back(wave(i));
    return s;
}

// 1 unit wide at 1 pixel a unit, as the radio screen draws it.
Stroke orbit_stroke(bool noisy) {
    Stroke s{{}, 1.0, 1.0, true};
    for (int i = 0; i < kOrbitPoints; ++i) s.points.push_back(orbit(i, noisy));
    return s;
}

// The canvas building its whole mesh: offsetting and triangulating the outline.
void canvas_stroke(benchmark::State& state, const Stroke& stroke) {
    Director director;
    Scene* scene = director.CreateScene("Bench");
    scene->AddComponent<RenderCore>(scene->create_entity(), 1);
    Canvas* canvas = scene->AddComponent<Canvas>(scene->create_entity());
    canvas->pixels_per_unit = stroke.pixels_per_unit;
    LineStyle s;
    s.width = stroke.width;
    canvas->SetLineStyle(s);
    canvas->MoveTo(stroke.points[0].x, stroke.points[0].y);
    for (size_t i = 1; i < stroke.points.size(); ++i) canvas->LineTo(stroke.points[i].x, stroke.points[i].y);
    if (stroke.closed) canvas->ClosePath();
    for (auto _ : state) {
        canvas->rebuild();
        benchmark::DoNotOptimize(canvas->mesh.indices.size());
    }
    state.SetItemsProcessed(state.iterations());
}

// The polygon clipper alone offsetting every point of the same path, at the canvas's settings.
void clipper_alone(benchmark::State& state, const Stroke& stroke) {
    ClipperLib::Path path;
    for (const Vec2D& p : stroke.points)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::round(p.x * 1200)),
                          static_cast<ClipperLib::cInt>(std::round(p.y * 1200)));
    if (stroke.closed) path.push_back(path.front());
    for (auto _ : state) {
        ClipperLib::ClipperOffset offset(2.0, 1200 / stroke.pixels_per_unit * 0.5);
        offset.AddPath(path, ClipperLib::jtRound, stroke.closed ? ClipperLib::etClosedLine : ClipperLib::etOpenRound);
        ClipperLib::Paths result;
        offset.Execute(result, 1200 * stroke.width * 0.5);
        benchmark::DoNotOptimize(result.size());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CanvasStroke(benchmark::State& state) { canvas_stroke(state, wave_stroke()); }
BENCHMARK(BM_CanvasStroke)->Unit(benchmark::kMicrosecond);

void BM_ClipperOffsetAlone(benchmark::State& state) { clipper_alone(state, wave_stroke()); }
BENCHMARK(BM_ClipperOffsetAlone)->Unit(benchmark::kMicrosecond);

void BM_CanvasOrbitStroke(benchmark::State& state) { canvas_stroke(state, orbit_stroke(state.range(0) != 0)); }
BENCHMARK(BM_CanvasOrbitStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ClipperOrbitOffsetAlone(benchmark::State& state) { clipper_alone(state, orbit_stroke(state.range(0) != 0)); }
BENCHMARK(BM_ClipperOrbitOffsetAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
