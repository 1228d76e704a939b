// The rooms' byte grids and the pieces' fit test: what a footprint may stand on, what it stamps,
// what a lifted piece takes with it, and where cats and droppings can be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/house/FurnitureGrid.h"
#include "game/rules/house/FurniturePiece.h"

using namespace brennic;
using namespace brennic::house;

namespace {

// A footprint from (tile x, tile y, kind) triples, in tile coordinates around the centre (0, 0
// here is tile 12, 12).
FootprintTiles footprint(std::initializer_list<std::array<int32_t, 3>> tiles) {
    // The braces set every tile to zero, so a tile that is not listed stays empty.
    FootprintTiles t{};
    // Adding the centre to both coordinates lets a test use negative ones: (0, -1) is the tile one
    // row below the centre, and its entry lies one row length earlier in the array.
    for (auto [x, y, kind] : tiles) t[size_t((y + kFootprintCentre) * kFootprintSide + x + kFootprintCentre)] = uint8_t(kind);
    return t;
}

// The piece whose centre tile covers `cell`.
PlacedPiece at(const FootprintTiles& tiles, iVec2D cell, iVec2D facing = {1, 1}) {
    // Works back from the wanted cell to the cell of tile 0, 0. For cell (2, 1) mirrored in x the
    // origin is x = 2 + 12 = 14, and tile 12 counts down from there to 2. The piece keeps a
    // pointer to the tiles, so the footprint must be a variable that outlives it.
    return {&tiles, {{cell.x - facing.x * kFootprintCentre, cell.y - facing.y * kFootprintCentre}, facing}};
}

// The preview is laid out by footprint tile and not by room cell, so the same index finds a tile's
// verdict wherever the piece stands.
uint8_t preview_at(const std::vector<uint8_t>& preview, int32_t x, int32_t y) {
    return preview[size_t((y + kFootprintCentre) * kFootprintSide + x + kFootprintCentre)];
}

// Interior 6 by 4 (8 by 6 cells, the border surface), with a blocker of each kind on row 2.
RoomGrid test_room() {
    RoomGrid room;
    room.SetSize(6, 4);
    // A row is 8 cells long here, the 6 inside and one border cell at each end, so these entries
    // are cells (5, 2) and (6, 2).
    room.built_in[size_t(2 * 8 + 5)] = kCellBlockerA;
    room.built_in[size_t(2 * 8 + 6)] = kCellBlockerB;
    // The blockers were written to the room's own cells; the rebuild carries them over to the
    // cells that the fit test reads.
    room.Rebuild();
    return room;
}

}  // namespace

