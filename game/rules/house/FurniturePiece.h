// A piece of furniture as the rules see it: its kind's 24 by 24 footprint of tile kinds around its
// anchor, where it stands in a room, and what the footprint makes of it (the rectangle it covers,
// the layer it is drawn on). The house scene's piece component carries, flips and drops it; the
// fit test and the stamping are the grid's (FurnitureGrid.h).
//
// Footprint tile (x, y), row y and column x at index y * 24 + x, covers piece-local
// [x - 12, x - 11] by [y - 12, y - 11]: tile (12, 12) starts at the piece's position. A piece
// facing -1 on an axis is mirrored on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/rules/house/FurniturePieceEntry.h"
#include "game/rules/house/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
struct FurnitureFootprint;
}  // namespace brennic

namespace brennic::house {

inline constexpr int32_t kFootprintSide = 24;
inline constexpr int32_t kFootprintTiles = kFootprintSide * kFootprintSide;
inline constexpr int32_t kFootprintCentre = 12;
using FootprintTiles = std::array<uint8_t, kFootprintTiles>;

inline constexpr const char* kPoopKind = "poop";
// The entry's flag of a rare piece (its effects count twice).
inline constexpr int64_t kFurnitureRare = 2;

// Render layers of placed pieces.
inline constexpr uint32_t kLayerPlain = 11, kLayerWithSurface = 12, kLayerWithSupports = 13, kLayerPoop = 14;

struct PieceBounds {
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    // False for a footprint with no tile but empty and support ones.
    bool any = false;
};

// What a kind's footprint makes of a piece.
struct FootprintShape {
    // Piece-local rectangle of every tile but the empty and support ones.
    PieceBounds bounds;
    uint32_t layer = kLayerPlain;
};
FootprintShape footprint_shape(const FootprintTiles& tiles, const std::string& kind);

// A piece standing in a room: the room cell under tile (0, 0), and its facing (+1 or -1 on each
// axis). Tile (x, y) covers the cell `cell` + `facing` * (x, y).
struct PiecePlacement {
    iVec2D cell;
    iVec2D facing{1, 1};
    iVec2D cell_of(int32_t tile_x, int32_t tile_y) const {
        return {cell.x + facing.x * tile_x, cell.y + facing.y * tile_y};
    }
    bool operator==(const PiecePlacement&) const = default;
};

// The placement of a piece whose position, in the room's coordinates, is (x, y): the cell under the
// centre of tile (0, 0).
PiecePlacement placement_at(double x, double y, iVec2D facing);
// The position, in the room's coordinates, of a piece with that placement (an exact cell corner:
// 12 cells right of the anchor, or 11 left of it when mirrored).
Vec2D position_of(const PiecePlacement& at);
// Where the entry stands (its cell and facing); only meaningful when its room is set.
PiecePlacement placement_of(const FurniturePieceEntry& entry);
// Writes a placement into the entry: its room, cell and facing.
void place_entry(FurniturePieceEntry& entry, const std::string& room, const PiecePlacement& at);

struct PlacedPiece {
    const FootprintTiles* tiles = nullptr;
    PiecePlacement at;
};

// The kind's footprint in the furniture meta data; a kind the data lacks has an empty one (which
// fits anywhere inside a room and stamps nothing).
const FootprintTiles& footprint_tiles(const FurnitureFootprint* footprint);

}  // namespace brennic::house
