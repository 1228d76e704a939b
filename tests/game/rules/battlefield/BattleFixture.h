// A battle scene of the rules alone: a director, the scene "Battle" with its grid, turn
// controller, knockback manager and level, and helpers to add characters to it. Services that
// record what the battle asks of characters, brains and passives script the combatants.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic::test {

// Records every call as a line ("begin A 0", "choice A", "end A", "upkeep A", "round-begin A").
class RecordingServices : public BattleServices {
public:
    std::vector<std::string> log;

    static std::string name_of(const Character& c) { return c.name; }
    void begin_turn(Character& c, TurnKind kind) override {
        log.push_back("begin " + name_of(c) + " " + std::to_string(static_cast<int>(kind)));
    }
    void end_turn(Character& c) override { log.push_back("end " + name_of(c)); }
    void round_upkeep(Character& c) override { log.push_back("upkeep " + name_of(c)); }
    TurnAction get_choice(Character& c) override {
        log.push_back("choice " + name_of(c));
        return TurnAction(TurnActionKind::BrainEndTurn);
    }
    void passive_hook(Character& c, PassiveHook hook) override {
        if (hook == PassiveHook::RoundBegin) log.push_back("round-begin " + name_of(c));
    }
    void global_passive_hook(Passive&, PassiveHook hook) override {
        if (hook == PassiveHook::RoundBegin) log.push_back("round-begin global");
    }
    void end_round(Passive&, TurnControl&) override { log.push_back("end-round global"); }
    void refuse_battle(const std::string& message) override { refusals.push_back(message); }
    std::vector<std::string> refusals;
};

struct BattleFixture {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;
    TurnControl* control = nullptr;
    KnockbackManager* knockback = nullptr;
    RecordingServices services;

    explicit BattleFixture(uint64_t seed = 7) {
        director->seed_random(seed);
        set_battle_services(*director, &services);
        scene = director->CreateScene("Battle");
        Entity* field = scene->create_entity();
        grid = scene->AddComponent<TacticsGrid>(field);
        control = scene->AddComponent<TurnControl>(field);
        knockback = scene->AddComponent<KnockbackManager>(field);
    }
    ~BattleFixture() { set_battle_services(*director, nullptr); }

    // A character on its own entity with a grid object, placed at cell when it is on the board.
    Character* add(const std::string& name, int initiative, int16_t faction = 1, iVec2D cell = {-1, -1}) {
        auto streams = director->use_streams();
        Entity* e = scene->create_entity();
        Character* c = scene->AddComponent<Character>(e);
        c->name = name;
        c->initiative = initiative;
        // What the stats make of it again (base + 2 x speed 5) every frame.
        c->base_initiative = initiative - 10;
        c->tiebreak = control->draw_tiebreak();
        c->faction = c->native_faction = c->base_faction = faction;
        c->health = c->max_health = 10;
        c->grid_object = scene->AddComponent<TacticsObject>(e);
        c->grid_object->solid = 1;
        if (grid->in_bounds(cell)) c->grid_object->Move(cell, true, true);
        return c;
    }

    void step(int64_t n = 1) { FixedStepper(*director).step(n); }
};

}  // namespace brennic::test
