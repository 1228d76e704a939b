// The SDL2 implementation of the input devices, and SDL's name tables.
#include "platform/InputDevices.h"

#include <SDL.h>

#include <atomic>

#include "platform/Platform.h"
#include "platform/SdlEventTranslate.h"

namespace brennic {
namespace {

std::atomic<FocusOverride> g_focus_override{FocusOverride::None};

// SDL2 opens a gamepad by device index, while every event names the instance id; the index of
// an instance is found by asking each index, since indices shift as devices come and go.
int device_index_of(int32_t device) {
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i)
        if (static_cast<int32_t>(SDL_JoystickGetDeviceInstanceID(i)) + 1 == device)
            return i;
    return -1;
}

class SdlInputDevices final : public InputDevices {
public:
    bool has_input_focus(WindowHandle window) override {
        switch (g_focus_override.load(std::memory_order_relaxed)) {
        case FocusOverride::Focused: return true;
        case FocusOverride::Unfocused: return false;
        case FocusOverride::None: break;
        }
        return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }
    void window_pixel_size(WindowHandle window, int& width, int& height) override {
        brennic::window_pixel_size(window, width, height);
    }
    void window_position(WindowHandle window, int& x, int& y) override { brennic::window_position(window, x, y); }
    void mouse_position(float& x, float& y) override {
        int ix = 0, iy = 0;
        SDL_GetMouseState(&ix, &iy);
        x = static_cast<float>(ix);
        y = static_cast<float>(iy);
    }
    void warp_mouse(WindowHandle window, float x, float y) override {
        if (window)
            SDL_WarpMouseInWindow(window, static_cast<int>(x), static_cast<int>(y));
    }
    void set_cursor_visible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    void pump_events() override { SDL_PumpEvents(); }
    void update_gamepads() override { SDL_GameControllerUpdate(); }

    std::vector<int32_t> connected_joysticks() override {
        // The controls' first look at the pads: the pads' part starts here, after the first
        // picture, and announces every pad connected before as added.
        platform_start(PlatformPart::Gamepads);
        std::vector<int32_t> out;
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n; ++i) {
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
            if (id >= 0)
                out.push_back(static_cast<int32_t>(id) + 1);
        }
        return out;
    }
    GamepadHandle open_gamepad(int32_t device) override {
        const int index = device_index_of(device);
        if (index < 0 || !SDL_IsGameController(index))
            return nullptr;
        return SDL_GameControllerOpen(index);
    }
    void close_gamepad(GamepadHandle pad) override {
        if (pad)
            SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    }
    std::string gamepad_name(GamepadHandle pad) override {
        const char* name = pad ? SDL_GameControllerName(static_cast<SDL_GameController*>(pad)) : nullptr;
        return name ? name : "";
    }
    GamepadKind gamepad_kind(GamepadHandle pad) override {
        if (!pad)
            return GamepadKind::Unknown;
        return gamepad_kind_from_sdl(SDL_GameControllerGetType(static_cast<SDL_GameController*>(pad)));
    }
};

SdlInputDevices g_sdl_devices;
std::atomic<InputDevices*> g_devices{&g_sdl_devices};

}  // namespace

InputDevices& input_devices() { return *g_devices.load(std::memory_order_acquire); }

void set_input_devices(InputDevices* devices) {
    g_devices.store(devices ? devices : &g_sdl_devices, std::memory_order_release);
}

void set_input_focus_override(FocusOverride focus) { g_focus_override.store(focus, std::memory_order_relaxed); }

std::string key_name_of_scancode(int32_t scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
        return "";
    const auto sc = static_cast<SDL_Scancode>(scancode);
    SDL_Keycode key = SDL_GetKeyFromScancode(sc);
    // Before the video part starts SDL has no key map: name the key by its position, which is
    // what the map gives for every key that does not type a character.
    if (key == SDLK_UNKNOWN)
        key = SDL_SCANCODE_TO_KEYCODE(sc);
    const char* name = SDL_GetKeyName(key);
    return name ? name : "";
}

int32_t scancode_of_key(int32_t keycode) {
    const SDL_Scancode sc = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(keycode));
    if (sc != SDL_SCANCODE_UNKNOWN)
        return static_cast<int32_t>(sc);
    if ((keycode & SDLK_SCANCODE_MASK) != 0) {
        const int32_t position = keycode & ~SDLK_SCANCODE_MASK;
        return position > 0 && position < SDL_NUM_SCANCODES ? position : 0;
    }
    // Without a key map (the video part not started) the keys are where a US keyboard has
    // them: the key whose position name is the key's own name.
    for (int32_t position = 1; position < SDL_NUM_SCANCODES; ++position) {
        const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(position));
        if (name && *name && SDL_GetKeyFromName(name) == keycode)
            return position;
    }
    return 0;
}

std::string gamepad_axis_name(int32_t axis) {
    if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX)
        return "";
    const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
    return name ? name : "";
}

std::string gamepad_button_name(int32_t button) {
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX)
        return "";
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    return name ? name : "";
}

}  // namespace brennic
