// The footprint editor's rules: the kinds it edits, the brush the keys choose, strokes and their
// undo, the walk between kinds, and the saved file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/rules/house/FurnitureEditor.h"
#include "game/rules/house/HouseLayout.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

using namespace brennic;
using namespace brennic::house;

namespace {

// The order matters to the walk tests: bed is where the editor starts, lamp is next to the right,
// and sofa is reached by going left from bed.
std::vector<std::string> kinds() { return {"bed", "lamp", "sofa"}; }

// Takes tile indexes counted from 0 and not mouse positions; rows lie one after another, so tile
// 12, 12 is entry 12 * 24 + 12 = 300.
uint8_t tile(FurnitureFootprint& f, int32_t x, int32_t y) { return f.tiles[size_t(y * 24 + x)]; }

}  // namespace

TEST(FootprintEditor, OneFootprintPerDrawnKind) {
    FurnitureMetaResource meta;
    meta.header_value = 1;
    meta.footprints["bed"].tiles[5] = 2;
    meta.footprints["gone"].tiles[5] = 1;
    FootprintEditor editor;
    // Opening changes the resource itself: bed stays, gone is removed, and lamp and sofa are
    // added, which makes three.
    editor.open(kinds(), meta);
    ASSERT_EQ(meta.footprints.size(), 3u);
    EXPECT_EQ(meta.count, 3);
    EXPECT_EQ(meta.footprints.count("gone"), 0u) << "a kind the art no longer has is dropped";
    EXPECT_EQ(meta.footprints["bed"].tiles[5], 2) << "a stored footprint is kept";
    // The state at opening counts as the first undo step, so the number is 1 before anything is
    // painted.
    EXPECT_EQ(editor.undo_steps(), 1u);
    EXPECT_FALSE(editor.unsaved());
    EXPECT_EQ(FootprintEditor::check_labels(kinds()), "");
    // The frame in the message counts from 1: the bad label is the second in the list.
    EXPECT_EQ(FootprintEditor::check_labels({"bed", "big lamp"}), "furniture has a space in frame label: big lamp (frame 2)");
}

TEST(FootprintEditor, TheFirstHeldKeyChoosesTheTile) {
    struct Case {
        FootprintEditor::Brush held;
        uint8_t tile;
    };
    // Where two keys are held, the case shows which one wins: control goes before shift, and tab
    // before p.
    const Case cases[] = {
        {{}, kCellSolid},
        {{.left_shift = true}, kCellSurface},
        {{.left_ctrl = true, .left_shift = true}, kCellSupport},
        {{.tab = true, .p = true}, kCellClickable},
        {{.p = true}, kCellPoop},
    };
    for (const Case& c : cases) EXPECT_EQ(FootprintEditor::brush_tile(c.held), c.tile);
}

TEST(FootprintEditor, PaintsTheTileUnderTheMouseInsideTheFootprintOnly) {
    FurnitureMetaResource meta;
    FootprintEditor editor;
    editor.open(kinds(), meta);
    EXPECT_TRUE(editor.paint(0.5, 0.5, kCellSolid));
    EXPECT_EQ(tile(editor.footprint(), 12, 12), kCellSolid) << "tile 12, 12 starts at the origin";
    // Mouse positions are in tiles from the centre and are rounded down before 12 is added: -12.0
    // gives tile 0, and 11.99 gives 11 + 12 = 23.
    EXPECT_TRUE(editor.paint(-12.0, 11.99, kCellSurface));
    EXPECT_EQ(tile(editor.footprint(), 0, 23), kCellSurface);
    EXPECT_FALSE(editor.paint(0.5, 0.5, kCellSolid)) << "no change";
    // Each point is just past one edge. Rounding -12.01 down gives -13 and so tile -1; cutting off
    // the decimals would give -12 and wrongly paint tile 0.
    for (auto [x, y] : {std::pair{-12.01, 0.0}, {12.0, 0.0}, {0.0, 12.0}, {0.0, -12.5}})
        EXPECT_FALSE(editor.paint(x, y, kCellSolid)) << x << ", " << y;
    EXPECT_TRUE(editor.unsaved());
    EXPECT_TRUE(editor.stroke_pending());
}

