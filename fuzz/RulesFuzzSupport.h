// What the rules' fuzz targets share. The rules' deliberate fatal errors on bad data (a formula
// that does not parse, say) end the program with a message; in a fuzz target they end only the
// input they come from, and only the ones the target expects, by their message. Any other fatal
// error aborts as the game would, so that a new fatal path is a finding and not the quiet end of
// an input. Besides: a data folder of the target's own, and a battle set up on a level of it.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukError.h"
#include "FuzzTempFolder.h"

namespace brennic::rules_fuzz {

// Thrown out of the fatal error the target expects; the target catches it around one input.
struct ExpectedFatal {};

inline std::string& last_fatal_text() {
    static thread_local std::string text;
    return text;
}

inline std::vector<std::string>& expected_fatal_messages() {
    static std::vector<std::string> messages;
    return messages;
}

// Whether the message of the last fatal error holds one of the expected texts.
inline bool last_fatal_is_expected() {
    const std::string& text = last_fatal_text();
    const size_t at = text.find("\nerror: ");
    const std::string_view message = at == std::string::npos ? std::string_view(text) : std::string_view(text).substr(at + 8);
    for (const std::string& expected : expected_fatal_messages())
        if (message.find(expected) != std::string_view::npos) return true;
    return false;
}

// The fatal errors the rules raise on purpose for data they cannot go on with: an ability or
// element named by nothing, an expression that does not evaluate, a status entry of the old
// three-part form, a spawn mode or layer no one knows, a stat that does not exist, a trap without
// its graphic.
inline constexpr std::initializer_list<const char*> kDataFatalMessages = {
    "couldn't locate ability ",     "Status Effect has a 3rd parameter", "Error evaluating expression",
    "Unknown Spawnin Mode: ",       "no layer named ",                   "no element named: ",
    "Asked for stat that doesnt exist: ", "init a trap without specifying a graphic"};

// Quiet logging; the fatal errors whose messages hold one of `expected` end the input; ruk
// errors are reported through the same path as the game's.
inline void install_fatal_filter(std::initializer_list<const char*> expected) {
    for (const char* e : expected) expected_fatal_messages().emplace_back(e);
    Logger::set_error_suppression(true, true);
    // The message reaches the crash text before the handler runs.
    set_crash_reporter_hooks({nullptr, [](const std::string& text) { last_fatal_text() = text; }});
    Logger::set_fatal_handler([] {
        if (last_fatal_is_expected()) throw ExpectedFatal{};
    });
    ruk_error_callback() = [](const std::string&) {};
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A new folder under the temporary folder, with "data" and "levels" in it, removed when the
// process ends.
inline std::filesystem::path temporary_data_folder(const char* tag) {
    const std::filesystem::path folder = fuzz_support::fuzz_temp_folder(tag);
    std::filesystem::create_directories(folder / "data");
    std::filesystem::create_directories(folder / "levels");
    return folder;
}

// The resource layer reads `folder` alone, read afresh.
inline void read_only_from(const std::filesystem::path& folder) {
    reset_file_cache();
    ResourceManager::clear();
    resource_layers().set_folders({folder.string() + "/"});
}

// The scene "Battle" of the rules alone: a side x side board and a turn controller on one entity.
inline battlefield::TacticsGrid* bare_battle_board(Director& director, uint32_t side) {
    Scene* scene = director.CreateScene("Battle");
    Entity* field = scene->create_entity();
    auto* grid = scene->AddComponent<battlefield::TacticsGrid>(field);
    grid->resize(side, side);
    scene->AddComponent<battlefield::TurnControl>(field);
    return grid;
}

// A refused battle is a message here, not the end of the program.
class QuietBattleServices : public battlefield::BattleServices {
public:
    void refuse_battle(const std::string&) override {}
};

// A battle set up on the level "levels/<name>.lvl" of the folder read, as the game sets one up.
inline void set_up_battle(const std::string& name, uint64_t seed) {
    QuietBattleServices services;
    auto director = std::make_unique<Director>();
    director->seed_random(seed);
    battlefield::set_battle_services(*director, &services);
    Scene* scene = director->CreateScene("Battle");
    Entity* field = scene->create_entity();
    scene->AddComponent<battlefield::TacticsGrid>(field);
    scene->AddComponent<battlefield::TurnControl>(field);
    scene->AddComponent<battlefield::KnockbackManager>(field);
    scene->AddComponent<battlefield::Level>(scene->create_entity(), name);
    battlefield::set_battle_services(*director, nullptr);
}

}  // namespace brennic::rules_fuzz
