// The game's resource pack "resources.qarc" (its format: PackTable.h). The table is loaded once;
// contents are read on demand from the file that stays open, one positioned read per entry.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "util/memory/FlatHashMap.h"

namespace brennic {

struct PackEntry {
    int64_t offset = 0; // from data_start
    int32_t size = 0;
    // Stored under its own lower-case path: a spelling with capitals never takes its key.
    bool exact = false;
};

class PackFile {
public:
    struct Contents {
        std::unique_ptr<uint8_t[]> data; // null when the path is not in the pack
        int32_t size = 0;
    };

    PackFile() = default;
    ~PackFile();
    PackFile(const PackFile&) = delete;
    PackFile& operator=(const PackFile&) = delete;

    // Opens the pack and loads its table. A missing file leaves the pack not loaded silently; a
    // file that is not a regular file, or a damaged table, is logged and leaves it not loaded
    // too. Returns whether the pack is loaded.
    bool open(const std::string& path);

    // The contents of a path, looked up in lower case; a size-0 entry gives a non-null buffer.
    // Callers serialise reads, as the file layer does; a read does not move any shared position.
    Contents read(const std::string& path);
    bool contains(const std::string& path) const;
    // The stored size of a path's contents, or -1 when the path is not in the pack.
    int64_t size_of(const std::string& path) const;

    // Stored paths in ascending byte order, each once; every listed path is readable.
    const std::set<std::string>& names() const { return names_; }
    bool loaded() const { return loaded_; }
    const std::string& path() const { return path_; }
    int64_t data_start() const { return data_start_; }

private:
    bool load_table(std::string& problem);
    // Reads n bytes at offset; false when the file ends first or a read fails.
    bool read_at(int64_t offset, void* dest, int64_t n) const;
    void close();

    int fd_ = -1;
    std::string path_;
    int64_t data_start_ = 0;
    bool loaded_ = false;
    // Keyed by the lower-case path: requests are lower-cased, and a stored path with capitals
    // must still be found, since the listing hands it out as stored.
    FlatHashMap<std::string, PackEntry> entries_;
    std::set<std::string> names_;
};

} // namespace brennic