TEST(FootprintEditor, TwoStrokesAndTwoUndosGiveBackTheKindAsItWas) {
    FurnitureMetaResource meta;
    meta.footprints["bed"].tiles[0] = 1;
    FootprintEditor editor;
    editor.open(kinds(), meta);
    // This has to be a copy, because painting and undo change the footprint held in the resource.
    const FurnitureFootprint before = meta.footprints["bed"];
    editor.paint(0, 0, kCellSolid);
    // Both tiles belong to one stroke, since no release comes between them, and a single undo
    // takes both back.
    editor.paint(1, 0, kCellSolid);
    editor.end_stroke();
    editor.paint(0, 0, 0);
    editor.end_stroke();
    editor.end_stroke();
    // The three steps are the opening state and the two strokes; the second release in a row had
    // nothing new to keep.
    EXPECT_EQ(editor.undo_steps(), 3u) << "a release without changes is no step";
    editor.undo();
    EXPECT_EQ(tile(meta.footprints["bed"], 12, 12), kCellSolid);
    editor.undo();
    EXPECT_EQ(meta.footprints["bed"].tiles, before.tiles);
    editor.undo();
    EXPECT_EQ(meta.footprints["bed"].tiles, before.tiles) << "the first step is never undone";

    // After a stroke on the bed and a walk to the lamp, an undo first goes back to the bed.
    editor.paint(3, 3, kCellSolid);
    editor.end_stroke();
    editor.step(1, false);
    EXPECT_EQ(editor.current_kind(), "lamp");
    // This undo only moves from the lamp back to the bed and leaves the stroke there. The next one
    // takes the stroke back, so the player sees the kind before its tiles change.
    editor.undo();
    EXPECT_EQ(editor.current_kind(), "bed");
    EXPECT_EQ(tile(meta.footprints["bed"], 15, 15), kCellSolid);
    editor.undo();
    EXPECT_EQ(tile(meta.footprints["bed"], 15, 15), 0);
}

TEST(FootprintEditor, TheArrowsWalkRoundAndWithShiftStopAtAnEmptyKind) {
    FurnitureMetaResource meta;
    meta.footprints["sofa"].tiles[0] = 1;
    FootprintEditor editor;
    editor.open(kinds(), meta);
    editor.step(-1, false);
    EXPECT_EQ(editor.current_kind(), "sofa") << "left from the first is the last";
    editor.step(1, false);
    EXPECT_EQ(editor.current_kind(), "bed");
    editor.step(-1, true);
    EXPECT_EQ(editor.current_kind(), "lamp") << "going back, the sofa has tiles, the lamp has none";
    // The tiles are put straight into the resource, and the editor must see them on its next step.
    // With all three kinds filled, the search has to end after one full round.
    meta.footprints["lamp"].tiles[1] = 1;
    meta.footprints["bed"].tiles[1] = 1;
    editor.step(-1, true);
    EXPECT_EQ(editor.current_kind(), "lamp") << "none is empty: back where it began";
}

TEST(FootprintEditor, SavingWritesTheFileAndClearsTheUnsavedMark) {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("footprint_editor_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    FurnitureMetaResource meta;
    meta.header_value = 1;
    FootprintEditor editor;
    editor.open(kinds(), meta);
    editor.paint(0, 0, kCellPoop);
    ASSERT_TRUE(editor.save((dir / "furniture_info.data").string()));
    EXPECT_FALSE(editor.unsaved());
    // The file is read back into a fresh resource, so the checks below see what was written and
    // not what the editor still holds in memory.
    FurnitureMetaResource read;
    const std::string written = test::read_file((dir / "furniture_info.data").string());
    const std::vector<uint8_t> bytes(written.begin(), written.end());
    std::string error;
    ASSERT_TRUE(parse_furniture_info(bytes.data(), bytes.size(), read, error));
    EXPECT_EQ(read.footprints.size(), 3u);
    EXPECT_EQ(read.footprints["bed"].tiles[12 * 24 + 12], kCellPoop);
    test::WarningCapture warnings;
    editor.paint(1, 0, kCellPoop);
    // The folder "missing" was not created, so the file cannot be opened for writing. The tile
    // painted just before gives the editor a change that must stay marked as unsaved.
    EXPECT_FALSE(editor.save((dir / "missing" / "furniture_info.data").string()));
    EXPECT_TRUE(editor.unsaved()) << "a failed write leaves the changes unsaved";
    EXPECT_EQ(warnings.count_containing("missing/furniture_info.data"), 1u);
    std::filesystem::remove_all(dir);
}
