// Shared by the mod manager's fuzz targets: its readers take file paths, so each input is
// written to a file in a private temporary folder made once per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QString>
#include "FuzzTempFolder.h"

namespace appfuzz {

inline const std::filesystem::path& folder() {
    static const std::filesystem::path root = fuzz_support::fuzz_temp_folder("app");
    return root;
}

// Writes the input to rel below the folder, making its parent folders; returns the path as text.
inline QString write_input(const std::string& rel, const uint8_t* data, size_t size) {
    const std::filesystem::path p = folder() / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return QString::fromStdString(p.string());
}

inline QString path(const std::string& rel) { return QString::fromStdString((folder() / rel).string()); }

}  // namespace appfuzz
