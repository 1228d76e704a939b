/*
 * Starts the developer's battle and starts it over on request. Both entry points settle the
 * level's path and have Level::file_problem check the file before they touch the director, so a
 * refused level leaves the running scene and the random state as they were. Both then go through
 * start_developer_battle, which sets up the played battle and lays the interface over its scene. A
 * rematch takes its level and its autoplay flag from the old battle itself.
 */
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

namespace {

TacticsTest* start_developer_battle(Director& director, const std::string& level_path, bool autoplay) {
    TacticsTest* battle = start_played_battle(director, level_path, kDeveloperTeamFile, autoplay, false);
    if (battle)
        if (Scene* scene = battle->owning_scene()) battleui::attach_battle_interface(*scene);
    return battle;
}

}  // namespace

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
    // The seed goes in before the battle is built, so that what the setup draws follows from it
    // too.
    if (seed) director.seed_random(*seed);
    // The player plays the team with the mouse through the battle's interface; with the setting
    // "testautoplay" the battle plays that side itself, under the same interface for whoever
    // watches.
    Settings* settings = director.context.settings;
    const bool autoplay = settings && settings->get_bool("testautoplay", false, false);
    return start_developer_battle(director, found.path, autoplay);
}

TacticsTest* fight_developer_battle_again(Director& director) {
    Scene* old = director.GetLiveScene("Battle");
    const auto* last = old != nullptr ? static_cast<TacticsTest*>(old->first_of_type(TacticsTest::kTypeId)) : nullptr;
    if (last == nullptr) return nullptr;
    // Copied by value, because the old battle is gone after DestroyScene.
    const std::string level = last->level_name;
    const bool autoplay = last->autoplay;
    // The file is checked again, as it may have changed since the last battle.
    if (const std::string problem = Level::file_problem(Level::level_path_of(level)); !problem.empty()) {
        Logger::warning("The developer battle is not fought again: " + problem, "Level");
        return nullptr;
    }
    director.DestroyScene("Battle");
    return start_developer_battle(director, level, autoplay);
}

}  // namespace brennic::battlescene
