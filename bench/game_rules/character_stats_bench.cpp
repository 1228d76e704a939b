// A character's derived-value recompute, as the AI calls it while it weighs moves: 20 characters
// on a battle grid, each with 10 passives that change base and derived values, one recompute of
// each per iteration. Items processed are character recomputes; the goal is under 20 us each.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/passives/Passive.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic {
namespace {

class AddStrength : public DeriveComponentWithBoilerplate<AddStrength, Passive, 203> {
public:
    void ModifyBaseStats() override { owner->stats[Character::kStr] += stacks; }
};
class AddMovement : public DeriveComponentWithBoilerplate<AddMovement, Passive, 165> {
public:
    void ModifyDerivedStats() override { owner->movement += stacks; }
};

void BM_RecomputeStats20x10(benchmark::State& state) {
    auto content = std::make_shared<CharacterContent>();
    content->characters = RukObject::load_from_text(
        "Grunt { properties { health 30 movement 3 } stats { constitution 7 speed 4 } }");
    set_character_content(content);
    Director director;
    Scene* scene = director.CreateScene("Battle");
    scene->AddComponent<TacticsGrid>(scene->create_entity());
    std::vector<Character*> characters;
    for (int i = 0; i < 20; ++i) {
        Entity* e = scene->create_entity();
        Character* c = scene->AddComponent<Character>(e);
        c->grid_object = scene->AddComponent<TacticsObject>(e);
        c->grid_object->Move({i % 10, i / 10}, true, true);
        c->init("Grunt", false, false);
        for (int p = 0; p < 10; ++p) {
            Passive* passive = p % 2 ? static_cast<Passive*>(scene->AddComponent<AddStrength>(e))
                                     : static_cast<Passive*>(scene->AddComponent<AddMovement>(e));
            passive->init(1, nullptr, true);
        }
        characters.push_back(c);
    }
    for (auto _ : state) {
        for (Character* c : characters) c->recompute_stats(nullptr, false);
        benchmark::DoNotOptimize(characters.front()->movement);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(characters.size()));
    set_character_content(nullptr);
}
BENCHMARK(BM_RecomputeStats20x10);

}  // namespace
}  // namespace brennic
