// The platform layer: SDL2 events become the engine's own events (device ids shifted so that 0
// stays the keyboard, gamepad kinds numbered by kind), the counter and precise sleeping.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/InputDevices.h"
#include "platform/Platform.h"
#include "platform/SdlEventTranslate.h"

namespace brennic {
namespace {

TEST(PlatformEvents, WindowEventsHaveTheirOwnKinds) {
    struct Case { Uint8 sdl; PlatformEventType type; };
    for (const Case c : {Case{SDL_WINDOWEVENT_CLOSE, PlatformEventType::WindowCloseRequested},
                         Case{SDL_WINDOWEVENT_RESIZED, PlatformEventType::WindowResized},
                         Case{SDL_WINDOWEVENT_SIZE_CHANGED, PlatformEventType::WindowPixelSizeChanged},
                         Case{SDL_WINDOWEVENT_DISPLAY_CHANGED, PlatformEventType::DisplayChanged},
                         Case{SDL_WINDOWEVENT_FOCUS_LOST, PlatformEventType::WindowFocusLost},
                         Case{SDL_WINDOWEVENT_MOVED, PlatformEventType::Other}}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.sdl;
        e.window.windowID = 3;
        e.window.data1 = 800;
        e.window.data2 = 600;
        PlatformEvent out;
        ASSERT_TRUE(translate_sdl_event(e, out));
        EXPECT_EQ(out.type, c.type) << int(c.sdl);
        EXPECT_EQ(out.window_id, 3u);
        EXPECT_EQ(out.data1, 800);
        EXPECT_EQ(out.data2, 600);
    }
    SDL_Event display{};
    display.type = SDL_DISPLAYEVENT;
    PlatformEvent out;
    ASSERT_TRUE(translate_sdl_event(display, out));
    EXPECT_EQ(out.type, PlatformEventType::DisplayChanged);
}

TEST(PlatformEvents, KeysCarryTheScancodeAndRepeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.key.repeat = 1;
    PlatformEvent out;
    ASSERT_TRUE(translate_sdl_event(e, out));
    EXPECT_EQ(out.type, PlatformEventType::KeyDown);
    EXPECT_EQ(out.scancode, 41);  // USB usage of Escape
    EXPECT_TRUE(out.repeat);
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    ASSERT_TRUE(translate_sdl_event(e, out));
    EXPECT_EQ(out.type, PlatformEventType::KeyUp);
    EXPECT_FALSE(out.repeat);
}

TEST(PlatformEvents, GamepadInstanceIdsAreShiftedPastTheKeyboard) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 0;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    PlatformEvent out;
    ASSERT_TRUE(translate_sdl_event(e, out));
    EXPECT_EQ(out.type, PlatformEventType::GamepadButtonDown);
    EXPECT_EQ(out.device, 1);
    e = SDL_Event{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 4;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = -32768;
    ASSERT_TRUE(translate_sdl_event(e, out));
    EXPECT_EQ(out.device, 5);
    EXPECT_EQ(out.axis, SDL_CONTROLLER_AXIS_LEFTY);
    EXPECT_EQ(out.axis_value, -32768);
    e = SDL_Event{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = 2;
    ASSERT_TRUE(translate_sdl_event(e, out));
    EXPECT_EQ(out.type, PlatformEventType::GamepadRemoved);
    EXPECT_EQ(out.device, 3);
}

TEST(PlatformEvents, GamepadKindsAreMappedByKind) {
    struct Case { int sdl; GamepadKind kind; };
    for (const Case c : {Case{SDL_CONTROLLER_TYPE_UNKNOWN, GamepadKind::Unknown},
                         Case{SDL_CONTROLLER_TYPE_XBOX360, GamepadKind::Xbox360},
                         Case{SDL_CONTROLLER_TYPE_XBOXONE, GamepadKind::XboxOne},
                         Case{SDL_CONTROLLER_TYPE_PS3, GamepadKind::PS3},
                         Case{SDL_CONTROLLER_TYPE_PS4, GamepadKind::PS4},
                         Case{SDL_CONTROLLER_TYPE_PS5, GamepadKind::PS5},
                         Case{SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, GamepadKind::SwitchPro},
                         Case{SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT, GamepadKind::JoyconLeft},
                         Case{SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT, GamepadKind::JoyconRight},
                         Case{SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR, GamepadKind::JoyconPair},
                         Case{SDL_CONTROLLER_TYPE_VIRTUAL, GamepadKind::Standard},
                         Case{999, GamepadKind::Unknown}})
        EXPECT_EQ(gamepad_kind_from_sdl(c.sdl), c.kind) << c.sdl;
}

TEST(PlatformEvents, UnusedEventsAreDropped) {
    SDL_Event e{};
    e.type = SDL_CLIPBOARDUPDATE;
    PlatformEvent out;
    EXPECT_FALSE(translate_sdl_event(e, out));
}

// A virtual joystick is a real device to SDL: the added event carries a device index, which
// the layer must turn into the instance id (plus one), as later events use.
TEST(PlatformEvents, AddedDevicesReportTheirInstanceIdNotTheirIndex) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    PlatformEvent drain;
    while (poll_event(drain)) {
    }
    // Two devices, so the second's index (1) and instance id differ from the first's.
    const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(first, 0) << SDL_GetError();
    ASSERT_GE(second, 0) << SDL_GetError();
    const int32_t expected_first = SDL_JoystickGetDeviceInstanceID(first) + 1;
    const int32_t expected_second = SDL_JoystickGetDeviceInstanceID(second) + 1;
    ASSERT_NE(expected_first, expected_second);
    std::vector<int32_t> joysticks, gamepads;
    std::vector<GamepadKind> kinds;
    SDL_PumpEvents();
    PlatformEvent e;
    while (poll_event(e)) {
        if (e.type == PlatformEventType::JoystickAdded)
            joysticks.push_back(e.device);
        if (e.type == PlatformEventType::GamepadAdded) {
            gamepads.push_back(e.device);
            kinds.push_back(e.gamepad_kind);
        }
    }
    EXPECT_EQ(joysticks, (std::vector<int32_t>{expected_first, expected_second}));
    EXPECT_EQ(gamepads, (std::vector<int32_t>{expected_first, expected_second}));
    for (GamepadKind k : kinds)
        EXPECT_EQ(k, GamepadKind::Standard);
    SDL_JoystickDetachVirtual(second);
    SDL_JoystickDetachVirtual(first);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

constexpr uint32_t kLaterParts = SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

// Sound and the pads wait for their first use, are started once for all owners however often
// they are asked for, and close with the last owner, which leaves nothing of SDL running.
TEST(PlatformParts, SoundAndPadsWaitForTheirFirstUseAndCloseWithTheLastOwner) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_WasInit(0), 0u) << "an earlier test left a part of SDL running";
    // No owner would take the start back.
    EXPECT_FALSE(platform_start(PlatformPart::Sound));
    EXPECT_FALSE(platform_start(PlatformPart::Gamepads));
    EXPECT_EQ(SDL_WasInit(kLaterParts), 0u);

    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(platform_init()) << platform_error();
        ASSERT_TRUE(platform_init()) << platform_error();  // a second owner, as a test context is
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << round;
        EXPECT_EQ(SDL_WasInit(kLaterParts), 0u) << round;
        for (int ask = 0; ask < 3; ++ask) {
            EXPECT_TRUE(platform_start(PlatformPart::Sound)) << SDL_GetError();
            EXPECT_TRUE(platform_start(PlatformPart::Gamepads)) << SDL_GetError();
        }
        EXPECT_EQ(SDL_WasInit(kLaterParts), kLaterParts) << round;
        platform_quit();
        EXPECT_EQ(SDL_WasInit(kLaterParts | SDL_INIT_VIDEO), kLaterParts | SDL_INIT_VIDEO) << round;
        // Started once however often asked: one quit of the last owner closes them.
        platform_quit();
        EXPECT_EQ(SDL_WasInit(0), 0u) << round;
    }
}

