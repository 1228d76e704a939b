// 10,000 sprites, each its own quad in one pooled buffer, drawn into a 640x360 target per frame
// through the draw command list on each submission path, next to the floor (one instanced draw
// of one quad, each instance scaled and tinted to its sprite's quad, with the per-instance data
// already in GL), one multi-draw of the 10,000 separate quads (not a floor: on a software
// renderer each of its draws still runs on its own, so it costs about what the draw list does)
// and the ceiling (one draw call per sprite with its values as uniforms). Every frame ends with
// glFinish, so the times include the drawing. Counters per frame: groups, GL draw calls, and GL
// calls: for the draw-list rows those made through the renderer's back end (the recorded
// target bind and clear call GL directly, six calls more), for the others every call.
// Build with -DQUILL_BENCH=ON; run under Xvfb: xvfb-run -a <build>/bench/bench_rendering
//
// Baseline (Release, GCC 12, llvmpipe of Mesa 22.3.6 under Xvfb, 8-core x86-64 shared with
// other builds at a load of about 20; each row in its own process, median of 3 runs of 2 s):
//   row                   time/frame   CPU/frame   GL draw calls   GL calls   groups
//   path A (per draw)       20.9 ms     12.1 ms        10,000         30,051       3
//   path B (instanced)      17.1 ms      8.1 ms        10,000         10,053       3
//   path C (multi-draw)     15.5 ms      6.8 ms             1             56       3
//   path C, persistent      15.7 ms      8.1 ms             1              59       3
//   one multi-draw          15.7 ms      6.7 ms             1              8       1
//   ceiling (draw/sprite)   24.5 ms     11.3 ms        10,000         30,007  10,000
// The three groups are the target's bind, the clear and the sprites. With the instanced floor,
// rows in turn in one process (3 repetitions, interleaved, load 45; the wall times are the
// load's): path C 6.06 ms CPU a frame, one multi-draw 5.29 ms, floor (one instanced draw, 1 GL
// draw call, 7 GL calls) 3.85 ms: path C is 1.57x the floor in CPU.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/Window.h"
#include "rendering/DrawCommandList.h"
#include "rendering/FrameState.h"
#include "rendering/GlCapabilities.h"
#include "rendering/Material.h"
#include "rendering/MondoBuffer.h"
#include "rendering/RenderStateStack.h"
#include "rendering/RenderTarget.h"
#include "rendering/Shader.h"
#include "rendering/VertexBuffer.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

constexpr int kSprites = 10000;
constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Sprite {
    Matrix4 transform;
    RenderColorTransform colour;
    float rgb[3];  // the quad's vertex colour
    float half;    // half its side
};

// One context for the program; the draw path and everything built for it are remade when a
// benchmark asks for another path.
class Bench {
public:
    static Bench& get() {
        static Bench* bench = new Bench();
        return *bench;
    }

    bool ready = false;
    std::vector<Sprite> sprites;
    std::vector<VertexBuffer> meshes;
    // A white quad from -1 to 1, pooled after the sprites: the floor draws it once per sprite,
    // scaled and tinted to that sprite's quad.
    VertexBuffer unit_quad;
    RenderTarget target;
    std::unique_ptr<Shader> shader;
    std::unique_ptr<Material> material;
    char path = 0;

    void use_path(DrawPathFeatures features) {
        if (path && path == draw_path_letter(features) &&
            draw_path_features().persistent_buffers == features.persistent_buffers)
            return;
        if (shader)
            material.reset();
        shader.reset();
        for (VertexBuffer& m : meshes)
            m.release();
        unit_quad.release();
        MondoBufferPool().release_all();
        set_draw_path_features(features);
        draw_list().create_buffers();
        // The list at its largest from the start, as a long-running game has it: the measure is
        // of frames, not of the list's growth, and the floors write every sprite's values into
        // the one instance buffer.
        draw_list().reserve(DrawCommandList::kCapacity);
        shader = std::make_unique<Shader>();
        shader->name = "default.shader";
        shader->source = ResourceManager::get<TextWithIncludesResource>("shaders/default.shader")->text;
        shader->compile();
        material = std::make_unique<Material>(shader.get());
        DefaultMaterial = material.get();
        for (VertexBuffer& m : meshes)
            m.upload();
        unit_quad.upload();
        path = draw_path_letter(features);
    }

