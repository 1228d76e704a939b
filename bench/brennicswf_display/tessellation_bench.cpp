// Tessellation throughput in triangles per second on real contours: every filled path of the
// demo's shapes (demo/swfs, made by the art kit) and every glyph of its embedded Noto Sans, as
// the shape builder flattens them. Three peers on the same contours:
//   Glu          GLU alone as its manual uses it (fans and strips allowed, nothing kept)
//   GluTriangles GLU with the edge-flag callback, which forces separate triangles
//   Quill        the game's Tesselator: GLU for triangles, the Delaunay pass, vertex colour and
//                fill coordinates; Quill/..._NoDelaunay is the triangulator alone, without the
//                pass and without making vertices
// Baselines and the machine they came from: BASELINE.md in this folder.
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/GameHeap.h"
#include "bench/support/PairedSamples.h"
#include "brennicswf/renderer/PolygonTriangulator.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/ShapeMeshInput.h"
#include "brennicswf/util/SwfLog.h"

using namespace brennic;
using namespace brennic::swf;

namespace {

void quiet(LogLevel, std::string_view, std::string_view) {}

struct Corpus {
    std::vector<std::unique_ptr<SWF>> files;
    std::vector<ShapeMeshInput> shapes; // copies of the builder's output, before tessellation
    std::vector<ShapeMeshInput> glyphs;
    bool ok = false;
};

// Loaded without the drawing side's hooks: shapes and glyphs are built to their contours and
// left there, so every peer starts from the same input.
const Corpus& corpus() {
    static Corpus c = [] {
        Corpus out;
        set_log_sink(&quiet);
        for (const char* name : {"loader.swf", "ui.swf", "extras.swf"}) {
            const std::string path = std::string(QUILL_SOURCE_DIR) + "/demo/swfs/" + name;
            if (!std::filesystem::exists(path))
                return out;
            auto file = std::make_unique<SWF>();
            file->load(path, false, 1.0);
            for (SWFTag* tag : file->dictionary.characters) {
                if (auto* shape = dynamic_cast<DefineShape*>(tag)) {
                    shape->ensure_built();
                    out.shapes.push_back(shape->mesh_input);
                } else if (auto* font = dynamic_cast<DefineFont*>(tag)) {
                    for (const auto& [code, index] : font->glyph_index_by_code)
                        if (FontGlyph* g = font->glyph_for_code(code))
                            out.glyphs.push_back(g->shape->mesh_input);
                }
            }
            out.files.push_back(std::move(file));
        }
        out.ok = !out.shapes.empty() && !out.glyphs.empty();
        return out;
    }();
    return c;
}

const std::vector<ShapeMeshInput>& inputs(int which) { return which == 0 ? corpus().shapes : corpus().glyphs; }

struct Glu {
    GLUtesselator* t = gluNewTess();
    std::vector<double> extra;
    uint64_t corners = 0;

    static void begin(GLenum, void*) {}
    static void vertex(void*, void* self) { ++static_cast<Glu*>(self)->corners; }
    static void edge(GLboolean, void*) {}
    static void combine(GLdouble c[3], void*[4], GLfloat[4], void** out, void* self) {
        auto* g = static_cast<Glu*>(self);
        g->extra.push_back(c[0]);
        *out = reinterpret_cast<void*>(g->extra.size());
    }
    explicit Glu(bool triangles_only) {
        gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&begin));
        gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&vertex));
        gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&combine));
        if (triangles_only)
            gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&edge));
        gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
        gluTessNormal(t, 0, 0, 1);
    }
    ~Glu() { gluDeleteTess(t); }

    void run(const ShapeMeshInput& input) {
        double xyz[3] = {0, 0, 0};
        for (const ShapePath& p : input.fill_paths) {
            extra.clear();
            gluTessBeginPolygon(t, this);
            for (const ShapeContour& c : p.contours) {
                gluTessBeginContour(t);
                for (size_t i = 0; i < c.points.size(); ++i) {
                    xyz[0] = c.points[i].x;
                    xyz[1] = c.points[i].y;
                    gluTessVertex(t, xyz, reinterpret_cast<void*>(i + 1));
                }
                gluTessEndContour(t);
            }
            gluTessEndPolygon(t);
        }
    }
};

