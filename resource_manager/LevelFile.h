// Battle level files (".lvl"): a header of nine int32, the names of the spawn and tile tables,
// a grid of cells in layers, and the placed objects. Any cell or object may hold a weighted
// list of choices instead of a value (value 65535).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "resource_manager/ResourceBase.h"

namespace brennic {

struct LevelChoice {
    uint16_t value = 0;
    uint16_t weight = 0;
};

// value 0 is empty, 65535 a choice among choices, else the decimal key of a table entry.
// roll_index 0 draws its own roll; 1 to 255 share the level's roll of that number.
struct LevelCell {
    uint16_t value = 0;
    uint8_t choice_count = 0;
    uint8_t roll_index = 0;
    float total_weight = 0.0f;
    std::vector<LevelChoice> choices;
};

struct LevelObject {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t value = 0;
    uint8_t wave = 0;
    uint8_t choice_count = 0;
    uint8_t roll_index = 0;
    float total_weight = 0.0f;
    std::vector<LevelChoice> choices;
};

class LevelResource : public ResourceBase {
public:
    static const ResourceTypeInfo kType;
    static constexpr uint16_t kChoiceValue = 65535;
    // The largest level the game takes. Battle boards are 10 x 10 and the demo's up to 12 x 8;
    // these leave a mod ample room while a hostile header cannot make a load take seconds and
    // gigabytes (a 1000 x 1000 board did), nor a battle that the turn loop cannot carry: every
    // decision weighs its cells and characters, and 64 x 64 cells with 4,096 spawn records took
    // a quarter of an hour of automatic play to reach no end.
    static constexpr int32_t kMaxSide = 32;
    static constexpr int32_t kMaxLayers = 16;
    static constexpr int32_t kMaxObjects = 128;

    int32_t reserved1 = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t layer_count = 0;
    int32_t object_count = 0;
    int32_t origin_x = 0;
    int32_t origin_y = 0;
    int32_t reserved2 = 0;
    int32_t reserved3 = 0;
    std::string spawn_table_name = "spawns.ruk"; // relative to "data/"
    std::string tile_table_name = "tiles.ruk";   // relative to "data/"
    std::vector<std::vector<std::vector<LevelCell>>> layers; // [layer][row][column]
    std::vector<LevelObject> objects;

    // A file that is cut short, declares more than it holds or more than the limits above, or
    // names a table outside the data folder is refused with a log line; the resource is then
    // left empty.
    bool decode(const FileRef& file) override;
};

// The bytes of a level file holding level: what parse_level reads back. Table names are written
// as they stand; total weights are not stored (the reader sums the choices' weights).
std::vector<uint8_t> encode_level(const LevelResource& level);

// Fills level from the bytes of a level file. False, with the reason and byte offset in error
// and level left as default-constructed, when the file is refused.
bool parse_level(const uint8_t* bytes, size_t size, LevelResource& level, std::string& error);

} // namespace brennic