    void begin_frame() {
        begin_render_frame(material.get());
        target.bind(false);
        draw_list().add_callback([] {
            glClearColor(0.1f, 0.1f, 0.15f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        });
        render_state_stack().set_ortho(0, kWidth, kHeight, 0);
    }

    void end_frame() {
        target.unbind(false);
        draw_list().flush();
        glFinish();
    }

    bool ready_for(benchmark::State& state) const {
        if (!ready)
            state.SkipWithError("needs a display: run under xvfb-run");
        return ready;
    }

    // The start of a frame the benches draw with GL directly: the target bound and cleared, the
    // program and the pool's vertex array in use.
    void begin_direct_frame(GLuint program, GLuint vertex_array) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.get());
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.1f, 0.1f, 0.15f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glBindVertexArray(vertex_array);
    }

    // After drawing with GL directly: the renderer's record of what is bound no longer holds, so
    // it is forgotten before the next draw-list row; then the per-frame counters.
    static void finish_direct_gl(benchmark::State& state, double groups, double draw_calls, double gl_calls) {
        bound_material = nullptr;
        bound_program_shader = nullptr;
        applied_gl_state = GLState{};
        state.counters["groups"] = groups;
        state.counters["draw_calls"] = draw_calls;
        state.counters["gl_calls"] = gl_calls;
    }

private:
    Bench() {
        Logger::set_error_suppression(true, true);
        // glibc raises its mmap threshold after the first large block is freed, as in any program
        // that has loaded data. Before that, the software renderer's per-frame allocations are
        // mapped and unmapped every frame, which would make whichever benchmark runs first in a
        // fresh process several times slower than the rest.
        {
            void* volatile block = std::malloc(size_t{8} << 20);
            std::memset(block, 0, size_t{8} << 20);
            std::free(block);
        }
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        if (!std::getenv("DISPLAY") || !platform_init())
            return;
        set_core_gl_attributes();
        WindowHandle window = create_gl_window("bench", 64, 64, false);
        if (!window)
            return;
        GLContextHandle context = create_gl_context(window);
        if (!context || !make_gl_current(window, context))
            return;
        glewExperimental = GL_TRUE;
        glewInit();
        target.create(kWidth, kHeight, 0, kRenderTargetRenderbuffer, false, false);
        glEnable(GL_BLEND);
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        meshes.resize(kSprites);
        sprites.resize(kSprites);
        for (int i = 0; i < kSprites; ++i) {
            VertexBuffer& m = meshes[static_cast<size_t>(i)];
            const float r = next(), g = next(), b = next();
            const float half = 1.5f + 2.0f * next();
            for (int c = 0; c < 4; ++c)
                m.vertices.push_back({(c == 1 || c == 2) ? half : -half, c >= 2 ? half : -half, r, g, b, 1, {}});
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                m.indices.push_back(k);
            Sprite& s = sprites[static_cast<size_t>(i)];
            s.rgb[0] = r, s.rgb[1] = g, s.rgb[2] = b;
            s.half = half;
            const float angle = next() * 6.2831853f;
            s.transform.m[0] = std::cos(angle);
            s.transform.m[1] = std::sin(angle);
            s.transform.m[4] = -std::sin(angle);
            s.transform.m[5] = std::cos(angle);
            s.transform.m[12] = next() * kWidth;
            s.transform.m[13] = next() * kHeight;
            s.colour = {{1, 1, 1, 0.5f + 0.5f * next()}, {0, 0, 0, 0}};
        }
        for (int c = 0; c < 4; ++c)
            unit_quad.vertices.push_back({(c == 1 || c == 2) ? 1.f : -1.f, c >= 2 ? 1.f : -1.f, 1, 1, 1, 1, {}});
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            unit_quad.indices.push_back(k);
        ready = true;
    }
};

