// The engine's own window and input event: the platform layer translates SDL's events into it,
// so engine code and tests never see SDL types and tests can inject events without SDL.
#pragma once
#include <cstdint>

namespace brennic {

enum class PlatformEventType : uint8_t {
    Other = 0,
    Quit,
    WindowCloseRequested,
    WindowResized,           // data1, data2: the new size
    WindowPixelSizeChanged,  // data1, data2: the new size in pixels
    WindowFocusGained,
    WindowFocusLost,
    DisplayChanged,          // a display's mode or the window's display changed
    KeyDown,
    KeyUp,
    TextInput,
    MouseMotion,
    MouseButtonDown,
    MouseButtonUp,
    MouseWheel,
    JoystickAdded,
    JoystickRemoved,
    GamepadAdded,
    GamepadRemoved,
    GamepadRemapped,
    GamepadButtonDown,
    GamepadButtonUp,
    GamepadAxis,
};

// What kind of pad a gamepad is, numbered independently of the SDL version underneath.
enum class GamepadKind : int32_t {
    Unknown = 0,
    Standard = 1,
    Xbox360 = 2,
    XboxOne = 3,
    PS3 = 4,
    PS4 = 5,
    PS5 = 6,
    SwitchPro = 7,
    JoyconLeft = 8,
    JoyconRight = 9,
    JoyconPair = 10,
};

struct PlatformEvent {
    PlatformEventType type = PlatformEventType::Other;
    uint32_t window_id = 0;
    int32_t data1 = 0;
    int32_t data2 = 0;
    // Keys: the scancode (USB usage numbers) and the key-repeat flag.
    int32_t scancode = 0;
    // Keys: the key code of the keyboard layout in use (the window system's numbering).
    int32_t keycode = 0;
    bool repeat = false;
    // Joysticks and gamepads: the device's instance id plus one, since 0 stands for the keyboard.
    int32_t device = 0;
    GamepadKind gamepad_kind = GamepadKind::Unknown;
    int32_t button = 0;
    int32_t axis = 0;
    int32_t axis_value = 0;
    // Mouse position or wheel amount.
    float x = 0.0f;
    float y = 0.0f;
    // Wheel: the system reports the amounts reversed ("natural" scrolling); input negates them.
    bool flipped = false;
    char text[32] = {};
};

}  // namespace brennic
