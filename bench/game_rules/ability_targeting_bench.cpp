// The targets the AI enumerates every turn: all legal target cells (or directions) of 10 demo
// abilities for each of 20 characters on a 10 x 10 grid. Items are abilities, so the time per
// item is the time per ability (goal: under 50 us). "Refreshed" raises every owner's refresh
// counter first, so each ability re-reads its definition and rebuilds its range pattern.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "util/ruk/RukObject.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic {
namespace {

constexpr const char* kAbilities[10] = {"DefaultMove", "BasicMelee", "BasicShot", "Pounce", "Groom",
                                        "Cleave", "Roar", "Fireball", "PinningShot", "Mend"};

struct Field {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    RukObject definitions;
    std::vector<Character*> characters;
    std::vector<Ability*> abilities;

    Field() {
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/abilities/abilities.ruk");
        std::stringstream text;
        text << in.rdbuf();
        definitions = RukObject::load_from_text(text.str());
        set_ability_definitions(&definitions);
        Scene* scene = director->CreateScene("Battle");
        TacticsGrid* grid = scene->AddComponent<TacticsGrid>(scene->create_entity());
        grid->resize(10, 10);
        for (int i = 0; i < 20; ++i) {
            Entity* e = scene->create_entity();
            Character* c = scene->AddComponent<Character>(e);
            c->faction = c->native_faction = c->base_faction = static_cast<int16_t>(i % 2 ? 2 : 1);
            c->combat_animation_queue = scene->AddComponent<CombatAnimationQueue>(e);
            TacticsObject* o = scene->AddComponent<TacticsObject>(e);
            o->init();
            o->solid = 1;
            // Two characters per row, spread over the columns.
            o->Move({(i * 3) % 10, i / 2}, true, false);
            c->facing = {1, 0};
            characters.push_back(c);
            for (const char* name : kAbilities) {
                std::unique_ptr<Ability> a = create_ability(c, name, nullptr);
                abilities.push_back(a.get());
                c->abilities.push_back(std::move(a));
            }
        }
    }
    ~Field() { set_ability_definitions(nullptr); }
};

size_t all_targets(Field& f) {
    size_t n = 0;
    for (Ability* a : f.abilities) n += a->IsDirectional() ? a->TargetDirections(a->owner->position()).size() : a->TargetTiles().size();
    return n;
}

void BM_AllLegalTargets(benchmark::State& state) {
    Field f;
    for (auto _ : state) benchmark::DoNotOptimize(all_targets(f));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.abilities.size()));
}
BENCHMARK(BM_AllLegalTargets)->Unit(benchmark::kMicrosecond);

void BM_AllLegalTargetsRefreshed(benchmark::State& state) {
    Field f;
    for (auto _ : state) {
        for (Character* c : f.characters) ++c->ability_state.refresh_counter;
        benchmark::DoNotOptimize(all_targets(f));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.abilities.size()));
}
BENCHMARK(BM_AllLegalTargetsRefreshed)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brennic