void record_sprites(Bench& bench) {
    RenderStateStack& state = render_state_stack();
    for (size_t i = 0; i < bench.sprites.size(); ++i) {
        state.push();
        state.multiply_transform(bench.sprites[i].transform);
        state.concat_color_transform(bench.sprites[i].colour);
        bench.meshes[i].draw();
        state.pop();
    }
}

// The screen's projection, as the draw list sets it, for the benches that draw GL directly.
Matrix4 screen_ortho() {
    RenderStateStack s;
    s.set_ortho(0, kWidth, kHeight, 0);
    return s.transform();
}

void BM_DrawList(benchmark::State& state, DrawPathFeatures features) {
    Bench& bench = Bench::get();
    if (!bench.ready_for(state))
        return;
    bench.use_path(features);
    DrawCommandList& list = draw_list();
    uint64_t calls = 0;
    int64_t groups = 0, draw_calls = 0;
    for (auto _ : state) {
        const uint64_t before = gl().call_count;
        list.draw_call_count = 0;
        bench.begin_frame();
        record_sprites(bench);
        groups += static_cast<int64_t>(list.groups().size());
        bench.end_frame();
        draw_calls += list.draw_call_count;
        calls += gl().call_count - before;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["groups"] = static_cast<double>(groups) / frames;
    state.counters["draw_calls"] = static_cast<double>(draw_calls) / frames;
    state.counters["gl_calls"] = static_cast<double>(calls) / frames;
}
BENCHMARK_CAPTURE(BM_DrawList, path_A, DrawPathFeatures{false, false, false})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawList, path_B, DrawPathFeatures{true, false, false})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawList, path_C, DrawPathFeatures{true, true, false})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawList, path_C_persistent, DrawPathFeatures{true, true, true})
    ->Unit(benchmark::kMillisecond);

// The floor: one instanced draw of one quad, each instance scaled, tinted and placed as its
// sprite, with the per-instance data already in GL; a frame is the bind, the clear and the draw.
// The same 10,000 quads as the sprites, drawn the cheapest way GL has.
void BM_FloorOneInstancedDraw(benchmark::State& state) {
    Bench& bench = Bench::get();
    if (!bench.ready_for(state))
        return;
    bench.use_path({true, true, false});
    std::vector<DrawInstance> instances(kSprites);
    const Matrix4 ortho = screen_ortho();
    for (int i = 0; i < kSprites; ++i) {
        const Sprite& s = bench.sprites[static_cast<size_t>(i)];
        Matrix4 scale;
        scale.m[0] = scale.m[5] = s.half;
        const Matrix4 mvp = multiply(ortho, multiply(s.transform, scale));
        DrawInstance& d = instances[static_cast<size_t>(i)];
        std::copy(mvp.m, mvp.m + 16, d.mvp);
        const float mult[4] = {s.rgb[0] * s.colour.mult[0], s.rgb[1] * s.colour.mult[1], s.rgb[2] * s.colour.mult[2],
                               s.colour.mult[3]};
        std::copy(mult, mult + 4, d.color_xform);
        std::copy(s.colour.add, s.colour.add + 4, d.color_xform + 4);
        d.depth_bias = 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, draw_list().instance_buffer());
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(DrawInstance)),
                    instances.data());
    const GLuint vertex_array = MondoBufferPool().buffers.at(0).vertex_array.get();
    const VertexBuffer& quad = bench.unit_quad;
    const auto* first = reinterpret_cast<const void*>(static_cast<uintptr_t>(quad.first_index) * 4);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (auto _ : state) {
        bench.begin_direct_frame(bench.shader->program_name(), vertex_array);
        glDrawElementsInstancedBaseVertexBaseInstance(GL_TRIANGLES, 6, GL_UNSIGNED_INT, first, kSprites,
                                                      quad.base_vertex, 0);
        glFinish();
    }
    Bench::finish_direct_gl(state, 1, 1, 7);
}
BENCHMARK(BM_FloorOneInstancedDraw)->Unit(benchmark::kMillisecond);

