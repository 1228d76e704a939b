// Events to raw input state, gamepad connections and the active device.
#include "engine/CoreComponents/InputCore.h"

#include <cmath>
#include <deque>
#include <string>

#include "engine/ComponentSystem/Events.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "engine/ComponentSystem/Scene.h"
#include "util/core/ProcessHooks.h"
#include "util/memory/FlatHashMap.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

// Static, so one active device serves the whole program: 0 stands for the keyboard, any other
// value is the id of a gamepad.
int32_t InputCore::active_controller = 0;
// 0 until something arrives, then 1 key, 2 gamepad axis, 3 gamepad button, 4 mouse motion or
// wheel, 5 mouse button.
int32_t InputCore::last_input_kind = 0;
bool InputCore::warp_pending = false;
bool InputCore::warp_seen = false;

namespace {

struct RawInputKeyHash {
    // Type starts at bit 40, controller at bit 20 and id at bit 0. The casts through uint32_t keep
    // a negative field from spreading its sign over the higher bits.
    size_t operator()(const RawInputKey& k) const {
        const uint64_t packed = (uint64_t(uint32_t(k.type)) << 40) ^ (uint64_t(uint32_t(k.controller)) << 20) ^
                                uint64_t(uint32_t(k.id));
        return static_cast<size_t>(fnv1a64_u64(packed));
    }
};

struct LoopState {
    // Keys stay once seen and only their event lists are emptied, so a step allocates nothing.
    FlatHashMap<RawInputKey, std::vector<PlatformEvent>, RawInputKeyHash> pending;
    // last_value outlives the step, so a held key keeps reading 1, while step_values holds only
    // what the latest update applied.
    FlatHashMap<RawInputKey, RawInputState, RawInputKeyHash> raw;
};

struct ProgramInput {
    LoopState loops[kInputLoops];
    // A deque, because adding at the end leaves the existing entries in place and the pointers
    // from find_controller stay valid.
    std::deque<ControllerEntry> controllers;
    bool controllers_scanned = false;
};

// The input state goes with the process hooks: the pads an earlier test opened through devices
// of its own are not handed to the next test's devices as if they were theirs.
class InputStateReset final : public ProcessHookBase {
public:
    InputStateReset() : ProcessHookBase("program input") {}
    void reset() override { InputCore::reset_program_state(); }
};

// The state is never deleted, so it can still be used while other statics are destroyed at exit.
ProgramInput& program_input() {
    static ProgramInput* state = new ProgramInput;
    static InputStateReset reset;
    return *state;
}

// Each event is queued once per loop, so the fixed step and the unlocked frame consume it
// independently, however often either runs.
void record(const PlatformEvent& event, RawInputKey key) {
    for (LoopState& loop : program_input().loops)
        loop.pending[key].push_back(event);
}

// Every key loses its old step values first, including keys without new events, or the last mouse
// motion would count again. Events are then applied in arrival order: a key pressed and released
// within one step leaves step_values 1, 0 and last_value 0, so the short tap can still be found.
void apply_pending(LoopState& loop) {
    for (auto& [key, state] : loop.raw)
        state.step_values.clear();
    for (auto& [key, events] : loop.pending) {
        if (events.empty())
            continue;
        RawInputState& state = loop.raw[key];
        for (const PlatformEvent& e : events) {
            const double v = InputCore::event_value(e, key.id);
            state.last_value = v;
            state.step_values.push_back(v);
        }
    }
}

void clear_pending(LoopState& loop) {
    for (auto& [key, events] : loop.pending)
        events.clear();
}

void set_active_gamepad(int32_t id) {
    if (id != InputCore::active_controller)
        Logger::log("Set Active Controller: " + std::to_string(id));
    InputCore::active_controller = id;
}

// The body of a connection, without the no-op for the keyboard's id.
void open_controller(int32_t id) {
    InputDevices& devices = input_devices();
    GamepadHandle handle = devices.open_gamepad(id);
    // Never null here, since both callers filter out id 0. The entry exists even if opening
    // failed, and a later connection can fill its handle.
    ControllerEntry* entry = InputCore::find_controller(id);
    if (!handle)
        return;
    // A second "added" for an open pad is SDL announcing a pad that was there at start-up,
    // which the start-up scan opened already: it keeps its first handle (SDL counts opens, so
    // closing the new one keeps exactly one) and does not take over from the keyboard.
    if (entry->handle) {
        devices.close_gamepad(handle);
        return;
    }
    entry->handle = handle;
    InputCore::active_controller = id;
    Logger::log("Controller Added: " + devices.gamepad_name(handle));
    Logger::log("Set Active Controller: " + std::to_string(id));
}

}  // namespace

