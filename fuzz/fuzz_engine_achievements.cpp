// The achievements file in the user folder ("steam_stats.txt"): any bytes are read, merged with
// a new achievement and stored again; what was stored reads back as the same set.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Startup/SteamAPI.h"
#include "util/diagnostics/Logger.h"
#include "FuzzTempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (fuzz_support::fuzz_temp_folder("stats") / "steam_stats.txt").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Reads the file, adds one achievement and stores the merged set; returns what was stored.
    auto store = [] {
        brennic::SteamAPI steam;
        steam.stats_path = path;
        steam.init(nullptr);
        steam.set_achievement("ACH_FUZZ");
        steam.store_stats_if_pending();
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    store();
    // Names are lines: a stored set that is stored again stays the same.
    const std::string once = store();
    if (store() != once)
        __builtin_trap();
    return 0;
}
