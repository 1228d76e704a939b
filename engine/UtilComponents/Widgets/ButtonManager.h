// Routes mouse, keyboard and pad input to a scene's buttons. In pointer mode the mouse decides
// (hover, capture by the confirm control, click on release over the captured button); in
// navigation mode a focused button moves along the buttons' direction links. It also finds the
// button under the mouse with a fixed tie-break, links buttons by probing the screen, and lets
// components block every button or make one exclusive.
//
// The buttons it remembers are weak handles: a button destroyed while selected, armed, default
// or exclusive simply stops being one.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {

class Button;
class MenuControlMapping;
struct Control;

class ButtonManager : public DeriveComponentWithBoilerplate<ButtonManager, Component, 17> {
public:
    int32_t update_priority() const override { return 50; }

    // Called by Scene::AddComponent right after construction.
    void init() { ensure_control_mapping(); }
    void ensure_control_mapping();
    void late_update() override;
    void pointer_update();
    void navigation_update();

    Button* button_under_mouse(bool any_state, bool allow_locked);
    Button* find_neighbor(int32_t direction, Button* start, bool allow_locked);
    void auto_link_all();
    void auto_link(std::vector<Button*> buttons);
    void clear_all_links();
    std::u16string selected_description(bool any_state);
    // Null means the manager itself.
    void add_blocker(Component* blocker);
    void remove_blocker(Component* blocker);
    // After dropping freed blockers.
    bool blocked();

    Button* selected_button() const { return selected.get(); }
    Button* default_button() const { return default_focus.get(); }
    Button* armed_button() const { return armed.get(); }
    Button* exclusive_button() const { return exclusive.get(); }
    void set_selected(Button* b) { selected = PooledHandle<Button>(b); }
    void set_default_focus(Button* b) { default_focus = PooledHandle<Button>(b); }
    void set_armed(Button* b) { armed = PooledHandle<Button>(b); }
    void set_exclusive(Button* b) { exclusive = PooledHandle<Button>(b); }

    MenuControlMapping* mapping = nullptr;
    PooledHandle<Button> selected;
    PooledHandle<Button> default_focus;
    PooledHandle<Button> armed;
    HandleList blockers;
    PooledHandle<Button> exclusive;
    uint8_t mouse_only = 1;
    int32_t group_filter = -1;
    int32_t mode = 0; // 0 pointer, 1 navigation

private:
    // Each control is read only when the mapping lives and holds it.
    bool went_down(Control* c) const;
    bool released(Control* c) const;
    bool is_down(Control* c) const;
    bool locked() const;
    bool mouse_moved() const;
    bool selectable(Button* b) const;
    void reset_states();
    std::vector<Button*> scene_buttons() const;
    void link_buttons(const std::vector<Button*>& buttons);
    PooledHandle<MenuControlMapping> mapping_handle;
};

} // namespace brennic
