// Damage speculation as the AI calls it for every candidate move: one hit of A on B, ten passives
// on each side that look at the hit, with the knockback followed. Reported as calls per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic {
namespace {

// A passive that reads and adjusts every hit it hears of (a name and id of the class table).
class AddSpellDamage : public DeriveComponentWithBoilerplate<AddSpellDamage, Passive, 178> {
public:
    void OnDealDamage(DamageInstance& d, Character*, bool speculative) override {
        if (!speculative && d.amount > 0) d.amount += 1;
    }
    void OnReceiveDamage(DamageInstance& d, bool) override {
        if (d.amount > 100) d.amount = 100;
    }
};

void BM_SpeculateDamage(benchmark::State& state) {
    auto director = std::make_unique<Director>();
    director->seed_random(3);
    Scene* scene = director->CreateScene("Battle");
    Entity* field = scene->create_entity();
    auto* grid = scene->AddComponent<TacticsGrid>(field);
    grid->init();
    auto make = [&](iVec2D cell) {
        Entity* e = scene->create_entity();
        auto* object = scene->AddComponent<TacticsObject>(e);
        auto* c = scene->AddComponent<Character>(e);
        object->character = c;
        object->grid = grid;
        object->cell = cell;
        c->grid_object = object;
        c->health = c->max_health = 30;
        c->facing = {1, 0};
        for (int i = 0; i < 10; ++i) {
            auto* p = scene->AddComponent<AddSpellDamage>(e);
            p->init(1, nullptr, true);
        }
        return c;
    };
    Character* a = make({2, 2});
    Character* b = make({3, 2});
    DamageInstance hit;
    hit.source = a->grid_object;
    hit.amount = 6;
    hit.type = damage_type::physical;
    hit.direction = {1, 0};
    hit.knockback = 1;
    hit.accuracy = 0.9;
    hit.target_cell = b->grid_object->cell;
    auto streams = director->use_streams();
    for (auto _ : state) benchmark::DoNotOptimize(b->SpeculateDamage(hit, true, false));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpeculateDamage);

}  // namespace
}  // namespace brennic
