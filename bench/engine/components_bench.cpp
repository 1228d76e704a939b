// Component system costs: phase runs against a plain virtual loop, pool allocation against
// malloc, event dispatch, and lookups by class id. Class names and ids borrowed from the table.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/ComponentSystem/Scene.h"

namespace comp_bench {

using brennic::Component;
using brennic::DeriveComponentWithBoilerplate;

class Camera : public DeriveComponentWithBoilerplate<Camera, Component, 7> {
public:
    void update() override { counter += 1; }
    uint64_t counter = 0;
};

class Transform : public DeriveComponentWithBoilerplate<Transform, Component, 1> {
public:
    void pre_update() override { ++counter; }
    void early_update() override { ++counter; }
    void update() override { ++counter; }
    void late_update() override { ++counter; }
    void always_update() override { ++counter; }
    void post_update() override { ++counter; }
    uint64_t counter = 0;
};

class Animator : public DeriveComponentWithBoilerplate<Animator, Component, 15> {};
class Button : public DeriveComponentWithBoilerplate<Button, Component, 16> {};
class ButtonManager : public DeriveComponentWithBoilerplate<ButtonManager, Component, 17> {};

inline constexpr brennic::EventType<int> kBenchEvent{"BenchEvent"};

class DebugDisplay : public DeriveComponentWithBoilerplate<DebugDisplay, Component, 20> {
public:
    void on_value(int v) { sum += v; }
    int64_t sum = 0;
    brennic::EventListener listener{kBenchEvent, this, brennic::bind_memfun(this, &DebugDisplay::on_value)};
};

constexpr int kComponents = 10000;

void BM_FixedUpdateOnePhase(benchmark::State& state) {
    brennic::Director d;
    brennic::Scene* s = d.CreateScene("Bench");
    for (int i = 0; i < kComponents; ++i) s->AddComponent<Camera>(s->create_entity());
    d.update();  // starts and merges
    for (auto _ : state) d.update();
    state.counters["ns_per_component_per_phase"] = benchmark::Counter(
        double(state.iterations()) * kComponents, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FixedUpdateOnePhase)->Unit(benchmark::kMicrosecond);

void BM_FixedUpdateSixPhases(benchmark::State& state) {
    brennic::Director d;
    brennic::Scene* s = d.CreateScene("Bench");
    for (int i = 0; i < kComponents; ++i) s->AddComponent<Transform>(s->create_entity());
    d.update();
    for (auto _ : state) d.update();
    state.counters["ns_per_component_per_phase"] = benchmark::Counter(
        double(state.iterations()) * kComponents * 6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FixedUpdateSixPhases)->Unit(benchmark::kMicrosecond);

// The same objects, called through the same virtual from a plain vector.
void BM_PlainVirtualLoop(benchmark::State& state) {
    brennic::Director d;
    brennic::Scene* s = d.CreateScene("Bench");
    std::vector<Component*> all;
    for (int i = 0; i < kComponents; ++i) all.push_back(s->AddComponent<Camera>(s->create_entity()));
    for (auto _ : state) {
        for (Component* c : all) c->update();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_component_per_phase"] = benchmark::Counter(
        double(state.iterations()) * kComponents, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

brennic::ComponentPool& shared_pool() {
    static brennic::ComponentPool pool(224, 8);
    return pool;
}

void BM_PoolAllocRelease(benchmark::State& state) {
    brennic::ComponentPool& pool = shared_pool();
    void* held[16];
    for (auto _ : state) {
        for (void*& p : held) p = pool.alloc();
        benchmark::DoNotOptimize(held);
        for (void* p : held) pool.release(p);
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_PoolAllocRelease)->Threads(1)->Threads(8)->UseRealTime();

void BM_MallocFree(benchmark::State& state) {
    void* held[16];
    for (auto _ : state) {
        for (void*& p : held) p = std::malloc(232);
        benchmark::DoNotOptimize(held);
        for (void* p : held) std::free(p);
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_MallocFree)->Threads(1)->Threads(8)->UseRealTime();

void BM_DispatchEvent(benchmark::State& state) {
    brennic::Director d;
    brennic::Scene* s = d.CreateScene("Bench");
    for (int i = 0; i < state.range(0); ++i) s->AddComponent<DebugDisplay>(s->create_entity());
    for (auto _ : state) d.DispatchEvent(kBenchEvent, 1);
}
BENCHMARK(BM_DispatchEvent)->Arg(1)->Arg(100);

void BM_EntityLookupByClassId(benchmark::State& state) {
    brennic::Director d;
    brennic::Scene* s = d.CreateScene("Bench");
    brennic::Entity* e = s->create_entity();
    s->AddComponent<Animator>(e);
    s->AddComponent<Button>(e);
    s->AddComponent<ButtonManager>(e);
    Camera* probe = s->AddComponent<Camera>(e);
    s->AddComponent<Transform>(e);
    for (auto _ : state) benchmark::DoNotOptimize(probe->GetComponent<Transform>());
}
BENCHMARK(BM_EntityLookupByClassId);

void BM_SceneLookupByClassId(benchmark::State& state) {
    brennic::Director d;
    brennic::Scene* s = d.CreateScene("Bench");
    Camera* probe = nullptr;
    for (int i = 0; i < 1000; ++i) probe = s->AddComponent<Camera>(s->create_entity());
    s->AddComponent<Transform>(s->create_entity());
    for (auto _ : state) benchmark::DoNotOptimize(probe->FindSceneComponent<Transform>());
}
BENCHMARK(BM_SceneLookupByClassId);

}  // namespace comp_bench
