// An icon that flies at home from where something was gained to the counter that receives it: a
// coin, a portion of food, an item or a furniture box, from a random cat just come home to the
// status panel's hot spot of its kind. It waits its delay, shows its clip, waits for the clip's
// "start_zoom", flies for half a second on a curve, and on arrival runs its callback and goes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/items/Equipment.h"
#include "game/view/house/Uses.h"

namespace brennic {
class Camera;
class Renderer;
class Transform;
}  // namespace brennic

namespace brennic::house {

// The kinds' sounds and hot spots: 0 coin, 1 food, 2 item, 3 furniture box.
struct ZoomerKind {
    const char* begin_sound;
    const char* end_sound;
    const char* house_target;
};
const ZoomerKind& zoomer_kind(int32_t kind);
// A counter flashes as something lands on it: its clip plays again from its second frame.
void pulse_counter(Renderer* board, const char* child);

// A point of the quadratic curve from `start` over `control` to `end` at t.
std::array<double, 2> zoomer_curve(std::array<double, 2> start, std::array<double, 2> control, std::array<double, 2> end, double t);
// The control point: on the path's perpendicular bisector, `r` path lengths to one side.
std::array<double, 2> zoomer_control(std::array<double, 2> start, std::array<double, 2> end, double r);
// A point of one camera's world in another's: through the first's view, back through the
// second's.
std::array<double, 2> carried_point(const Camera& from, const Camera& to, double x, double y);

// The flight every zoomer shares; where it starts and ends is its kind's business (`Begin`).
class InventoryZoomer : public DeriveComponentWithBoilerplate<InventoryZoomer, Component, 1161> {
public:

    // A coin, food or furniture zoomer by its clip's name ("FoodZoomer" food, "FurnitureZoomer" a
    // box, anything else a coin); or one that shows an item, whose kind its store destination
    // decides when it begins.
    void init(const std::string& clip, double delay_seconds);
    void init(const std::string& clip, const items::Equipment& shown, double delay_seconds);
    void update() override;
    // Shows the clip and sets the path: the base flies on the adventure map, from the party's
    // marker to the map HUD's counter of its kind (built with the map screen's files).
    virtual void Begin();

    int32_t kind = 0;
    std::string clip_name;
    items::Equipment item;
    double delay = 0.0;
    double progress = 0.0;
    bool started = false;
    double start_x = 0.0, start_y = 0.0;
    double end_x = 0.0, end_y = 0.0;
    double control_x = 0.0, control_y = 0.0;
    Renderer* renderer = nullptr;
    Transform* transform = nullptr;
    std::function<void()> on_arrival;

protected:
    // The clip on its layer, waiting for its "start_zoom", the item's icon in it.
    bool show_clip(int32_t layer);
    // Starts at `start` (nothing interpolated from elsewhere) bound for the board's child named
    // `target` (when it has one), the curve bent `bend` path lengths to one side.
    void set_path(std::array<double, 2> start, Renderer* board, const char* target, double bend);
    void play(const char* event);
};

// A zoomer of the house: from a random cat of those just come home to the status panel's hot
// spot.
class HouseZoomer : public DeriveComponentWithBoilerplate<HouseZoomer, InventoryZoomer, 1103> {
public:
    static constexpr int32_t kLayer = 33;
    void Begin() override;
};

}  // namespace brennic::house
