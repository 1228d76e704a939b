// The menu controls' default bindings.
#include "engine/CoreComponents/MenuControls.h"

namespace brennic {

// Sets up the menus' default bindings in two passes: the binding groups are first filled with key,
// mouse and gamepad inputs, then handed to the controls and the scroll stick that read them. The
// base class's init runs before either pass. The gamepad inputs are taken from the shared
// gamepad_layout as it stands during this call.
void MenuControls::init() {
    ControlSet::init();
    const GamepadLayout& pad = gamepad_layout;
    BindingGroup* g = groups;
    // Within a group the order is what binding texts show first: mouse and keys, then the
    // stick, then the gamepad buttons.
    g[0].add_mouse_button(1);
    g[1].add_mouse_button(3);
    g[2].add_key(80);
    g[3].add_key(79);
    g[4].add_key(82);
    g[5].add_key(81);
    g[6].add_key(20);
    g[7].add_key(8);
    g[10].add_key(44);
    g[10].add_mouse_button(1);
    g[11].add_key(41);
    // Wheel y is bound twice, here for the two scroll controls and in groups 14 and 15 for the
    // scroll stick, so one turn of the wheel feeds both.
    g[8].add_mouse_axis(kMouseWheelY, 1);
    g[9].add_mouse_axis(kMouseWheelY, -1);
    g[12].add_mouse_axis(kMouseWheelX, 1);
    g[14].add_mouse_axis(kMouseWheelY, 1);
    g[13].add_mouse_axis(kMouseWheelX, -1);
    g[15].add_mouse_axis(kMouseWheelY, -1);
    g[2].add_gamepad_axis(pad.lstick_left.axis, pad.lstick_left.direction);
    g[3].add_gamepad_axis(pad.lstick_right.axis, pad.lstick_right.direction);
    g[4].add_gamepad_axis(pad.lstick_up.axis, pad.lstick_up.direction);
    g[5].add_gamepad_axis(pad.lstick_down.axis, pad.lstick_down.direction);
    g[2].add_gamepad_button(pad.dpad_left);
    g[3].add_gamepad_button(pad.dpad_right);
    g[4].add_gamepad_button(pad.dpad_up);
    g[5].add_gamepad_button(pad.dpad_down);
    g[6].add_gamepad_button(pad.left_shoulder);
    g[7].add_gamepad_button(pad.right_shoulder);
    g[10].add_gamepad_button(pad.south);
    g[11].add_gamepad_button(pad.east);
    g[0].add_gamepad_button(pad.south);
    g[1].add_gamepad_button(pad.west);

    add_control(click, g[0]);
    add_control(alt_click, g[1]);
    add_control(left, g[2]);
    add_control(right, g[3]);
    add_control(up, g[4]);
    add_control(down, g[5]);
    add_control(select, g[10]);
    add_control(backward, g[6]);
    add_control(forward, g[7]);
    add_control(scroll_up, g[8]);
    add_control(scroll_down, g[9]);
    add_control(cancel, g[11]);
    // Group 13 goes in before 12, so the negative wheel x direction comes first although the array
    // holds the positive one first.
    add_stick(scroll, g[13], g[12], g[14], g[15]);
}

}  // namespace brennic
