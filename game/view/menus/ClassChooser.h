// Before a run the player puts class collars on the party's cats (scene "ClassChooser"). A collar
// is a class name, not an item. A "Colorless" cat can wear one; while the screen is open the worn
// collar only previews its class on the cat, and closing the screen gives every worn collar's class
// to its cat for good, then runs the caller's continuation (the director's departure). A cat that
// came with a class shows its own collar, which stays on.
//
// The cats are shown one at a time by a CatSelector; the free collars lie in a square grid that
// grows (3 to 10 columns) as collars are added and never shrinks while the screen is open.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/cats/CatData.h"
#include "game/view/menus/Uses.h"

namespace brennic {
class Button;
class MenuPanel;
class Renderer;
class Transform;
}  // namespace brennic

namespace brennic::app {
class VirtualNavGrid;
}  // namespace brennic::app

namespace brennic::menus {

class CatSelector;
class ClassTagBox;

// A panel over a new renderer of the board "PlaceholderInventoryScreen" at the label, on its own
// layer, with the children on one side of its child "split" switched off (neither drawn nor
// advanced): the collar chooser and the inventory show the back part under their boxes and the
// front part over them. Without the clip, a warning naming the screen and a panel of no art.
MenuPanel* inventory_board_panel(Scene& scene, const char* label, int32_t layer, bool keep_after_split, const char* screen);

// The square grid of a board's boxes: `columns` cells across the board's child "inventory" (a
// default area without it), cells of 120 x 4 / columns units and one pitch across and down.
struct BoardGrid {
    double scale = 1.0, size = 120.0, gap = 0.0, left = 0.0, top = 0.0;
    std::array<double, 2> centre(int32_t column, int32_t row) const {
        return {left + size / 2.0 + column * (size + gap), top + size / 2.0 + row * (size + gap)};
    }
};
BoardGrid board_grid(MenuPanel* top_panel, int32_t columns);
// The columns of a board's grid for `count` boxes: never fewer than before nor than `least`, and
// more until the square holds them all (`most` at the most).
int32_t grid_columns(int32_t columns, int32_t count, int32_t least, int32_t most);

// What a layout pass first does with a board's boxes, `worn(box)` telling whether a cat wears the
// box's thing now: a box taken off since the last pass takes the place of the one put on in its
// stead, or without one goes to the end. The boxes left for the grid, counted.
template <class Box, class Worn> int32_t settle_worn_boxes(std::vector<Box*>& boxes, Worn worn) {
    int32_t returned = -1, taken = -1, returned_count = 0, taken_count = 0, left = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        Box* box = boxes[i];
        const bool now = worn(*box);
        if (box->was_worn && !now) returned = static_cast<int32_t>(i), ++returned_count;
        if (!box->was_worn && now) taken = static_cast<int32_t>(i), ++taken_count;
        box->was_worn = now;
        if (!now) ++left;
    }
    if (returned_count == 1) {
        if (taken_count == 1) {
            std::swap(boxes[static_cast<size_t>(returned)], boxes[static_cast<size_t>(taken)]);
        } else {
            Box* box = boxes[static_cast<size_t>(returned)];
            boxes.erase(boxes.begin() + returned);
            boxes.push_back(box);
        }
    }
    return left;
}
// Destroys the old cells and lays columns x columns new cells of the clip (none without it).
void lay_grid_cells(Scene& scene, const char* symbol, int32_t columns, const BoardGrid& grid, int32_t layer,
                    std::vector<Renderer*>& cells);
// The scene's gamepad navigation points, emptied (made when missing); null when none can be made.
app::VirtualNavGrid* fresh_nav_grid(Scene& scene);
// A point on the board's "close" below every point from `first` on that has no way down.
void link_close_point(app::VirtualNavGrid& grid, MenuPanel* top_panel, int32_t first);

// A box of the board: the entity's button on the clip "ItemBG" (made when it has none, running
// `click` as the press goes down), in the board's button group, its renderer on `layer`; and the
// entity's transform. A box's parts are null while its entity is being destroyed.
struct BoardBoxParts {
    Button* button = nullptr;
    Renderer* renderer = nullptr;
    Transform* transform = nullptr;
};
BoardBoxParts make_board_box(Component& box, std::function<void()> click, MenuPanel* top_panel, int32_t layer);
// One step of a box's glide toward its target: the share k of the way (a third at 60 steps a
// second with k = step x 20).
void glide_box(Transform& transform, double k, double x, double y, double scale);

// The back in-out easing curve with overshoot 2.5949095: 0 at 0, 0.5 at 0.5, 1 at 1, dipping
// below 0 early and above 1 late.
double ease_in_out_back(double t);

class ClassChooser : public DeriveComponentWithBoilerplate<ClassChooser, Component, 518> {
public:
    static constexpr int32_t kMinColumns = 3, kMaxColumns = 10;

    void init(std::vector<std::string> collars, std::function<void()> on_done);
    void update() override;

    void layout();
    // Copies the cat's record back from its snapshot; with `preview_colorless` a cat of level 0
    // that is "Colorless" again previews "Colorless".
    void restore_cat(int64_t cat_id, bool preview_colorless);
    // The close button: a party cat still "Colorless" asks first.
    void try_close();
    void close();

    // The cat's record as the screen opened, null for a cat not in the party.
    const cats::CatData* snapshot_of(int64_t cat_id) const;

    MenuPanel* top_panel = nullptr;
    MenuPanel* bottom_panel = nullptr;
    CatSelector* selector = nullptr;
    int32_t columns = 0;
    std::function<void()> on_done;
    std::vector<ClassTagBox*> collar_boxes;
    std::vector<Renderer*> grid_boxes;
    std::vector<cats::CatData> snapshots;
    std::vector<int64_t> party;
    int64_t current_cat = 0;
    // The layout's cell geometry, for the boxes and the tests.
    double cell_scale = 1.0, cell_size = 120.0, cell_gap = 0.0;
    double grid_left = 0.0, grid_top = 0.0;
    bool closing = false;

private:
    cats::CatData* cat_of(int64_t id) const;
    std::array<double, 2> cell_centre(int32_t column, int32_t row) const;
    std::array<double, 2> neck_position() const;
};

class ClassTagBox : public DeriveComponentWithBoilerplate<ClassTagBox, Component, 521> {
public:
    static constexpr int32_t kFreeLayer = 31, kWornLayer = 0;

    int32_t update_priority() const override { return 52; }
    void init(ClassChooser* chooser);
    void start() override;
    void late_update() override;

    void set_collar(std::string class_name);
    void click();

    ClassChooser* chooser = nullptr;
    Renderer* renderer = nullptr;
    Button* button = nullptr;
    Transform* transform = nullptr;
    std::string collar;
    double target_x = 0.0, target_y = 0.0;
    double target_scale = 1.0;
    int64_t wearer = -1;
    bool was_worn = false;
};

}  // namespace brennic::menus
