/*
 * Converts a piece's place between a position, a placement and a saved entry, and reads its bounds
 * and layer off the footprint. placement_at and position_of undo each other for whole-cell
 * positions, as place_entry and placement_of do for the entry's fields. Facings must be 1 or -1,
 * which placement_of ensures whatever scale an entry stores.
 */
#include "game/rules/house/FurniturePiece.h"

#include <algorithm>
#include <cmath>

#include "resource_manager/FurnitureInfo.h"
#include "game/rules/house/HouseLayout.h"

namespace brennic::house {

FootprintShape footprint_shape(const FootprintTiles& tiles, const std::string& kind) {
    FootprintShape shape;
    bool surface = false, support = false;
    for (int32_t y = 0; y < kFootprintSide; ++y)
        for (int32_t x = 0; x < kFootprintSide; ++x) {
            const uint8_t a = tiles[size_t(y * kFootprintSide + x)];
            // Both flags are set before the skip, since a support counts for the layer though not
            // for the bounds.
            surface |= a == kCellSurface;
            support |= a == kCellSupport;
            if (a == kCellEmpty || a == kCellSupport) continue;
            const double lx = x - kFootprintCentre, ly = y - kFootprintCentre;
            PieceBounds& b = shape.bounds;
            if (!b.any) {
                // Tiles (10, 12) and (13, 12) together give x from -2 to 2 and y from 0 to 1.
                b = {lx, lx + 1, ly, ly + 1, true};
            } else {
                b.min_x = std::min(b.min_x, lx);
                b.max_x = std::max(b.max_x, lx + 1);
                b.min_y = std::min(b.min_y, ly);
                b.max_y = std::max(b.max_y, ly + 1);
            }
        }
    shape.layer = support ? kLayerWithSupports : surface ? kLayerWithSurface : kLayerPlain;
    if (kind == kPoopKind) shape.layer = kLayerPoop;
    return shape;
}

PiecePlacement placement_at(double x, double y, iVec2D facing) {
    // The centre of tile (0, 0) lies 11.5 cells from the position, on the side the facing says.
    const double tx = x + facing.x * (0.5 - kFootprintCentre);
    const double ty = y + facing.y * (0.5 - kFootprintCentre);
    // A plain cast would turn -6.5 into -6 instead of -7.
    return {{int32_t(std::floor(tx)), int32_t(std::floor(ty))}, facing};
}

Vec2D position_of(const PiecePlacement& at) {
    // 11.5 rounds up to 12 and -11.5 to -11, matching the floor in placement_at.
    return {at.cell.x + std::ceil((kFootprintCentre - 0.5) * at.facing.x),
            at.cell.y + std::ceil((kFootprintCentre - 0.5) * at.facing.y)};
}

PiecePlacement placement_of(const FurniturePieceEntry& entry) {
    // A facing stored as anything but -1 draws as drawn.
    return {{entry.x, entry.y}, {entry.scale_x < 0 ? -1 : 1, entry.scale_y < 0 ? -1 : 1}};
}

void place_entry(FurniturePieceEntry& entry, const std::string& room, const PiecePlacement& at) {
    entry.room = room;
    entry.x = at.cell.x;
    entry.y = at.cell.y;
    entry.scale_x = at.facing.x;
    entry.scale_y = at.facing.y;
}

// The reference may point into the caller's footprint, which must then outlive its use; the shared
// empty one lasts as long as the program.
const FootprintTiles& footprint_tiles(const FurnitureFootprint* footprint) {
    static const FootprintTiles kEmpty{};
    return footprint ? footprint->tiles : kEmpty;
}

}  // namespace brennic::house
