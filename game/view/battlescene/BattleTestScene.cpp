#include "game/view/battlescene/BattleTestScene.h"

#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/Level.h"
#include "game/view/battlescene/BattleCommands.h"
#include "game/view/battlescene/PlayedBattle.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battleui/BattleHud.h"
#include "util/diagnostics/Logger.h"

namespace brennic::battlescene {

TacticsTest* open_battle_test_scene(Director& director, const std::string& level, const uint64_t* seed) {
    const std::string name = level.empty() ? std::string(kDefaultTestLevel) : level;
    const LevelLookup found = find_level_file(name);
    for (const std::string& line : found.lines) Logger::log(line, "Level");
    const std::string problem =
        found.path.empty() ? "no level file is named " + name : Level::file_problem(Level::level_path_of(found.path));
    if (!problem.empty()) {
        Logger::warning("The developer battle does not start: " + problem, "Level");
        return nullptr;
    }
    if (seed) director.seed_random(*seed);
    // The player plays the team with the mouse through the battle's interface; with the setting
    // "testautoplay" the battle plays that side itself, under the same interface for whoever
    // watches.
    Settings* settings = director.context.settings;
    const bool autoplay = settings && settings->get_bool("testautoplay", false, false);
    TacticsTest* battle = start_played_battle(director, found.path, kDeveloperTeamFile, autoplay, false);
    if (battle)
        if (Scene* scene = battle->owning_scene()) battleui::attach_battle_interface(*scene);
    return battle;
}

}  // namespace brennic::battlescene
