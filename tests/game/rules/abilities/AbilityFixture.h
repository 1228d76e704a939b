// A 10 x 10 battle for the ability tests: a grid, a turn controller, characters with grid objects
// and animation queues, and abilities built from definitions written in the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DisplacementManager.h"
#include "util/ruk/RukObject.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {

using namespace brennic;

using Cells = std::vector<iVec2D>;

inline Cells sorted(Cells c) {
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    return c;
}

inline std::string text(const Cells& cells) {
    std::string out;
    for (iVec2D c : cells) out += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return out;
}

struct AbilityBattle {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;
    TurnControl* control = nullptr;
    RukObject definitions;

    explicit AbilityBattle(const std::string& defs = "") {
        director->seed_random(11);
        scene = director->CreateScene("Battle");
        Entity* field = scene->create_entity();
        grid = scene->AddComponent<TacticsGrid>(field);
        grid->resize(10, 10);
        control = scene->AddComponent<TurnControl>(field);
        definitions = RukObject::load_from_text(defs);
        set_ability_definitions(&definitions);
    }
    ~AbilityBattle() {
        set_ability_definitions(nullptr);
    }

    Character* add_character(const std::string& name, iVec2D cell, int faction, const char* size = "1x1") {
        Entity* e = scene->create_entity();
        auto* c = scene->AddComponent<Character>(e);
        c->name = name;
        c->faction = c->native_faction = c->base_faction = static_cast<int16_t>(faction);
        c->combat_animation_queue = scene->AddComponent<CombatAnimationQueue>(e);
        auto* o = scene->AddComponent<TacticsObject>(e);
        o->init();
        o->solid = 1;
        o->set_footprint(size);
        o->Move(cell, true, false);
        c->facing = {1, 0};
        c->act_points = 1;
        c->move_points = 1;
        c->mana = 0;
        c->health = 10;
        c->max_health = 10;
        return c;
    }

    // The ability of that definition, owned by the character.
    Ability* give(Character* c, const std::string& name) {
        std::unique_ptr<Ability> made = create_ability(c, name, nullptr);
        EXPECT_TRUE(made) << name;
        Ability* a = made.get();
        c->abilities.push_back(std::move(made));
        return a;
    }

    // Runs the spell particles of the casts (the delayed hits of area spells) one battle step at
    // a time until none has a hit left to land. Headless, nothing draws them, so each lands as
    // its delay runs out.
    void land_spell_particles() {
        for (int step = 0; step < 600; ++step) {
            bool pending = false;
            ComponentListRef<SpellParticle> spells = grid->GetSceneComponents<SpellParticle>();
            for (uint32_t k = 0; k < spells.size(); ++k) {
                SpellParticle* p = spells[k];
                if (!p || !p->is_live() || p->destroyed || !p->on_complete) continue;
                pending = true;
                p->update();
            }
            if (!pending) return;
        }
    }

    // One battle step of every delayed callback (a cast's delayed hits), for the loops that
    // advance the queues by hand rather than stepping the scene.
    void run_callback_delays() {
        std::vector<PooledHandle<CallbackDelay>> delays;
        ComponentListRef<CallbackDelay> all = grid->GetSceneComponents<CallbackDelay>();
        for (uint32_t k = 0; k < all.size(); ++k) delays.emplace_back(all[k]);
        for (const PooledHandle<CallbackDelay>& d : delays)
            if (CallbackDelay* live = d.get(); live && !live->destroyed) live->update();
    }

    // A displacement manager for the casts that fly characters, on an entity of its own, with no
    // cell reserved.
    DisplacementManager* add_displacement_manager() {
        auto* manager = scene->AddComponent<DisplacementManager>(scene->create_entity());
        manager->grid = grid;
        manager->clear_reserved();
        return manager;
    }

    // Runs every queued step of every character.
    void settle() {
        for (int i = 0; i < 1000; ++i) {
            land_spell_particles();
            bool busy = false;
            ComponentListRef<CombatAnimationQueue> queues = grid->GetSceneComponents<CombatAnimationQueue>();
            for (uint32_t k = 0; k < queues.size(); ++k)
                if (queues[k]->IsBusy()) {
                    queues[k]->advance(1.0);
                    busy = true;
                }
            if (!busy) return;
        }
    }
};

}  // namespace ability_test
