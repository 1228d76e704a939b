// The backpack and the storage between battles (scenes "CatStatus" and "StorageItems"): the
// location's items lie in a square grid that grows (4 to 20 columns) and never shrinks while the
// screen is open, the shown cat's worn items sit on the five slot places, and a click moves an item
// between the grid and the cat shown by the CatSelector.
//
// No item is ever lost between two places: every move that succeeds is saved with the run at
// once, cats and inventory in one save, and a move whose destination is full is refused with a
// prompt before the item leaves its place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/Uses.h"

namespace brennic {
class Button;
class MenuPanel;
class Renderer;
class Transform;
}  // namespace brennic
namespace brennic::items {
struct Equipment;
}  // namespace brennic::items
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::menus {

class CatSelector;
class InventoryItemBox;

class InventoryScreen2 : public DeriveComponentWithBoilerplate<InventoryScreen2, Component, 1159> {
public:
    static constexpr int32_t kMinColumns = 4, kMaxColumns = 20;

    // `location` is the backpack (0) or the storage (1); a locked screen only shows.
    void init(int32_t location, Scene* resume_scene, std::function<void()> on_done, bool locked);
    void update() override;

    void close();
    void finish_close();
    void layout();
    void sort_items();
    void refresh_sort_buttons();
    void refresh_owners();
    // A cat id, -1 for an item lying in the location, -2 for an item no longer there.
    int64_t owner_of(int64_t item_id) const;
    items::Equipment* find_item(int64_t item_id);
    void remove_box(InventoryItemBox* box);
    bool quest_items_left_behind();
    // The shown cat's record, or null.
    cats::CatData* shown_cat() const;
    // One step of the save after an item changed places (not on a locked screen).
    void save_move();

    Scene* resume_scene = nullptr;
    MenuPanel* top_panel = nullptr;
    MenuPanel* bottom_panel = nullptr;
    CatSelector* selector = nullptr;
    int32_t location = 0;
    int32_t columns = 0;
    bool locked = false;
    std::function<void()> on_done;
    std::vector<InventoryItemBox*> boxes;
    std::vector<Renderer*> grid_boxes;
    std::unordered_map<int64_t, int64_t> owners;
    int64_t current_cat = 0;
    std::string transition;
    int32_t close_delay = 2;
    int32_t sort_mode = 1;
    // The layout's cell geometry, for the boxes and the tests.
    double cell_scale = 1.0, cell_size = 120.0, cell_gap = 0.0;
    double grid_left = 0.0, grid_top = 0.0;
    bool closing = false;
    // Closed, the screen waits under the transition its way out began until that covers it.
    bool leaving_under_transition = false;

private:
    std::array<double, 2> cell_centre(int32_t column, int32_t row) const;
    std::array<double, 2> slot_position(int32_t kind) const;
};

class InventoryItemBox : public DeriveComponentWithBoilerplate<InventoryItemBox, Component, 1158> {
public:
    static constexpr int32_t kFreeLayer = 31, kWornLayer = 0;

    int32_t update_priority() const override { return 52; }
    void init(InventoryScreen2* screen);
    void start() override;
    void late_update() override;

    void set_item(const items::Equipment& item);
    void click();
    void activate();
    void consume_item();

    InventoryScreen2* screen = nullptr;
    Renderer* renderer = nullptr;
    Button* button = nullptr;
    Transform* transform = nullptr;
    int64_t item_id = -1;
    int32_t kind = 6;
    std::string kind_name;
    std::vector<std::string> sets;
    std::vector<std::string> active_sets;
    double target_x = 0.0, target_y = 0.0;
    double target_scale = 1.0;
    bool was_worn = false;
    int32_t order_index = 0;
    std::u16string name;
    int32_t quest_rank = 0;
    int32_t rarity_rank = 0;
};

// The backpack over the map (scene "CatStatus"): the map's scene waits paused until it closes.
InventoryScreen2* open_backpack(Director& director, Scene* resume_scene, std::function<void()> on_done, bool locked);

}  // namespace brennic::menus
