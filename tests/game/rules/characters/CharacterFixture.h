// A small battle for the character tests: a grid, characters with grid objects and animation
// queues, and a scripted view whose animations last a given number of frames and raise
// castpoints at given frames, as the real animator does with the clips' frame scripts.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DisplacementManager.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace character_test {

using namespace brennic;

// Animations by name: their length in frames and the frames (from 1) that raise castpoints.
struct ScriptedClip {
    int frames = 10;
    std::vector<int> castpoints;
};

class ScriptedView : public CharacterView {
public:
    struct Playing {
        std::string name;
        int frame = 0;
        std::function<void()> on_end;
    };
    std::map<std::string, ScriptedClip> clips;
    std::map<const Character*, Playing> playing;

    bool play(Character& c, const std::string& name, std::function<void()> on_end) override {
        if (!clips.count(name)) return false;
        Playing& p = playing[&c];
        if (p.on_end) std::exchange(p.on_end, nullptr)();
        p = {name, 0, std::move(on_end)};
        return true;
    }
    bool has_animation(const Character&, const std::string& name) const override { return clips.count(name) > 0; }
    bool animating(const Character& c) const override { return playing.count(&c) > 0; }
    std::string current_animation(const Character& c) const override {
        auto it = playing.find(&c);
        return it == playing.end() ? std::string("idle") : it->second.name;
    }
    void drop_completion(Character& c) override {
        auto it = playing.find(&c);
        if (it != playing.end()) it->second.on_end = nullptr;
    }
    // One frame of every playing clip, as the renderer advances it before the fixed update.
    void tick(const std::vector<Character*>& characters) {
        for (Character* c : characters) {
            auto it = playing.find(c);
            if (it == playing.end()) continue;
            Playing& p = it->second;
            ++p.frame;
            const ScriptedClip& clip = clips[p.name];
            for (int f : clip.castpoints)
                if (f == p.frame && c->combat_animation_queue) c->combat_animation_queue->raise_castpoint();
            if (c->combat_animation_queue) c->combat_animation_queue->consume_castpoints();
            if (p.frame >= clip.frames) {
                std::function<void()> end = std::move(p.on_end);
                playing.erase(it);
                if (end) end();
            }
        }
    }
};

struct Battle {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;
    Entity* field = nullptr;
    std::vector<Character*> characters;

    Battle() {
        director->seed_random(5);
        scene = director->CreateScene("Battle");
        field = scene->create_entity();
        grid = scene->AddComponent<TacticsGrid>(field);
        grid->init();
    }
    ~Battle() { set_character_view(*director, nullptr); }

    Character* add_character(const std::string& name, iVec2D cell) {
        Entity* e = scene->create_entity();
        auto* c = scene->AddComponent<Character>(e);
        auto* object = scene->AddComponent<TacticsObject>(e);
        object->init();
        object->solid = 1;
        c->name = name;
        object->Move(cell, true, false);
        c->display_position = object->display_position(cell);
        c->combat_animation_queue = scene->AddComponent<CombatAnimationQueue>(e);
        characters.push_back(c);
        return c;
    }
    void step(ScriptedView* view, int n = 1) {
        for (int i = 0; i < n; ++i) {
            if (view) view->tick(characters);
            FixedStepper(*director).step(1);
        }
    }
};

// A battle with a displacement manager on the board's entity, no cell reserved.
struct DisplaceBattle : Battle {
    DisplacementManager* manager = nullptr;
    DisplaceBattle() {
        manager = scene->AddComponent<DisplacementManager>(field);
        manager->grid = grid;
        manager->clear_reserved();
    }
    // Steps until no flight is left (at most five seconds); the steps taken.
    int settle() {
        int n = 0;
        while (manager->busy() && n < 300) {
            step(nullptr);
            ++n;
        }
        return n;
    }
};

}  // namespace character_test