// The same slot numbers that pre_update (0) and pre_unlocked_update (1) apply to; every pass other
// than 2 reads the fixed loop.
int input_loop() { return current_pass == 2 ? 1 : 0; }

InputCore::InputCore()
    : listener_(std::make_unique<EventListener>(events::OnSystemEvent, this,
                                                bind_memfun(this, &InputCore::OnSystemEvent))) {}

InputCore::~InputCore() = default;

void InputCore::init() { scan_controllers(); }

// Key and button releases fall through to the default 0.0. The id matters only for motion and
// wheel, where one event is recorded under two keys and each picks its own component.
double InputCore::event_value(const PlatformEvent& e, int32_t id) {
    switch (e.type) {
    case PlatformEventType::KeyDown:
    case PlatformEventType::MouseButtonDown:
    case PlatformEventType::GamepadButtonDown: return 1.0;
    case PlatformEventType::MouseMotion:
        if (id == kMouseMotionX) return e.data1;
        if (id == kMouseMotionY) return e.data2;
        return 0.0;
    case PlatformEventType::MouseWheel: {
        const double sign = e.flipped ? -1.0 : 1.0;
        if (id == kMouseWheelX) return sign * e.x;
        if (id == kMouseWheelY) return sign * e.y;
        return 0.0;
    }
    case PlatformEventType::GamepadAxis:
        // The 16-bit range is uneven, so each half has its own divisor: 32767 gives exactly 1.0
        // and -32768 exactly -1.0.
        return e.axis_value > 0 ? e.axis_value / 32767.0 : e.axis_value / 32768.0;
    default: return 0.0;
    }
}

// The first switch queues the event and notes its kind, the second decides whether the active
// device changes. Mouse events leave the active device alone.
void InputCore::OnSystemEvent(PlatformEvent& e) {
    switch (e.type) {
    case PlatformEventType::KeyDown:
    case PlatformEventType::KeyUp:
        record(e, {kInputKey, 0, e.scancode});
        // Only keys and buttons feed the "any" input, so its values are 0 or 1 and no axis or
        // motion reaches it.
        record(e, {kInputAny, 0, 0});
        last_input_kind = 1;
        break;
    case PlatformEventType::MouseButtonDown:
    case PlatformEventType::MouseButtonUp:
        record(e, {kInputMouseButton, 0, e.button});
        record(e, {kInputAny, 0, 0});
        last_input_kind = 5;
        break;
    case PlatformEventType::GamepadButtonDown:
    case PlatformEventType::GamepadButtonUp:
        record(e, {kInputGamepadButton, e.device, e.button});
        record(e, {kInputAny, 0, 0});
        last_input_kind = 3;
        break;
    case PlatformEventType::GamepadAxis:
        record(e, {kInputGamepadAxis, e.device, e.axis});
        last_input_kind = 2;
        break;
    case PlatformEventType::MouseMotion:
        record(e, {kInputMouseAxis, 0, kMouseMotionX});
        record(e, {kInputMouseAxis, 0, kMouseMotionY});
        if (warp_pending)
            warp_seen = true;
        // While a warp is pending, a motion of at most 1.1 on both axes does not count as use of
        // the mouse: (1, -1) keeps the previous kind, (5, 0) sets 4. Both are still recorded and
        // both mark the warp as seen.
        if (!(warp_pending && std::abs(double(e.data1)) <= 1.1 && std::abs(double(e.data2)) <= 1.1))
            last_input_kind = 4;
        break;
    case PlatformEventType::MouseWheel:
        record(e, {kInputMouseAxis, 0, kMouseWheelX});
        record(e, {kInputMouseAxis, 0, kMouseWheelY});
        last_input_kind = 4;
        break;
    case PlatformEventType::GamepadAdded: connect_controller(e.device); break;
    case PlatformEventType::GamepadRemoved: disconnect_controller(e.device); break;
    case PlatformEventType::GamepadRemapped:
        // Closing first empties the handle, so the reconnection is not taken for a repeated
        // "added" and the pad is opened anew.
        disconnect_controller(e.device);
        connect_controller(e.device);
        break;
    default: break;
    }

    switch (e.type) {
    case PlatformEventType::GamepadAxis:
        // A stick resting slightly off centre must not take over: a raw 16384 gives just over 0.5
        // and switches, -16384 gives exactly -0.5 and does not.
        if (std::abs(event_value(e, e.axis)) > 0.5)
            set_active_gamepad(e.device);
        break;
    case PlatformEventType::GamepadButtonDown:
    case PlatformEventType::GamepadButtonUp: set_active_gamepad(e.device); break;
    case PlatformEventType::KeyDown:
        if (active_controller != 0)
            Logger::log("Set Active Controller: Keyboard");
        active_controller = 0;
        break;
    default: break;
    }
}

