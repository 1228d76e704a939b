// The input core: event values, each loop seeing each event once, the active device, the warp
// filter, gamepads connected, removed and remapped while the game runs, and a pad connected
// before the start.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

#include "engine/input/InputWorld.h"
#include "platform/Platform.h"
#include "util/core/ProcessHooks.h"

namespace brennic {
namespace {

using namespace input_test;

std::vector<double> step_values(int32_t type, int32_t id, int32_t controller = 0) {
    return InputCore::raw_value(type, id, controller).step_values;
}

TEST(InputCore, AxisValuesAreNormalisedToMinusOneToOne) {
    struct Case { int32_t raw; double value; };
    const Case cases[] = {{-32768, -1.0}, {32767, 1.0}, {0, 0.0}, {16384, 16384.0 / 32767.0}, {-16384, -0.5}};
    for (const Case& c : cases)
        EXPECT_EQ(InputCore::event_value(pad_axis(1, 0, c.raw), 0), c.value) << c.raw;
}

TEST(InputCore, EventValuesFollowTheKeyId) {
    EXPECT_EQ(InputCore::event_value(key(4, true), 4), 1.0);
    EXPECT_EQ(InputCore::event_value(key(4, false), 4), 0.0);
    EXPECT_EQ(InputCore::event_value(motion(3, -7), kMouseMotionX), 3.0);
    EXPECT_EQ(InputCore::event_value(motion(3, -7), kMouseMotionY), -7.0);
    EXPECT_EQ(InputCore::event_value(wheel(0.5f, 2.0f), kMouseWheelX), 0.5);
    EXPECT_EQ(InputCore::event_value(wheel(0.5f, 2.0f), kMouseWheelY), 2.0);
    // Reversed ("natural") scrolling is turned back.
    EXPECT_EQ(InputCore::event_value(wheel(0.5f, 2.0f, true), kMouseWheelY), -2.0);
}

// A key pressed and released between two steps: each loop's next step sees 1 then 0, and the
// step after sees nothing new.
TEST(InputCore, EachLoopSeesAnEventOnceInItsNextStep) {
    InputWorld w;
    w.add<InputCore>();
    w.send(key(20, true));
    w.send(key(20, false));
    w.fixed();
    EXPECT_EQ(step_values(kInputKey, 20), (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(step_values(kInputAny, 0), (std::vector<double>{1.0, 0.0}));
    in_unlocked_loop([] { EXPECT_TRUE(step_values(kInputKey, 20).empty()); });
    w.frame();
    in_unlocked_loop([] { EXPECT_EQ(step_values(kInputKey, 20), (std::vector<double>{1.0, 0.0})); });
    w.fixed();
    EXPECT_TRUE(step_values(kInputKey, 20).empty());
    EXPECT_EQ(InputCore::raw_value(kInputKey, 20, 0).last_value, 0.0);
    // A frame that runs no fixed step leaves the event for the next fixed step; of several
    // fixed steps in one frame only the first sees it.
    w.send(key(20, true));
    w.frame();
    w.fixed();
    EXPECT_EQ(step_values(kInputKey, 20), (std::vector<double>{1.0}));
    w.fixed();
    EXPECT_TRUE(step_values(kInputKey, 20).empty());
    EXPECT_EQ(InputCore::raw_value(kInputKey, 20, 0).last_value, 1.0);
}

TEST(InputCore, GamepadEventsAreKeptPerPad) {
    InputWorld w;
    w.add<InputCore>();
    w.send(pad_button(1, 0, true));
    w.send(pad_button(2, 0, true));
    w.send(pad_button(2, 0, false));
    w.send(pad_axis(2, 3, -32768));
    w.fixed();
    EXPECT_EQ(step_values(kInputGamepadButton, 0, 1), (std::vector<double>{1.0}));
    EXPECT_EQ(step_values(kInputGamepadButton, 0, 2), (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(step_values(kInputGamepadAxis, 3, 2), (std::vector<double>{-1.0}));
    // Axes are not "any input".
    EXPECT_EQ(step_values(kInputAny, 0), (std::vector<double>{1.0, 1.0, 0.0}));
}

struct ActiveCase {
    const char* what;
    PlatformEvent event;
    int32_t active_after;  // starting from pad 1 active
    int32_t kind_after;
};

TEST(InputCore, TheActiveDeviceFollowsButtonsStrongAxesAndKeys) {
    const ActiveCase cases[] = {
        {"stick resting at 0.3", pad_axis(2, 0, 9830), 1, 2},
        {"stick beyond half way", pad_axis(2, 0, -20000), 2, 2},
        {"button released", pad_button(2, 1, false), 2, 3},
        {"key pressed", key(4, true), 0, 1},
        {"key released", key(4, false), 1, 1},
        {"mouse moved", motion(5, 0), 1, 4},
        {"wheel", wheel(0, 1), 1, 4},
        {"mouse clicked", mouse_button(1, true), 1, 5},
    };
    for (const ActiveCase& c : cases) {
        InputWorld w;
        w.add<InputCore>();
        w.send(pad_button(1, 0, true));
        ASSERT_EQ(InputCore::active_controller, 1);
        w.send(c.event);
        EXPECT_EQ(InputCore::active_controller, c.active_after) << c.what;
        EXPECT_EQ(InputCore::last_input_kind, c.kind_after) << c.what;
    }
}

TEST(InputCore, TheMotionAWarpCausesIsNotTakenForTheUsers) {
    InputWorld w;
    w.add<InputCore>();
    w.send(key(4, true));
    InputCore::warp_pending = true;
    w.send(motion(1, -1));
    EXPECT_EQ(InputCore::last_input_kind, 1);
    EXPECT_TRUE(InputCore::warp_seen);
    w.send(motion(2, 0));
    EXPECT_EQ(InputCore::last_input_kind, 4);
    // The end of the fixed step forgets the warp once its motion was seen.
    w.fixed();
    EXPECT_FALSE(InputCore::warp_pending);
    EXPECT_FALSE(InputCore::warp_seen);
    w.send(key(4, true));
    w.send(motion(1, 1));
    EXPECT_EQ(InputCore::last_input_kind, 4);
}

TEST(InputCore, APadPresentAtStartIsOpenedButTheKeyboardStaysActive) {
    InputWorld w;
    w.devices.pads = {{1, "Pad One", GamepadKind::PS4, true}, {3, "Wheel", GamepadKind::Unknown, false}};
    w.add<InputCore>();
    ASSERT_NE(InputCore::find_controller(1), nullptr);
    EXPECT_EQ(InputCore::find_controller(1)->handle, FakeInputDevices::handle_of(1));
    EXPECT_EQ(InputCore::find_controller(3)->handle, nullptr);
    EXPECT_EQ(InputCore::active_controller, 0);
    EXPECT_EQ(InputCore::find_controller(0), nullptr);
    // The scan runs once per program: a second input core opens nothing more.
    w.add<InputCore>();
    EXPECT_EQ(w.devices.open_count[1], 1);
    // SDL then announces the pad as added: still one open, and the keyboard stays active.
    w.send(pad_device(PlatformEventType::GamepadAdded, 1));
    EXPECT_EQ(w.devices.open_count[1], 1);
    EXPECT_EQ(InputCore::active_controller, 0);
    w.send(pad_axis(1, 1, 32767));
    EXPECT_EQ(InputCore::active_controller, 1);
}

TEST(InputCore, PadsConnectedRemovedAndRemappedWhileTheGameRuns) {
    InputWorld w;
    w.add<InputCore>();
    w.devices.pads = {{1, "Pad One", GamepadKind::XboxOne, true}};
    w.send(pad_device(PlatformEventType::GamepadAdded, 1));
    EXPECT_EQ(InputCore::active_controller, 1);
    EXPECT_EQ(InputCore::find_controller(1)->handle, FakeInputDevices::handle_of(1));
    EXPECT_EQ(w.devices.open_count[1], 1);

    // SDL announces pads that were there at start-up, which the scan opened already: the
    // second "added" must not leave two opens of one pad.
    w.send(pad_device(PlatformEventType::GamepadAdded, 1));
    EXPECT_EQ(w.devices.open_count[1], 1);

    w.send(pad_device(PlatformEventType::GamepadRemapped, 1));
    EXPECT_EQ(w.devices.open_count[1], 1);
    EXPECT_EQ(InputCore::active_controller, 1);

    // A second pad; removing either one makes the keyboard active.
    w.devices.pads.push_back({2, "Pad Two", GamepadKind::PS5, true});
    w.send(pad_device(PlatformEventType::GamepadAdded, 2));
    EXPECT_EQ(InputCore::active_controller, 2);
    w.send(pad_device(PlatformEventType::GamepadRemoved, 1));
    EXPECT_EQ(InputCore::active_controller, 0);
    EXPECT_EQ(w.devices.open_count[1], 0);
    EXPECT_EQ(InputCore::find_controller(1)->handle, nullptr);
    EXPECT_NE(InputCore::find_controller(2)->handle, nullptr);
    w.send(pad_button(2, 0, true));
    EXPECT_EQ(InputCore::active_controller, 2);

    // A removal of a pad never opened: its entry appears closed and the keyboard is active.
    w.send(pad_device(PlatformEventType::GamepadRemoved, 9));
    EXPECT_EQ(InputCore::active_controller, 0);
    EXPECT_EQ(InputCore::find_controller(9)->handle, nullptr);

    // A joystick that is no gamepad does not open and does not take over.
    w.devices.pads.push_back({5, "Flight stick", GamepadKind::Unknown, false});
    w.send(pad_device(PlatformEventType::GamepadAdded, 5));
    EXPECT_EQ(InputCore::active_controller, 0);
    EXPECT_EQ(InputCore::find_controller(5)->handle, nullptr);
}

}  // namespace
}  // namespace brennic

namespace brennic::input_test {
namespace {

// What one test's devices opened is forgotten with the process hooks after it: the next test's
// devices are never handed a pad of other devices, nor the active pad it stood for.
TEST(InputCore, TheProcessHooksForgetThePadsOpenedThroughEarlierDevices) {
    {
        InputWorld w;
        w.add<InputCore>();
        w.devices.pads = {{1, "Pad One", GamepadKind::PS4, true}};
        w.send(pad_device(PlatformEventType::GamepadAdded, 1));
        w.send(pad_button(1, 0, true));
        ASSERT_EQ(InputCore::active_controller, 1);
        ASSERT_EQ(InputCore::find_controller(1)->handle, FakeInputDevices::handle_of(1));
    }
    reset_process_hooks();
    EXPECT_EQ(InputCore::active_controller, 0);
    EXPECT_EQ(InputCore::last_input_kind, 0);
    EXPECT_EQ(InputCore::find_controller(1)->handle, nullptr) << "a pad of devices that are gone";
}

}  // namespace
}  // namespace brennic::input_test

namespace brennic {
namespace {

// The game's own devices, not the fakes: a pad connected before the game starts reaches the
// controls, though the pads' part of the platform starts only when the input core first looks for
// pads. SDL then announces the pad as added, and the frame's events hand that to the input core.
// The parts are the process's: the test runs in a process of its own (other tests of this program
// keep an owner, and what it started, for their whole process).
void pad_connected_before_the_start() {
    // The test's own start of the joystick part, to connect a virtual pad before the game.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    const int32_t pad = SDL_JoystickGetDeviceInstanceID(index) + 1;
    ASSERT_TRUE(platform_init()) << platform_error();
    PlatformEvent e;
    while (poll_event(e)) {
    }
    ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    InputCore::reset_program_state();
    Director director;
    director.shared_scene->AddComponent<InputCore>(director.shared_scene->create_entity());
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    ControllerEntry* entry = InputCore::find_controller(pad);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->handle, nullptr);
    EXPECT_EQ(InputCore::active_controller, 0);
    int added = 0;
    SDL_PumpEvents();
    while (poll_event(e)) {
        added += e.type == PlatformEventType::GamepadAdded && e.device == pad;
        director.DispatchEvent(events::OnSystemEvent, e);
    }
    EXPECT_EQ(added, 1);
    // The announcement of a pad the scan opened changes nothing: the keyboard stays active
    // until the pad is used, and the pad stays open.
    EXPECT_EQ(InputCore::active_controller, 0);
    EXPECT_NE(InputCore::find_controller(pad)->handle, nullptr);
}

TEST(InputCorePads, APadConnectedBeforeTheStartReachesTheControlsWhenThePadsPartStarts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            pad_connected_before_the_start();
            std::fflush(nullptr);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace brennic
