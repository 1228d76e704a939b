// The danger a creature marks around itself for the AI: the cells it marks through the scene's
// own early update, after the grid has cleared the mask (a brain's walk that keeps out of them is
// in the brains' tests).
#include <gtest/gtest.h>

#include <string>

#include "engine/ComponentSystem/Scene.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

namespace ability_test {
namespace {

using namespace brennic::passives;

// One early update of the scene, its new components started first: the grid clears the mask,
// the zones mark theirs.
void early_update(AbilityBattle& b) {
    b.scene->start_pending();
    b.scene->run_phase(kEarlyUpdate);
}

std::string marked_cells(const TacticsGrid& grid) {
    std::string out;
    for (uint32_t y = 0; y < grid.danger_cells.height; ++y)
        for (uint32_t x = 0; x < grid.danger_cells.width; ++x)
            if (grid.danger_cells.cells[grid.danger_cells.index_of(x, y)])
                out += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    return out;
}

size_t marked_count(const TacticsGrid& grid) {
    size_t n = 0;
    for (size_t i = 0; i < grid.danger_cells.cell_count(); ++i) n += grid.danger_cells.cells[i] ? 1 : 0;
    return n;
}

TEST(BasicAIDangerZone, MarksEveryCellWithinItsRadiusOfItsFootprintOnTheBoard) {
    struct Case {
        const char* size;
        iVec2D cell;
        int radius;
        size_t marked;
    };
    const Case cases[] = {
        {"1x1", {5, 5}, 2, 13},  // the whole diamond
        {"1x1", {0, 0}, 2, 6},   // a quarter of it at the corner
        {"1x1", {9, 4}, 1, 4},   // against the right edge
        {"1x1", {3, 3}, 0, 1},   // its own cell alone
        {"2x2", {4, 4}, 1, 12},  // the four cells and the eight beside them, no corners
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.size) + " radius " + std::to_string(k.radius) + " at " + std::to_string(k.cell.x) + "," +
                     std::to_string(k.cell.y));
        test::WarningCapture warnings;
        AbilityBattle b;
        Character* owner = b.add_character("Bomb", k.cell, 2, k.size);
        ASSERT_NE(attach_passive_at_level("BasicAIDangerZone", owner, k.radius), nullptr);
        early_update(b);
        EXPECT_EQ(marked_count(*b.grid), k.marked) << marked_cells(*b.grid);
    }
}

// The marks are made again every frame where the owner stands, and the grid's clearing comes
// first, so cells it left are free again and the new ones hold through the frame.
TEST(BasicAIDangerZone, TheMarksFollowTheOwnerFromFrameToFrame) {
    test::WarningCapture warnings;
    AbilityBattle b;
    Character* owner = b.add_character("Bomb", {1, 1}, 2);
    ASSERT_NE(attach_passive_at_level("BasicAIDangerZone", owner, 1), nullptr);
    early_update(b);
    EXPECT_EQ(marked_cells(*b.grid), "(1,0)(0,1)(1,1)(2,1)(1,2)");
    owner->grid_object->Move({7, 8}, true, false);
    early_update(b);
    EXPECT_EQ(marked_cells(*b.grid), "(7,7)(6,8)(7,8)(8,8)(7,9)");
}

// The straight lines out of each side of the footprint: the cell beside the side and `radius` more.
TEST(OrthogonalAIDangerZone, MarksTheLinesOutOfEachSideOfItsFootprint) {
    struct Case {
        const char* size;
        iVec2D cell;
        int radius;
        const char* marked;
    };
    const Case cases[] = {
        {"1x1", {5, 5}, 2, "(5,2)(5,3)(5,4)(2,5)(3,5)(4,5)(6,5)(7,5)(8,5)(5,6)(5,7)(5,8)"},  // three a side
        {"1x1", {1, 0}, 2, "(0,0)(2,0)(3,0)(4,0)(1,1)(1,2)(1,3)"},                         // cut at the edges
        {"1x1", {3, 3}, 0, "(3,2)(2,3)(4,3)(3,4)"},                                         // the cells beside it
        {"2x2", {4, 4}, 0, "(4,3)(5,3)(3,4)(6,4)(3,5)(6,5)(4,6)(5,6)"},                     // two a side
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.size) + " radius " + std::to_string(k.radius) + " at " + std::to_string(k.cell.x) + "," +
                     std::to_string(k.cell.y));
        test::WarningCapture warnings;
        AbilityBattle b;
        Character* owner = b.add_character("Sweeper", k.cell, 2, k.size);
        ASSERT_NE(attach_passive_at_level("OrthogonalAIDangerZone", owner, k.radius), nullptr);
        early_update(b);
        EXPECT_EQ(marked_cells(*b.grid), k.marked);
        owner->grid_object->Move({k.cell.x, k.cell.y + 1}, true, false);
        early_update(b);
        EXPECT_NE(marked_cells(*b.grid), k.marked) << "the lines follow the owner";
    }
}

}  // namespace
}  // namespace ability_test
