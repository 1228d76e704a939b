// Component system costs next to their plain peers, measured in the same run: phase runs against
// a std::vector<std::unique_ptr<T>> loop with one virtual call each (fresh, and after churn has
// scrambled the free lists), a frame that creates and destroys one entity, the whole life of an
// entity with one component, pool allocation against malloc, event dispatch, and lookups.
// Class names and ids are borrowed from the class table.
//
// Run with interleaved rounds on one core and take medians, e.g.
//   taskset -c 7 bench_engine --benchmark_filter='Update10k|Frame10k|Lifecycle'
//       --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
// The frame and the paired life rows time both sides back to back in every iteration and report
// medians, which a loaded machine moves far less than separate runs. Instruction counts: run
// under valgrind --tool=callgrind and read them with per_call_instructions.py (next to this file).
//
// Figures (Release, GCC 12, shared 8-core machine under a load of 15-25; CPU-time medians of 15
// interleaved rounds; "plain" is the peer of the same row; Ir: callgrind instructions per call).
// First baseline, before the clean-up was reworked (mean of frame differences, two runs):
//   fixed update, 10,000 components           32-34 us        33-36 us    0.95-0.98
//   the same after churn                      37-38 us        36-38 us    about 1.0
//   one create + destroy per frame (extra_us) 1.8-17.8 us     2.8-4.8 us  noisy at this load
//   entity life, one component                134-138 ns      56-68 ns    2.0-2.5
// Before and after the single-destruction clean-up and compile-time filing (same bench source
// on both libraries; ranges of the medians of 3-5 runs each, ratio to the plain row of the run):
//                                  before                  after                   plain
//   fixed update, 10,000           17.9-29.0 us 0.89-1.29x 17.9-29.4 us 0.90-1.16x 17.4-25.4 us
//   the same after churn           17.8-28.2 us 0.88-1.25x 17.9-28.6 us 0.93-1.08x 17.3-26.4 us
//     Ir per update, both: 151,715 against the plain loop's 80,012
//   create + destroy per frame     4.3-5.8 us   1.5-2.2x   3.9-6.3 us   1.5-2.9x   1.9-3.7 us
//     extra Ir 118.1k -> 111.4k against 42.1k, of which memmove 92.3k -> 87.2k (see the script)
//   entity life, paired            58.7-59.9 ns 1.96-2.04x 44.8-77.9 ns 1.47-1.55x 29.0-53.3 ns
//   entity life, separate rows     62-117 ns    1.94-2.06x 51-93 ns     1.37-2.04x 31-63 ns
//     (one more before run gave 1.11x: its plain row ran at 62.9 ns)
//     Ir 1,175 -> 867 against the plain life's 564
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/ComponentSystem/Scene.h"
#include "util/core/Random.h"
#include "bench/support/PairedSamples.h"

namespace comp_bench {

using brennic::Component;
using brennic::DeriveComponentWithBoilerplate;

// One virtual update that touches the component's own field.
class Camera : public DeriveComponentWithBoilerplate<Camera, Component, 7> {
public:
    void update() override { counter += 1; }
    uint64_t counter = 0;
};

// In no phase list: only start and end, as most game components between their phases.
class Animator : public DeriveComponentWithBoilerplate<Animator, Component, 15> {
public:
    void start() override { ++counter; }
    void end() override { ++counter; }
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

class Button : public DeriveComponentWithBoilerplate<Button, Component, 16> {};
class ButtonManager : public DeriveComponentWithBoilerplate<ButtonManager, Component, 17> {};

inline constexpr brennic::EventType<int> kBenchEvent{"BenchEvent"};

class DebugDisplay : public DeriveComponentWithBoilerplate<DebugDisplay, Component, 20> {
public:
    void on_value(int v) { sum += v; }
    int64_t sum = 0;
    brennic::EventListener listener{kBenchEvent, this, brennic::bind_memfun(this, &DebugDisplay::on_value)};
};

// The peers: plain heap objects with the same virtual calls and the same own field.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void start() {}
    virtual void update() {}
    virtual void end() {}
};
struct PlainTicker final : PlainBase {
    void update() override { counter += 1; }
    uint64_t counter = 0;
};
struct PlainLifecycle final : PlainBase {
    void start() override { ++counter; }
    void end() override { ++counter; }
    uint64_t counter = 0;
};
struct PlainEntity {
    std::vector<std::unique_ptr<PlainBase>> components;
};

constexpr int kComponents = 10000;
// Churn: this many rounds, each destroying this many random components and then making as
// many new ones, with a fixed update after each half so that clean-up hands blocks back.
constexpr int kChurnRounds = 40;
constexpr int kChurnPerRound = 500;

brennic::Random bench_random(uint64_t seed) {
    brennic::Random r(0, 0, 0, 0);
    return brennic::random_seed(r, seed);
}

// A scene of kComponents entities with one Camera each, updated once (started and merged).
struct CameraScene {
    brennic::Director director;
    brennic::Scene* scene = director.CreateScene("Bench");
    std::vector<Camera*> live;

