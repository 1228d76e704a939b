// ButtonManager: the two input modes, the button under the mouse, neighbour walks, automatic
// linking and blockers.
#include "engine/UtilComponents/Widgets/ButtonManager.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/MenuControlMapping.h"
#include "engine/CoreComponents/MenuControls.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"

namespace brennic {

namespace {
// Turns the mouse and the menu controls into button states, presses and clicks. late_update
// chooses between mode 0, the pointer, and mode 1, navigation along neighbour links; each pass
// resets the states and then marks the button concerned. Both share `selected`, which is the
// button held down in pointer mode and the focus in navigation mode. ensure_control_mapping has to
// run before any control is seen, because the input helpers report false without a valid mapping.
// Neighbour links come from the linking methods near the end, which probe the space around each
// button.
bool scene_blocks_buttons() { return current_scene != nullptr && current_scene->input_locked; }
} // namespace

// The mapping lives in the director's shared scene and is reused if one exists. Nothing is created
// while that scene shuts down, in which case the mapping stays null and all controls read as idle.
void ButtonManager::ensure_control_mapping() {
    Scene* shared = director != nullptr ? director->shared_scene : nullptr;
    MenuControlMapping* found = nullptr;
    if (shared != nullptr) {
        if (Component* c = shared->first_of_type(MenuControlMapping::kTypeId))
            found = static_cast<MenuControlMapping*>(c);
        if (found == nullptr) {
            auto* controls = static_cast<MenuControls*>(shared->first_of_type(MenuControls::kTypeId));
            if (controls == nullptr && !shared->shutting_down)
                controls = shared->AddComponent<MenuControls>(shared->create_entity());
            // Looked up again, because adding the controls may have brought a mapping along and a
            // second one must not be made.
            if (Component* c = shared->first_of_type(MenuControlMapping::kTypeId))
                found = static_cast<MenuControlMapping*>(c);
            if (found == nullptr && controls != nullptr && !shared->shutting_down) {
                found = shared->AddComponent<MenuControlMapping>(shared->create_entity());
                if (found != nullptr) {
                    found->control_set = controls;
                    // These point at members of the MenuControls component, so the mapping relies
                    // on that component staying alive.
                    found->confirm = &controls->select;
                    found->cancel = &controls->cancel;
                    found->left = &controls->left;
                    found->right = &controls->right;
                    found->up = &controls->up;
                    found->down = &controls->down;
                    found->page_back = &controls->backward;
                    found->page_forward = &controls->forward;
                }
            }
        }
    }
    mapping = found;
    // The handle tells whether the raw pointer may still be followed, so it has to be tested
    // before each use of `mapping`.
    mapping_handle = PooledHandle<MenuControlMapping>(found);
    // Starts with the mouse alone; navigation stays off until mouse_only is cleared.
    mouse_only = 1;
    selected = {};
    mode = 0;
}

// An edge, not a level: true only in the frame in which the control goes down. released() is the
// opposite edge.
bool ButtonManager::went_down(Control* c) const {
    return mapping_handle.valid() && c != nullptr && c->is_down() && !c->was_down();
}
bool ButtonManager::released(Control* c) const {
    return mapping_handle.valid() && c != nullptr && c->was_down() && !c->is_down();
}
bool ButtonManager::is_down(Control* c) const { return mapping_handle.valid() && c != nullptr && c->is_down(); }

bool ButtonManager::locked() const {
    return mapping_handle.valid() && mapping->control_set != nullptr && mapping->control_set->is_locked();
}

bool ButtonManager::mouse_moved() const {
    return mapping_handle.valid() && mapping->control_set != nullptr && mapping->control_set->mouse_moved_this_loop();
}

// Expired entries are dropped first, so a blocker that is destroyed without being removed stops
// blocking by itself.
bool ButtonManager::blocked() {
    remove_expired(blockers);
    return !blockers.empty();
}

// Null stands for the manager itself. Blockers are a set and not a count: adding the same one
// twice and removing it once unblocks. The generation is compared too, so a new component in
// reused memory is not taken for the old one.
void ButtonManager::add_blocker(Component* blocker) {
    const ComponentHandle h(blocker != nullptr ? blocker : this);
    for (const ComponentHandle& b : blockers)
        if (b.pointer == h.pointer && b.generation == h.generation)
            return;
    blockers.push_back(h);
}

void ButtonManager::remove_blocker(Component* blocker) {
    const ComponentHandle h(blocker != nullptr ? blocker : this);
    for (uint32_t i = 0; i < blockers.size();) {
        if (blockers[i].pointer == h.pointer && blockers[i].generation == h.generation) {
            // The last entry fills the gap and `i` stays put, so the moved entry is checked as
            // well. Removing A from A, B, C leaves C, B; the order carries no meaning.
            blockers[i] = blockers[blockers.size() - 1];
            blockers.resize(blockers.size() - 1);
        } else {
            ++i;
        }
    }
}

std::vector<Button*> ButtonManager::scene_buttons() const {
    std::vector<Button*> out;
    auto all = GetSceneComponents<Button>();
    out.reserve(all.size());
    for (uint32_t i = 0; i < all.size(); ++i)
        out.push_back(all[i]);
    return out;
}

bool ButtonManager::selectable(Button* b) const {
    return b != nullptr && b->interactive() && (group_filter == -1 || b->group == group_filter);
}

// Disabled buttons and those playing their enable animation keep their state. A radio button that
// is still selected is also set to up here, and its own late_update restores the selected state.
void ButtonManager::reset_states() {
    for (Button* b : scene_buttons())
        if (b->state != kButtonDisabled && b->state != kButtonEnable && selectable(b))
            b->state = kButtonUp;
}

void ButtonManager::late_update() {
    if (mouse_only)
        mode = 0;
    // A focus that was locked, disabled or filtered out since the last frame is dropped before
    // either mode acts on it.
    if (Button* s = selected.get(); s != nullptr && !s->can_select(group_filter, false))
        selected = {};
    else if (s == nullptr)
        selected = {};
    const bool navigation_allowed = !mouse_only;
    if (navigation_allowed && mode == 1) {
        // Confirm leaves navigation only for the pointer pass. The same edge brings mode 1 back
        // further down, so navigation_update still handles it in this call.
        if (went_down(mapping_handle.valid() ? mapping->confirm : nullptr)) {
            mode = 0;
        } else if (mouse_moved()) {
            // Moving the mouse is not enough to leave navigation; it must be over a selectable
            // button other than the focus. A nudge over empty space keeps the focus.
            Button* under = button_under_mouse(false, false);
            if (under != nullptr && under != selected.get())
                mode = 0;
        }
    }
    if (mode == 0)
        pointer_update();
    if (navigation_allowed) {
        if (mode == 0 && mapping_handle.valid() &&
            (went_down(mapping->left) || went_down(mapping->right) || went_down(mapping->up) ||
             went_down(mapping->down) || went_down(mapping->confirm))) {
            mode = 1;
            // With nothing selected, navigation starts from the button under the mouse.
            // navigation_update follows in the same call, so the key that switched modes already
            // moves the focus.
            if (!selected.valid())
                selected = PooledHandle<Button>(button_under_mouse(false, false));
        }
        if (mode == 1)
            navigation_update();
    }
}

void ButtonManager::pointer_update() {
    Control* confirm = mapping_handle.valid() ? mapping->confirm : nullptr;
    Button* hovered = button_under_mouse(false, false);
    // Arming by hotkey lasts until the mouse moves or confirm goes down over a button.
    if (mouse_moved() || (went_down(confirm) && hovered != nullptr))
        armed = {};
    if (Button* a = armed.get()) {
        if (a->can_select(group_filter, false)) {
            // An armed button keeps the highlight and ends the pass, so the pointer neither
            // highlights nor clicks anything meanwhile.
            a->state = kButtonOver;
            return;
        }
        armed = {};
    }
    reset_states();
    const bool open = !locked() && !blocked();
    if (hovered != nullptr) {
        if (went_down(confirm)) {
            // Remembers where confirm went down, since a click needs its release over the same
            // button.
            selected = PooledHandle<Button>(hovered);
            if (open)
                hovered->press();
        }
        // While A is held, A stays highlighted even if the pointer moves on to B, and B shows
        // nothing.
        Button* shown = selected.get() != nullptr ? selected.get() : hovered;
        shown->state = kButtonOver;
        if (hovered->hover_cursor && open)
            request_cursor("btn_over", 1);
    }
    if (Button* s = selected.get()) {
        if (!scene_blocks_buttons() && is_down(confirm))
            s->state = kButtonDown;
        // Pressing on A and releasing on B clicks neither. The camera is the button's own, as
        // buttons may be seen by different ones.
        if (s->contains(camera_mouse_position(s->live_camera())) && !locked() && !blocked() && released(confirm))
            s->click(false);
    }
    // Must come after the release test, which still needs the held button in the frame in which
    // confirm is up again.
    if (scene_blocks_buttons() || !is_down(confirm))
        selected = {};
}

void ButtonManager::navigation_update() {
    reset_states();
    bool resolve = true;
    if (!selected.valid()) {
        Button* def = default_focus.get();
        const bool moved = mapping_handle.valid() && (went_down(mapping->left) || went_down(mapping->right) ||
                                                      went_down(mapping->up) || went_down(mapping->down));
        // Without a focus there are three cases. No default: nothing to do. A selectable default:
        // a direction key only moves the focus onto it and is used up. An unselectable default: it
        // serves as the start of the walk below, so a direction can still lead to a usable button.
        if (def == nullptr) {
            resolve = false;
        } else if (selectable(def)) {
            if (moved)
                selected = PooledHandle<Button>(def);
            resolve = false;
        } else {
            selected = PooledHandle<Button>(def);
        }
    }
    if (resolve && mapping_handle.valid()) {
        // The order has to match NavDirection, because the index is also passed to neighbor().
        Control* by_direction[6] = {mapping->right, mapping->down, mapping->left,
                                    mapping->up,    mapping->page_forward, mapping->page_back};
        Button* start = selected.get();
        for (int d = 0; d < 6; ++d) {
            if (!went_down(by_direction[d]) || selected.get() == nullptr)
                continue;
            std::unordered_set<Button*> visited;
            Button* at = selected.get();
            Button* reached = nullptr;
            visited.insert(at);
            // Steps over buttons that cannot be selected: from A past a locked B to C. `visited`
            // ends the walk if the links form a ring.
            for (Button* next = at->neighbor(d); next != nullptr && !visited.count(next); next = next->neighbor(d)) {
                visited.insert(next);
                if (selectable(next)) {
                    reached = next;
                    break;
                }
            }
            if (reached == nullptr) {
                // Wrap: the far end of the row in the opposite direction.
                const int32_t back = opposite_direction(d);
                reached = start;
                std::unordered_set<Button*> seen{start};
                for (Button* b = start != nullptr ? start->neighbor(back) : nullptr; b != nullptr && !seen.count(b);
                     b = b->neighbor(back)) {
                    seen.insert(b);
                    // There is no break, so the last selectable button wins. In a row A, B, C
                    // linked both ways, going right from C walks back over B and ends at A. If
                    // none is found, the focus stays at `start`.
                    if (selectable(b))
                        reached = b;
                }
            }
            selected = PooledHandle<Button>(reached);
        }
    }
    // Catches an unselectable default that was only the start of a walk which led nowhere.
    if (Button* s = selected.get(); s != nullptr && !selectable(s))
        selected = {};
    if (Button* s = selected.get()) {
        s->state = kButtonOver;
        if (!locked() && !blocked() && went_down(mapping_handle.valid() ? mapping->confirm : nullptr)) {
            // Navigation clicks at once instead of waiting for the release. A button with
            // click_on_press still clicks only once: press() forces its click and click(false)
            // then returns at its first test. The down state is set last, so the press remains
            // visible.
            s->press();
            s->click(false);
            s->state = kButtonDown;
        }
    }
}

Button* ButtonManager::button_under_mouse(bool any_state, bool allow_locked) {
    if (blocked())
        return nullptr;
    Button* best = nullptr;
    for (Button* b : scene_buttons()) {
        // any_state admits locked and disabled buttons, for example to read their description, but
        // liveness, an open scene and the group still count. Blockers rule out everything in
        // either case.
        if (any_state) {
            if (!b->is_live() || !b->scene_open())
                continue;
            if (group_filter != -1 && b->group != group_filter)
                continue;
        } else if (!b->can_select(group_filter, allow_locked)) {
            continue;
        }
        if (!b->contains(camera_mouse_position(b->live_camera())))
            continue;
        if (best == nullptr) {
            best = b;
            continue;
        }
        // Overlapping buttons are ranked by priority, then type, then id, not by drawing order.
        // For two of the same class and priority with ids 7 and 12, number 12 wins.
        const auto key = [](Button* x) {
            return std::make_tuple(x->update_priority(), x->type_id(), x->id);
        };
        if (key(b) > key(best))
            best = b;
    }
    return best;
}

// Only answers which button would be next: it does not move the focus and, unlike
// navigation_update, does not wrap around at the end of a row.
Button* ButtonManager::find_neighbor(int32_t direction, Button* start, bool allow_locked) {
    Button* s = start;
    if (s == nullptr) {
        s = selected.get();
        if (s == nullptr) {
            // Even a disabled button may serve as the starting point, provided it has at least one
            // link to follow. Failing that, a selectable default is itself the answer, not its
            // neighbour.
            Button* under = button_under_mouse(true, true);
            bool linked = false;
            if (under != nullptr)
                for (int d = 0; d < 6; ++d)
                    linked = linked || under->neighbor(d) != nullptr;
            Button* def = default_focus.get();
            if (linked)
                s = under;
            else if (def != nullptr && def->can_select(group_filter, allow_locked))
                return def;
            else if (def == nullptr)
                return nullptr;
            else
                s = def;
        }
    }
    // `s` is not entered at first, so a ring can lead back to it: with A to B to A and B locked,
    // the result is A if it can be selected. Meeting any button a second time ends the search.
    std::unordered_set<Button*> visited;
    for (Button* b = s->neighbor(direction); b != nullptr; b = b->neighbor(direction)) {
        if (b->can_select(group_filter, allow_locked))
            return b;
        if (!visited.insert(b).second)
            return nullptr;
    }
    return nullptr;
}

void ButtonManager::link_buttons(const std::vector<Button*>& buttons) {
    if (buttons.empty())
        return;
    Button* focus = default_focus.get() != nullptr ? default_focus.get() : buttons.front();
    Component* cam = focus->live_camera();
    const double zoom = camera_zoom(cam);
    const double y = camera_y_sign(cam);
    // Step and reach both shrink with the zoom, so the number of probes does not depend on it. At
    // zoom 2 the step is 5 and the reach 200, which gives 40 probes, the last one 195 from the
    // centre.
    const double step = 10.0 / zoom;
    const int count = std::max(1, static_cast<int>(std::ceil(400.0 / zoom / step)));
    // In NavDirection order for the first four values; the camera's sign for y decides which way
    // is down.
    const Vec2D directions[4] = {{1, 0}, {0, y}, {-1, 0}, {0, -y}};
    for (Button* b : buttons) {
        if (!b->auto_link || b->live_renderer() == nullptr)
            continue;
        const Vec2D c = b->center_position();
        for (int d = 0; d < 4; ++d) {
            // The old link goes first, so a direction in which nothing is found ends up empty.
            b->set_neighbor(d, nullptr, false);
            bool found = false;
            // Probes go outwards, so the nearest hit wins; at the same probe the order of the list
            // decides. Probe 0 is the centre itself, so a button overlapping it is linked in all
            // four directions.
            for (int j = 0; j < count && !found; ++j) {
                const Vec2D p{c.x + directions[d].x * step * j, c.y + directions[d].y * step * j};
                for (Button* other : buttons) {
                    if (other == b || other->group != b->group || !other->contains(p))
                        continue;
                    // Linked one way only, because the other button finds its own neighbours from
                    // its own centre.
                    b->set_neighbor(d, other, false);
                    found = true;
                    break;
                }
            }
        }
    }
}

void ButtonManager::auto_link_all() {
    const std::vector<Button*> buttons = scene_buttons();
    if (buttons.empty())
        return;
    if (!default_focus.valid())
        default_focus = PooledHandle<Button>(buttons.front());
    link_buttons(buttons);
}

void ButtonManager::auto_link(std::vector<Button*> buttons) {
    // Works on the caller's list by value, so dropping nulls does not change the original.
    // link_buttons dereferences each entry.
    std::erase(buttons, nullptr);
    if (buttons.empty())
        return;
    Button* def = default_focus.get();
    // A default outside this list is replaced, whereas auto_link_all keeps any default that is
    // still valid.
    if (def == nullptr || std::find(buttons.begin(), buttons.end(), def) == buttons.end())
        default_focus = PooledHandle<Button>(buttons.front());
    link_buttons(buttons);
}

void ButtonManager::clear_all_links() {
    for (Button* b : scene_buttons())
        for (int d = 0; d < 6; ++d)
            b->set_neighbor(d, nullptr, false);
}

std::u16string ButtonManager::selected_description(bool any_state) {
    // The selected button takes precedence over the one under the mouse. With neither, or with
    // blockers present and nothing selected, the text is empty.
    if (Button* s = selected.get())
        return s->description;
    if (Button* under = button_under_mouse(any_state, false))
        return under->description;
    return {};
}

} // namespace brennic
