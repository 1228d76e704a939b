// Unpacks the game's "resources.qarc" into a folder and packs a folder into a new pack.
// Layout: int32 count; per entry int16 path length, UTF-8 path, int32 size; then the contents
// back to back in table order. Little-endian, no header beyond the count.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace brennic {

using PackProgress = std::function<void(int64_t done, int64_t total)>;

class PackService {
public:
    // Refuses names that would write outside out_dir; a truncated pack fails with "pack truncated"
    // after writing the entries that were complete.
    void unpack(const QString& game_dir, const QString& out_dir, const PackProgress& progress = {}) const;
    // Checks every path and size first and writes through a temporary file that replaces the
    // pack only when complete.
    void repack(const QString& source_dir, const QString& pack_path, const PackProgress& progress = {}) const;
};

}  // namespace brennic
