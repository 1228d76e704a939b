// 100,000 particles stepped once per frame: a particle system of a definition with a force
// curve, a speed curve, a rotation speed and live bounds, next to a plain loop doing the same
// arithmetic over a flat array (the floor for the step). No particle dies in the run, so every
// iteration steps all of them.
//
// Run: build with -DQUILL_BENCH=ON, then build/<dir>/bench/bench_engine --benchmark_filter=Particle
//
// Figures (RelWithDebInfo, GCC 12, 8-core machine shared with other builds, load ~24,
// 2026-12-17), CPU time per step of 100,000 particles, mean of 3:
//   before: system 4.51 ms   flat loop 1.09 ms   (4.1x)
//   after:  system 1.65 ms   flat loop 1.01 ms   (1.64x)
// (after: the step loop flattened, the normalisation inline, and a bounds test that only clamps
// particles that left the bounds)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/UtilComponents/ParticleData.h"
#include "engine/UtilComponents/ParticleSystem.h"
#include "util/Random.h"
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
