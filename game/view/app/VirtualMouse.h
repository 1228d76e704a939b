// Gamepad play moves the real mouse: the left stick drives the cursor, the navigation controls
// jump it from button to button along the buttons' links, and screens without buttons offer a
// grid of navigation points instead. Every move goes through ControlSet::warp_mouse, so the
// rest of the game reads one mouse position whatever the device.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/app/Uses.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Button;
}  // namespace brennic

namespace brennic::app {

class QuilControls;

class VirtualMouse : public DeriveComponentWithBoilerplate<VirtualMouse, Component, 2174> {
public:
    using NavigationOverride = std::function<Button*(int32_t direction, Button* from)>;

    // Called by Scene::AddComponent: finds the game's control set on the same entity.
    void init();
    void pre_update() override { navigate(); }
    void pre_unlocked_update() override { move_with_stick(); }

    void navigate();
    void move_with_stick();
    void SelectButton(Button* button);
    void SetNavigationOverride(Component* owner, NavigationOverride override_function);
    // Callers push mouse_screen_position of the game's controls before they open something.
    void PushPosition(Vec2D screen_position) { saved_positions.push_back(screen_position); }
    void PopPosition(bool restore);

    QuilControls* controls = nullptr;
    double speed_scale = 1000.0;
    double speed_x = 1.0;
    double speed_y = 1.0;
    ComponentHandle override_owner;
    NavigationOverride navigation_override;
    std::vector<Vec2D> saved_positions;
    PooledHandle<Button> selected_button;
    // Where the game's controls held the cursor after this component's own last warp: when they
    // hold it elsewhere, other code has put the cursor there and the button is let go.
    Vec2D placed_at{0.0, 0.0};

private:
    void warp(Vec2D screen);
};

struct NavPoint {
    Vec2D position;
    int32_t left = -1;
    int32_t right = -1;
    int32_t up = -1;
    int32_t down = -1;
    int32_t value = -1;
    bool disabled = false;
};

class VirtualNavGrid : public DeriveComponentWithBoilerplate<VirtualNavGrid, Component, 2175> {
public:
    int32_t add_point(Vec2D position);
    // The nearest point that is not disabled (the earlier on a tie), or -1; `distance` receives
    // the Euclidean distance, +infinity when there is no point.
    int32_t nearest_point(Vec2D position, double* distance = nullptr) const;

    std::vector<NavPoint> points;
    // The camera whose world the points lie in; empty: the scene's main camera.
    ComponentHandle camera;
};

// Appends rows × columns points, row by row, linked to each other; the first point of each row
// links left to `first_left`. Nothing is added for a count of 0 or less.
void add_navigation_grid(VirtualNavGrid& grid, Vec2D origin, Vec2D spacing, int32_t columns, int32_t rows,
                         int32_t value, int32_t first_left);

} // namespace brennic::app
