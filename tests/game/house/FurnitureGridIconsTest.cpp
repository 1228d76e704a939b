// The builder's view of a grid on the demo's art: its palette, the outline round the filled cells,
// the icons of surfaces, blocked cells and screws, a screw turning in silently before the view was
// ever shown and with its sound after, a mirrored grid, and the canvases drawn only on a change.
#include <gtest/gtest.h>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Canvas.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/view/house/FurnitureGridIcons.h"
#include "tests/game/house/FurnitureArtScene.h"

namespace brennic::grid_icons_test {
namespace {

using namespace brennic::house;

// Hands small grids of cell kinds to the builder's grid view and reads back what it made of them:
// outline paths, icon clips, a screw's animation, icon positions and the number of redraws. Each
// test gets a new view, so its visibility and draw counters start afresh. The tests call the
// view's update methods themselves with a whole grid, and call late_update where icons must be
// placed or the view must notice that it is visible. Cells run row by row, four to a row, so index
// 5 is cell (1, 1).
class GridIcons : public house_test::FurnitureArtScene {
protected:
    GridIcons() {
        icons = scene->AddComponent<FurnitureGridIcons>(scene->create_entity());
        icons->init(4, 3, 0.0, 0.0, 24);
    }

    // The size matches the one given to init, so a caller must pass exactly 12 cells; nothing here
    // checks it.
    static CellGrid grid(std::vector<uint8_t> cells) { return {4, 3, std::move(cells)}; }
    // The strokes of the outline: one two-point path each.
    size_t strokes() const {
        // A path with fewer than two points draws no line and is not counted, so the result is the
        // number of cell sides outlined.
        size_t n = 0;
        for (const CanvasShape& s : icons->outline_canvas->shapes)
            for (const auto& contour : s.contours) n += contour.size() >= 2 ? 1 : 0;
        return n;
    }

