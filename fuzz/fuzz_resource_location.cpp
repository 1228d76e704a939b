// "resource_location.txt" in the game folder names where the data lies: any text becomes the
// first data root, and every name looked up through it stays inside the roots' rules.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "resource_manager/ResourceFileCache.h"
#include "util/diagnostics/Logger.h"
#include "FuzzTempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path root = [] {
        brennic::Logger::set_error_suppression(true, true);
        return fuzz_support::fuzz_temp_folder("location");
    }();
    // The game folder is the working folder while an input runs, and only then: the fuzzer reads
    // and writes its corpus by the paths it was given, which may be relative.
    const std::filesystem::path outside = std::filesystem::current_path();
    std::filesystem::current_path(root);
    std::ofstream(root / "resource_location.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    brennic::reset_file_cache();
    brennic::init_data_roots();
    (void)brennic::load_file_cached("settings.txt");
    (void)brennic::load_file_cached("../outside.txt");
    brennic::reset_file_cache();
    std::filesystem::current_path(outside);
    return 0;
}