uint64_t triangle_count(const std::vector<ShapeMeshInput>& set) {
    uint64_t n = 0;
    for (ShapeMeshInput copy : set) {
        Tesselator t;
        t.paths = &copy;
        t.tesselate();
        n += t.index_count() / 3;
    }
    return n;
}

void report(benchmark::State& state, const std::vector<ShapeMeshInput>& set) {
    const double triangles = static_cast<double>(triangle_count(set));
    state.counters["triangles/s"] = benchmark::Counter(triangles * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    state.counters["triangles"] = triangles;
    size_t paths = 0;
    for (const ShapeMeshInput& s : set)
        paths += s.fill_paths.size();
    state.counters["paths"] = static_cast<double>(paths);
}

void BM_Glu(benchmark::State& state, int which, bool triangles_only) {
    if (!corpus().ok) {
        state.SkipWithError("demo/swfs missing: build the demo_art target first");
        return;
    }
    Glu glu(triangles_only);
    for (auto _ : state)
        for (const ShapeMeshInput& s : inputs(which))
            glu.run(s);
    benchmark::DoNotOptimize(glu.corners);
    report(state, inputs(which));
}

void BM_Quill(benchmark::State& state, int which, bool delaunay) {
    if (!corpus().ok) {
        state.SkipWithError("demo/swfs missing: build the demo_art target first");
        return;
    }
    PolygonTriangulator& t = PolygonTriangulator::for_this_thread();
    std::vector<ShapeMeshInput> copies;
    for (auto _ : state) {
        if (!delaunay) {
            // The triangulator alone, without the pass, on the same paths.
            for (const ShapeMeshInput& s : inputs(which))
                for (const ShapePath& p : s.fill_paths) {
                    t.begin();
                    for (const ShapeContour& c : p.contours)
                        if (!c.points.empty())
                            t.add_contour(&c.points[0].x, static_cast<uint32_t>(c.points.size()));
                    t.triangulate(false);
                    benchmark::DoNotOptimize(t.indices().data());
                }
            continue;
        }
        state.PauseTiming();
        copies = inputs(which);
        state.ResumeTiming();
        for (ShapeMeshInput& s : copies) {
            Tesselator mesh;
            mesh.paths = &s;
            mesh.tesselate();
            benchmark::DoNotOptimize(mesh.mesh.indices.data());
        }
    }
    report(state, inputs(which));
}

// The Tesselator and GLU's floor back to back in every iteration, on the same contours: the
// counters are the medians of each one's time and of their ratio, which a loaded machine moves
// less than the times of two separate rows.
void BM_QuillNextToGlu_Paired(benchmark::State& state, int which) {
    if (!corpus().ok) {
        state.SkipWithError("demo/swfs missing: build the demo_art target first");
        return;
    }
    Glu glu(false);
    std::vector<ShapeMeshInput> copies;
    brennic::bench::PairedTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        copies = inputs(which);
        state.ResumeTiming();
        const auto t0 = brennic::bench::BenchClock::now();
        for (ShapeMeshInput& s : copies) {
            Tesselator mesh;
            mesh.paths = &s;
            mesh.tesselate();
            benchmark::DoNotOptimize(mesh.mesh.indices.data());
        }
        const auto t1 = brennic::bench::BenchClock::now();
        for (const ShapeMeshInput& s : inputs(which))
            glu.run(s);
        const auto t2 = brennic::bench::BenchClock::now();
        times.add(std::chrono::duration<double, std::milli>(t1 - t0).count(),
                  std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    benchmark::DoNotOptimize(glu.corners);
    times.report(state, "quill_ms", "glu_ms");
}

BENCHMARK_CAPTURE(BM_QuillNextToGlu_Paired, DemoShapes, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QuillNextToGlu_Paired, Glyphs, 1)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Glu, DemoShapes, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Glu, DemoShapes_Triangles, 0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Quill, DemoShapes_NoDelaunay, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Quill, DemoShapes, 0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Glu, Glyphs, 1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Glu, Glyphs_Triangles, 1, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Quill, Glyphs_NoDelaunay, 1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Quill, Glyphs, 1, true)->Unit(benchmark::kMillisecond);

} // namespace
