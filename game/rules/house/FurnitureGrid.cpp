/*
 * Keeps a room as three byte arrays of one size and answers where furniture can stand in it.
 * built_in is the source: Rebuild copies it to cells, derives floor_cells from it and stamps the
 * placed pieces over cells. Between rebuilds stamp and unstamp change cells alone, and test_fit
 * judges a piece against whatever cells holds at that moment. lift_stacked and place_randomly are
 * searches built on test_fit, so their answers hold only while the stamps match the pieces.
 */
#include "game/rules/house/FurnitureGrid.h"

#include <algorithm>

#include "game/rules/cats/CatData.h"

namespace brennic::house {

namespace {

// B blocks a piece here, though the standing, dropping and fullness rules below single out only A
// and C.
bool is_blocker(uint8_t v) { return v == kCellBlockerA || v == kCellBlockerB || v == kCellBlockerC; }

// Each footprint tile that is not empty, with the room cell it covers.
template <class F> void for_each_tile(const PlacedPiece& piece, F&& f) {
    if (piece.tiles == nullptr) return;
    for (int32_t y = 0; y < kFootprintSide; ++y)
        for (int32_t x = 0; x < kFootprintSide; ++x) {
            const size_t i = size_t(y * kFootprintSide + x);
            const uint8_t a = (*piece.tiles)[i];
            // The index stays that of the unmirrored footprint while the cell follows the facing:
            // from cell 20 facing -1, tile x 3 covers cell 17.
            if (a != kCellEmpty) f(i, a, piece.at.cell_of(x, y));
        }
}

// Only these tiles go into the room: supports and click areas are the piece's own business.
bool stamped(uint8_t a) { return a == kCellSolid || a == kCellSurface || a >= kCellPoop; }

}  // namespace

void RoomGrid::SetSize(int32_t width, int32_t height) {
    const int32_t w = std::max(0, width) + 2, h = std::max(0, height) + 2;
    auto resized = [&](const std::vector<uint8_t>& old) {
        std::vector<uint8_t> grid(size_t(w) * size_t(h), 0);
        for (int32_t y = 0; y < std::min(h, height_); ++y)
            for (int32_t x = 0; x < std::min(w, width_); ++x)
                grid[size_t(y) * size_t(w) + size_t(x)] = old[size_t(y) * size_t(width_) + size_t(x)];
        return grid;
    };
    cells = resized(cells);
    floor_cells = resized(floor_cells);
    built_in = resized(built_in);
    // Set only after the three copies, which still need the old width to find the old rows.
    width_ = w;
    height_ = h;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) built_in[index({x, y})] = kCellSurface;
    Rebuild();
}

void RoomGrid::SetBuiltIn(const RoomDefinition& room) {
    SetSize(room.width, room.height);
    // Taken only at the exact size, since index() reads it unchecked; otherwise what SetSize left
    // stays.
    if (room.built_in.size() == built_in.size()) built_in = room.built_in;
    Rebuild();
}

void RoomGrid::Rebuild(std::span<const PlacedPiece> pieces) {
    cells = built_in;
    // Floors come from built_in alone, so furniture never changes them; y > 0 guards the read of
    // the row below.
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
            floor_cells[index({x, y})] =
                y > 0 && built_in[index({x, y})] == kCellEmpty && built_in[index({x, y - 1})] == kCellSurface;
    for (const PlacedPiece& p : pieces) stamp(*this, p);
}

bool RoomGrid::IsStandableCell(iVec2D c) const {
    if (!contains(c)) return false;
    if (floor_cells[index(c)] == 1) return true;
    const uint8_t v = cells[index(c)];
    // Solid and dropping cells pass here too. Below row 0 cell() gives 0, so the bottom row never
    // counts.
    return v != kCellSurface && v != kCellBlockerA && v != kCellBlockerC && cell({c.x, c.y - 1}) == kCellSurface;
}

std::vector<iVec2D> RoomGrid::StandableCells() const {
    std::vector<iVec2D> out;
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
            if (IsStandableCell({x, y})) out.push_back({x, y});
    return out;
}

std::vector<iVec2D> RoomGrid::PoopCells() const {
    std::vector<iVec2D> out;
    for (int32_t y = 1; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x) {
            const uint8_t v = cells[index({x, y})];
            if (v == kCellSurface || v == kCellPoop || v == kCellBlockerA || v == kCellBlockerC) continue;
            if (cells[index({x, y - 1})] == kCellSurface) out.push_back({x, y});
        }
    return out;
}

