// A room's byte grids as the rules keep them: the room's own cells, the live cells with every
// placed piece stamped in, and the floors the room gives without furniture. The house scene's room
// component holds one and draws it; the night, the strays and the cats' walks read it.
//
// Cells are addressed in the grid's own coordinates: (0, 0) is the lower-left border cell, row 0
// the bottom row, and a room of interior size w by h has (w + 2) by (h + 2) cells.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "game/rules/house/FurniturePiece.h"
#include "game/rules/house/HouseLayout.h"
#include "game/rules/house/Uses.h"
#include "util/core/Random.h"
#include "util/geometry/Vec.h"

namespace brennic::cats {
struct FurnitureEffects;
}  // namespace brennic::cats

namespace brennic::house {

// Placement previews only: a support resting on a surface, a support that rested on a lifted
// piece, a tile that cannot go where it is.
inline constexpr uint8_t kPreviewSupportOnSurface = 9, kPreviewSupportLinked = 10, kPreviewBlocked = 11;

class RoomGrid {
public:
    // Sizes the three grids to the interior plus a border, keeping the cells that overlap and
    // zeroing the rest, and makes the border of the room's own cells surface; then rebuilds.
    void SetSize(int32_t width, int32_t height);
    // The room as the layout reads it (its size and "built_in_collision"), then rebuilds.
    void SetBuiltIn(const RoomDefinition& room);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    bool contains(iVec2D cell) const { return cell.x >= 0 && cell.y >= 0 && cell.x < width_ && cell.y < height_; }
    // 0 outside the grid.
    uint8_t cell(iVec2D c) const { return contains(c) ? cells[index(c)] : uint8_t(0); }
    uint8_t built_in_cell(iVec2D c) const { return contains(c) ? built_in[index(c)] : uint8_t(0); }
    void set_cell(iVec2D c, uint8_t v) {
        if (contains(c)) cells[index(c)] = v;
    }

    // The live cells become the room's own; the floors are recomputed; then every piece stamps
    // its footprint.
    void Rebuild(std::span<const PlacedPiece> pieces = {});

    // A floor of the bare room, or a free cell right above a surface.
    bool IsStandableCell(iVec2D c) const;
    // Row by row from the bottom, left to right.
    std::vector<iVec2D> StandableCells() const;
    // Where a dropping may fall: above a surface, on no surface, blocker or dropping.
    std::vector<iVec2D> PoopCells() const;
    // How full the room sounds: twice the occupied share of the interior cells, at most 1; 0 for
    // a room without countable cells. The reverb blends from the empty preset to the full one by it.
    double Fullness() const;

    std::vector<uint8_t> cells;
    std::vector<uint8_t> floor_cells;
    std::vector<uint8_t> built_in;

private:
    size_t index(iVec2D c) const { return size_t(c.y) * size_t(width_) + size_t(c.x); }

    int32_t width_ = 0;
    int32_t height_ = 0;
};

// Whether the piece fits the room at that placement; `preview` (576 bytes, may be null) gets the
// footprint with the verdict of each tile written over it. With `supports_only` only the support
// tiles and the blockers count: the test of whether a piece still rests on something.
bool test_fit(const RoomGrid& room, const PlacedPiece& piece, bool supports_only, uint8_t* preview = nullptr);
// Writes the solid, surface and dropping tiles into the live cells (cells outside are skipped);
// `Unstamp` writes 0 there.
void stamp(RoomGrid& room, const PlacedPiece& piece);
void unstamp(RoomGrid& room, const PlacedPiece& piece);

// With the piece at `lifted` taken out of the room (unstamped), the other placed pieces that no
// longer rest on anything, in the order they are lifted: a piece resting on a lifted piece is
// lifted too. They are unstamped from the room as they go.
std::vector<size_t> lift_stacked(RoomGrid& room, std::span<const PlacedPiece> placed, size_t lifted);

// Where a piece placed by the house itself goes: the room's cells are tried in a shuffled order,
// the piece standing at each cell's corner facing as drawn, and the first where it fits is taken.
// Nothing when it fits nowhere.
std::optional<PiecePlacement> place_randomly(const RoomGrid& room, const FootprintTiles& tiles, Random& r);

// Fisher-Yates from the back, as the program's shuffles draw.
template <class T> void shuffle_from_back(std::vector<T>& list, Random& r) {
    for (size_t i = list.size(); i > 1;) {
        const size_t j = static_cast<size_t>(random_unit(r) * static_cast<double>(i));
        --i;
        if (j != i) std::swap(list[j], list[i]);
    }
}

// The comfort of a room with that many cats and effects: 1, less 0.1 for every cat past four,
// plus the effects' comfort.
double room_comfort(int32_t cats, const FurnitureEffects& effects);

}  // namespace brennic::house
