// The engine's fixed menu controls: pointing and clicking, four directions, the two page
// controls, select, cancel and scrolling, with keyboard, mouse and gamepad defaults. Menus fall
// back to it when the game gives no mapping of its own. Never stored, never rebound.
#pragma once

#include "engine/CoreComponents/ControlSet.h"

namespace brennic {

class MenuControls : public DeriveComponentWithBoilerplate<MenuControls, ControlSet, 30> {
public:
    // Called by Scene::AddComponent right after construction.
    void init();

    Control click;
    Control alt_click;
    Control left;
    Control right;
    Control up;
    Control down;
    Control backward;
    Control forward;
    Control scroll_up;
    Control scroll_down;
    Control select;
    Control cancel;
    Stick scroll;
    // Groups 0 to 15 in the order the controls read them: click, alt click, left, right, up,
    // down, backward, forward, scroll up, scroll down, select, cancel, then the scroll stick's
    // wheel x right and left, wheel y up and down.
    BindingGroup groups[16];
};

}  // namespace brennic
