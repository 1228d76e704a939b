// 100,000 particles stepped and drawn once per frame.
//
// Step: a particle system of a definition with a force curve, a speed curve, a rotation speed and
// live bounds, next to a plain loop doing the same arithmetic over a flat array (the floor for
// the step). No particle dies in the run, so every iteration steps all of them.
//
// Draw: the same 100,000 particles, each showing a clip of one square shape, drawn by the
// system's renderer into a 1280 x 720 target on the machine's GL driver (llvmpipe here): the
// prerender that places every clip, the recording of the draws and the GPU work (flush and
// finish), once clip by clip (a draw per particle) and once as one batch rebuilt every frame.
// Needs a display: run under xvfb-run.
//
// Run: build with -DQUILL_BENCH=ON, then
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/<dir>/bench/bench_engine --benchmark_filter=Particle
//
// Step figures (RelWithDebInfo, GCC 12, 8-core machine shared with other builds, load ~24,
// 2026-12-17), CPU time per step of 100,000 particles, mean of 3 (Release, load ~17: system
// 1.52 ms, flat loop 1.21 ms, 1.26x):
//   before: system 4.51 ms   flat loop 1.09 ms   (4.1x)
//   after:  system 1.65 ms   flat loop 1.01 ms   (1.64x)
// (after: the step loop flattened, the normalisation inline, and a bounds test that only clamps
// particles that left the bounds)
//
// Draw (Release, GCC 12, llvmpipe under Xvfb, same machine, load ~17, 2026-12-17), real time per
// frame of 100,000 particles, median of 3, with the CPU parts inside it:
//   clip by clip: 354 ms (prerender 2.8 ms; recording 273 ms, which waits for the draw list's
//                 ring while llvmpipe works through 100,000 draws)
//   one batch:    348 ms (prerender with the batch's rebuild 39.5 ms; recording 12.2 ms)
// The step of the same frame takes 1.5 ms: llvmpipe's rasterising of 100,000 blended 12-pixel
// squares over the 1280 x 720 target is nearly all of the frame either way.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchGl.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/DynamicBatch.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleData.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "rendering/DrawCommandList.h"
#include "rendering/FrameState.h"
#include "rendering/Material.h"
#include "rendering/MondoBuffer.h"
#include "rendering/RenderStateStack.h"
#include "rendering/RenderTarget.h"
#include "rendering/Shader.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace {

using namespace brennic;

constexpr int kParticles = 100000;
constexpr float kStep = 1.0f / 60.0f;

const char* const kDefinition =
    "fx { movieclip Spark particle_lifetime 100000 speed [1 4] speed_end [0 1] emit_spread 180 "
    "rotation_speed [-90 90] force_start [0 -2] force_end [0 -6] live_bounds [-1e9 1e9 -1e9 1e9] }";

void BM_ParticleSystemStep(benchmark::State& state) {
    random_seed(thread_visual_random, 1);
    Director director;
    Scene* scene = director.CreateScene("Bench");
    const RukObject root = RukObject::load_from_text(kDefinition);
    auto* system = scene->AddComponent<ParticleSystem>(scene->create_entity(), decode(root.child("fx")));
    system->emit({0, 0, 0}, {0, 0, 0}, kParticles, 0.0f, {0, 0, 0}, {1, 1, 1});
    for (auto _ : state) {
        system->step(kStep);
        benchmark::DoNotOptimize(system->slots());
    }
    if (system->live_count != kParticles) state.SkipWithError("particles died during the run");
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleSystemStep)->Unit(benchmark::kMicrosecond);

// A GL context on a hidden window with the demo's default shader; null with the reason when
// there is no display.
struct GlBench {
    static GlBench* get(std::string& error) {
        static GlBench* bench = [] {
            auto* b = new GlBench();
            b->error = bench_gl::open_window("particle bench");
            if (!b->error.empty()) return b;
            b->shader.name = "default.shader";
            auto text = ResourceManager::get<TextWithIncludesResource>("shaders/default.shader");
            b->shader.source = text ? text->text : std::string();
            b->shader.compile();
            b->material = std::make_unique<Material>(&b->shader);
            b->material->standard = true;
            DefaultMaterial = b->material.get();
            bench_gl::install_swf_drawing();
            b->ready = true;
            return b;
        }();
        error = bench->error;
        return bench->ready ? bench : nullptr;
    }
    bool ready = false;
    std::string error;
    Shader shader;
    std::unique_ptr<Material> material;
};