// A pad connected before the game starts: the pads' part starts at the controls' first look at
// the pads, which then lists it, and the event queue announces it as added at that moment, not
// before. The platform takes back its own start of the joystick part only.
TEST(PlatformParts, APadConnectedBeforeThePadsStartIsAnnouncedAtTheControlsFirstLook) {
    // The test's own start of the joystick part, to connect a virtual pad before the game.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    const int32_t pad = SDL_JoystickGetDeviceInstanceID(index) + 1;
    ASSERT_TRUE(platform_init()) << platform_error();
    SDL_PumpEvents();
    PlatformEvent e;
    int added_before = 0;
    while (poll_event(e))
        added_before += e.type == PlatformEventType::GamepadAdded;
    EXPECT_EQ(added_before, 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);

    const std::vector<int32_t> seen = input_devices().connected_joysticks();
    EXPECT_EQ(seen, std::vector<int32_t>{pad});
    std::vector<int32_t> added;
    SDL_PumpEvents();
    while (poll_event(e))
        if (e.type == PlatformEventType::GamepadAdded)
            added.push_back(e.device);
    EXPECT_EQ(added, std::vector<int32_t>{pad});
    // A second look starts nothing again: no second announcement.
    EXPECT_EQ(input_devices().connected_joysticks(), std::vector<int32_t>{pad});
    SDL_PumpEvents();
    int added_again = 0;
    while (poll_event(e))
        added_again += e.type == PlatformEventType::GamepadAdded;
    EXPECT_EQ(added_again, 0);

    platform_quit();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO), 0u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u) << "the test's own start was taken back";
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

