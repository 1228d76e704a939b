// Reads arbitrary bytes as a level's tile and spawn tables ("data/tiles.ruk" and
// "data/spawns.ruk", as a mod may replace them: the bytes before the first NUL are the tiles, the
// rest the spawns; without a NUL both are the same text) and starts a battle on a small level whose
// cells and spawn records name their first ids. A table the battle cannot use refuses the battle
// with a message; nothing ends the program.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/RulesFuzzSupport.h"
#include "resource_manager/LevelFile.h"
#include "resource_manager/ResourceManager.h"
#include "util/ruk/RukError.h"

using namespace brennic;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    static const std::filesystem::path root = [] {
        // Only the rules' deliberate fatal errors end an input; any other is a finding.
        rules_fuzz::install_fatal_filter(rules_fuzz::kDataFatalMessages);
        const std::filesystem::path folder = rules_fuzz::temporary_data_folder("tiles");
        // An 8 x 8 ground whose cells name the ids 1 to 4, and a spawn record of each id.
        LevelResource level;
        level.layers.assign(1, std::vector<std::vector<LevelCell>>(8, std::vector<LevelCell>(8)));
        for (size_t r = 0; r < 8; ++r)
            for (size_t c = 0; c < 8; ++c) level.layers[0][r][c].value = uint16_t((r * 8 + c) % 5);
        for (int16_t id = 1; id <= 4; ++id) {
            LevelObject o;
            o.x = int16_t(id * 2 - 1);
            o.y = int16_t(id);
            o.value = uint16_t(id);
            level.objects.push_back(o);
        }
        const std::vector<uint8_t> bytes = encode_level(level);
        rules_fuzz::write_file(folder / "levels" / "fuzz.lvl",
                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return folder;
    }();
    ruk_error_callback() = [](const std::string&) {};
    ruk_fatal_callback() = [](const std::string&) {};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find('\0');
    rules_fuzz::write_file(root / "data" / "tiles.ruk", text.substr(0, split));
    rules_fuzz::write_file(root / "data" / "spawns.ruk", split == std::string_view::npos ? text : text.substr(split + 1));
    rules_fuzz::read_only_from(root);
    try {
        rules_fuzz::set_up_battle("fuzz", size);
    } catch (const rules_fuzz::ExpectedFatal&) {
    }
    ResourceManager::clear();
    return 0;
}
