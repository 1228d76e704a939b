// Raw device inputs under fixed names: every standard gamepad stick, d-pad direction, button
// and trigger, each doubled by a keyboard key, the three mouse buttons, and the mouse wheel and
// motion as sticks. For developer tools and test scenes; never stored, never rebound.
#pragma once

#include "engine/CoreComponents/ControlSet.h"

namespace brennic {

class BasicControls : public DeriveComponentWithBoilerplate<BasicControls, ControlSet, 29> {
public:
    // Called by Scene::AddComponent right after construction; the argument is not used.
    void init(int32_t unused = 0);

    Control lstick_left, lstick_right, lstick_up, lstick_down;
    Control rstick_left, rstick_right, rstick_up, rstick_down;
    Control dpad_left, dpad_right, dpad_up, dpad_down;
    Stick left_stick, right_stick, dpad;
    Control left_shoulder, left_trigger, right_shoulder, right_trigger;
    Control button_south, button_east, button_west, button_north;
    Control left_stick_press, right_stick_press, start, back;
    Control mouse_left, mouse_right, mouse_middle;
    Stick mouse_wheel, mouse_motion;
    // One per control above, in the same order (27), then the mouse axes: wheel x +, wheel x -,
    // wheel y +, wheel y -, motion x +, motion x -, motion y +, motion y -.
    BindingGroup groups[35];
};

}  // namespace brennic