// One multi-draw of the 10,000 separate quads, the per-draw data and the commands already in GL
// buffers; a frame is the bind, the clear and the multi-draw. Not a floor: on a software
// renderer it costs about what the draw list does, since each draw still runs on its own.
void BM_OneMultiDraw(benchmark::State& state) {
    Bench& bench = Bench::get();
    if (!bench.ready_for(state))
        return;
    bench.use_path({true, true, false});
    std::vector<DrawInstance> instances(kSprites);
    std::vector<DrawElementsIndirectCommand> commands(kSprites);
    const Matrix4 ortho = screen_ortho();
    for (int i = 0; i < kSprites; ++i) {
        const Sprite& s = bench.sprites[static_cast<size_t>(i)];
        const VertexBuffer& m = bench.meshes[static_cast<size_t>(i)];
        const Matrix4 mvp = multiply(ortho, s.transform);
        DrawInstance& d = instances[static_cast<size_t>(i)];
        std::copy(mvp.m, mvp.m + 16, d.mvp);
        std::copy(s.colour.mult, s.colour.mult + 4, d.color_xform);
        std::copy(s.colour.add, s.colour.add + 4, d.color_xform + 4);
        d.depth_bias = 0;
        commands[static_cast<size_t>(i)] = {6, 1, static_cast<uint32_t>(m.first_index), m.base_vertex,
                                            static_cast<uint32_t>(i)};
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, draw_list().instance_buffer());
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(DrawInstance)),
                    instances.data());
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, buffers[0]);
    glBufferData(GL_DRAW_INDIRECT_BUFFER, static_cast<GLsizeiptr>(commands.size() * sizeof(commands[0])),
                 commands.data(), GL_STATIC_DRAW);
    const GLuint vertex_array = MondoBufferPool().buffers.at(0).vertex_array.get();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (auto _ : state) {
        bench.begin_direct_frame(bench.shader->program_name(), vertex_array);
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, buffers[0]);
        glMultiDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_INT, nullptr, kSprites, 0);
        glFinish();
    }
    glDeleteBuffers(2, buffers);
    Bench::finish_direct_gl(state, 1, 1, 8);
}
BENCHMARK(BM_OneMultiDraw)->Unit(benchmark::kMillisecond);

// The ceiling: one draw call per sprite, its matrix and colour transform set as uniforms first.
void BM_CeilingOneDrawPerSprite(benchmark::State& state) {
    Bench& bench = Bench::get();
    if (!bench.ready_for(state))
        return;
    bench.use_path({false, false, false});
    const GLuint program = bench.shader->program_name();
    const GLint mvp_at = glGetUniformLocation(program, "mvp");
    const GLint colour_at = glGetUniformLocation(program, "color_xform");
    const GLint depth_at = glGetUniformLocation(program, "depth_bias");
    const Matrix4 ortho = screen_ortho();
    const GLuint vertex_array = MondoBufferPool().buffers.at(0).vertex_array.get();
    for (auto _ : state) {
        bench.begin_direct_frame(program, vertex_array);
        glUniform1f(depth_at, 0);
        for (int i = 0; i < kSprites; ++i) {
            const Sprite& s = bench.sprites[static_cast<size_t>(i)];
            const VertexBuffer& m = bench.meshes[static_cast<size_t>(i)];
            const Matrix4 mvp = multiply(ortho, s.transform);
            float colour[8];
            std::copy(s.colour.mult, s.colour.mult + 4, colour);
            std::copy(s.colour.add, s.colour.add + 4, colour + 4);
            glUniformMatrix4fv(mvp_at, 1, GL_FALSE, mvp.m);
            glUniformMatrix2x4fv(colour_at, 1, GL_FALSE, colour);
            glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_INT,
                                     reinterpret_cast<const void*>(static_cast<size_t>(m.first_index) * 4),
                                     m.base_vertex);
        }
        glFinish();
    }
    Bench::finish_direct_gl(state, kSprites, kSprites, 7 + 3.0 * kSprites);
}
BENCHMARK(BM_CeilingOneDrawPerSprite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brennic
