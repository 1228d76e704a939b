// The meadow's battle as the battle scene builds it, with the demo's art through a shell and its
// fighters drawn by an animator view: what the interface tests of the meadow share.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/characters/CharacterView.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/cats/CatParts.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

namespace brennic::demo_battle {

// The art the meadow's fighters and interface are drawn from.
inline std::vector<swf::SWF*> drawn_meadow_art() {
    return {&art_shell::drawn_demo_swf("swfs/combat.swf"), &art_shell::drawn_demo_swf("swfs/creatures.swf"),
            &art_shell::drawn_demo_swf("swfs/cats.swf"), &art_shell::drawn_demo_swf("swfs/battleui.swf")};
}

// The widgets' services as the game installs them, for as long as the test holds it.
struct ScopedWidgetServices {
    WidgetHooks saved = widget_hooks();
    ScopedWidgetServices() { install_widget_services(); }
    ~ScopedWidgetServices() { widget_hooks() = saved; }
};

inline Options drawn_meadow_options(Shell& shell, characters::AnimatorCharacterView& view) {
    Options options;
    options.level = "meadow";
    options.workers = 0;
    options.build_scene = [](Scene& scene, const std::string& level) {
        scene.AddComponent<battlescene::TacticsTest>(scene.create_entity(), level, false, false, false);
    };
    options.prepare = [&shell, &view](Director& d) {
        d.context.shell = &shell;
        cats::install_cat_head_placements(&shell);
        characters::install_character_look(d);
        characters::set_character_view(d, &view);
    };
    return options;
}

// The drawn meadow in the demo's shaders (a cat's fur has its material), with the status menu and
// the strip of the round's turns that the battle's interface gives it.
struct DrawnMeadowStrip {
    art_shell::DemoArtShell shell{{"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"}, true};
    characters::AnimatorCharacterView view;
    DemoBattle b{drawn_meadow_options(shell, view)};
    battleui::StatusMenu* menu = b.scene->AddComponent<battleui::StatusMenu>(b.scene->create_entity());
    battleui::TurnOrderUI* strip = b.scene->AddComponent<battleui::TurnOrderUI>(b.scene->create_entity());
};

}  // namespace brennic::demo_battle