void InputCore::pre_update() { apply_pending(program_input().loops[0]); }

// The warp flags end only with a fixed step, so every motion delivered before that is still judged
// as part of the warp.
void InputCore::post_update() {
    clear_pending(program_input().loops[0]);
    if (warp_seen) {
        warp_pending = false;
        warp_seen = false;
    }
}

void InputCore::pre_unlocked_update() { apply_pending(program_input().loops[1]); }

void InputCore::post_unlocked_update() { clear_pending(program_input().loops[1]); }

void InputCore::connect_controller(int32_t id) {
    if (id == 0)
        return;
    open_controller(id);
}

void InputCore::disconnect_controller(int32_t id) {
    ControllerEntry* entry = find_controller(id);
    if (entry && entry->handle)
        input_devices().close_gamepad(entry->handle);
    // The entry stays in the list with an empty handle, which lets open_controller accept the same
    // id again.
    if (entry)
        entry->handle = nullptr;
    active_controller = 0;
    Logger::log("Controller Removed: " + std::to_string(id));
    Logger::log("Set Active Controller: Keyboard");
}

void InputCore::scan_controllers() {
    ProgramInput& p = program_input();
    if (p.controllers_scanned)
        return;
    // Later input cores skip the scan, so pads are opened once for the program until
    // reset_program_state clears the flag.
    p.controllers_scanned = true;
    for (int32_t id : input_devices().connected_joysticks())
        if (id != 0)
            open_controller(id);
    // Pads present at start do not take over: the keyboard is active until one is used.
    active_controller = 0;
}

// Null only for id 0; an unknown id gets a new entry without a handle, so test the handle to learn
// whether a pad is open.
ControllerEntry* InputCore::find_controller(int32_t id) {
    if (id == 0)
        return nullptr;
    std::deque<ControllerEntry>& list = program_input().controllers;
    for (ControllerEntry& e : list)
        if (e.id == id)
            return &e;
    list.push_back({id, nullptr});
    return &list.back();
}

// Reads the running loop's slot and creates an empty state for an input never seen. The parameters
// come as type, id, controller, while the key holds type, controller, id.
RawInputState& InputCore::raw_value(int32_t type, int32_t id, int32_t controller) {
    return program_input().loops[input_loop()].raw[RawInputKey{type, controller, id}];
}

// Clearing the scan flag along with the entries makes the next init look for pads again.
void InputCore::reset_program_state() {
    ProgramInput& p = program_input();
    for (LoopState& loop : p.loops) {
        loop.pending.clear();
        loop.raw.clear();
    }
    p.controllers.clear();
    p.controllers_scanned = false;
    active_controller = 0;
    last_input_kind = 0;
    warp_pending = false;
    warp_seen = false;
}

}  // namespace brennic
