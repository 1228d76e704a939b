// The house's layout data, "data/house.ruk": under "houses" one object per house (its clips, where
// each room stands, the named points of the box, the pipe, the strays and the roof), under "rooms"
// each room's grid. A mistake in the file (a room the file lacks, a position that is no pair of
// numbers, a grid that does not fit) is named by file and entry and skipped; a house that cannot
// be laid out at all (unknown, or without one usable room) is refused with a message.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/house/Uses.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::house {

inline constexpr const char* kHouseDataFile = "data/house.ruk";
// Rooms are drawn cell by cell; a grid this size is already far beyond any house.
inline constexpr int32_t kMaxRoomSide = 256;

// Cell kinds of a room's grid.
enum RoomCell : uint8_t {
    kCellEmpty = 0,
    kCellSolid = 1,
    kCellSurface = 2,
    kCellSupport = 3,
    kCellClickable = 4,
    kCellPoop = 5,
    kCellBlockerA = 6,
    kCellBlockerB = 7,
    kCellBlockerC = 8,
};

// A slanted wall of a room (a roof's underside): a point and a unit normal pointing into the
// room, in the grid's cells.
struct BoundPlane {
    double px = 0.0;
    double py = 0.0;
    double nx = 0.0;
    double ny = 0.0;
    bool operator==(const BoundPlane&) const = default;
};

// One room's grid as "rooms" defines it; the grid is two cells larger than the interior each way.
struct RoomDefinition {
    // The entry's key, and its "id" (the name the furniture and the house cats use).
    std::string key;
    std::string name;
    std::string interstitial_bg_frame = "outside";
    std::string movieclip;
    int32_t width = 0;
    int32_t height = 0;
    bool camera_area = true;
    // (width + 2) x (height + 2) cells, row 0 at the bottom.
    std::vector<uint8_t> built_in;
    // "extra_bound_planes": walls beyond the grid's own, for rooms that are not boxes.
    std::vector<BoundPlane> bound_planes;

    int32_t grid_width() const { return width + 2; }
    int32_t grid_height() const { return height + 2; }
    uint8_t at(int32_t x, int32_t y) const {
        return built_in[static_cast<size_t>(y) * static_cast<size_t>(grid_width()) + static_cast<size_t>(x)];
    }
};

struct LayoutPoint {
    double x = 0;
    double y = 0;
    bool operator==(const LayoutPoint&) const = default;
};

struct RoomPlacement {
    RoomDefinition room;
    // Where the room stands: the file's [x, y] less one each (the grid's border).
    int32_t x = 0;
    int32_t y = 0;
};

struct HouseLayout {
    std::string house;
    std::string bg_placements_frame = "small";
    std::string movieclip_bg;
    std::string movieclip_fg;
    // The unlocked rooms that read, in the file's order.
    std::vector<RoomPlacement> rooms;
    LayoutPoint butch_box, stray_spawn, house_pipe, roof_left_edge, roof_top, roof_right_edge;

    const RoomPlacement* find_room(const std::string& name) const;
};

// The content mistakes of one read, each naming the file and the entry; the reader goes on.
using LayoutProblems = std::vector<std::string>;

// One room of "rooms" by its key. False (with the problem) when the file lacks it or its grid does
// not read; smaller mistakes are named and read as their defaults.
bool read_room_definition(const RukObject& data, const std::string& file, const std::string& key, RoomDefinition& room,
                          LayoutProblems& problems);

// The house `house` of the data. `room_unlocked` answers by a room's key; null: every room is.
// False, with `refusal` set, when the house cannot be laid out.
bool read_house_layout(const RukObject& data, const std::string& file, const std::string& house,
                       const std::function<bool(const std::string&)>& room_unlocked, HouseLayout& layout,
                       LayoutProblems& problems, std::string& refusal);

// The rooms the unlocked upgrades open ("upgrades" → name → "unlock_room"), and the house the last
// of them that sets one names ("set_house"; `house` stays as it was when none does).
std::vector<std::string> unlocked_rooms(const RukObject& data, const std::vector<std::string>& upgrades,
                                        std::string& house);

}  // namespace brennic::house
