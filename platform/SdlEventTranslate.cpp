// SDL2 events to PlatformEvent. SDL2 numbers joystick instances from 0, which the input code
// reserves for the keyboard, so every device id is shifted by one here.
#include "platform/SdlEventTranslate.h"

#include <cstring>

namespace brennic {

// Turns one SDL event at a time into a PlatformEvent and keeps no state between calls.
// translate_sdl_event clears the output, then picks the fields to fill by the event's type,
// handing window events to translate_window_event and the type of a newly added pad to
// gamepad_kind_from_sdl. Fields that a type does not use keep their defaults. The result tells the
// caller whether the event has a translation at all; poll_event skips those that have none.
GamepadKind gamepad_kind_from_sdl(int sdl_controller_type) {
    switch (sdl_controller_type) {
    case SDL_CONTROLLER_TYPE_XBOX360: return GamepadKind::Xbox360;
    case SDL_CONTROLLER_TYPE_XBOXONE: return GamepadKind::XboxOne;
    case SDL_CONTROLLER_TYPE_PS3: return GamepadKind::PS3;
    case SDL_CONTROLLER_TYPE_PS4: return GamepadKind::PS4;
    case SDL_CONTROLLER_TYPE_PS5: return GamepadKind::PS5;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO: return GamepadKind::SwitchPro;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT: return GamepadKind::JoyconLeft;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT: return GamepadKind::JoyconRight;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return GamepadKind::JoyconPair;
    // Pads SDL knows by a maker name only still have the standard layout.
    case SDL_CONTROLLER_TYPE_VIRTUAL:
    case SDL_CONTROLLER_TYPE_AMAZON_LUNA:
    case SDL_CONTROLLER_TYPE_GOOGLE_STADIA:
    case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD: return GamepadKind::Standard;
    default: return GamepadKind::Unknown;
    }
}

namespace {

// The ids and both data values are copied before the kind is known, so they are also filled for
// kinds that give them no meaning, such as a focus change.
bool translate_window_event(const SDL_WindowEvent& w, PlatformEvent& out) {
    out.window_id = w.windowID;
    out.data1 = w.data1;
    out.data2 = w.data2;
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: out.type = PlatformEventType::WindowCloseRequested; return true;
    case SDL_WINDOWEVENT_RESIZED: out.type = PlatformEventType::WindowResized; return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED: out.type = PlatformEventType::WindowPixelSizeChanged; return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = PlatformEventType::WindowFocusGained; return true;
    case SDL_WINDOWEVENT_FOCUS_LOST: out.type = PlatformEventType::WindowFocusLost; return true;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: out.type = PlatformEventType::DisplayChanged; return true;
    // Window events without a type of their own still count as translated: poll_event hands them
    // out as Other instead of skipping them.
    default: out.type = PlatformEventType::Other; return true;
    }
}

}  // namespace

bool translate_sdl_event(const SDL_Event& in, PlatformEvent& out) {
    // Callers may reuse one event object, so nothing of the previous event, such as its text or
    // device, may survive into this one.
    out = PlatformEvent{};
    switch (in.type) {
    case SDL_QUIT: out.type = PlatformEventType::Quit; return true;
    case SDL_WINDOWEVENT: return translate_window_event(in.window, out);
    // Every display event ends up as this one type, whatever its cause; data1 holds the display's
    // index and window_id stays 0.
    case SDL_DISPLAYEVENT: out.type = PlatformEventType::DisplayChanged; out.data1 = static_cast<int32_t>(in.display.display); return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = in.type == SDL_KEYDOWN ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
        out.window_id = in.key.windowID;
        out.scancode = static_cast<int32_t>(in.key.keysym.scancode);
        out.keycode = static_cast<int32_t>(in.key.keysym.sym);
        out.repeat = in.key.repeat != 0;
        return true;
    case SDL_TEXTINPUT: {
        out.type = PlatformEventType::TextInput;
        out.window_id = in.text.windowID;
        // The copy below takes the whole array, so a different size on either side must stop the
        // build rather than cut the text or read past its end.
        static_assert(sizeof(out.text) == sizeof(in.text.text));
        std::memcpy(out.text, in.text.text, sizeof(out.text));
        out.text[sizeof(out.text) - 1] = '\0';
        return true;
    }
    case SDL_MOUSEMOTION:
        out.type = PlatformEventType::MouseMotion;
        out.window_id = in.motion.windowID;
        out.x = static_cast<float>(in.motion.x);
        out.y = static_cast<float>(in.motion.y);
        // Movement since the last motion event travels in data1 and data2, beside the position in
        // x and y.
        out.data1 = in.motion.xrel;
        out.data2 = in.motion.yrel;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type = in.type == SDL_MOUSEBUTTONDOWN ? PlatformEventType::MouseButtonDown : PlatformEventType::MouseButtonUp;
        out.window_id = in.button.windowID;
        out.button = in.button.button;
        out.x = static_cast<float>(in.button.x);
        out.y = static_cast<float>(in.button.y);
        return true;
    case SDL_MOUSEWHEEL:
        out.type = PlatformEventType::MouseWheel;
        out.window_id = in.wheel.windowID;
        // The precise amounts keep fractions of a notch, which the wheel event's integer fields
        // would lose. The sign stays as SDL reports it, with the direction passed on in flipped.
        out.x = in.wheel.preciseX;
        out.y = in.wheel.preciseY;
        out.flipped = in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
        return true;
    case SDL_JOYDEVICEADDED:
        // SDL2 gives a device index here, not an instance id.
        out.type = PlatformEventType::JoystickAdded;
        out.device = static_cast<int32_t>(SDL_JoystickGetDeviceInstanceID(in.jdevice.which)) + 1;
        return true;
    case SDL_JOYDEVICEREMOVED:
        out.type = PlatformEventType::JoystickRemoved;
        // A removal already carries the instance id, so only the shift is needed: instance 0
        // becomes device 1, the same number its added event gave.
        out.device = in.jdevice.which + 1;
        return true;
    case SDL_CONTROLLERDEVICEADDED:
        out.type = PlatformEventType::GamepadAdded;
        // As with joysticks, an added pad comes as a device index, while the other controller
        // events below carry the instance id.
        out.device = static_cast<int32_t>(SDL_JoystickGetDeviceInstanceID(in.cdevice.which)) + 1;
        // This query takes the device index too, so the kind is known without opening the pad.
        // Only this event fills gamepad_kind.
        out.gamepad_kind = gamepad_kind_from_sdl(SDL_GameControllerTypeForIndex(in.cdevice.which));
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        out.type = PlatformEventType::GamepadRemoved;
        out.device = in.cdevice.which + 1;
        return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
        out.type = PlatformEventType::GamepadRemapped;
        out.device = in.cdevice.which + 1;
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        out.type = in.type == SDL_CONTROLLERBUTTONDOWN ? PlatformEventType::GamepadButtonDown
                                                       : PlatformEventType::GamepadButtonUp;
        out.device = in.cbutton.which + 1;
        out.button = in.cbutton.button;
        return true;
    case SDL_CONTROLLERAXISMOTION:
        out.type = PlatformEventType::GamepadAxis;
        out.device = in.caxis.which + 1;
        out.axis = in.caxis.axis;
        // The raw signed 16-bit value, from -32768 to 32767; no dead zone or scaling is applied
        // here.
        out.axis_value = in.caxis.value;
        return true;
    default:
        // The output is already reset at this point, so an untranslated event leaves a blank Other
        // event behind, not the caller's old one.
        return false;
    }
}

}  // namespace brennic
