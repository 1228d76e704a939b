// A battle scene for the battlefield tests: a director with a seeded rules stream, a grid, and
// helpers that put characters and tiles on cells.
#pragma once

#include <memory>
#include <string_view>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic::test {

struct BattleField {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;
    std::unique_ptr<ScopedRandomStreams> streams;

    explicit BattleField(uint32_t w = 10, uint32_t h = 10, uint64_t seed = 7) {
        director->seed_random(seed);
        streams = std::make_unique<ScopedRandomStreams>(director->random, director->visual_random);
        scene = director->CreateScene("Battle");
        grid = scene->AddComponent<TacticsGrid>(scene->create_entity());
        grid->resize(w, h);
    }

    // A solid 1 x 1 character of the faction at the cell.
    Character* character(iVec2D at, int16_t faction = 1, bool solid = true) {
        Entity* e = scene->create_entity();
        auto* c = scene->AddComponent<Character>(e);
        c->faction = c->native_faction = c->base_faction = faction;
        c->max_health = c->health;
        auto* o = scene->AddComponent<TacticsObject>(e);
        o->solid = solid ? 1 : 0;
        o->Move(at, true, false);
        return c;
    }

    // A tile of the class name at the cell.
    TacticsTile* tile(std::string_view name, iVec2D at) { return SpawnTile(name, scene, at); }

    void step(int64_t n = 1) { FixedStepper(*director).step(n); }
};

}  // namespace brennic::test
