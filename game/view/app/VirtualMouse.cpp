// The virtual mouse's stick movement and navigation, and navigation grids.
#include "game/view/app/VirtualMouse.h"

#include <cmath>
#include <limits>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/InputCore.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/view/app/QuilControls.h"
#include "util/diagnostics/Logger.h"

namespace brennic::app {

namespace {
// Closer than this many screen pixels the cursor counts as on the grid.
constexpr double kOnGridDistance = 15.0;
} // namespace

// The pointer works with the QuilControls on its own entity. Without one, controls stays null and
// warp, move_with_stick and navigate return without moving anything.
void VirtualMouse::init() {
    controls = nullptr;
    if (entity != nullptr)
        for (Component* c : entity->components)
            if (c != nullptr && c->has_type(QuilControls::kTypeId)) {
                controls = static_cast<QuilControls*>(c);
                break;
            }
    // A view of its own in screen space, so the cursor's world is the virtual screen's pixels.
    Scene* s = entity != nullptr ? entity->scene : scene;
    // A scene that is shutting down must not be given new entities.
    if (s == nullptr || s->shutting_down)
        return;
    s->AddComponent<RenderCore>(s->create_entity(), 1);
    if (Camera* camera = s->AddComponent<Camera>(s->create_entity()))
        camera->set_screen_space({1280.0, 720.0});
}

// Both control sets are warped, so they agree on where the pointer is. placed_at is read back from
// the set instead of copied from the argument, because move_with_stick compares the two for exact
// equality and would take any adjustment made by warp_mouse for a move by someone else.
void VirtualMouse::warp(Vec2D screen) {
    if (controls == nullptr)
        return;
    if (controls->vmouse_controls != nullptr)
        controls->vmouse_controls->warp_mouse(screen.x, screen.y);
    controls->warp_mouse(screen.x, screen.y);
    placed_at = controls->mouse_override_position;
}

// A null button changes nothing, so an earlier selection stays as it was.
void VirtualMouse::SelectButton(Button* button) {
    if (button == nullptr)
        return;
    Vec2D p = button->center_position();
    // A button with a live camera has its centre in that camera's world and needs converting.
    // Without one, the centre is used as screen pixels directly.
    if (Component* camera = button->live_camera())
        p = camera_world_to_screen(camera, p);
    warp(p);
    if (ButtonManager* m = button->live_manager())
        m->set_armed(nullptr);
    // Held through a pooled handle, since the selection is kept across steps and the button may be
    // gone by the next one. move_with_stick tests the handle before using it.
    selected_button = PooledHandle<Button>(button);
}

// The owner limits how long and where the function is used: navigate drops it once the owner is no
// longer valid, and calls it only for the scene the owner belongs to.
void VirtualMouse::SetNavigationOverride(Component* owner, NavigationOverride override_function) {
    override_owner = ComponentHandle(owner);
    navigation_override = std::move(override_function);
}

void VirtualMouse::PopPosition(bool restore) {
    // Callers push before every pop; an unmatched pop has nothing to restore.
    if (saved_positions.empty())
        return;
    const Vec2D p = saved_positions.back();
    // Removed whether or not the position is restored, so that pushes and pops stay in pairs.
    saved_positions.pop_back();
    // The cursor goes back only while the game is controlling it. A player who has taken up the
    // real mouse in the meantime keeps the pointer where it is.
    if (restore && controls != nullptr && controls->mouse_override_active) {
        warp(p);
        selected_button = {};
    }
}

// First applies the stick, then decides whether the selected button still holds the cursor. Stick
// movement, the end of the mouse override and a position other than placed_at each clear the
// selection before it is used at the end.
void VirtualMouse::move_with_stick() {
    if (controls == nullptr)
        return;
    QuilControls_VMouse* vm = controls->vmouse_controls;
    if (vm != nullptr && vm->vmouse_stick.is_down()) {
        Vec2D p = vm->mouse_screen_position();
        Vec2D s = vm->vmouse_stick.apply_dead_zone(vm->vmouse_stick.vector());
        // Up is positive on the stick, but y grows downwards on the screen.
        s.y = -s.y;
        const double m = s.x * s.x + s.y * s.y;
        const double len = std::sqrt(m);
        // The unit direction times m, the squared length, makes speed grow with the square of the
        // tilt. A stick at (0.6, 0) has m = 0.36 and moves at 36 percent of full speed, which
        // helps with fine aiming. The length can be zero after the dead zone, hence the test
        // before dividing.
        const Vec2D u = len > 0.0 ? Vec2D{s.x / len, s.y / len} : Vec2D{0.0, 0.0};
        const double frame_scale = director != nullptr ? director->context.frame_time_scale : 1.0;
        // The cursor keeps its speed whatever the game's time scale.
        const double t = frame_scale > 0.0 ? scaled_dt() / frame_scale : scaled_dt();
        p.x += u.x * m * speed_x * speed_scale * t;
        p.y += u.y * m * speed_y * speed_scale * t;
        warp(p);
        selected_button = {};
    }
    if (!controls->mouse_override_active)
        selected_button = {};
    // Another part of the game moved the cursor (the battle puts it on the acting cat as an
    // ability is picked): it stays there instead of being pulled back onto the button.
    if (!(controls->mouse_override_position == placed_at))
        selected_button = {};
    // Selecting again in each call keeps the cursor on a button that moves or whose camera moves.
    // It also renews placed_at, so the comparison above holds next time.
    if (Button* b = selected_button.get())
        SelectButton(b);
}

// Each scene that accepts input is served by its navigation grid if it has a live one, and
// otherwise by its button manager. After the scenes, the method checks whether the real mouse has
// taken over from the gamepad.
void VirtualMouse::navigate() {
    // Back to normal speed on each call, so other code that changes the stick's speed has to do so
    // again after every navigate.
    speed_x = speed_y = 1.0;
    if (!override_owner.valid())
        navigation_override = {};
    if (controls == nullptr || director == nullptr)
        return;
    for (size_t i = 0; i < director->scenes.size(); ++i) {
        Scene* s = director->scenes[i];
        if (s->paused || s->inactive || s->destroy_requested || s->input_locked)
            continue;
        VirtualNavGrid* grid = nullptr;
        if (ComponentTypeList* grids = s->type_list(VirtualNavGrid::kTypeId))
            for (Component* c : *grids)
                if (c->is_live()) {
                    grid = static_cast<VirtualNavGrid*>(c);
                    break;
                }
        if (grid != nullptr) {
            Component* camera = grid->camera.get();
            if (camera == nullptr)
                camera = main_camera(grid);
            double d = 0.0;
            const int32_t c = grid->nearest_point(camera_mouse_position(camera), &d);
            // The distance is turned from world units into screen pixels to match kOnGridDistance:
            // 0.2 units at 100 pixels per unit are 20 pixels, which is off the grid.
            d *= camera_pixels_per_unit(camera);
            const int32_t count = static_cast<int32_t>(grid->points.size());
            auto valid = [count](int32_t k) { return k >= 0 && k < count; };
            int32_t target = c;
            bool moved = false;
            const Control* directions[4] = {&controls->nleft, &controls->nright, &controls->nup, &controls->ndown};
            // Directions pressed in the same step are chained, each starting from the point the
            // last one reached, so left and up together move diagonally. A missing link makes the
            // target -1, and it stays -1 for the rest of the loop.
            for (int k = 0; k < 4; ++k) {
                if (!directions[k]->just_pressed())
                    continue;
                moved = true;
                if (!valid(target)) {
                    target = -1;
                    continue;
                }
                const NavPoint& at = grid->points[static_cast<size_t>(target)];
                target = k == 0 ? at.left : k == 1 ? at.right : k == 2 ? at.up : at.down;
            }
            int32_t go = -1;
            // Off the grid, a press only brings the cursor to the nearest point and no link is
            // followed. From 15 pixels inwards the cursor counts as standing on that point, and
            // the press moves along its link.
            if (d >= kOnGridDistance) {
                if (moved && valid(c))
                    go = c;
            } else if (valid(target) && target != c) {
                go = target;
            }
            if (go >= 0) {
                warp(camera_world_to_screen(camera, grid->points[static_cast<size_t>(go)].position));
                // Cleared because move_with_stick would otherwise pull the cursor back onto the
                // button selected before.
                selected_button = {};
            }
            // A scene with a live grid does not get button navigation as well, even if nothing was
            // pressed.
            continue;
        }
        auto* manager = static_cast<ButtonManager*>(s->first_of_type(ButtonManager::kTypeId));
        if (manager == nullptr)
            continue;
        // Forward and backward are handled only if some button in the scene has such a link.
        // Otherwise those two inputs cause no navigation here.
        int handled = 4;
        if (ComponentTypeList* buttons = s->type_list(Button::kTypeId))
            for (Component* c : *buttons) {
                auto* b = static_cast<Button*>(c);
                if (b->neighbor(kNavForward) != nullptr || b->neighbor(kNavBackward) != nullptr)
                    handled = 6;
            }
        // The index is also the direction number given to neighbor, find_neighbor and the
        // override, so this order must match the kNav constants. It differs from the left, right,
        // up, down order used for grids above.
        const Control* by_direction[6] = {&controls->nright, &controls->ndown,    &controls->nleft,
                                          &controls->nup,    &controls->nforward, &controls->nbackward};
        Button* from = manager->button_under_mouse(false, true);
        if (from != nullptr) {
            bool linked = false;
            for (int k = 0; k < 6; ++k)
                linked = linked || from->neighbor(k) != nullptr;
            // A button with no links at all is no starting point, so the search runs as if the
            // cursor were on no button.
            if (!linked)
                from = nullptr;
        }
        Button* result = nullptr;
        Component* owner = override_owner.get();
        const bool override_here = navigation_override && owner != nullptr && owner->owning_scene() == s;
        for (int k = 0; k < handled; ++k) {
            if (!by_direction[k]->just_pressed())
                continue;
            // An override that returns null leaves the choice to the manager's own search. If
            // several directions are pressed in one step, the last in table order decides.
            result = override_here ? navigation_override(k, from) : nullptr;
            if (result == nullptr)
                result = manager->find_neighbor(k, from, true);
        }
        if (result != nullptr)
            SelectButton(result);
    }
    QuilControls_VMouse* vm = controls->vmouse_controls;
    const bool stick_down = vm != nullptr && vm->vmouse_stick.is_down();
    // The real mouse takes over only when it moved while the stick was at rest and the last input
    // was not from a gamepad. The override then ends on both sets, just as warp starts from both,
    // and the selection goes so that the cursor is not pulled back.
    if (controls->mouse_moved_this_loop() && !stick_down && InputCore::last_input_kind != kInputGamepadAxis &&
        InputCore::last_input_kind != kInputGamepadButton) {
        controls->end_mouse_override();
        if (vm != nullptr)
            vm->end_mouse_override();
        selected_button = {};
    }
    Logger::debug_display("input->ShowGamepadControls()", controls->IsGamepadMode() ? "1" : "0");
    Logger::debug_display("input->game_controlling_mouse_position", controls->mouse_override_active ? "1" : "0");
}

// Returns the new point's index, which is what the left, right, up and down links of other points
// refer to. Removing or reordering points would break such links.
int32_t VirtualNavGrid::add_point(Vec2D position) {
    NavPoint p;
    p.position = position;
    points.push_back(p);
    return static_cast<int32_t>(points.size() - 1);
}

// Compares squared distances and takes the root only for the result. On a tie the point added
// first wins. With no enabled point the index is -1 and the distance infinite, which navigate
// treats as off the grid with nowhere to go.
int32_t VirtualNavGrid::nearest_point(Vec2D position, double* distance) const {
    int32_t best = -1;
    double best_d2 = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        const NavPoint& p = points[i];
        if (p.disabled)
            continue;
        const double dx = p.position.x - position.x, dy = p.position.y - position.y;
        const double d2 = dx * dx + dy * dy;
        if (d2 < best_d2) {
            best_d2 = d2;
            best = static_cast<int32_t>(i);
        }
    }
    if (distance != nullptr)
        *distance = best >= 0 ? std::sqrt(best_d2) : std::numeric_limits<double>::infinity();
    return best;
}

