// What the picture tests of a played battle look at each frame: the battle's turn, its menus and
// whether the player's fighter waits for a choice; and the program's arguments for a windowed
// meadow battle that takes its screenshot when the test asks.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/view/app/QuilApplication.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/CombatMenu.h"
#include "tests/game/app/ProgramRun.h"

namespace brennic::program_test {

struct BattleTurn {
    Scene* scene = nullptr;
    battlefield::TurnControl* control = nullptr;
    battleui::CombatMenu* menu = nullptr;
    battleui::StatusMenu* status = nullptr;
    characters::Character* me = nullptr;
    // The fighter whose turn it is is the player's and its cards are up.
    bool players_turn = false;
};

// Empty (no scene) until the battle's scene, turn and menus are all there.
inline BattleTurn battle_turn(QuilApplication& app) {
    BattleTurn t;
    Scene* s = app.director.GetLiveScene("Battle");
    if (s == nullptr) return t;
    t.control = static_cast<battlefield::TurnControl*>(s->first_of_type(battlefield::TurnControl::kTypeId));
    t.menu = static_cast<battleui::CombatMenu*>(s->first_of_type(battleui::CombatMenu::kTypeId));
    t.status = static_cast<battleui::StatusMenu*>(s->first_of_type(battleui::StatusMenu::kTypeId));
    if (t.control == nullptr || t.menu == nullptr || t.status == nullptr) return BattleTurn{};
    t.scene = s;
    t.me = t.control->current_character;
    t.players_turn = t.me != nullptr && t.me->brain != nullptr && t.me->brain->has_type(ai::PlayerBrain::kTypeId) &&
                     t.menu->shown;
    return t;
}

// The screenshot goes where the environment variable names, else to `fallback`.
inline std::string shot_path(const char* variable, const std::string& fallback) {
    const char* set = std::getenv(variable);
    return set ? set : fallback;
}

inline std::vector<std::string> meadow_battle_args(const std::string& shot, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"-screen_mode", "windowed", "-window__width", "1280", "-window_height", "720",
                                  "-testscene", "battle", "-testlevel", "meadow", "-screenshot", shot,
                                  "-screenshot_frame", "1000000"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

}  // namespace brennic::program_test