TEST(RoomGrid, ARoomThreeByTwoIsFiveByFourWithASurfaceBorderAndAStandableFloor) {
    RoomGrid room;
    room.SetSize(3, 2);
    ASSERT_EQ(room.width(), 5);
    ASSERT_EQ(room.height(), 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            const bool border = x == 0 || y == 0 || x == 4 || y == 3;
            EXPECT_EQ(room.cell({x, y}), border ? kCellSurface : kCellEmpty) << x << "," << y;
            // Only row 1 is floor, because the border below it is a surface. Row 2 is also inside
            // the room but has nothing but empty cells under it.
            EXPECT_EQ(room.floor_cells[size_t(y * 5 + x)], !border && y == 1) << x << "," << y;
        }
    const std::vector<iVec2D> floor = room.StandableCells();
    ASSERT_EQ(floor.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(floor[i], (iVec2D{int32_t(i) + 1, 1}));
    // Without a range check these would land on other cells of the flat array: (-1, 1) on entry 4,
    // which is cell (4, 0), and (5, 1) on entry 10, which is cell (0, 2).
    EXPECT_FALSE(room.IsStandableCell({-1, 1}));
    EXPECT_FALSE(room.IsStandableCell({5, 1}));
}

TEST(FurnitureFit, WhatEachTileMayStandOn) {
    const FootprintTiles solid = footprint({{0, 0, kCellSolid}});
    // The support tile lies one cell below the surface tile and asks what is there. With the table
    // at (1, 1) it looks at (1, 0), the border; at (1, 2) it finds the empty cell (1, 1).
    const FootprintTiles table = footprint({{0, 0, kCellSurface}, {0, -1, kCellSupport}});
    const FootprintTiles poop = footprint({{0, 0, kCellPoop}});
    const FootprintTiles click = footprint({{0, 0, kCellClickable}});
    const FootprintTiles wide = footprint({{0, 0, kCellSolid}, {1, 0, kCellSolid}});
    const FootprintTiles wide_click = footprint({{0, 0, kCellClickable}, {1, 0, kCellClickable}});
    const FootprintTiles none{};
    struct Case {
        const char* what;
        PlacedPiece piece;
        bool fits;
        // The verdict written over the tile (0, 0) and, for the table, over its support.
        uint8_t centre;
        uint8_t support = 0;
    };
    // The room has a solid stamped at (2, 3) and a dropping at (3, 3).
    RoomGrid room = test_room();
    // These two are set after the room is built, since a rebuild would start again from the room's
    // own cells and lose them.
    room.set_cell({2, 3}, kCellSolid);
    room.set_cell({3, 3}, kCellPoop);
    // In the edge cases the centre tile is inside and its neighbour is not: from (7, 1) the second
    // tile falls on x = 8, and mirrored from (0, 1) it falls on x = -1. The piece is refused
    // although the centre keeps its own kind in the preview.
    const Case cases[] = {
        {"a solid tile on an empty cell", at(solid, {2, 1}), true, kCellSolid},
        {"a solid tile on the surface border", at(solid, {0, 1}), false, kPreviewBlocked},
        {"a solid tile on a stamped solid", at(solid, {2, 3}), false, kPreviewBlocked},
        {"a solid tile on a dropping", at(solid, {3, 3}), false, kPreviewBlocked},
        {"a solid tile on a hidden blocker", at(solid, {5, 2}), false, kPreviewBlocked},
        {"a solid tile on a drawn blocker", at(solid, {6, 2}), false, kPreviewBlocked},
        {"a support on the floor", at(table, {1, 1}), true, kCellSurface, kPreviewSupportOnSurface},
        {"a support in the air", at(table, {1, 2}), false, kCellSurface, kCellSupport},
        {"a support on a blocker", at(table, {5, 3}), false, kCellSurface, kCellSupport},
        {"a dropping on a solid", at(poop, {2, 3}), true, kCellPoop},
        {"a dropping on a surface", at(poop, {0, 2}), false, kPreviewBlocked},
        {"a dropping on a dropping", at(poop, {3, 3}), false, kPreviewBlocked},
        {"a click area anywhere inside", at(click, {0, 0}), true, kCellClickable},
        {"a click area outside", at(click, {-1, 0}), false, kCellClickable},
        {"a tile past the right edge", at(wide_click, {7, 1}), false, kCellClickable},
        {"a mirrored tile past the left edge", at(wide_click, {0, 1}, {-1, 1}), false, kCellClickable},
        {"the same tiles inside", at(wide_click, {0, 1}), true, kCellClickable},
        {"a mirrored pair inside", at(wide, {2, 1}, {-1, 1}), true, kCellSolid},
        {"no tiles at all", at(none, {3, 2}), true, kCellEmpty},
    };
    for (const Case& c : cases) {
        // The filler value shows up any tile the fit test does not write. The footprint without
        // tiles relies on it: its centre must come back as empty and not as 0xff.
        std::vector<uint8_t> preview(kFootprintTiles, 0xff);
        EXPECT_EQ(test_fit(room, c.piece, false, preview.data()), c.fits) << c.what;
        EXPECT_EQ(preview_at(preview, 0, 0), c.centre) << c.what;
        // Zero stands for a case with no support to check.
        if (c.support) {
            EXPECT_EQ(preview_at(preview, 0, -1), c.support) << c.what;
        }
    }
}

TEST(FurnitureFit, OnlySupportsCountWhenAskedWhetherAPieceStillRests) {
    RoomGrid room = test_room();
    const FootprintTiles table = footprint({{0, 0, kCellSurface}, {0, -1, kCellSupport}});
    // The solid takes the cell the table's own surface tile needs, while the support still rests
    // on the border at (2, 0). The two modes must therefore disagree.
    room.set_cell({2, 1}, kCellSolid);
    EXPECT_FALSE(test_fit(room, at(table, {2, 1}), false));
    EXPECT_TRUE(test_fit(room, at(table, {2, 1}), true)) << "its own cell does not count, its leg stands";
    // The support now looks at (2, 1), which holds the solid. Only a surface carries a support, so
    // the piece does not rest there.
    EXPECT_FALSE(test_fit(room, at(table, {2, 2}), true)) << "a leg in the air";
}

TEST(FurnitureStamp, SolidsSurfacesAndDroppingsGoIntoTheRoomSupportsAndClickAreasDoNot) {
    RoomGrid room = test_room();
    const FootprintTiles piece = footprint(
        {{0, 0, kCellSolid}, {1, 0, kCellSurface}, {0, -1, kCellSupport}, {1, 1, kCellClickable}, {2, 0, kCellPoop}});
    // Around (2, 2) the support falls on (2, 1), the click area on (3, 3) and the dropping on (4,
    // 2), just short of the blockers at (5, 2) and (6, 2).
    const PlacedPiece p = at(piece, {2, 2});
    stamp(room, p);
    EXPECT_EQ(room.cell({2, 2}), kCellSolid);
    EXPECT_EQ(room.cell({3, 2}), kCellSurface);
    EXPECT_EQ(room.cell({4, 2}), kCellPoop);
    EXPECT_EQ(room.cell({2, 1}), kCellEmpty);
    EXPECT_EQ(room.cell({3, 3}), kCellEmpty);
    unstamp(room, p);
    EXPECT_EQ(room.cells, room.built_in);
    // A rebuild stamps the pieces again over the room's own cells.
    room.set_cell({1, 1}, kCellSolid);
    // The rebuild starts from the room's own cells, so the loose solid at (1, 1) disappears, and
    // then stamps the pieces it is given.
    room.Rebuild(std::vector<PlacedPiece>{p});
    EXPECT_EQ(room.cell({1, 1}), kCellEmpty);
    EXPECT_EQ(room.cell({3, 2}), kCellSurface);
}

TEST(FurnitureStamp, StampingSkipsCellsOutsideTheRoom) {
    RoomGrid room = test_room();
    const FootprintTiles wide = footprint({{0, 0, kCellSolid}, {1, 0, kCellSolid}});
    const std::vector<uint8_t> before = room.cells;
    // The second tile falls on x = 8, outside the room. Written without a check, it would be entry
    // 3 * 8 + 8 = 32, the left border cell of the next row. The stamp does not ask whether the
    // piece fits, so the border cell (7, 3) does become solid.
    stamp(room, at(wide, {7, 3}));
    EXPECT_EQ(room.cell({7, 3}), kCellSolid);
    // Puts the border cell back as it was, so that comparing the whole grid shows a stray write
    // anywhere else.
    room.set_cell({7, 3}, kCellSurface);
    EXPECT_EQ(room.cells, before);
}

TEST(FurnitureLift, LiftingAShelfLiftsTheVaseOnItAndWhatStandsOnTheVase) {
    RoomGrid room;
    room.SetSize(8, 6);
    // A shelf: two legs on the floor, a board on top. A vase stands on the board, a bird on the
    // vase; a lamp stands on the floor beside them.
    const FootprintTiles shelf = footprint({{0, 0, kCellSolid}, {2, 0, kCellSolid}, {0, 1, kCellSurface},
                                            {1, 1, kCellSurface}, {2, 1, kCellSurface}, {0, -1, kCellSupport},
                                            {2, -1, kCellSupport}});
    const FootprintTiles vase = footprint({{0, 0, kCellSurface}, {0, -1, kCellSupport}});
    const FootprintTiles lamp = footprint({{0, 0, kCellSolid}, {0, -1, kCellSupport}});
    // The bird uses the vase's footprint one cell higher, at index 2. The board covers (1, 2) to
    // (3, 2), the vase at (2, 3) rests on it, and the bird at (2, 4) rests on the vase.
    const std::vector<PlacedPiece> placed = {at(vase, {2, 3}), at(lamp, {6, 1}), at(vase, {2, 4}),
                                             at(shelf, {1, 1})};
    room.Rebuild(placed);
    // Only supports are asked about, because every piece is already stamped and would be blocked
    // by its own cells.
    for (const PlacedPiece& p : placed) ASSERT_TRUE(test_fit(room, p, true));
    // The shelf has to be out of the grid first; while its board is still stamped, the vase would
    // count as resting. The bird in turn loses its hold only once the vase is lifted.
    unstamp(room, placed[3]);
    const std::vector<size_t> lifted = lift_stacked(room, placed, 3);
    EXPECT_EQ(lifted, (std::vector<size_t>{0, 2})) << "the vase first, then the bird on it";
    EXPECT_EQ(room.cell({2, 3}), kCellEmpty);
    EXPECT_EQ(room.cell({2, 4}), kCellEmpty);
    EXPECT_EQ(room.cell({6, 1}), kCellSolid) << "the lamp stays";
}

TEST(FurniturePlacement, APieceIsRestoredAtTheSameCellsWhicheverWayItFaces) {
    for (iVec2D facing : {iVec2D{1, 1}, iVec2D{-1, 1}, iVec2D{1, -1}}) {
        const PiecePlacement placed{{4, 2}, facing};
        const Vec2D position = position_of(placed);
        // The position is a corner of the centre tile. Facing right, that tile covers cell 4 + 12
        // = 16 and starts at 16; mirrored, it covers cell 4 - 12 = -8, and its corner on the
        // origin's side is -7.
        EXPECT_EQ(position.x, facing.x > 0 ? 4 + 12 : 4 - 11);
        EXPECT_EQ(placement_at(position.x, position.y, facing), placed);
        FurniturePieceEntry entry;
        place_entry(entry, "Floor1_Large", placed);
        EXPECT_EQ(entry.room, "Floor1_Large");
        EXPECT_EQ(placement_of(entry), placed);
    }
    // Off the cell corners the tile centre still decides.
    EXPECT_EQ(placement_at(16.4, 14.2, {1, 1}).cell, (iVec2D{4, 2}));
}

TEST(FootprintShape, BoundsCoverEveryTileButSupportsAndTheLayerFollowsTheTiles) {
    const FootprintShape shelf =
        footprint_shape(footprint({{0, 0, kCellSolid}, {2, 1, kCellSurface}, {0, -3, kCellSupport}}), "Shelf");
    ASSERT_TRUE(shelf.bounds.any);
    EXPECT_EQ(shelf.bounds.min_x, 0);
    // The upper bounds lie one past the last tile: tiles 0 to 2 give 3. The support at y = -3 is
    // left out, or the lower bound would be -3.
    EXPECT_EQ(shelf.bounds.max_x, 3);
    EXPECT_EQ(shelf.bounds.min_y, 0);
    EXPECT_EQ(shelf.bounds.max_y, 2);
    // The shelf has a surface as well as a support, and the support decides the layer.
    EXPECT_EQ(shelf.layer, kLayerWithSupports);
    EXPECT_EQ(footprint_shape(footprint({{1, 1, kCellSurface}}), "Rug").layer, kLayerWithSurface);
    EXPECT_EQ(footprint_shape(footprint({{1, 1, kCellSolid}}), "Box").layer, kLayerPlain);
    EXPECT_EQ(footprint_shape(footprint({{0, 0, kCellPoop}}), kPoopKind).layer, kLayerPoop);
    EXPECT_FALSE(footprint_shape(footprint({{0, 0, kCellSupport}}), "Leg").bounds.any);
}

TEST(RoomGrid, DroppingsFallAboveASurfaceNeverOnAnotherAndTheRoomFillsItsReverb) {
    RoomGrid room;
    room.SetSize(4, 2);
    // Of the eight cells inside, only the four in row 1 lie directly above the border surface.
    EXPECT_EQ(room.PoopCells().size(), 4u);
    EXPECT_EQ(room.Fullness(), 0);
    room.set_cell({1, 1}, kCellPoop);
    room.set_cell({2, 1}, kCellSurface);
    const std::vector<iVec2D> poop = room.PoopCells();
    // The new surface at (2, 1) closes its own cell but opens (2, 2) above it. Nothing opens above
    // the dropping at (1, 1), since a dropping carries nothing.
    EXPECT_EQ(poop, (std::vector<iVec2D>{{3, 1}, {4, 1}, {2, 2}})) << "none on the dropping or the new surface";
    // Two of the eight interior cells taken: the share doubled is a half.
    EXPECT_DOUBLE_EQ(room.Fullness(), 0.5);
    room.set_cell({3, 1}, kCellSolid);
    room.set_cell({4, 1}, kCellSolid);
    EXPECT_DOUBLE_EQ(room.Fullness(), 1.0) << "half full sounds full";
    RoomGrid blocked;
    // The only cell inside is a blocker, so there is nothing to take a share of, and the result
    // must be 0 and not a division by zero.
    blocked.SetSize(1, 1);
    blocked.set_cell({1, 1}, kCellBlockerA);
    EXPECT_EQ(blocked.Fullness(), 0) << "a hidden blocker is neither free nor taken";
    EXPECT_TRUE(blocked.PoopCells().empty());
}

TEST(RoomComfort, CrowdsLowerItAndComfortFurnitureRaisesIt) {
    FurnitureEffects none;
    EXPECT_DOUBLE_EQ(room_comfort(4, none), 1.0);
    // Four cats cost nothing and six cost 0.2. The tolerance is there because such decimals are
    // not exact in binary.
    EXPECT_NEAR(room_comfort(6, none), 0.8, 1e-12);
    FurnitureEffects cosy;
    cosy.Add("Comfort", 3);
    // Three points of comfort add 0.3 to the 0.8, and the result may go above 1.
    EXPECT_NEAR(room_comfort(6, cosy), 1.1, 1e-12);
}