    FurnitureGridIcons* icons = nullptr;
};

TEST_F(GridIcons, ThePaletteComesFromTheArt) {
    // Channels are compared with a margin of 0.3 and not with exact values, so a small change of
    // shade in the art doesn't fail the test.
    const std::array<float, 4> valid = builder_colour("outline_valid"), invalid = builder_colour("outline_invalid");
    EXPECT_GT(valid[1], valid[0] + 0.3f) << "valid is green";
    EXPECT_GT(invalid[0], invalid[1] + 0.3f) << "invalid is red";
    EXPECT_NEAR(builder_colour("solid")[3], 0.45f, 0.02f) << "fills are see-through";
}

TEST_F(GridIcons, TheOutlineGoesRoundTheFilledCellsOnly) {
    struct Case {
        std::vector<uint8_t> cells;
        size_t strokes;
        const char* what;
    };
    // Each outlined cell has four sides, and a side between two outlined cells drops out of both.
    // Two neighbours give 8 - 2 = 6, and three in a row give 12 - 4 = 8, the side on the grid's
    // right edge included.
    const Case cases[] = {
        {std::vector<uint8_t>(12, 0), 0, "an empty grid"},
        {{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 4, "one solid cell: its square"},
        {{0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}, 6, "two neighbours share no side"},
        {{0, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0, 0}, 4, "a screw is not outlined, and the solid's side facing it is"},
        {{0, 0, 0, 0, 0, 2, 5, 7, 0, 0, 0, 0}, 8, "surface, dropping and blocker are"},
        {{0, 0, 0, 0, 0, 6, 4, 11, 0, 0, 0, 0}, 0, "a hidden blocker, a click area and a blocked tile are not"},
    };
    // The same view takes all the cases in turn, so strokes left over from the case before would
    // show up in the count.
    for (const Case& c : cases) {
        icons->update_outlines(grid(c.cells));
        EXPECT_EQ(strokes(), c.strokes) << c.what;
    }
}

TEST_F(GridIcons, EachCellKindGetsItsIcon) {
    icons->update_icons(grid({2, 3, 9, 10, 11, 1, 5, 0, 4, 6, 7, 8}));
    EXPECT_EQ(icons->icon_clip(0, 0), "BuilderUI_Hole");
    for (int32_t c : {1, 2, 3}) EXPECT_EQ(icons->icon_clip(c, 0), "BuilderUI_Screw") << c;
    EXPECT_EQ(icons->icon_clip(0, 1), "BuilderUI_Blocked");
    for (int32_t c : {1, 2, 3}) EXPECT_EQ(icons->icon_clip(c, 1), "") << c;
    for (int32_t c : {0, 1, 2, 3}) EXPECT_EQ(icons->icon_clip(c, 2), "") << c;
    EXPECT_EQ(icons->icon(1, 0)->layer, 26);
    EXPECT_EQ(icons->icon(0, 0)->layer, 25);
    EXPECT_EQ(icons->icon(0, 1)->layer, 27);
    // A cell that empties loses its icon; one that keeps its clip keeps its icon.
    Renderer* hole = icons->icon(0, 0);
    icons->update_icons(grid({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The pointers are compared, so a new icon with the same clip would fail.
    EXPECT_EQ(icons->icon(0, 0), hole);
    EXPECT_EQ(icons->icon(1, 0), nullptr);
}

TEST_F(GridIcons, AScrewTurnsInSilentlyBeforeTheViewWasShownAndWithItsSoundAfter) {
    // The clip is looked up afresh on each call, so the test doesn't hold on to one from an icon
    // the view may have replaced.
    auto screw = [this] { return icons->icon(1, 1)->get_movieclip(); };
    std::vector<uint8_t> out(12, 0), in(12, 0);
    out[5] = 3;
    in[5] = 9;
    icons->update_icons(grid(out));
    EXPECT_EQ(screw()->currentLabel(), "out");
    icons->update_icons(grid(in));
    EXPECT_EQ(screw()->currentLabel(), "in") << "snapped, not played";
    EXPECT_FALSE(screw()->playing());
    EXPECT_FALSE(icons->animate);
    // Shown two frames running: now a change plays.
    icons->visible = true;
    // The order matters: late_update has to run with visible already set, and only the change of
    // cells after it is expected to play.
    icons->late_update();
    icons->update_icons(grid(out));
    EXPECT_TRUE(icons->animate);
    EXPECT_TRUE(screw()->playing()) << "turning out from \"in\"";
}

TEST_F(GridIcons, AMirroredGridPutsItsIconsOneCellFurtherLeft) {
    Transform* t = icons->transform;
    t->position = {10, 5, 0};
    icons->update_icons(grid({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    icons->late_update();
    EXPECT_DOUBLE_EQ(icons->icon(0, 0)->GetComponent<Transform>()->position.x, 10.0);
    t->scale.x = -1;
    icons->late_update();
    // With x mirrored, cell (0, 0) reaches from 10 down to 9, so its left edge is 10 - 1 = 9. Only
    // late_update ran since the flip, so it alone must move the icons.
    EXPECT_DOUBLE_EQ(icons->icon(0, 0)->GetComponent<Transform>()->position.x, 9.0);
}

TEST_F(GridIcons, TheCanvasesAreRedrawnOnlyWhenTheCellsChange) {
    const CellGrid a = grid({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    CellGrid b = a;
    icons->update_fills(a);
    icons->update_outlines(a);
    icons->update_fills(a);
    icons->update_outlines(a);
    EXPECT_EQ(icons->fill_draws, 1);
    EXPECT_EQ(icons->outline_draws, 1);
    // One changed cell is enough for a redraw, and fills and outlines each keep their own count.
    b.cells[3] = 2;
    icons->update_fills(b);
    icons->update_outlines(b);
    EXPECT_EQ(icons->fill_draws, 2);
    EXPECT_EQ(icons->outline_draws, 2);
}

}  // namespace
}  // namespace brennic::grid_icons_test
