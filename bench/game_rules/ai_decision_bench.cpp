// The AI's cost on the demo: one enemy's turn decision on the alley grown to 8 characters (the
// goal: under 8 ms on one core, half a 60 Hz frame), with the number of hits it speculated, next
// to the same scoring done by trying every stand cell, ability, target and facing; and a whole
// battle of brains against brains, headless, in battles per second on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/rules/ai/Brains.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/GridDirections.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace {

using namespace brennic;
using namespace brennic::ai;
using namespace brennic::demo_battle;

std::unique_ptr<DemoBattle> brain_battle(size_t crowd) {
    install_brains();
    Character::auto_play_brain = "GenericBrain";
    auto b = std::make_unique<DemoBattle>(Options{.workers = 0});
    Character::auto_play_brain.clear();
    DemoBattle& battle = *b;
    battle.services.choose = [](Character& c) { return c.brain ? c.brain->Think() : TurnAction::end_turn(); };
    if (crowd) add_crowd(battle, crowd);
    return b;
}

// The raccoon at the start of its turn: the enemy with the most to weigh (a melee attack, a
// throw, a walk).
Character* deciding_enemy(DemoBattle& b) {
    Character* c = b.find("Raccoon(7,4)");
    if (!c || !c->brain) return nullptr;
    c->act_points = 1;
    c->move_points = 1;
    return c;
}

void BM_EnemyDecisionOnTheAlleyOfEight(benchmark::State& state) {
    auto b = brain_battle(8);
    Character* c = deciding_enemy(*b);
    if (!c) return state.SkipWithError("no raccoon with a brain");
    TargetOptimizer* opt = c->brain->optimizer();
    auto streams = b->director->use_streams();
    const int64_t hits_before = opt->speculated_hits;
    for (auto _ : state) {
        opt->late_update();  // every decision builds its grids anew, as on its own fixed step
        benchmark::DoNotOptimize(c->brain->ChooseAction());
    }
    state.counters["characters"] = double(b->characters().size());
    state.counters["speculated_hits"] = double(opt->speculated_hits - hits_before) / double(state.iterations());
}
BENCHMARK(BM_EnemyDecisionOnTheAlleyOfEight)->Unit(benchmark::kMillisecond);

// The same question answered by brute force: from every cell the walk reaches (and where the
// raccoon stands), every usable ability at every target in every facing toward it.
void BM_EnemyDecisionByExhaustiveScoring(benchmark::State& state) {
    auto b = brain_battle(8);
    Character* c = deciding_enemy(*b);
    if (!c) return state.SkipWithError("no raccoon with a brain");
    Brain* brain = c->brain;
    TargetOptimizer* opt = brain->optimizer();
    auto streams = b->director->use_streams();
    const int64_t hits_before = opt->speculated_hits;
    for (auto _ : state) {
        opt->late_update();
        double best = -1e300;
        const iVec2D home = c->position();
        std::vector<iVec2D> cells = c->basic_move ? c->basic_move->TargetTiles() : std::vector<iVec2D>{};
        cells.push_back(home);
        for (iVec2D cell : cells) {
            c->grid_object->Move(cell, true, false);
            const double ms = opt->move_score(c, cell, brain->metric);
            for (Ability* a : brain->GetUsableAbilities(false))
                for (iVec2D q : a->TargetTilesFrom(cell))
                    for (iVec2D v : battlefield::directions_towards(q - cell)) {
                        AbilityCandidate k{a, nullptr, cell, v, q};
                        best = std::max(best, opt->evaluate_action(c, k, brain->metric).score + ms * 1e-9);
                    }
            c->grid_object->Move(home, true, false);
        }
        benchmark::DoNotOptimize(best);
    }
    state.counters["speculated_hits"] = double(opt->speculated_hits - hits_before) / double(state.iterations());
}
BENCHMARK(BM_EnemyDecisionByExhaustiveScoring)->Unit(benchmark::kMillisecond);

void BM_AIBattleToAWinner(benchmark::State& state) {
    int64_t steps = 0;
    for (auto _ : state) {
        auto b = brain_battle(0);
        if (!b->run_until([&] { return b->level->victory || b->level->defeat; }, kAlleyStepLimit * 3))
            state.SkipWithError("the battle did not end");
        steps += b->steps_run;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["fixed_steps"] = double(steps) / double(state.iterations());
}
BENCHMARK(BM_AIBattleToAWinner)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
