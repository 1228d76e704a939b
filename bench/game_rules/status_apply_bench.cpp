// Applying statuses by name, as data does, next to calling the status class's own apply function:
// both run one body, so the price of the name is its hash lookup and a read of the row's class. And a battle round's worth of
// mixed applications (stacking statuses of every stack mode, instant effects, names that only run
// the redirect step) over twenty characters, all through the one table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/PairedSamples.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"
#include "game/rules/statuses/PendingStatuses.h"
#include "game/rules/statuses/PlainStatuses.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;
using brennic::bench::BenchClock;
using brennic::bench::PairedTimes;

namespace {

using namespace brennic;

struct StatusBattle {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    std::vector<Character*> targets;
    Character* source = nullptr;

    StatusBattle() {
        director->seed_random(42);
        scene = director->CreateScene("Battle");
        Entity* field = scene->create_entity();
        TacticsGrid* grid = scene->AddComponent<TacticsGrid>(field);
        grid->width = 10;
        grid->height = 10;
        scene->AddComponent<TurnControl>(field);
        for (int i = 0; i < 21; ++i) {
            Entity* e = scene->create_entity();
            Character* c = scene->AddComponent<Character>(e);
            c->faction = c->native_faction = c->base_faction = static_cast<int16_t>(1 + i % 2);
            c->grid_object = scene->AddComponent<TacticsObject>(e);
            c->grid_object->cell = {i % 10, i / 10};
            c->health = c->max_health = 1000;
            if (i == 0)
                source = c;
            else
                targets.push_back(c);
        }
    }
};

// Per batch of 1,000 applications of Bleed (adding one stack to the instance each target holds),
// by name and through apply_status_as<Bleed>, timed back to back; medians of the batches.
void BM_ApplyByNameNextToTheClass(benchmark::State& state) {
    StatusBattle b;
    auto streams = b.director->use_streams();
    const std::string name = "Bleed";
    for (Character* t : b.targets) apply_status(name, t, 1, nullptr, b.source, nullptr, false, true);
    PairedTimes times;
    constexpr int kBatch = 1000;
    auto by_name = [&] {
        const auto t0 = BenchClock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(apply_status(name, b.targets[i % 20], 1, nullptr, b.source, nullptr, false, true));
        return std::chrono::duration<double, std::nano>(BenchClock::now() - t0).count() / kBatch;
    };
    auto by_class = [&] {
        const auto t0 = BenchClock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(apply_status_as<Bleed>(b.targets[i % 20], 1, nullptr, b.source, nullptr, false, true));
        return std::chrono::duration<double, std::nano>(BenchClock::now() - t0).count() / kBatch;
    };
    // Each goes first every other time, so neither always finds the caches as the other left them.
    bool name_first = true;
    for (auto _ : state) {
        double named = 0, direct = 0;
        if (name_first) {
            named = by_name();
            direct = by_class();
        } else {
            direct = by_class();
            named = by_name();
        }
        name_first = !name_first;
        times.add(named, direct);
    }
    times.report(state, "by_name_ns", "by_class_ns");
}
BENCHMARK(BM_ApplyByNameNextToTheClass)->Unit(benchmark::kMicrosecond);

// 10,000 applications by name over twenty characters, cycling through a mix of stack modes and
// kinds: add (Bleed, StrengthUp, Poison), keep the larger (Freeze), per source (Taunted), instant
// effects (PermanentStrength, PermanentLuck, SetHealth) and a name that only runs the redirect
// step (AOEPuddle). The instant effects that show a number (shields, coins, heals) are left out:
// their popups are the view's price, and ten thousand of them in one step are no battle's.
void BM_TenThousandMixedApplications(benchmark::State& state) {
    StatusBattle b;
    auto streams = b.director->use_streams();
    const std::vector<std::string> names = {"Bleed",         "StrengthUp",        "Poison",
                                            "Freeze",        "Taunted",           "PermanentStrength",
                                            "PermanentLuck", "SetHealth",         "AOEPuddle"};
    for (Character* t : b.targets)
        for (const std::string& n : names) apply_status(n, t, 1, nullptr, b.source, nullptr, false, true);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(apply_status(names[static_cast<size_t>(i) % names.size()], b.targets[i % 20],
                                                  1, nullptr, b.source, nullptr, false, true));
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandMixedApplications)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The name's lookup alone, over the names of the mixed round.
void BM_StatusNameLookup(benchmark::State& state) {
    const std::vector<std::string> names = {"Bleed", "StrengthUp", "Poison", "Freeze", "Taunted", "PermanentStrength",
                                            "PermanentLuck", "SetHealth", "AOEPuddle"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(find_status_row(names[i]));
        if (++i == names.size()) i = 0;
    }
}
BENCHMARK(BM_StatusNameLookup);

}  // namespace