void add_navigation_grid(VirtualNavGrid& grid, Vec2D origin, Vec2D spacing, int32_t columns, int32_t rows,
                         int32_t value, int32_t first_left) {
    if (columns <= 0 || rows <= 0)
        return;
    // Links are offset by the points already present, so several blocks can be added to one grid.
    // With 5 points there and 3 columns by 2 rows added, the new ones get indices 5 to 10, and the
    // second row starts at 8.
    const int32_t base = static_cast<int32_t>(grid.points.size());
    Component* camera = grid.camera.get();
    // Decides which row lies above. With y growing downwards and a positive spacing.y, the
    // previous row is the upper one; with the other sign it is the next row. The links are fixed
    // here, so the grid's camera has to be set before this call.
    const bool screen_space = camera == nullptr || camera_y_sign(camera) == 1;
    auto index = [&](int32_t r, int32_t k) { return base + r * columns + k; };
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t k = 0; k < columns; ++k) {
            NavPoint p;
            p.position = {origin.x + k * spacing.x, origin.y + r * spacing.y};
            p.value = value;
            // The whole first column links left to the same point, for instance one in a
            // neighbouring block. The other outer edges end in -1, so movement does not wrap
            // around.
            p.left = k == 0 ? first_left : index(r, k - 1);
            p.right = k == columns - 1 ? -1 : index(r, k + 1);
            const int32_t previous_row = r == 0 ? -1 : index(r - 1, k);
            const int32_t next_row = r == rows - 1 ? -1 : index(r + 1, k);
            p.up = screen_space ? previous_row : next_row;
            p.down = screen_space ? next_row : previous_row;
            grid.points.push_back(p);
        }
}

} // namespace brennic::app
