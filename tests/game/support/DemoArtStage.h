// A battle scene drawn in the demo's own art, with no level: a 10 x 10 grid and the character look
// and view the game installs, for tests that put fighters on it by hand.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterView.h"
#include "game/view/characters/CharacterPictures.h"
#include "resource_manager/ResourceFileCache.h"
#include "tests/game/support/DrawnDemoArt.h"

namespace brennic {

struct DemoArtStage {
    art_shell::DemoArtShell shell{{"swfs/combat.swf", "swfs/creatures.swf"}, true};
    characters::AnimatorCharacterView view;
    Director director;
    Scene* scene = nullptr;

    DemoArtStage() {
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        director.seed_random(5);
        director.context.shell = &shell;
        characters::install_character_look(director);
        characters::set_character_view(director, &view);
        scene = director.CreateScene("Battle");
        scene->AddComponent<RenderCore>(scene->create_entity(), 40);
        scene->AddComponent<battlefield::TacticsGrid>(scene->create_entity())->resize(10, 10);
    }
    ~DemoArtStage() {
        characters::set_character_view(director, nullptr);
        characters::set_character_look(director, nullptr);
        director.destroy_all();
    }
    DemoArtStage(const DemoArtStage&) = delete;
    DemoArtStage& operator=(const DemoArtStage&) = delete;
};

}  // namespace brennic