// 100,000 live particles of a clip holding one 12-pixel square, spread over the screen, with the
// system's renderer as the particle core's default factory makes it.
struct DrawnParticles {
    DrawnParticles() {
        square.tesselated = true;
        const float corners[4][2] = {{-6, -6}, {6, -6}, {6, 6}, {-6, 6}};
        for (const auto& c : corners) {
            swf::ShapeVertex v{};
            v.x = c[0];
            v.y = c[1];
            v.r = 1.0f;
            v.g = 0.6f;
            v.b = 0.2f;
            v.a = 1.0f;
            square.mesh.vertices.push_back(v);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) square.mesh.indices.push_back(i);
        widget_hooks().instantiate_symbol = [this](const std::string&) -> swf::DisplayObject* {
            auto* clip = new swf::DisplayObjectContainer();
            auto* shape = new swf::Sprite();
            shape->tesselator = &square;
            shape->bounds = {-6, 6, -6, 6};
            clip->addChild(shape, true);
            return clip;
        };
        random_seed(thread_visual_random, 1);
        scene = director.CreateScene("Bench");
        scene->AddComponent<RenderCore>(scene->create_entity(), 1);
        Entity* core_entity = scene->create_entity();
        core = scene->AddComponent<ParticleCore>(core_entity);
        core->system_renderer_factory = [](Entity* on, const ParticleSystemData&) -> Renderer* {
            Renderer* r = on->scene->AddComponent<Renderer>(on);
            r->RendererBase::init();
            r->owns_display = true;
            return r;
        };
        const RukObject root = RukObject::load_from_text(kDefinition);
        system = scene->AddComponent<ParticleSystem>(core_entity, decode(root.child("fx")));
        system->emit({0, 0, 0}, {0, 0, 0}, kParticles, 0.0f, {0, 0, 0}, {1, 1, 1});
        for (Particle& p : system->particles) {
            p.x = static_cast<float>(random_double(-10.5, 10.5, thread_visual_random));
            p.y = static_cast<float>(random_double(-6, 6, thread_visual_random));
        }
        scene->start_pending();
        target.create(1280, 720, 0, kRenderTargetRenderbuffer, false, false);
    }
    ~DrawnParticles() {
        director.destroy_all();
        widget_hooks().instantiate_symbol = nullptr;
    }
    // One frame: place the clips (and fill the batch), record the draws, let the GPU draw them.
    // Adds the seconds of the two CPU parts to the totals.
    void frame() {
        using Clock = std::chrono::steady_clock;
        begin_render_frame(DefaultMaterial);
        target.bind(false);
        draw_list().add_callback([] {
            glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        });
        glEnable(GL_BLEND);
        // World units, y up: the renderer scales the art by its 60 pixels a unit.
        render_state_stack().set_ortho(-640.0f / 60, 640.0f / 60, -6, 6);
        set_current_material(DefaultMaterial);
        const Clock::time_point t0 = Clock::now();
        system->prerender();
        const Clock::time_point t1 = Clock::now();
        system->renderer->draw_to_camera();
        const Clock::time_point t2 = Clock::now();
        prerender_seconds += std::chrono::duration<double>(t1 - t0).count();
        record_seconds += std::chrono::duration<double>(t2 - t1).count();
        target.unbind(false);
        draw_list().flush();
        glFinish();
    }
    swf::Tesselator square;
    Director director;
    Scene* scene = nullptr;
    ParticleCore* core = nullptr;
    ParticleSystem* system = nullptr;
    RenderTarget target;
    double prerender_seconds = 0.0;
    double record_seconds = 0.0;
};

void BM_ParticleSystemDraw(benchmark::State& state) {
    std::string error;
    if (GlBench::get(error) == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    DrawnParticles world;
    world.system->container->use_batch = state.range(0) != 0;
    world.frame();
    world.prerender_seconds = world.record_seconds = 0.0;
    for (auto _ : state) world.frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["prerender_ms"] = world.prerender_seconds * 1000.0 / frames;
    state.counters["record_ms"] = world.record_seconds * 1000.0 / frames;
    if (world.system->live_count != kParticles) state.SkipWithError("particles died during the run");
    state.SetLabel(state.range(0) != 0 ? "one batch" : "clip by clip");
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleSystemDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same per-particle work with everything a definition could vary fixed at compile time.
struct Flat {
    float age, lifetime;
    float x, y, z, vx, vy, vz;
    float rotation, rotation_speed0, rotation_speed1;
    float speed0, speed1;
};

void BM_ParticleFlatLoop(benchmark::State& state) {
    Random r;
    random_seed(r, 1);
    std::vector<Flat> flat(kParticles);
    for (Flat& p : flat) {
        const Vec3D d = random_unit_vector(r);
        const float s = static_cast<float>(random_double(1, 4, r));
        p = {0, 100000, 0, 0, 0, static_cast<float>(d.x) * s, static_cast<float>(d.y) * s, static_cast<float>(d.z) * s,
             0, static_cast<float>(random_double(-90, 90, r)), 0, s, static_cast<float>(random_double(0, 1, r)) - s};
    }
    const float force0[3] = {0, -2, 0}, force1[3] = {0, -4, 0};
    for (auto _ : state) {
        for (Flat& p : flat) {
            const float c = kStep;
            p.age += c;
            const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
            p.rotation += (p.rotation_speed0 + p.rotation_speed1 * t) * c;
            p.vx += (force0[0] + force1[0] * t) * c;
            p.vy += (force0[1] + force1[1] * t) * c;
            p.vz += (force0[2] + force1[2] * t) * c;
            const float len = std::sqrt(p.vx * p.vx + p.vy * p.vy + p.vz * p.vz);
            const float s = (p.speed0 + p.speed1 * t) / (len > 0 ? len : 1);
            p.vx *= s;
            p.vy *= s;
            p.vz *= s;
            p.x += p.vx * c;
            p.y += p.vy * c;
            p.z += p.vz * c;
            if (!(p.x >= -1e9f && p.x <= 1e9f && p.y >= -1e9f && p.y <= 1e9f)) p.age = -INFINITY;
        }
        benchmark::DoNotOptimize(flat.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleFlatLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
