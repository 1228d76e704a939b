// The window's input as a player at the desk gives it: the window has the input focus (a display
// without a window manager gives it to nobody) and the pointer stands where the test last put it;
// everything else goes to the system's devices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/InputDevices.h"
#include "platform/PlatformEvent.h"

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

// A hand that puts the pointer on a point of the window and presses the left button there: the
// pointer stands there at once, three moves let it rest, then the press. The release is the last
// event with its type changed, sent when the caller lets go.
inline std::vector<PlatformEvent> pointer_press(DeskDevices& desk, float x, float y) {
    desk.mouse_x = x;
    desk.mouse_y = y;
    PlatformEvent move;
    move.type = PlatformEventType::MouseMotion;
    move.x = x;
    move.y = y;
    std::vector<PlatformEvent> events(3, move);
    PlatformEvent down = move;
    down.type = PlatformEventType::MouseButtonDown;
    down.button = 1;
    events.push_back(down);
    return events;
}

}  // namespace brennic::program_test
