// SWF loading throughput on a generated file with thousands of characters: full load with every
// character built, a bare walk over the tag headers of the same bytes, and outline building of
// a shape-heavy file (shapes per second, points per shape).
//
// Baseline (Release, GCC 12, 8-core x86-64 shared with other builds, load average ~22):
//   generated file 1.39 MB: 6000 shapes of 40 edges, 600 sprites
//   load + build every tag   0.47 MB/s (stroke offsetting in the clipper is ~60% of it)
//   decode only (lazy)       44 MB/s
//   tag-header walk          14 GB/s
//   external Python parser   0.11 MB/s on the same file (records only, no outlines)
//   outline build            8.9k shapes/s at 182 points/shape; 2.2k shapes/s at 590 points/shape
//
// Reading compressed files ("CWS", "ZWS") left plain files as fast as before (Release, same
// machine, load average ~20, the two builds run alternately three times, 3 repetitions each;
// medians of BM_DecodeOnlyLazy): before 20.9 / 24.3 / 22.3 ms, after 22.2 / 18.1 / 23.6 ms.
// The plain path pays one three-byte signature test. BM_DecodeOnlyLazyZlib is the same file
// saved as "CWS": inflating it is the difference.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

#include "brennicswf/SWFTag.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/util/SwfLog.h"
#include "tests/brennicswf/tags/SwfWriter.h"

using namespace swftest;

