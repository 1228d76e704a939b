// The settings file reader on arbitrary bytes, then every typed getter on every key it found:
// a damaged "settings.txt" must load as far as it can, never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/Startup/SettingsFile.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        std::string tmpl = (fs::temp_directory_path() / "quill-fuzz-settings-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        return tmpl + "/";
    }();
    {
        std::ofstream out(folder + "settings.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    brennic::SettingsFile settings;
    settings.folder = folder;
    settings.save_enabled = false;
    settings.read("settings.txt");
    const auto values = settings.values;
    for (const auto& [key, value] : values) {
        settings.get_int(key, 1);
        settings.get_float(key, 1.0f);
        settings.get_bool(key, false, false);
        settings.get_string(key, "", false);
    }
    return 0;
}