TEST(PlatformTime, CounterIsMonotonicAndPreciseSleepIsNeverEarly) {
    EXPECT_GT(performance_frequency(), 0);
    for (const int64_t ms : {0, 1, 3}) {
        const int64_t before = performance_counter();
        const auto t0 = std::chrono::steady_clock::now();
        delay_precise_ns(ms * 1000000);
        EXPECT_GE(performance_counter(), before);
        EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(ms)) << ms;
        // How late it is depends on the machine's load: measured in bench/platform, not here.
    }
}

// A simulated clock: every reading moves time on by `read_cost`; a sleep wakes `oversleep` after
// its deadline, or (while `interruptions` last) halfway there, as a signal would.
struct FakeClock {
    int64_t now = 5000000000;
    int64_t read_cost = 20000;
    int64_t oversleep = 300000;
    int interruptions = 0;
    int reads = 0;
    std::vector<int64_t> sleeps;

    static int64_t read(void* c) {
        auto& f = *static_cast<FakeClock*>(c);
        ++f.reads;
        return f.now += f.read_cost;
    }
    static bool sleep_until(void* c, int64_t deadline) {
        auto& f = *static_cast<FakeClock*>(c);
        f.sleeps.push_back(deadline);
        if (f.interruptions > 0) {
            --f.interruptions;
            f.now += (deadline - f.now) / 2;
            return false;
        }
        f.now = std::max(f.now, deadline + f.oversleep);
        return true;
    }
    PreciseClock clock() { return {&read, &sleep_until, this}; }
};

TEST(PlatformTime, PreciseSleepSleepsAllButTheSpinThenSpinsToTheDeadline) {
    struct Case {
        int64_t ask;
        int interruptions;
        size_t sleeps;
    };
    const Case cases[] = {{10000000, 0, 1}, {3000000, 2, 3}, {kPreciseSpinNs, 0, 0}, {400000, 0, 0}};
    for (const Case& c : cases) {
        FakeClock f;
        f.interruptions = c.interruptions;
        const int64_t start = f.now + f.read_cost; // the first reading
        delay_precise_ns_on(f.clock(), c.ask);
        const int64_t deadline = start + c.ask;
        ASSERT_EQ(f.sleeps.size(), c.sleeps) << c.ask;
        // Every sleep aims at the deadline less the spin, and an interrupted one is resumed.
        for (int64_t target : f.sleeps)
            EXPECT_EQ(target, deadline - kPreciseSpinNs) << c.ask;
        // Never early, and late by at most one reading: the oversleep fell inside the spin.
        EXPECT_GE(f.now, deadline) << c.ask;
        EXPECT_LT(f.now, deadline + f.read_cost) << c.ask;
    }
    FakeClock idle;
    delay_precise_ns_on(idle.clock(), 0);
    delay_precise_ns_on(idle.clock(), -5);
    EXPECT_EQ(idle.reads, 0);
    EXPECT_TRUE(idle.sleeps.empty());
}

}  // namespace
}  // namespace brennic
