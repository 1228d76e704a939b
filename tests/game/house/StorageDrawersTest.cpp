// The storage and trash drawers' layout rules: how their grids grow, where a cell lies, and the
// order of the boxes under each sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/rules/items/Inventory.h"
#include "game/view/house/StorageDrawers.h"

namespace brennic::storage_drawers_test {
namespace {

using house::DrawerSides;
using house::TrashBoxKey;

TEST(StorageDrawerSides, GrowToTheTargetAndKeepAFreeTrashCellUpToTwenty) {
    struct Case {
        const char* what;
        DrawerSides before;
        bool mode_changed;
        int32_t target, trash;
        DrawerSides after;
    };
    const int32_t none = items::Inventory::storage_capacity_for(0, 0), one = items::Inventory::storage_capacity_for(1, 0);
    const Case cases[] = {
        {"no upgrades: 9 cells", {0, 0}, false, none, 0, {3, 4}},
        {"one upgrade: 16 cells", {0, 0}, false, one, 0, {4, 4}},
        {"ten cells need a 4 x 4 grid", {0, 0}, false, 10, 0, {4, 4}},
        {"most upgrades stop at 400 cells", {0, 0}, false, items::Inventory::storage_capacity_for(40, 0), 0, {20, 4}},
        {"16 thrown away: one more row for a free cell", {3, 4}, false, 9, 16, {3, 5}},
        {"399 thrown away: 20 x 20", {3, 4}, false, 9, 399, {3, 20}},
        {"a full trash grid stays at 20", {3, 20}, false, 9, 1000, {3, 20}},
        {"sides never shrink", {6, 9}, false, 9, 0, {6, 9}},
        {"five quest items: 3 x 3", {4, 4}, true, 5, 0, {3, 4}},
        {"back to ordinary items: from 2 up to the capacity", {3, 4}, true, one, 0, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawerSides got = house::grow_drawer_sides(c.before, c.mode_changed, c.target, c.trash);
        EXPECT_EQ(got.storage, c.after.storage);
        EXPECT_EQ(got.trash, c.after.trash);
    }
    EXPECT_EQ(items::Inventory::storage_capacity_for(40, 0), 400);
}

TEST(StorageDrawerGrid, CellsTakeFourCellWidthsAndTheGapsTheRestOfTheArea) {
    // An area 500 wide from (100, 200): at 4 across the cells are 120 wide and 20 apart in
    // total, at 2 across one gap of 20.
    const std::array<double, 4> area = {100.0, 600.0, 200.0, 700.0};
    const house::DrawerGrid four = house::drawer_grid(area, 4);
    EXPECT_DOUBLE_EQ(four.scale, 1.0);
    EXPECT_NEAR(four.pitch, 120.0 + 20.0 / 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(four.offset(0, 0)[0], 60.0);
    EXPECT_DOUBLE_EQ(four.offset(0, 0)[1], 60.0);
    // The last column ends at the area's right edge; rows use the same pitch.
    EXPECT_NEAR(area[0] + four.offset(3, 0)[0] + 60.0, area[1], 1e-9);
    EXPECT_NEAR(four.offset(0, 3)[1], four.offset(3, 0)[0], 1e-9);
    const house::DrawerGrid two = house::drawer_grid(area, 2);
    EXPECT_DOUBLE_EQ(two.scale, 2.0);
    EXPECT_DOUBLE_EQ(two.gap, 20.0);
    EXPECT_DOUBLE_EQ(two.offset(1, 1)[0], 120.0 + 240.0 + 20.0);
    // A box past the last row goes on below the grid at the same pitch.
    EXPECT_NEAR(two.offset(0, 2)[1] - two.offset(0, 1)[1], two.pitch, 1e-9);
}

std::vector<int64_t> sorted_ids(std::vector<TrashBoxKey> keys, int32_t mode) {
    std::stable_sort(keys.begin(), keys.end(), [mode](const TrashBoxKey& a, const TrashBoxKey& b) { return house::trash_box_before(a, b, mode); });
    std::vector<int64_t> ids;
    for (const TrashBoxKey& k : keys) ids.push_back(k.item_id);
    return ids;
}

TEST(StorageDrawerSort, EachModeAndDirectionWithinTheGroupsThatNeverMix) {
    // group, name, kind, rarity, id, index.
    const std::vector<TrashBoxKey> keys = {
        {0, u"Bow", 3, 2, 14, 0},   {0, u"Amulet", 2, 5, 11, 1}, {1, u"Acorn", 6, 9, 10, 2},
        {0, u"Cap", 0, 7, 12, 3},   {2, u"Aardvark", 6, 11, 9, 4}, {0, u"Ca", 0, 1, 13, 5},
    };
    struct Case {
        int32_t mode;
        std::vector<int64_t> ids;
    };
    const Case cases[] = {
        {1, {14, 11, 12, 13, 10, 9}},   // no key: the stored places
        {2, {11, 14, 13, 12, 10, 9}},   // A to Z, "Ca" before "Cap"
        {-2, {12, 13, 14, 11, 10, 9}},  // Z to A
        {3, {14, 11, 12, 13, 10, 9}},   // kind descending, ties by place
        {-3, {12, 13, 11, 14, 10, 9}},  // kind ascending
        {4, {12, 11, 14, 13, 10, 9}},   // rarest first
        {-4, {13, 14, 11, 12, 10, 9}},  // least rare first
        {5, {11, 12, 13, 14, 10, 9}},   // oldest first
        {-5, {14, 13, 12, 11, 10, 9}},  // newest first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(sorted_ids(keys, c.mode), c.ids);
    }
}

}  // namespace
}  // namespace brennic::storage_drawers_test
