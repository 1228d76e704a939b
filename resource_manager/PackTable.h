// The one reader of the resource pack's table, for the game's pack and the mod manager's
// unpacking alike. The format: an int32 count, then per entry an int16 path length, the path's
// bytes and an int32 size, then every entry's contents back to back in table order; all
// little-endian. It uses the standard library and POSIX only, so the mod manager links it alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brennic {

struct PackRecord {
    // As stored, cut at its first zero byte, as the game has always read it. Not checked:
    // each caller decides what a name that climbs out of a folder or is not UTF-8 costs.
    std::string path;
    int64_t offset = 0;  // from data_start
    int32_t size = 0;
};

struct PackTable {
    std::vector<PackRecord> records;  // in table order, repeated paths included
    int64_t data_start = 0;           // the byte after the table
    int64_t contents_size = 0;        // the sum of the sizes
};

// Reads the table of the pack open on fd, which is file_size bytes long, with positioned reads
// (the descriptor's position is left alone). A damaged table (shorter than its count, a negative
// count, length or size, a count the file cannot hold) gives false and a problem naming the
// entry and byte. Whether the contents fit in the file is left to the caller: the game refuses
// such a pack whole, the mod manager unpacks the entries before the cut.
bool read_pack_table(int fd, int64_t file_size, PackTable& table, std::string& problem);

}  // namespace brennic
