// What input code asks of the system besides events: window focus, the mouse, the cursor's
// visibility and the gamepads. The SDL implementation serves the game; tests install their
// own, so that no real device, window or event queue is needed.
//
// Device ids are those of PlatformEvent: a joystick's instance id plus one, 0 being the keyboard.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/PlatformEvent.h"
#include "platform/Window.h"

namespace brennic {

// An open gamepad; null when none.
using GamepadHandle = void*;

class InputDevices {
public:
    virtual ~InputDevices() = default;

    virtual bool has_input_focus(WindowHandle window) = 0;
    // The drawable size in pixels; 0 x 0 without a window.
    virtual void window_pixel_size(WindowHandle window, int& width, int& height) = 0;
    // The window's top-left corner on the desktop; 0, 0 without a window.
    virtual void window_position(WindowHandle window, int& x, int& y) = 0;
    // The mouse in the focused window's coordinates.
    virtual void mouse_position(float& x, float& y) = 0;
    virtual void warp_mouse(WindowHandle window, float x, float y) = 0;
    virtual void set_cursor_visible(bool visible) = 0;
    virtual void pump_events() = 0;
    virtual void update_gamepads() = 0;

    // Every joystick the system knows of now, gamepad or not.
    virtual std::vector<int32_t> connected_joysticks() = 0;
    // Null when the device is gone or is not a gamepad.
    virtual GamepadHandle open_gamepad(int32_t device) = 0;
    virtual void close_gamepad(GamepadHandle pad) = 0;
    virtual std::string gamepad_name(GamepadHandle pad) = 0;
    virtual GamepadKind gamepad_kind(GamepadHandle pad) = 0;
};

// The implementation in use (SDL's unless a test installed another).
InputDevices& input_devices();
// Null restores SDL's. The caller keeps ownership.
void set_input_devices(InputDevices* devices);

// An X server without a window manager (Xvfb) never gives a window input focus, and input
// reads every control as released without focus: runs there can declare the focus instead.
enum class FocusOverride { None, Focused, Unfocused };
void set_input_focus_override(FocusOverride focus);

// Names from SDL's own tables; no device needed. Empty when SDL has no name.
std::string key_name_of_scancode(int32_t scancode);
int32_t scancode_of_key(int32_t keycode);
std::string gamepad_axis_name(int32_t axis);
std::string gamepad_button_name(int32_t button);

}  // namespace brennic
