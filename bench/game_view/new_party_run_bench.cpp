// How far a new player's party gets: a new slot's own cats, as the house's class chooser gives
// them (no seasoned stats, no fights cut short), walk the demo's road from the house for a row of
// seeds, brains on both sides. Each seed's walk is printed: every battle with the party's health
// as it came into it and its rounds, where the run stopped, and whether the rat king and the queen
// fell. QUILL_RUN_SEEDS=<first>-<last> (1-6 by default) picks the seeds, a walk taking about half
// a second; QUILL_RUN_DEVELOPER_CLASSES=1 hands out the developer's base team's collars instead.
//
//   bench_game_view --benchmark_filter=NewPartyRun
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/support/WholeRunWalk.h"

namespace {

using namespace brennic;
using namespace brennic::whole_run;

std::pair<uint64_t, uint64_t> seed_range() {
    uint64_t first = 1, last = 6;
    if (const char* text = std::getenv("QUILL_RUN_SEEDS")) {
        unsigned long long a = 0, b = 0;
        if (std::sscanf(text, "%llu-%llu", &a, &b) == 2 && a <= b)
            first = a, last = b;
        else if (std::sscanf(text, "%llu", &a) == 1)
            first = last = a;
    }
    return {first, last};
}

// The party's health, cat by cat, as it stands between fights.
std::string party_health(QuilDirector& d) {
    std::string out;
    for (int64_t id : d.party)
        if (const cats::CatData* cat = d.cat_database->GetCat(id)) {
            const int32_t max = cat->GetMaxHealth();
            const int32_t health = cat->carried_state.health >= cats::kFullHealth ? max : cat->carried_state.health;
            out += " " + cat->class_name + " L" + std::to_string(cat->level) + " " + (cat->carried_state.dead ? "dead " : "") +
                   std::to_string(health) + "/" + std::to_string(max);
        }
    return out;
}

// How far one seed's walk got.
struct SeedResult {
    int32_t battles_won = 0;
    bool king_fought = false, king_won = false, queen_fought = false, queen_won = false, home = false;
};

SeedResult walk_seed(uint64_t seed) {
    RunWorld world;
    world.house_classes = std::getenv("QUILL_RUN_DEVELOPER_CLASSES") == nullptr;
    QuilDirector* d = world.set_out(seed);
    SeedResult r;
    if (!d->open_error.empty()) {
        std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), d->open_error.c_str());
        return r;
    }
    std::printf("seed %llu, the party:%s\n", static_cast<unsigned long long>(seed), party_health(*d).c_str());
    const WalkedRun run = world.walk(*d);
    for (const FoughtBattle& b : run.battles) {
        if (b.won) ++r.battles_won;
        const bool boss = b.node == "boss";
        if (boss && b.chapter == "alley.ruk") r.king_fought = true, r.king_won = b.won;
        if (boss && b.chapter == "rooftop.ruk") r.queen_fought = true, r.queen_won = b.won;
        std::string health;
        for (const auto& [now, max] : b.party_health) health += " " + std::to_string(now) + "/" + std::to_string(max);
        std::printf("  %s %s (%s), the party at%s: %s in %d rounds, %d turns (%d the cats')\n", b.chapter.c_str(), b.node.c_str(),
                    b.level.c_str(), health.c_str(), b.won ? "won" : "lost", b.rounds, b.turns, b.cat_turns);
    }
    r.home = run.home;
    const bool lost = !run.battles.empty() && !run.battles.back().won;
    const std::string last = run.battles.empty() ? std::string() : run.battles.back().chapter + " " + run.battles.back().node;
    std::printf("  %s after %zu nodes and %d battles won%s%s\n",
                run.stalled ? "stalled" : lost ? "fell" : run.home ? "came home" : "stopped", run.nodes.size(), r.battles_won,
                lost ? ", at " : "", lost ? last.c_str() : "");
    if (run.stalled) std::printf("  %s\n", run.stall.c_str());
    return r;
}

void BM_NewPartyRun(benchmark::State& state) {
    const auto [first, last] = seed_range();
    for (auto _ : state) {
        int32_t seeds = 0, king_fought = 0, king_won = 0, queen_fought = 0, queen_won = 0;
        for (uint64_t seed = first; seed <= last; ++seed) {
            const SeedResult r = walk_seed(seed);
            ++seeds;
            king_fought += r.king_fought;
            king_won += r.king_won;
            queen_fought += r.queen_fought;
            queen_won += r.queen_won;
        }
        std::printf("new parties over %d seeds: rat king reached %d, beaten %d; queen reached %d, beaten %d\n", seeds, king_fought,
                    king_won, queen_fought, queen_won);
        std::fflush(stdout);
        state.counters["king_beaten"] = king_won;
        state.counters["queen_beaten"] = queen_won;
    }
}
BENCHMARK(BM_NewPartyRun)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
