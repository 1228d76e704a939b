// The storage and trash drawers' layout rules: how their grids grow, where a cell lies, and the
// order of the boxes under each sort; and which click on a trash item takes it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/items/Inventory.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/StorageDrawers.h"
#include "tests/game/house/CampaignHouse.h"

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

// The two drawers on the demo's art in a house scene of their own, the boxes' clips made by
// symbol as the game's art service makes them.
struct DrawersHome : house_test::CampaignHouse {
    DrawersHome()
        : CampaignHouse({"swfs/ui.swf", "swfs/menus.swf", "swfs/house.swf", "swfs/housedrawers.swf", "swfs/storage_drawers.swf"}) {
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return house_art.instantiate(name); };
        house->AddComponent<RenderCore>(house->create_entity(), 48);
        if (auto* camera = house->AddComponent<Camera>(house->create_entity())) camera->set_screen_space({1280.0, 720.0});
        house->AddComponent<house::HouseDrawerUI>(house->create_entity());
        drawers = house->AddComponent<house::InventoryTrashDrawers>(house->create_entity());
        if (drawers != nullptr) drawers->init();
        fixed();
    }
    ~DrawersHome() { widget_hooks() = saved_hooks; }
    items::Inventory& inventory() { return campaign->inventory->items; }
    house::TrashScreenItemBox2* box_of(int64_t id) {
        for (house::TrashScreenItemBox2* box : drawers->boxes)
            if (box->item_id == id) return box;
        return nullptr;
    }

    WidgetHooks saved_hooks = widget_hooks();
    house::InventoryTrashDrawers* drawers = nullptr;
};

// A click on an item in the trash takes it back into the storage unless it is broken (worn to its
// last stage); an item worn less, or one that has used up its uses, comes back.
TEST(StorageDrawerClicks, ATrashItemComesBackUnlessItIsBroken) {
    struct Case {
        const char* what;
        int32_t wear;
        int32_t uses;
        bool comes_back;
    };
    const Case cases[] = {
        {"broken", 5, -1, false},
        {"broken with uses left", 5, 3, false},
        {"worn", 4, -1, true},
        {"no uses left", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawersHome home;
        ASSERT_NE(home.drawers, nullptr);
        ASSERT_NE(home.campaign->inventory, nullptr);
        items::Equipment item("Bandana");
        item.storage_state = c.wear;
        item.durability = c.uses;
        home.inventory().trash.emplace(item.id, item);
        home.drawers->refresh_items();
        home.fixed();
        house::TrashScreenItemBox2* box = home.box_of(item.id);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->button, nullptr);
        box->button->since_click = box->button->cooldown + 1.0;
        box->button->click(true);
        home.fixed();
        EXPECT_EQ(home.inventory().storage.count(item.id), c.comes_back ? 1u : 0u);
        EXPECT_EQ(home.inventory().trash.count(item.id), c.comes_back ? 0u : 1u);
    }
}

}  // namespace
}  // namespace brennic::storage_drawers_test