namespace {

void quiet(brennic::swf::LogLevel, std::string_view, std::string_view) {}

// A shape of `segments` edges like drawn art: a closed outline around a centre (points at
// increasing angles, random radii), alternating curves and lines, filled and stroked.
std::vector<uint8_t> blob_shape(uint16_t id, std::mt19937& rng, int segments) {
    std::uniform_real_distribution<double> radius(1200.0, 2000.0);
    std::vector<std::pair<int32_t, int32_t>> pts;
    for (int i = 0; i < segments; ++i) {
        const double a = 6.283185307179586 * i / segments;
        const double r = radius(rng);
        pts.emplace_back(static_cast<int32_t>(2000 + r * std::cos(a)), static_cast<int32_t>(2000 + r * std::sin(a)));
    }
    std::vector<Edge> edges = {{Edge::Move, pts[0].first, pts[0].second, 0, 0, 1, -1, 1}};
    for (int i = 0; i < segments; ++i) {
        const auto [x0, y0] = pts[static_cast<size_t>(i)];
        const auto [x1, y1] = pts[static_cast<size_t>((i + 1) % segments)];
        if (i % 2 == 0) {
            // Control point pushed outward from the chord's middle.
            const int32_t mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
            const int32_t cx = mx + (mx - 2000) / 8, cy = my + (my - 2000) / 8;
            edges.push_back({Edge::Curve, cx - x0, cy - y0, x1 - cx, y1 - cy});
        } else {
            int32_t dx = x1 - x0, dy = y1 - y0;
            edges.push_back({Edge::Line, dx == 0 ? 1 : dx, dy == 0 ? 1 : dy});
        }
    }
    return tag(22, define_shape_body(id, {{0xFF3366CC}, {0x80FFFFFF}}, {{30, 0xFF000000}}, edges, 2, 8000, 8000));
}

std::vector<uint8_t> big_file(int shapes, int segments) {
    std::mt19937 rng(12345);
    std::vector<uint8_t> tags;
    for (int i = 1; i <= shapes; ++i) {
        auto s = blob_shape(static_cast<uint16_t>(i), rng, segments);
        tags.insert(tags.end(), s.begin(), s.end());
        if (i % 10 == 0) {
            // A sprite placing the last ten shapes over a few frames.
            std::vector<uint8_t> inner;
            for (int k = 0; k < 10; ++k) {
                Place2 p;
                p.depth = static_cast<uint16_t>(k + 1);
                p.character = i - k;
                p.has_matrix = true;
                p.tx = k * 20;
                inner = cat({inner, place2(p), show_frame()});
            }
            auto sp = define_sprite(static_cast<uint16_t>(30000 + i / 10), 10, inner);
            tags.insert(tags.end(), sp.begin(), sp.end());
        }
    }
    tags = cat({tags, show_frame()});
    return file(tags);
}

const std::vector<uint8_t>& large() {
    static const std::vector<uint8_t> bytes = [] {
        auto b = big_file(6000, 40);
        if (const char* out = std::getenv("SWF_BENCH_DUMP")) {
            std::ofstream f(out, std::ios::binary);
            f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        }
        return b;
    }();
    return bytes;
}

void BM_LoadAndBuildEveryTag(benchmark::State& state) {
    brennic::swf::set_log_sink(&quiet);
    const auto& bytes = large();
    for (auto _ : state) {
        brennic::swf::SWF swf;
        swf.options.data_faults_fatal = false;
        if (!swf.load_from_memory("bench.swf", bytes, false, 1.0))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(swf.dictionary.characters.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_LoadAndBuildEveryTag)->Unit(benchmark::kMillisecond);

void BM_DecodeOnlyLazy(benchmark::State& state) {
    brennic::swf::set_log_sink(&quiet);
    const auto& bytes = large();
    brennic::swf::lazy_tag_build = true;
    for (auto _ : state) {
        brennic::swf::SWF swf;
        swf.load_from_memory("bench.swf", bytes, false, 1.0);
        benchmark::DoNotOptimize(swf.dictionary.characters.size());
    }
    brennic::swf::lazy_tag_build = false;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeOnlyLazy)->Unit(benchmark::kMillisecond);

void BM_DecodeOnlyLazyZlib(benchmark::State& state) {
    brennic::swf::set_log_sink(&quiet);
    const auto& plain = large();
    std::vector<uint8_t> cws(plain.begin(), plain.begin() + 8);
    cws[0] = 'C';
    uLongf n = compressBound(static_cast<uLong>(plain.size() - 8));
    cws.resize(8 + n);
    compress2(cws.data() + 8, &n, plain.data() + 8, static_cast<uLong>(plain.size() - 8), 6);
    cws.resize(8 + n);
    brennic::swf::lazy_tag_build = true;
    for (auto _ : state) {
        brennic::swf::SWF swf;
        if (!swf.load_from_memory("bench.swf", cws, false, 1.0))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(swf.dictionary.characters.size());
    }
    brennic::swf::lazy_tag_build = false;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
    state.counters["compressed_MB"] = static_cast<double>(cws.size()) / 1e6;
}
BENCHMARK(BM_DecodeOnlyLazyZlib)->Unit(benchmark::kMillisecond);

void BM_TagHeaderWalk(benchmark::State& state) {
    const auto& bytes = large();
    for (auto _ : state) {
        brennic::BitStream s(bytes.data(), static_cast<uint32_t>(bytes.size()));
        s.skip(8);
        s.read_rect();
        s.skip(4);
        size_t tags = 0;
        for (;;) {
            const uint16_t h = s.read_u16();
            uint32_t len = h & 0x3F;
            if (len == 0x3F)
                len = s.read_u32();
            ++tags;
            if ((h >> 6) == 0)
                break;
            s.skip(len);
        }
        benchmark::DoNotOptimize(tags);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_TagHeaderWalk)->Unit(benchmark::kMicrosecond);

void BM_OutlineBuild(benchmark::State& state) {
    brennic::swf::set_log_sink(&quiet);
    const auto bytes = big_file(2000, static_cast<int>(state.range(0)));
    brennic::swf::lazy_tag_build = true;
    brennic::swf::SWF decoded;
    decoded.load_from_memory("shapes.swf", bytes, false, 1.0);
    brennic::swf::lazy_tag_build = false;
    std::vector<brennic::swf::DefineShape*> shapes;
    for (brennic::swf::SWFTag* t : decoded.dictionary.characters)
        if (auto* s = dynamic_cast<brennic::swf::DefineShape*>(t))
            shapes.push_back(s);
    // Builds empty the decoded records, so each round rebuilds from kept copies.
    std::vector<brennic::ShapeWithStyle> sources;
    for (auto* s : shapes)
        sources.push_back(s->shape);
    uint64_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < shapes.size(); ++i)
            shapes[i]->shape = sources[i];
        state.ResumeTiming();
        points = 0;
        for (auto* s : shapes) {
            s->build();
            for (const auto& p : s->mesh_input.fill_paths)
                for (const auto& c : p.contours)
                    points += c.points.size();
        }
    }
    state.counters["shapes_per_s"] =
        benchmark::Counter(static_cast<double>(shapes.size()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["points_per_shape"] = static_cast<double>(points) / static_cast<double>(shapes.size());
}
BENCHMARK(BM_OutlineBuild)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace
