// The one place where window and device events become input state. For each update loop (the
// fixed step and the unlocked frame) it keeps the events that arrived since that loop's last
// step and the raw value of every key, mouse button and axis, gamepad button and axis; it opens
// and closes gamepads as they come and go, and decides which device is in use.
//
// The state belongs to the program, not to the component: a second input core after a restart
// sees the same raw values, gamepads and active controller. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "platform/InputDevices.h"
#include "platform/PlatformEvent.h"

namespace brennic {

class EventListener;

// Kinds of raw input and of bindings; the numbers are stored in the settings file.
enum InputType : int32_t {
    kInputKey = 1,
    kInputGamepadAxis = 2,
    kInputGamepadButton = 3,
    kInputMouseAxis = 4,
    kInputMouseButton = 5,
    kInputAny = 6,
};

// Mouse axis ids of kInputMouseAxis.
enum MouseAxis : int32_t { kMouseMotionX = 0, kMouseMotionY = 1, kMouseWheelX = 2, kMouseWheelY = 3 };

struct RawInputKey {
    int32_t type = 0;
    int32_t controller = 0;  // the gamepad's device id for gamepad kinds, else 0
    int32_t id = 0;
    bool operator==(const RawInputKey&) const = default;
};

struct RawInputState {
    // The value of the key's latest event; it persists until the next event of the key.
    double last_value = 0.0;
    // The values of every event of the key applied in the running step of this loop.
    std::vector<double> step_values;
};

struct ControllerEntry {
    int32_t id = 0;
    GamepadHandle handle = nullptr;  // null while closed
};

// The loop whose phases are running: 0 the fixed step (also outside every phase), 1 the
// unlocked frame and the render pass.
int input_loop();
inline constexpr int kInputLoops = 2;

class InputCore : public DeriveComponentWithBoilerplate<InputCore, Component, 2> {
public:
    InputCore();
    ~InputCore() override;

    // Runs before every control set (-998) in every phase.
    int32_t update_priority() const override { return -999; }
    void pre_update() override;
    void post_update() override;
    void pre_unlocked_update() override;
    void post_unlocked_update() override;

    // Called by Scene::AddComponent: the start-up scan of gamepads.
    void init();

    void OnSystemEvent(PlatformEvent& event);

    static void connect_controller(int32_t id);
    static void disconnect_controller(int32_t id);
    static void scan_controllers();
    // Null for id 0; otherwise the entry of the id, appended (closed) when absent. Entries
    // never move or go away.
    static ControllerEntry* find_controller(int32_t id);
    // The running loop's state of a key, created when absent. The reference is valid until the
    // next call creates another key: read it at once.
    static RawInputState& raw_value(int32_t type, int32_t id, int32_t controller);

    // The device id of the active gamepad; 0 while the keyboard is active.
    static int32_t active_controller;
    // 1 key, 2 gamepad axis, 3 gamepad button, 4 mouse motion or wheel, 5 mouse button; 0 before
    // the first input.
    static int32_t last_input_kind;
    // Set by a mouse warp so that the motion it causes is not taken for the user's.
    static bool warp_pending;
    static bool warp_seen;

    // The value an event gives a key id (0 for events the key does not follow).
    static double event_value(const PlatformEvent& event, int32_t id);
    // Forgets every event, value, gamepad and device choice, as at program start (tests).
    static void reset_program_state();

private:
    std::unique_ptr<EventListener> listener_;
};

}  // namespace brennic
