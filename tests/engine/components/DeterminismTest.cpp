// The same seeded battle ends in the same state however it is run: with 1, 2 or 8 task-pool
// workers, with two battles side by side on two threads, and in another process, where every
// allocation lands at other addresses. The scene has a few hundred components that draw random
// numbers, send and hear events, are created and destroyed as it runs, and hand work to the
// task pool; it is stepped 10,000 fixed steps and its whole state is hashed.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/OtherProcessHash.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "util/core/Fnv1a.h"
#include "util/core/Random.h"

namespace det_test {

using brennic::Component;
using brennic::DeriveComponentWithBoilerplate;
using brennic::thread_random;
using brennic::thread_visual_random;

constexpr int kUnits = 150;
constexpr int kListeners = 40;
constexpr int64_t kSteps = 10000;
constexpr uint64_t kSeed = 20260101;

// A unit hit something: the sender and the strength of the hit.
inline constexpr brennic::EventType<Component*, int> kBump{"DeterminismBump"};

// A unit: moves by random steps, sometimes bumps (an event), loses health to the crowd's work.
class Transform : public DeriveComponentWithBoilerplate<Transform, Component, 1> {
public:
    void start() override { x = brennic::random_double(-10.0, 10.0, thread_random); }
    void update() override {
        x += brennic::random_double(-1.0, 1.0, thread_random);
        if (brennic::random_chance(0.02, thread_random))
            director->DispatchEvent(kBump, this, brennic::random_int(1, 100, thread_random));
    }
    double x = 0.0;
    double health = 100.0;
};

// Hears every bump; what it keeps depends on the order in which the bumps and listeners came.
class DebugDisplay : public DeriveComponentWithBoilerplate<DebugDisplay, Component, 20> {
public:
    void on_bump(Component* sender, int strength) {
        heard = heard * 31 + sender->id * 7 + static_cast<uint64_t>(strength);
        if (brennic::random_chance(0.1, thread_random)) heard ^= brennic::random_next(thread_random);
    }
    uint64_t heard = 0;
    brennic::EventListener listener{kBump, this, brennic::bind_memfun(this, &DebugDisplay::on_bump)};
};

// Presentation: picks an animation frame every unlocked step from the visual stream.
class Animator : public DeriveComponentWithBoilerplate<Animator, Component, 15> {
public:
    void unlocked_update() override { frame = brennic::random_index(24, thread_visual_random); }
    int frame = 0;
};

Transform* add_unit(brennic::Scene* s) {
    brennic::Entity* e = s->create_entity();
    Transform* t = s->AddComponent<Transform>(e);
    s->AddComponent<Animator>(e);
    return t;
}

// The battle's own logic: every fifth step the crowd's pressure on every unit is worked out on
// the task pool, and often a random unit falls and a new one takes its place.
class ParticleSystem : public DeriveComponentWithBoilerplate<ParticleSystem, Component, 62> {
public:
    void late_update() override {
        if (++steps % 5 != 0) return;
        brennic::ComponentListRef<Transform> units = GetSceneComponents<Transform>();
        pressure.assign(units.size(), 0.0);
        scene->task_pool.parallel_for(static_cast<int64_t>(units.size()), [&](int64_t i) {
            const Transform* u = units[static_cast<uint32_t>(i)];
            pressure[static_cast<size_t>(i)] = brennic::random_double(0.0, 0.01, thread_random) * (1.0 + u->x * u->x / 100.0);
        });
        for (uint32_t i = 0; i < units.size(); ++i) units[i]->health -= pressure[i];
        if (brennic::random_chance(0.5, thread_random) && units.size() > 0) {
            units[static_cast<uint32_t>(brennic::random_index(static_cast<int>(units.size()), thread_random))]->destroy_entity();
            add_unit(scene);
        }
    }
    uint64_t steps = 0;
    std::vector<double> pressure;
};

using brennic::test::hash_mix;

uint64_t state_hash(brennic::Director& d, brennic::Scene* s) {
    uint64_t h = brennic::kFnv1a64Offset;
    for (Component* c : s->components_by_type[0]) {
        if (!c) continue;
        h = hash_mix(h, uint64_t{c->id});
        h = hash_mix(h, static_cast<uint64_t>(c->type_id()));
        if (auto* t = dynamic_cast<Transform*>(c)) h = hash_mix(hash_mix(h, t->x), t->health);
        if (auto* l = dynamic_cast<DebugDisplay*>(c)) h = hash_mix(h, l->heard);
        if (auto* a = dynamic_cast<Animator*>(c)) h = hash_mix(h, static_cast<uint64_t>(a->frame));
        if (auto* p = dynamic_cast<ParticleSystem*>(c)) h = hash_mix(h, p->steps);
    }
    for (const brennic::Random* r : {&d.random, &d.visual_random})
        for (uint64_t w : {r->s0, r->s1, r->s2, r->s3}) h = hash_mix(h, w);
    return h;
}

// One whole run; `workers` 0 leaves the pool without threads.
uint64_t run_battle(int workers) {
    brennic::Director d;
    d.seed_random(kSeed);
    brennic::Scene* s = d.CreateScene("Battle");
    if (workers > 0) s->task_pool.start_workers(workers);
    for (int i = 0; i < kListeners; ++i) s->AddComponent<DebugDisplay>(s->create_entity());
    for (int i = 0; i < kUnits; ++i) add_unit(s);
    s->AddComponent<ParticleSystem>(s->create_entity());
    brennic::FixedStepper(d).step(kSteps);
    return state_hash(d, s);
}

constexpr const char* kChildVariable = "QUILL_DETERMINISM_CHILD";

}  // namespace det_test

// In the second process (started by the test below with kChildVariable set) this test only
// prints the hash of a one-worker run for its parent to compare.
TEST(Determinism, SameStateWithOneTwoAndEightWorkersOnTwoThreadsAndInAnotherProcess) {
    using namespace det_test;
    if (brennic::test::is_other_process(kChildVariable)) {
        brennic::test::print_other_process_hash("state-hash", run_battle(1));
        return;
    }
    auto other_process = brennic::test::start_other_process(kChildVariable, "Determinism.Same*");
    uint64_t two = 0, eight = 0;
    std::thread side_by_side([&] { eight = run_battle(8); });
    two = run_battle(2);
    side_by_side.join();
    const uint64_t one = run_battle(1);
    EXPECT_EQ(two, one);
    EXPECT_EQ(eight, one);

    brennic::test::expect_other_process_hash(other_process, "state-hash", one);
}

// The streams a battle draws from are its director's: another director's draws on the same
// thread in between, or the thread's own generator, change nothing in it.
TEST(Determinism, InterleavedDirectorsOnOneThreadKeepTheirOwnStreams) {
    using namespace det_test;
    auto make = [](brennic::Director& d) {
        d.seed_random(kSeed);
        brennic::Scene* s = d.CreateScene("Battle");
        for (int i = 0; i < 20; ++i) add_unit(s);
        return s;
    };
    brennic::Director alone, a, b;
    brennic::Scene* sa = make(alone);
    brennic::Scene* s1 = make(a);
    brennic::Scene* s2 = make(b);
    brennic::FixedStepper step_alone(alone), step_a(a), step_b(b);
    for (int i = 0; i < 200; ++i) {
        step_alone.step();
        step_a.step();
        brennic::random_next(thread_random);  // the thread's own draws between passes
        step_b.step();
    }
    EXPECT_EQ(state_hash(a, s1), state_hash(alone, sa));
    EXPECT_EQ(state_hash(b, s2), state_hash(alone, sa));
}
