// Reads arbitrary bytes as a level file (".lvl"), as a mod may ship one, and sets a battle up on
// it with the level's own checks and spawns (Level::init, check_content) over small tile and
// spawn tables: the level is refused with a message naming it, or its tiles and characters are
// placed; nothing ends the program.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "fuzz/RulesFuzzFatal.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/ruk/RukError.h"

using namespace brennic;
using namespace brennic::battlefield;

namespace {

// A refused battle is a message here, not the end of the program.
class LevelSetupFuzzServices : public BattleServices {
public:
    void refuse_battle(const std::string&) override {}
};

void level_setup_fuzz_write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Ground tiles of four kinds; the player's spawn, a trap, an object and a character by name,
// which no character table defines here.
constexpr std::string_view kTiles = "1 { tile GrassTile } 2 { tile WaterTile } 3 { tile FireTile } 4 { tile IceTile }\n";
constexpr std::string_view kSpawns =
    "1 { utility PlayerSpawn } 2 { trap BearTrap } 3 { object Food } 4 { object Pigeon orientation west early_spawn true }\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    static const std::filesystem::path root = [] {
        // Only the rules' deliberate fatal errors end an input; any other is a finding.
        rules_fuzz::install_fatal_filter(rules_fuzz::kDataFatalMessages);
        std::string pattern = (std::filesystem::temp_directory_path() / "quill-fuzz-level-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        const std::filesystem::path folder(pattern);
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "levels");
        level_setup_fuzz_write(folder / "data" / "tiles.ruk", kTiles);
        level_setup_fuzz_write(folder / "data" / "spawns.ruk", kSpawns);
        return folder;
    }();
    // Registered once the folder's name is made, so that it runs before the name is destroyed.
    static const bool cleaned = [] {
        return std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        }) == 0;
    }();
    (void)cleaned;
    ruk_fatal_callback() = [](const std::string&) {};
    level_setup_fuzz_write(root / "levels" / "fuzz.lvl", std::string_view(reinterpret_cast<const char*>(data), size));
    reset_file_cache();
    ResourceManager::clear();
    resource_layers().set_folders({root.string() + "/"});
    try {
        LevelSetupFuzzServices services;
        auto director = std::make_unique<Director>();
        director->seed_random(size);
        set_battle_services(*director, &services);
        Scene* scene = director->CreateScene("Battle");
        Entity* field = scene->create_entity();
        scene->AddComponent<TacticsGrid>(field);
        scene->AddComponent<TurnControl>(field);
        scene->AddComponent<KnockbackManager>(field);
        scene->AddComponent<Level>(scene->create_entity(), std::string("fuzz"));
        set_battle_services(*director, nullptr);
    } catch (const rules_fuzz::ExpectedFatal&) {
    }
    ResourceManager::clear();
    return 0;
}
