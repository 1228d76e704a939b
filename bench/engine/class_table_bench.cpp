// Class identity costs: the lookups behind construction by name and the per-component tests.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic::class_table_bench {

// Four links on top of Component make BrittleAllStatsUp the fifth class of its chain, the depth in
// the names of the rows below.
class Passive : public DeriveComponentWithBoilerplate<Passive, Component, 1408> {};
class Status : public DeriveComponentWithBoilerplate<Status, Passive, 1831> {};
class BrittleStatusBase : public DeriveComponentWithBoilerplate<BrittleStatusBase, Status, 415> {};
class BrittleAllStatsUp : public DeriveComponentWithBoilerplate<BrittleAllStatsUp, BrittleStatusBase, 407> {};

// Every class name, in table order: one call looks up one name.
void BM_ClassIdOfName(benchmark::State& state) {
    // Built before the timed loop, so that making the strings is not measured.
    std::vector<std::string> names;
    for (const ComponentClassInfo& c : kComponentClasses) names.emplace_back(c.name());
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(class_id_of(names[i]));
        // Wraps by comparison, which keeps a division out of the timed loop: with three names i
        // runs 0, 1, 2, 0.
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_ClassIdOfName);

void BM_HasTypeDepth5(benchmark::State& state) {
    const BrittleAllStatsUp c;
    const Component* p = &c;
    // Keeps the compiler from working out the answer from the object it can see.
    benchmark::DoNotOptimize(p);
    // 1831 is Status, two links above the object's class.
    for (auto _ : state) benchmark::DoNotOptimize(p->has_type(1831));
}
BENCHMARK(BM_HasTypeDepth5);

void BM_IsAByNameDepth5(benchmark::State& state) {
    const BrittleAllStatsUp c;
    const Component* p = &c;
    benchmark::DoNotOptimize(p);
    // Passive is three links up, one further than the ancestor the has_type row asks for.
    for (auto _ : state) benchmark::DoNotOptimize(p->IsA("Passive"));
}
BENCHMARK(BM_IsAByNameDepth5);

}  // namespace brennic::class_table_bench
