// The builder's view of one grid of cells (a room's, or a carried piece's placement preview): a
// coloured square per occupied cell, an outline round the filled cells, and small icons for
// surfaces, blocked cells and screws, whose screws turn in and out with a sound once the view has
// been on screen. The colours come from the art's builder palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/house/Uses.h"

namespace brennic {
class Canvas;
class Renderer;
class Transform;
}  // namespace brennic

namespace brennic::house {

// A row-major grid of cell kinds (x + y × width).
struct CellGrid {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> cells;
    uint8_t at(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? cells[size_t(x + y * width)] : uint8_t(0);
    }
    bool operator==(const CellGrid&) const = default;
};

// The builder palette's colours, by name: "solid", "hole", "screw_out", "screw_in",
// "screw_linked", "poop", "blocked", "outline_room", "outline_invalid", "outline_valid".
std::array<float, 4> builder_colour(const std::string& name);

class FurnitureGridIcons : public DeriveComponentWithBoilerplate<FurnitureGridIcons, Component, 1001> {
public:
    void init(uint32_t grid_width, uint32_t grid_height, double origin_x, double origin_y, int32_t render_layer);
    void late_update() override;
    void end() override;

    void update_icons(const CellGrid& grid);
    void update_fills(const CellGrid& grid);
    void update_outlines(const CellGrid& grid);
    // The clip an icon of a cell shows, or empty.
    std::string icon_clip(int32_t column, int32_t row) const;
    Renderer* icon(int32_t column, int32_t row) const;

    std::vector<Renderer*> icons;
    int32_t width = 0;
    int32_t height = 0;
    CellGrid fill_grid;
    CellGrid outline_grid;
    std::array<float, 4> outline_tint = {0, 0, 0, 1};
    Transform* transform = nullptr;
    int32_t layer = 0;
    Canvas* fill_canvas = nullptr;
    Canvas* outline_canvas = nullptr;
    double origin_x = 0.0;
    double origin_y = 0.0;
    bool visible = false;
    bool visible_last_frame = false;
    bool animate = false;
    // How often each canvas was redrawn, for the tests.
    int32_t fill_draws = 0;
    int32_t outline_draws = 0;

private:
    Renderer* ensure_icon(size_t index, const char* clip, int32_t icon_layer);
    void drop_icon(size_t index);
    void play_sound(const std::string& event);
};

}  // namespace brennic::house
