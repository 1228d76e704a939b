// The input side of the platform layer: remapped pads and reversed wheels in the translated
// events, the focus override, and the name tables without a running video part.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/InputDevices.h"
#include "platform/SdlEventTranslate.h"

namespace brennic {
namespace {

TEST(InputEvents, RemappedPadsCarryTheirShiftedInstanceId) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMAPPED;
    e.cdevice.which = 0;
    PlatformEvent out;
    ASSERT_TRUE(translate_sdl_event(e, out));
    EXPECT_EQ(out.type, PlatformEventType::GamepadRemapped);
    EXPECT_EQ(out.device, 1);
}

TEST(InputEvents, WheelsSayWhenTheSystemReversedThem) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 1.5f;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    PlatformEvent out;
    ASSERT_TRUE(translate_sdl_event(e, out));
    EXPECT_EQ(out.y, 1.5f);
    EXPECT_TRUE(out.flipped);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_TRUE(translate_sdl_event(e, out));
    EXPECT_FALSE(out.flipped);
}

// The console reads key codes of the layout in use; bindings read scancodes.
TEST(InputEvents, KeysCarryBothTheirScancodeAndTheirKeyCode) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_GRAVE;
    e.key.keysym.sym = SDLK_BACKQUOTE;
    PlatformEvent out;
    ASSERT_TRUE(translate_sdl_event(e, out));
    EXPECT_EQ(out.scancode, 53);
    EXPECT_EQ(out.keycode, 96);
    e.key.keysym.sym = SDLK_UP;
    ASSERT_TRUE(translate_sdl_event(e, out));
    EXPECT_EQ(out.keycode, 0x40000052);
}

// Xvfb never focuses a window; the override lets such runs read input.
TEST(InputDevices, TheFocusOverrideDecidesFocus) {
    InputDevices& sdl = input_devices();
    EXPECT_FALSE(sdl.has_input_focus(nullptr));
    set_input_focus_override(FocusOverride::Focused);
    EXPECT_TRUE(sdl.has_input_focus(nullptr));
    set_input_focus_override(FocusOverride::Unfocused);
    EXPECT_FALSE(sdl.has_input_focus(nullptr));
    set_input_focus_override(FocusOverride::None);
    EXPECT_FALSE(sdl.has_input_focus(nullptr));
}

TEST(InputDevices, NameTablesWorkWithoutAKeyMap) {
    EXPECT_EQ(key_name_of_scancode(41), "Escape");
    EXPECT_EQ(key_name_of_scancode(20), "Q");
    EXPECT_EQ(key_name_of_scancode(0), "");
    EXPECT_EQ(key_name_of_scancode(512), "");
    EXPECT_EQ(scancode_of_key(SDLK_ESCAPE), 41);
    EXPECT_EQ(scancode_of_key(SDLK_q), 20);
    EXPECT_EQ(scancode_of_key(SDLK_LEFT), 80);
    EXPECT_EQ(gamepad_axis_name(0), "leftx");
    EXPECT_EQ(gamepad_axis_name(6), "");
    EXPECT_EQ(gamepad_button_name(6), "start");
    EXPECT_EQ(gamepad_button_name(-1), "");
}

TEST(InputDevices, NoPadsOpenWithoutDevices) {
    InputDevices& sdl = input_devices();
    EXPECT_EQ(sdl.open_gamepad(42), nullptr);
    EXPECT_EQ(sdl.gamepad_name(nullptr), "");
    EXPECT_EQ(sdl.gamepad_kind(nullptr), GamepadKind::Unknown);
}

}  // namespace
}  // namespace brennic
