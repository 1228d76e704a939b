// The fuzz targets of "settings.txt": the input bytes as the file in a private folder, read into
// a store that never writes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Startup/SettingsFile.h"
#include "FuzzTempFolder.h"

inline void read_settings_from_bytes(const uint8_t* data, size_t size, brennic::SettingsFile& settings) {
    static const std::string folder = fuzz_support::fuzz_temp_folder("settings").string() + "/";
    {
        std::ofstream out(folder + "settings.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    settings.folder = folder;
    settings.save_enabled = false;
    settings.read("settings.txt");
}
