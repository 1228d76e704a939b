// The tutorial's first level-up, opened for a cat as the campaign opens it in act 0: the screen
// on a "LevelUp" scene of its own, every choice unlocked.
#pragma once

#include <utility>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatData.h"
#include "game/view/battleui/LevelUpScreen.h"

namespace brennic::dialogue_test {

inline battleui::LevelUpScreen* open_tutorial_level_up(Director& director, cats::CatData* cat) {
    Scene* scene = director.CreateScene("LevelUp");
    auto* screen = scene != nullptr ? scene->AddComponent<battleui::LevelUpScreen>(scene->create_entity()) : nullptr;
    if (screen == nullptr) return nullptr;
    cats::LevelUpRun run;
    run.act = 0;
    run.treat_all_unlocked = true;
    screen->init(cat, [] {}, std::move(run));
    return screen;
}

}  // namespace brennic::dialogue_test
