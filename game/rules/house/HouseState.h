// The house's own record in the save, "house_state": where each house cat stands. The furniture,
// food and gold are the house inventory's, the cats themselves the cat database's; this record
// only puts the cats back where the player left them. A cat standing in a room is kept relative
// to the room by the room's name, so a room that moved in the layout keeps its cats inside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/house/Uses.h"

namespace brennic {
class ByteStream;
}  // namespace brennic
namespace brennic::saves {
class QuilSaveFile;
}  // namespace brennic::saves

namespace brennic::house {

// The one version this build writes; a newer one is refused, never rewritten.
inline constexpr int32_t kHouseStateVersion = 0;

struct HouseCatPlacement {
    int64_t cat_id = -1;
    // The area (room, box or pipe) by name; empty outdoors.
    std::string area;
    // Relative to the area's position when in one, else the world position.
    double x = 0;
    double y = 0;
    int32_t draw_order = 0;
    bool operator==(const HouseCatPlacement&) const = default;
};

struct HouseState {
    std::vector<HouseCatPlacement> cats;
    bool operator==(const HouseState&) const = default;
};

// Both directions by the stream's mode. Reading needs a checked stream, throws ByteStreamError
// for a record that ends early and leaves `state` as it was on any failure.
void write_house_state(ByteStream& stream, const HouseState& state);
// The empty text when the whole record was read (a version this build knows, every cat the
// count promises, nothing after the last one), else why not.
std::string read_house_state(ByteStream& stream, HouseState& state);

enum class HouseStateLoad { Missing, Read, Refused };
// The slot's record: Missing for a new house; Refused, with a message naming the save file and
// the record, for one this build cannot read (the caller must then write nothing to the slot).
HouseStateLoad load_house_state(QuilSaveFile& save, HouseState& state, std::string* message);
// The record and "house_night", in a save of its own level (nested in an open one), committed.
bool save_house_state(QuilSaveFile& save, const HouseState& state, bool night);

}  // namespace brennic::house