double RoomGrid::Fullness() const {
    int32_t occupied = 0, free = 0;
    for (int32_t y = 1; y + 1 < height_; ++y)
        for (int32_t x = 1; x + 1 < width_; ++x) {
            const uint8_t v = cells[index({x, y})];
            if (v == kCellEmpty)
                ++free;
            else if (v != kCellBlockerA && v != kCellBlockerC)
                ++occupied;
        }
    if (occupied + free == 0) return 0;
    // With 60 countable cells, 15 occupied give 2 * 15 / 60 = 0.5, and 30 or more give 1.
    return std::clamp(2.0 * occupied / (occupied + free), 0.0, 1.0);
}

bool test_fit(const RoomGrid& room, const PlacedPiece& piece, bool supports_only, uint8_t* preview) {
    if (preview) {
        const FootprintTiles& tiles = piece.tiles ? *piece.tiles : footprint_tiles(nullptr);
        std::copy(tiles.begin(), tiles.end(), preview);
    }
    bool fits = true;
    auto mark = [&](size_t i, uint8_t v) {
        if (preview) preview[i] = v;
    };
    // A failure does not end the walk, because the preview needs the verdict on the remaining
    // tiles.
    for_each_tile(piece, [&](size_t i, uint8_t a, iVec2D c) {
        if (!room.contains(c)) {
            fits = false;
            return;
        }
        const uint8_t b = room.cell(c);
        if (is_blocker(b)) {
            mark(i, kPreviewBlocked);
            fits = false;
            // A support shows as a support that failed, below.
            if (a != kCellSupport) return;
        }
        if (!supports_only) {
            if ((a == kCellSolid || a == kCellSurface) && (b == kCellSolid || b == kCellSurface || b == kCellPoop)) {
                mark(i, kPreviewBlocked);
                fits = false;
                return;
            }
            // A dropping may share a cell with a solid tile, but not with a surface or another
            // dropping.
            if (a == kCellPoop) {
                if (b == kCellSurface || b == kCellPoop) {
                    mark(i, kPreviewBlocked);
                    fits = false;
                }
                return;
            }
        }
        // The surface must lie in the support's own cell. A piece without supports needs none, so
        // with supports_only just a blocker or the room's edge can fail it.
        if (a == kCellSupport) {
            if (b == kCellSurface) {
                mark(i, kPreviewSupportOnSurface);
            } else {
                mark(i, kCellSupport);
                fits = false;
            }
        }
    });
    return fits;
}

void stamp(RoomGrid& room, const PlacedPiece& piece) {
    for_each_tile(piece, [&](size_t, uint8_t a, iVec2D c) {
        if (stamped(a)) room.set_cell(c, a);
    });
}

// Clears to empty whatever the cells held before; the room's own cells come back only through
// Rebuild.
void unstamp(RoomGrid& room, const PlacedPiece& piece) {
    for_each_tile(piece, [&](size_t, uint8_t a, iVec2D c) {
        if (stamped(a)) room.set_cell(c, kCellEmpty);
    });
}

std::vector<size_t> lift_stacked(RoomGrid& room, std::span<const PlacedPiece> placed, size_t lifted) {
    std::vector<bool> up(placed.size(), false);
    if (lifted < placed.size()) up[lifted] = true;
    std::vector<size_t> order;
    // Start again from the first piece after every lift, so that what rested on a lifted piece
    // goes up with it.
    for (bool again = true; again;) {
        // If a lamp (0) stands on a box (1) on the lifted table (2), the first pass lifts the box
        // and the second the lamp, giving {1, 0}. Each restart has one more piece up, so the loop
        // ends.
        again = false;
        for (size_t i = 0; i < placed.size(); ++i) {
            if (up[i] || test_fit(room, placed[i], true)) continue;
            up[i] = true;
            order.push_back(i);
            unstamp(room, placed[i]);
            again = true;
            break;
        }
    }
    return order;
}

std::optional<PiecePlacement> place_randomly(const RoomGrid& room, const FootprintTiles& tiles, Random& r) {
    std::vector<iVec2D> order;
    for (int32_t y = 0; y < room.height(); ++y)
        for (int32_t x = 0; x < room.width(); ++x) order.push_back({x, y});
    shuffle_from_back(order, r);
    for (iVec2D c : order) {
        // Puts tile (12, 12) on c: for x = 5, 5 - 11.5 floors to -7, and -7 + 12 = 5.
        const PiecePlacement at = placement_at(c.x, c.y, {1, 1});
        if (test_fit(room, {&tiles, at}, false)) return at;
    }
    return std::nullopt;
}

double room_comfort(int32_t cats, const FurnitureEffects& effects) {
    // Not clamped: 15 cats give 1 - 1.1 = -0.1 before the effects.
    double comfort = 1.0 - 0.1 * std::max(0, cats - 4);
    effects.Apply(furniture_effect::kComfort, comfort);
    return comfort;
}

}  // namespace brennic::house
