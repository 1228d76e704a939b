// Reads arbitrary bytes as a level file (".lvl"), as a mod may ship one, and sets a battle up on
// it with the level's own checks and spawns (Level::init, check_content) over small tile and
// spawn tables: the level is refused with a message naming it, or its tiles and characters are
// placed; nothing ends the program.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/RulesFuzzSupport.h"
#include "resource_manager/ResourceManager.h"
#include "util/ruk/RukError.h"

using namespace brennic;

namespace {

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
        const std::filesystem::path folder = rules_fuzz::temporary_data_folder("level");
        rules_fuzz::write_file(folder / "data" / "tiles.ruk", kTiles);
        rules_fuzz::write_file(folder / "data" / "spawns.ruk", kSpawns);
        return folder;
    }();
    ruk_fatal_callback() = [](const std::string&) {};
    rules_fuzz::write_file(root / "levels" / "fuzz.lvl", std::string_view(reinterpret_cast<const char*>(data), size));
    rules_fuzz::read_only_from(root);
    try {
        rules_fuzz::set_up_battle("fuzz", size);
    } catch (const rules_fuzz::ExpectedFatal&) {
    }
    ResourceManager::clear();
    return 0;
}
