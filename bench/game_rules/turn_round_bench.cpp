// One battle round of the rules alone: 20 combatants on a 10 x 10 board of ticking tiles (grass,
// water, fire, ice, dirt), each taking its turn through the turn controller (the default brains
// end their turns at once), then the end-of-round upkeep of every character and tile and the
// next round's order. Fixed steps run until the round number changes.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace {

using namespace brennic;

struct RoundBattle {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    TurnControl* control = nullptr;

    RoundBattle() {
        director->seed_random(42);
        Scene* scene = director->CreateScene("Battle");
        Entity* field = scene->create_entity();
        scene->AddComponent<TacticsGrid>(field);
        control = scene->AddComponent<TurnControl>(field);
        scene->AddComponent<KnockbackManager>(field);
        auto streams = director->use_streams();
        const char* kinds[] = {"GrassTile", "WaterTile", "FireTile", "IceTile", "DirtTile"};
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) SpawnTile(kinds[(x * 3 + y) % 5], scene, {x, y});
        for (int i = 0; i < 20; ++i) {
            Entity* e = scene->create_entity();
            Character* c = scene->AddComponent<Character>(e);
            c->initiative = i % 7;
            c->tiebreak = control->draw_tiebreak();
            c->faction = c->native_faction = c->base_faction = static_cast<int16_t>(1 + i % 2);
            c->grid_object = scene->AddComponent<TacticsObject>(e);
            c->grid_object->solid = 1;
            c->grid_object->Move({i % 10, (i / 10) * 9}, true, true);
        }
        FixedStepper(*director).step(60);  // past the opening pause and the first round's start
    }

    // Kept out of line so that an instruction count can be taken of it alone.
    [[gnu::noinline]] int64_t one_round() {
        const int32_t round = control->round;
        FixedStepper stepper(*director);
        while (control->round == round) stepper.step();
        return stepper.steps();
    }
};

void BM_BattleRoundOfTwentyWithTicking100Tiles(benchmark::State& state) {
    RoundBattle battle;
    int64_t steps = 0;
    for (auto _ : state) steps += battle.one_round();
    state.counters["steps_per_round"] = benchmark::Counter(double(steps) / double(state.iterations()));
    state.SetLabel("per round");
}
BENCHMARK(BM_BattleRoundOfTwentyWithTicking100Tiles)->Unit(benchmark::kMicrosecond);

}  // namespace
