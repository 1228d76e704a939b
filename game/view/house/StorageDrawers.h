// The house's storage chest and trash can: two drawers that slide out together, the storage from
// the left with its square grid, sort buttons and a switch to the quest items, the trash from the
// right with its own grid. A click on an item moves it between the two; every move is saved with
// the house at once, and a full storage refuses an item with a notice before it leaves the trash.
// The house empties the trash; these drawers only move items and lay them out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/house/Uses.h"

namespace brennic {
class Button;
class Renderer;
class Transform;
}  // namespace brennic
namespace brennic::items {
struct Equipment;
}  // namespace brennic::items

namespace brennic::house {

class HouseDrawerPanel;
class TrashScreenItemBox2;

// The drawers' geometry, in the interface screen's pixels: a cell clip is 120 wide at scale 1 and
// a grid's n cells always take four of those widths; the rest of the "ref_grid" area's width is
// shared out as gaps, and rows use the same pitch, so the cells stay square.
struct DrawerGrid {
    static constexpr double kCellWidth = 120.0;
    static constexpr int32_t kMaxSide = 20;
    double min_x = 0.0, min_y = 0.0;
    double scale = 1.0, gap = 0.0, pitch = kCellWidth;
    int32_t side = 1;
    // The centre of the cell (column, row), relative to the area's corner; row 0 at the top.
    std::array<double, 2> offset(int32_t column, int32_t row) const;
};
DrawerGrid drawer_grid(const std::array<double, 4>& area_bounds, int32_t side);

// The sides of the two grids after a layout: neither shrinks, but a switch between ordinary and
// quest items starts the storage again at 2; the storage grows to hold `storage_target` cells,
// the trash to keep a free cell, both at most 20 across.
struct DrawerSides {
    int32_t storage = 0, trash = 0;
};
DrawerSides grow_drawer_sides(DrawerSides before, bool mode_changed, int32_t storage_target, int32_t trash_count);

// A box's sort keys: items of different groups never mix (ordinary, quest, legacy quest); within
// a group the sort mode (2 name, 3 kind, 4 rarity, 5 age, negative reversed, others none), then the
// box's place.
struct TrashBoxKey {
    int32_t group = 0;
    std::u16string name;
    int32_t kind = 0;
    int32_t rarity = 0;
    int64_t item_id = -1;
    int32_t index = 0;
};
bool trash_box_before(const TrashBoxKey& a, const TrashBoxKey& b, int32_t sort_mode);

class InventoryTrashDrawers : public DeriveComponentWithBoilerplate<InventoryTrashDrawers, Component, 1160> {
public:
    static constexpr int32_t kCellLayer = 38, kBoxLayer = 39;
    static constexpr int32_t kInStorage = 1, kInTrash = 2;
    // The drawers' positions on the interface screen: the storage slides right by its width, the
    // trash, which lies past the right edge, left by its own.
    static constexpr double kStorageOpen = 600.0, kTrashClosed = 30.0, kTrashOpen = -600.0;

    void init();

    void refresh_items();
    void refresh_item_locations();
    void set_quest_mode(int32_t mode);
    void snapshot_locations();
    void store_display_order();
    void sort_boxes();
    void refresh_sort_buttons();
    // The storage's room for items other than quest items, from the house's upgrades.
    int32_t storage_capacity() const;
    // Where the item lay at the last snapshot (0 when neither drawer held it).
    int32_t location_of(int64_t item_id) const;
    // The move of a click, one step of the save; false when the item may not move (then nothing
    // changed and nothing was saved).
    bool move_to_trash(int64_t item_id);
    bool move_to_storage(int64_t item_id);

    HouseDrawerPanel* storage_panel = nullptr;
    HouseDrawerPanel* trash_panel = nullptr;
    int32_t quest_mode = 0;
    int32_t shown_mode = 0;
    int32_t storage_side = 0;
    int32_t trash_side = 0;
    int32_t sort_mode = 1;
    std::vector<TrashScreenItemBox2*> boxes;
    std::vector<Renderer*> storage_cells;
    std::vector<Renderer*> trash_cells;
    std::unordered_map<int64_t, int32_t> locations;

private:
    void lay_cells(HouseDrawerPanel* panel, const DrawerGrid& grid, int32_t locked_after, std::vector<Renderer*>& cells);
    void place_boxes(HouseDrawerPanel* panel, const DrawerGrid& grid, int32_t location);
    void set_storage_title(const char* key);
    void save();
};

class TrashScreenItemBox2 : public DeriveComponentWithBoilerplate<TrashScreenItemBox2, Component, 2110> {
public:
    void init(InventoryTrashDrawers* owner);
    void start() override;
    void late_update() override;

    void set_item(const items::Equipment& item);
    void click();
    TrashBoxKey key() const { return {group, name, kind, rarity, item_id, index}; }

    InventoryTrashDrawers* drawers = nullptr;
    HouseDrawerPanel* attached_panel = nullptr;
    HouseDrawerPanel* panel = nullptr;
    Renderer* renderer = nullptr;
    Button* button = nullptr;
    Transform* transform = nullptr;
    int64_t item_id = -1;
    int32_t index = 0;
    bool quest = false;
    double offset_x = 0.0, offset_y = 0.0;
    double scale = 1.0;
    std::u16string name;
    int32_t group = 0;
    int32_t rarity = 0;
    int32_t kind = 0;
};

}  // namespace brennic::house