    CameraScene() {
        for (int i = 0; i < kComponents; ++i) add();
        director.update();
    }
    void add() { live.push_back(scene->AddComponent<Camera>(scene->create_entity())); }
    // Destroys a random live camera's entity.
    void remove_random(brennic::Random& r) {
        const size_t i = static_cast<size_t>(brennic::random_index(static_cast<int>(live.size()), r));
        live[i]->destroy_entity();
        live[i] = live.back();
        live.pop_back();
    }
    void churn() {
        brennic::Random r = bench_random(7);
        for (int round = 0; round < kChurnRounds; ++round) {
            for (int i = 0; i < kChurnPerRound; ++i) remove_random(r);
            director.update();
            for (int i = 0; i < kChurnPerRound; ++i) add();
            director.update();
        }
    }
};

struct PlainScene {
    std::vector<std::unique_ptr<PlainBase>> all;

    PlainScene() {
        for (int i = 0; i < kComponents; ++i) all.push_back(std::make_unique<PlainTicker>());
    }
    // Out of line, like Director::update, for callgrind's per-call counts.
    [[gnu::noinline]] void update() {
        for (const auto& p : all) p->update();
    }
    void remove_random(brennic::Random& r) {
        const size_t i = static_cast<size_t>(brennic::random_index(static_cast<int>(all.size()), r));
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
    }
    void churn() {
        brennic::Random r = bench_random(7);
        for (int round = 0; round < kChurnRounds; ++round) {
            for (int i = 0; i < kChurnPerRound; ++i) remove_random(r);
            for (int i = 0; i < kChurnPerRound; ++i) all.push_back(std::make_unique<PlainTicker>());
        }
    }
};

void per_component(benchmark::State& state, double per_iteration) {
    state.counters["ns_per_component"] = benchmark::Counter(
        double(state.iterations()) * per_iteration, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The measured update, apart from the set-up's, for callgrind's per-call counts.
[[gnu::noinline]] void measured_update(brennic::Director& d) { d.update(); }

// Row 1: fixed update of 10,000 components, one virtual update each.
void BM_Update10k_Components(benchmark::State& state) {
    CameraScene w;
    if (state.range(0)) w.churn();
    for (auto _ : state) measured_update(w.director);
    per_component(state, kComponents);
}
BENCHMARK(BM_Update10k_Components)->ArgName("churned")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Update10k_Plain(benchmark::State& state) {
    PlainScene w;
    if (state.range(0)) w.churn();
    for (auto _ : state) {
        w.update();
        benchmark::ClobberMemory();
    }
    per_component(state, kComponents);
}
BENCHMARK(BM_Update10k_Plain)->ArgName("churned")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Row 2: one entity created and one destroyed per frame among 10,000. Each iteration times a
// plain frame and then a frame with one creation and one destruction, back to back, so the
// machine's load changes both alike; "extra_us" is the median of the second minus the first, so
// that a frame cut short by the scheduler counts as one odd sample instead of moving a mean.
// The two frames are separate functions kept out of line, so that callgrind reports the
// instructions of each per call.
template <class World, class Frame> [[gnu::noinline]] void quiet_frame(World& w, Frame& frame) { frame(w); }
template <class World, class Frame, class Churn>
[[gnu::noinline]] void churned_frame(World& w, Frame& frame, Churn& churn) {
    churn(w);
    frame(w);
}

using brennic::bench::BenchClock;
using brennic::bench::Samples;

template <class World, class Frame, class Churn>
void frame_extra(benchmark::State& state, World& w, Frame frame, Churn churn) {
    Samples extra;
    for (auto _ : state) {
        const auto t0 = BenchClock::now();
        quiet_frame(w, frame);
        const auto t1 = BenchClock::now();
        churned_frame(w, frame, churn);
        const auto t2 = BenchClock::now();
        extra.add(std::chrono::duration<double, std::micro>((t2 - t1) - (t1 - t0)).count());
    }
    state.counters["extra_us"] = extra.median();
}

void BM_Frame10kCreateDestroy_Components(benchmark::State& state) {
    CameraScene w;
    brennic::Random r = bench_random(11);
    frame_extra(
        state, w, [](CameraScene& x) { x.director.update(); },
        [&r](CameraScene& x) {
            x.remove_random(r);
            x.add();
        });
}
BENCHMARK(BM_Frame10kCreateDestroy_Components)->Unit(benchmark::kMicrosecond);

void BM_Frame10kCreateDestroy_Plain(benchmark::State& state) {
    PlainScene w;
    brennic::Random r = bench_random(11);
    frame_extra(
        state, w,
        [](PlainScene& x) {
            x.update();
            benchmark::ClobberMemory();
        },
        [&r](PlainScene& x) {
            x.remove_random(r);
            x.all.push_back(std::make_unique<PlainTicker>());
        });
}
BENCHMARK(BM_Frame10kCreateDestroy_Plain)->Unit(benchmark::kMicrosecond);

// Row 3: create, start, destroy and clean up one entity with one component. Each body is a
// function of its own, kept out of line for callgrind's per-call counts.
[[gnu::noinline]] void component_entity_life(brennic::Scene* s) {
    Animator* a = s->AddComponent<Animator>(s->create_entity());
    s->start_pending();
    a->destroy_entity();
    s->cleanup();
}

[[gnu::noinline]] void plain_entity_life() {
    auto* e = new PlainEntity;
    e->components.push_back(std::make_unique<PlainLifecycle>());
    for (const auto& c : e->components) c->start();
    for (const auto& c : e->components) c->end();
    benchmark::DoNotOptimize(e);
    delete e;
}

void BM_EntityLifecycle_Components(benchmark::State& state) {
    brennic::Director d;
    brennic::Scene* s = d.CreateScene("Bench");
    for (auto _ : state) component_entity_life(s);
}
BENCHMARK(BM_EntityLifecycle_Components);

void BM_EntityLifecycle_Plain(benchmark::State& state) {
    for (auto _ : state) plain_entity_life();
}
BENCHMARK(BM_EntityLifecycle_Plain);

// Both lives side by side: each iteration times a batch of each back to back, so that a change
// of the machine's load weighs on both alike. Counters: the medians of the per-batch time of
// one life of each, and of their ratio.
void BM_EntityLifecycle_Paired(benchmark::State& state) {
    constexpr int kBatch = 256;
    brennic::Director d;
    brennic::Scene* s = d.CreateScene("Bench");
    Samples components, plain, ratio;
    for (auto _ : state) {
        const auto t0 = BenchClock::now();
        for (int i = 0; i < kBatch; ++i) component_entity_life(s);
        const auto t1 = BenchClock::now();
        for (int i = 0; i < kBatch; ++i) plain_entity_life();
        const auto t2 = BenchClock::now();
        const double c = std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch;
        const double p = std::chrono::duration<double, std::nano>(t2 - t1).count() / kBatch;
        components.add(c);
        plain.add(p);
        ratio.add(c / p);
    }
    state.counters["components_ns"] = components.median();
    state.counters["plain_ns"] = plain.median();
    state.counters["ratio"] = ratio.median();
}
BENCHMARK(BM_EntityLifecycle_Paired)->Unit(benchmark::kMicrosecond);

// Row 4: a director's registry looked up by type (Context::local) next to a plain pointer member
// read, 10 million each, back to back in every iteration. The compiler barrier in each round
// makes both re-read what they look at; the counters are medians of the per-look-up times and
// of their ratio.
struct LookupRegistry {
    int64_t value = 1;
};
template <class Registry>
struct PlainHolder {
    Registry* registry = nullptr;
};
constexpr int kLookups = 10'000'000;

// Both loops start on a 32-byte boundary: a loop of a few instructions that straddles one runs at
// half speed on some cores, and that, not the look-up, would be measured.
#define QUILL_TIGHT_LOOP __attribute__((noinline, optimize("align-loops=32")))

template <class Registry>
QUILL_TIGHT_LOOP int64_t context_lookups(brennic::Context& context) {
    int64_t sum = 0;
    for (int i = 0; i < kLookups; ++i) {
        Registry* r = &context.local<Registry>();
        benchmark::DoNotOptimize(r);
        sum += r->value;
    }
    return sum;
}

template <class Registry>
QUILL_TIGHT_LOOP int64_t member_reads(PlainHolder<Registry>& holder) {
    int64_t sum = 0;
    for (int i = 0; i < kLookups; ++i) {
        Registry* r = holder.registry;
        benchmark::DoNotOptimize(r);
        sum += r->value;
    }
    return sum;
}

// The two loops back to back in every iteration, so that both see the same machine.
template <class Registry>
void context_lookups_paired(benchmark::State& state) {
    brennic::Director d;
    // Other registries asked for first, as a running battle has them.
    d.context.local<Samples>();
    d.context.local<PlainScene>();
    PlainHolder<Registry> holder{&d.context.local<Registry>()};
    Samples local, member, ratio;
    for (auto _ : state) {
        const auto t0 = BenchClock::now();
        benchmark::DoNotOptimize(context_lookups<Registry>(d.context));
        const auto t1 = BenchClock::now();
        benchmark::DoNotOptimize(member_reads(holder));
        const auto t2 = BenchClock::now();
        const double l = std::chrono::duration<double, std::nano>(t1 - t0).count() / kLookups;
        const double m = std::chrono::duration<double, std::nano>(t2 - t1).count() / kLookups;
        local.add(l);
        member.add(m);
        ratio.add(l / m);
    }
    state.counters["local_ns"] = local.median();
    state.counters["member_ns"] = member.median();
    state.counters["ratio"] = ratio.median();
}

void BM_ContextLocal10M_Paired(benchmark::State& state) { context_lookups_paired<LookupRegistry>(state); }
BENCHMARK(BM_ContextLocal10M_Paired)->Unit(benchmark::kMillisecond);

// Row 4b: the same with a registry that claims its slot of the context's table, as the ones the
// rules ask for on every hit do: the look-up reads one pointer of the context. The last slot,
// which no registry of the game claims (game/rules/director/RegistrySlots.h).
struct ClaimedRegistry {
    static constexpr uint8_t kContextSlot = brennic::Context::kClaimedLocals - 1;
    int64_t value = 1;
};

void BM_ContextLocalClaimedSlot10M_Paired(benchmark::State& state) { context_lookups_paired<ClaimedRegistry>(state); }
BENCHMARK(BM_ContextLocalClaimedSlot10M_Paired)->Unit(benchmark::kMillisecond);

void BM_FixedUpdateSixPhases(benchmark::State& state) {
    brennic::Director d;
    brennic::Scene* s = d.CreateScene("Bench");
    for (int i = 0; i < kComponents; ++i) s->AddComponent<Transform>(s->create_entity());
    d.update();
    for (auto _ : state) d.update();
    per_component(state, kComponents * 6.0);
}
BENCHMARK(BM_FixedUpdateSixPhases)->Unit(benchmark::kMicrosecond);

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
