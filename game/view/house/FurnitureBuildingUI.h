// The house's build menu: a drawer listing the furniture the house owns and has not put up, 21 to
// a page in an order the four sort buttons change; a press on a listed piece takes it out under
// the cursor. While the drawer is open the house shows its blueprint, placed pieces can be picked
// up with the mouse and tell what they are under it, and the screws of the grids report here so
// that one sound plays when the last loose screw of a grid goes in.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/house/FurniturePieceEntry.h"
#include "game/view/house/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Button;
class MenuPanel;
class Transform;
}  // namespace brennic

namespace brennic::house {

class FurnitureClickHandler;
class FurniturePiece;
class HouseDrawerPanel;
class HouseInventory;

// What the listing sorts a kind by (the rare form of a kind has its own record).
struct FurnitureSortRecord {
    double value = 0.0;
    std::u16string display_name;
    double comfort = 0.0, stimulation = 0.0, appeal = 0.0, health = 0.0, evolution = 0.0;
};
const FurnitureSortRecord& furniture_sort_record(const std::string& kind, bool rare);
// Whether entry a is listed before entry b under a stack of sort keys (the last key first).
bool furniture_listed_before(const std::vector<int32_t>& keys, const FurniturePieceEntry& a, const FurniturePieceEntry& b);
// The stack after a press of a sort button of a family (1 id, 2 name, 3 value, 5 the stats).
void press_sort_key(std::vector<int32_t>& keys, int32_t family);

// The scene's house inventory (the campaign's), or null.
HouseInventory* scene_inventory(const Component& any);

class FurnitureBuildingUI : public DeriveComponentWithBoilerplate<FurnitureBuildingUI, Component, 997> {
public:
    static constexpr int32_t kPerPage = 21;
    static constexpr int32_t kColumns = 3;
    static constexpr int32_t kRows = 7;
    // Where the slots stand on the interface screen, from the drawer's position: the first
    // slot's centre and the step between slots.
    static constexpr double kSlotX0 = -240.0, kSlotY0 = 196.0, kSlotStep = 90.0, kRowStep = 66.0;
    static constexpr int32_t kMenuLayer = 38;

    int32_t update_priority() const override { return -2; }
    void init();
    void update() override;
    void late_update() override;

    void refresh_listing();
    void show_page(int32_t page_number);
    void insert_at_cursor(const std::vector<FurniturePieceEntry*>& entries);
    void refresh_sort_buttons();
    bool mouse_in_clickblock() const;
    // The slot a listed index stands at, from the drawer's position.
    static Vec2D slot_offset(int32_t slot);
    // The mouse on the interface screen.
    Vec2D interface_mouse() const;
    Transform* panel_transform() const;
    bool is_placed(int64_t piece_id) const { return placed_ids.count(uint64_t(piece_id)) != 0; }

    std::vector<int32_t> sort_keys;
    std::vector<FurniturePieceEntry*> listed;
    bool dirty = true;
    FurnitureClickHandler* click_handler = nullptr;
    HouseDrawerPanel* build_panel = nullptr;
    MenuPanel* build_menu = nullptr;
    bool menu_open = false;
    int32_t page = 0;
    bool screw_out = false;
    bool screw_in = false;
    std::set<uint64_t> placed_ids;
    uint64_t seen_revision = 0;

private:
    void on_sort(int32_t family);
    void on_open();
    void on_close();
    void set_page_button(const char* name, bool disabled);
    // The drawer waits, shut, until the campaign lets the house be furnished.
    void refresh_disabled();
    void play_sound(const std::string& event);
};

class FurnitureMenuButton : public DeriveComponentWithBoilerplate<FurnitureMenuButton, Component, 1002> {
public:
    void init(uint64_t piece_id);
    void late_update() override;

    Button* button = nullptr;
    Transform* transform = nullptr;
    uint64_t furniture_id = 0;
    double slot_x = 0.0;
    double slot_y = 0.0;

private:
    void on_press();
};

class FurnitureClickHandler : public DeriveComponentWithBoilerplate<FurnitureClickHandler, Component, 998> {
public:
    int32_t update_priority() const override { return -1; }
    void update() override;

    // The piece under a world point; with `cells_only`, only its footprint's tiles count.
    FurniturePiece* piece_under_point(Vec2D point, bool cells_only) const;
    std::vector<FurniturePiece*> all_pieces() const;
};

// The keyword boxes of a kind's stats beside the tooltip shown in this frame.
void add_furniture_stat_tooltips(Component& any, const std::string& kind);

}  // namespace brennic::house
