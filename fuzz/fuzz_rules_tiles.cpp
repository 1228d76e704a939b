// Reads arbitrary bytes as a level's tile and spawn tables ("data/tiles.ruk" and
// "data/spawns.ruk", as a mod may replace them: the bytes before the first NUL are the tiles, the
// rest the spawns; without a NUL both are the same text) and starts a battle on a small level whose
// cells and spawn records name their first ids. A table the battle cannot use refuses the battle
// with a message; nothing ends the program.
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
#include "resource_manager/LevelFile.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukError.h"

using namespace brennic;
using namespace brennic::battlefield;

namespace {

// A refused battle is a message here, not the end of the program.
class TilesFuzzServices : public BattleServices {
public:
    void refuse_battle(const std::string&) override {}
};

void tiles_fuzz_write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    static const std::filesystem::path root = [] {
        // Only the rules' deliberate fatal errors end an input; any other is a finding.
        rules_fuzz::install_fatal_filter(rules_fuzz::kDataFatalMessages);
        std::string pattern = (std::filesystem::temp_directory_path() / "quill-fuzz-tiles-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        const std::filesystem::path folder(pattern);
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "levels");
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
        tiles_fuzz_write(folder / "levels" / "fuzz.lvl",
                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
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
    ruk_error_callback() = [](const std::string&) {};
    ruk_fatal_callback() = [](const std::string&) {};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find('\0');
    tiles_fuzz_write(root / "data" / "tiles.ruk", text.substr(0, split));
    tiles_fuzz_write(root / "data" / "spawns.ruk", split == std::string_view::npos ? text : text.substr(split + 1));
    reset_file_cache();
    ResourceManager::clear();
    resource_layers().set_folders({root.string() + "/"});
    try {
        TilesFuzzServices services;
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
