// "resource_location.txt" in the game folder names where the data lies: any text becomes the
// first data root, and every name looked up through it stays inside the roots' rules.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "resource_manager/ResourceFileCache.h"
#include "util/diagnostics/Logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path root = [] {
        brennic::Logger::set_error_suppression(true, true);
        const auto dir = std::filesystem::temp_directory_path() / ("quill_fuzz_location_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        return dir;
    }();
    std::ofstream(root / "resource_location.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    brennic::reset_file_cache();
    brennic::init_data_roots();
    (void)brennic::load_file_cached("settings.txt");
    (void)brennic::load_file_cached("../outside.txt");
    brennic::reset_file_cache();
    return 0;
}
