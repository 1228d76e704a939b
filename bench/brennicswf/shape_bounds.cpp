// Outline building of costly shapes: chaining n fill pieces by end point, against joining each
// piece with a look at every earlier one, on n closed pieces side by side (a shape of many small
// separate outlines: nothing joins, so the earlier way looks at n^2 / 2 pairs); and loading a
// 10 KB file whose outline crosses itself two million times, which is refused before any
// triangulation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/util/SwfLog.h"
#include "tests/brennicswf/tags/ChainPieceByPiece.h"
#include "tests/brennicswf/tags/SwfWriter.h"

namespace {

using brennic::ShapeContour;

std::vector<ShapeContour> pieces(int n) {
    std::vector<ShapeContour> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(i)].points = {{float(i % 1000), float(i / 1000)}, {float(i % 1000) + 0.5f, float(i / 1000)},
                                              {float(i % 1000), float(i / 1000) + 0.5f}, {float(i % 1000), float(i / 1000)}};
    return out;
}

void BM_ChainByEndPoint(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ShapeContour> p = pieces(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        brennic::swf::chain_contours(p);
        benchmark::DoNotOptimize(p.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ChainByEndPoint)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ChainPieceByPiece(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ShapeContour> p = pieces(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        swftest::chain_piece_by_piece(p);
        benchmark::DoNotOptimize(p.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ChainPieceByPiece)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();

void BM_KnotRefused(benchmark::State& state) {
    using namespace swftest;
    brennic::swf::set_log_sink([](brennic::swf::LogLevel, std::string_view, std::string_view) {});
    const int n = 2001, k = 1000, r = 20000;
    std::vector<Edge> edges;
    int px = 0, py = 0;
    for (int i = 0; i <= n; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * ((long(i) * k) % n) / n;
        const int x = int(std::lround(r * std::cos(a))) + 30000, y = int(std::lround(r * std::sin(a))) + 30000;
        if (i == 0)
            edges.push_back({Edge::Move, x, y, 0, 0, 1});
        else
            edges.push_back({Edge::Line, x - px, y - py});
        px = x;
        py = y;
    }
    const auto bytes = file(cat({tag(2, define_shape_body(1, {{0xFF0000FF}}, {}, edges)), show_frame()}));
    for (auto _ : state) {
        brennic::swf::SWF f;
        f.options.data_faults_fatal = false;
        f.load_from_memory("knot.swf", bytes, false, 1.0);
        f.dictionary.get_character(1)->ensure_built();
        benchmark::DoNotOptimize(&f);
    }
}
BENCHMARK(BM_KnotRefused)->Unit(benchmark::kMillisecond);

}  // namespace
