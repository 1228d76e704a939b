// The window's input as a player at the desk gives it: the window has the input focus (a display
// without a window manager gives it to nobody) and the pointer stands where the test last put it;
// everything else goes to the system's devices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/InputDevices.h"

namespace brennic::program_test {

class DeskDevices : public InputDevices {
public:
    explicit DeskDevices(InputDevices& system) : real(system) {}
    bool has_input_focus(WindowHandle) override { return true; }
    void window_pixel_size(WindowHandle w, int& width, int& height) override { real.window_pixel_size(w, width, height); }
    void window_position(WindowHandle w, int& x, int& y) override { real.window_position(w, x, y); }
    void mouse_position(float& x, float& y) override {
        x = mouse_x;
        y = mouse_y;
    }
    void warp_mouse(WindowHandle, float x, float y) override {
        mouse_x = x;
        mouse_y = y;
    }
    void set_cursor_visible(bool visible) override { real.set_cursor_visible(visible); }
    void pump_events() override { real.pump_events(); }
    void update_gamepads() override { real.update_gamepads(); }
    std::vector<int32_t> connected_joysticks() override { return real.connected_joysticks(); }
    GamepadHandle open_gamepad(int32_t device) override { return real.open_gamepad(device); }
    void close_gamepad(GamepadHandle pad) override { real.close_gamepad(pad); }
    std::string gamepad_name(GamepadHandle pad) override { return real.gamepad_name(pad); }
    GamepadKind gamepad_kind(GamepadHandle pad) override { return real.gamepad_kind(pad); }

    InputDevices& real;
    float mouse_x = 0.0f, mouse_y = 0.0f;
};

}  // namespace brennic::program_test
