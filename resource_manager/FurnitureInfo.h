// The furniture metadata file "data/furniture_info.data": for every furniture piece a 24 x 24
// footprint of tile kinds around its anchor. Read by the house; written back by the editor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "resource_manager/ResourceBase.h"

namespace brennic {

// Tile kinds: 0 empty, 1 solid, 2 surface, 3 support, 4 extra click area, 5 poop spot.
// Point (x, y) of the piece's tile space is row floor(y) + 12, column floor(x) + 12.
struct FurnitureFootprint {
    static constexpr int kSide = 24;
    int32_t reserved = 0;
    std::array<uint8_t, kSide * kSide> tiles{}; // tiles[row * 24 + column]
};

class FurnitureMetaResource : public ResourceBase {
public:
    static const ResourceTypeInfo kType;
    static constexpr const char* kFileName = "data/furniture_info.data";

    int32_t header_value = 0;
    int32_t count = 0; // as read; set to footprints.size() before every write
    std::map<std::string, FurnitureFootprint> footprints;

    // The shared resource of kFileName, or null when the file is missing or refused.
    static std::shared_ptr<FurnitureMetaResource> Get();

    bool decode(const FileRef& file) override;
    // Writes the whole resource under the data root (never a mod folder) as name.
    void write(std::string name) override;

    // The file's bytes for the current contents (count is updated first).
    std::vector<uint8_t> encode();
    // Writes a temporary file beside path and renames it over path, so a failed write never
    // leaves a half-written file. False, with a warning, when anything fails.
    bool write_to_path(const std::string& path);
};

// Fills meta from the bytes of a furniture file. False, with the reason in error and meta left
// empty, for a file too short to hold its count. A file damaged past that (a piece cut short, a
// name longer than the file, a count larger or smaller than the pieces it holds) keeps the
// pieces read whole before the damage, and error names the piece where it begins.
bool parse_furniture_info(const uint8_t* bytes, size_t size, FurnitureMetaResource& meta, std::string& error);

} // namespace brennic
