// Named inputs over the raw state of the input core: a Control is one-dimensional (is select
// down, was cancel just pressed, how far is zoom pushed), a Stick two-dimensional. Each reads
// binding groups, each group a list of bindings (a key, a mouse button or axis, a gamepad button
// or axis, or any input). A ControlSet owns such controls, the mouse position services, the
// automatic hiding of the cursor and the input lock through which menus, transitions and
// cutscenes silence every set at once.
//
// Every control keeps its values, history and timers once per update loop (fixed step and
// unlocked frame), so each loop sees each press and each release once. Queries are answered
// for the running loop; code outside every phase reads the fixed loop's slots. Input is read by
// query, never by callback. Main thread only.
#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/CoreComponents/InputCore.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {

class ControlSet;
class Director;
class EventListener;
class Settings;
class Shell;

struct Binding {
    int32_t type = 0;       // an InputType; any other value never fires
    int32_t direction = 0;  // axes: above 0 the positive half, else the negative half
    int32_t id = 0;         // scancode, axis, button or mouse axis
    bool operator==(const Binding&) const = default;

    // For the running loop.
    double value() const;
    // The display name: a key's name, a gamepad input's name, or a CONTROL_BINDING_* word of
    // the strings tables.
    std::string name() const;
    // Whether the binding stands for an input that exists (a known key, axis or button); a
    // stored binding that does not is refused when the settings are read.
    bool names_an_input() const;

    // The three fields under prefix + "_type", "_direction", "_buttonid". load keeps a field
    // whose key is missing and stores nothing; it says whether any of the three keys is there.
    bool load(Settings& settings, const std::string& prefix);
    void save(Settings& settings, const std::string& prefix) const;
};

struct BindingGroup {
    std::vector<Binding> bindings;
    // The bindings as the set built them; the options menu restores from here.
    std::vector<Binding> default_bindings;
    // Empty for groups that are never stored; the key part of the stored bindings otherwise.
    std::string name;
    // The contexts the group is used in: two groups whose masks share no bit may hold the same
    // binding without conflict.
    int32_t conflict_mask = 0;

    // The largest of 0 and every binding's value, for the running loop.
    double value() const;
    bool mouse_exceeds(double t) const;
    bool keyboard_exceeds(double t) const;
    bool gamepad_exceeds(double t) const;
    bool gamepad_axis_exceeds(double t) const;

    // Each appends unless an equal binding is already there.
    void add(Binding b);
    void add_key(int32_t scancode) { add({kInputKey, 0, scancode}); }
    void add_gamepad_axis(int32_t axis, int32_t direction) { add({kInputGamepadAxis, direction, axis}); }
    void add_gamepad_button(int32_t button) { add({kInputGamepadButton, 0, button}); }
    void add_mouse_button(int32_t button) { add({kInputMouseButton, 0, button}); }
    void add_mouse_axis(int32_t axis, int32_t direction) { add({kInputMouseAxis, direction, axis}); }

    // The stored bindings of the group replace the current ones when the settings hold any;
    // entries that name no input are skipped with a warning. No settings (headless) loads nothing.
    void load(Settings* settings);
    void load(Settings& settings);
    // Writes the bindings and returns their number.
    int32_t save(Settings* settings);
    int32_t save(Settings& settings);
};

// Which inputs sourced a value above the threshold.
struct InputSources {
    bool mouse = false;
    bool keyboard = false;
    bool gamepad = false;
    bool gamepad_axis = false;
};

inline constexpr double kNeverTime = std::numeric_limits<double>::infinity();

// When a control or stick was last pressed and released, per loop, and what pressed it.
struct PressHistory {
    double time_since_press[kInputLoops] = {kNeverTime, kNeverTime};
    double time_since_release[kInputLoops] = {kNeverTime, kNeverTime};
    int32_t press_marker[kInputLoops] = {};
    int32_t release_marker[kInputLoops] = {};
    double time_since_press_before[kInputLoops] = {kNeverTime, kNeverTime};
    double time_since_release_before[kInputLoops] = {kNeverTime, kNeverTime};
    InputSources sources[kInputLoops];

    // After a value update of loop L: the timers advance by dt, a press or release restarts
    // its timer.
    void advance(int loop, double dt, bool down, bool was);
};

struct Control : PressHistory {
    double previous[kInputLoops] = {};
    double current[kInputLoops] = {};
    ControlSet* owner = nullptr;
    std::vector<BindingGroup*> groups;
    // Down above this value; a negative threshold means 0.5.
    double threshold = -1000.0;

    // All false while the running scene blocks input.
    bool is_down() const;
    bool was_down() const;
    bool just_pressed() const { return is_down() && !was_down(); }
    bool just_released() const { return was_down() && !is_down(); }
    bool held_at_least(double seconds) const;
    // Takes a press made less than `seconds` ago in the running loop, once: true for the rest of
    // the input frame it was taken in, false from the next input update on, and false while the
    // running scene blocks input. With must_be_down, only while the control is still held.
    bool take_buffered_press(double seconds, bool must_be_down);
    // The running loop's current value (analog use).
    double value() const { return current[input_loop()]; }
    const InputSources& source() const { return sources[input_loop()]; }

    void update(ControlSet& owner_set);
};

struct Stick : PressHistory {
    Vec2D previous[kInputLoops];
    Vec2D current[kInputLoops];  // raw, before the dead zone
    ControlSet* owner = nullptr;
    // 0 clamp to length 1, 1 rescale from the dead zone, 2 unit length, 3 per component,
    // 4 per component as -1/0/1, 5 the nearest of four directions, other values raw.
    int32_t dead_zone_mode = 0;
    // Negative: 0.3 for modes 0 to 3, 0.5 for the others.
    double dead_zone = -1000.0;
    BindingGroup* left = nullptr;
    BindingGroup* right = nullptr;
    BindingGroup* up = nullptr;
    BindingGroup* down = nullptr;

    bool is_down() const;
    bool was_down() const;
    Vec2D apply_dead_zone(Vec2D v) const;
    // The running loop's raw vector.
    Vec2D vector() const { return current[input_loop()]; }

    void update(ControlSet& owner_set);
};

struct AxisDirection {
    int32_t axis = 0;
    int32_t direction = 0;
};

// The gamepad inputs that control sets build their default bindings from.
struct GamepadLayout {
    int32_t south = 0;
    int32_t east = 1;
    int32_t west = 2;
    int32_t north = 3;
    int32_t left_shoulder = 9;
    int32_t left_stick_press = 7;
    int32_t right_stick_press = 8;
    int32_t right_shoulder = 10;
    int32_t start = 6;
    int32_t back = 4;
    AxisDirection lstick_left{0, -1}, lstick_right{0, 1}, lstick_up{1, -1}, lstick_down{1, 1};
    AxisDirection rstick_left{2, -1}, rstick_right{2, 1}, rstick_up{3, -1}, rstick_down{3, 1};
    AxisDirection lstick_inv_left{0, -1}, lstick_inv_right{0, 1}, lstick_inv_up{1, 1}, lstick_inv_down{1, -1};
    AxisDirection rstick_inv_left{2, -1}, rstick_inv_right{2, 1}, rstick_inv_up{3, 1}, rstick_inv_down{3, -1};
    int32_t dpad_left = 13;
    int32_t dpad_right = 14;
    int32_t dpad_up = 11;
    int32_t dpad_down = 12;
    AxisDirection left_trigger{4, 1};
    AxisDirection right_trigger{5, 1};
};

class ControlSet : public DeriveComponentWithBoilerplate<ControlSet, Component, 3> {
public:
    ControlSet();
    ~ControlSet() override;

    // After the input core (-999) in every phase.
    int32_t update_priority() const override { return -998; }
    void pre_update() override { update_controls(); }
    void post_update() override { mouse_moved[0] = false; }
    void pre_unlocked_update() override { pre_update(); }
    void post_unlocked_update() override { mouse_moved[1] = false; }

    // Finds or makes the input core of the shared scene; subclasses call it first.
    void init();
    void add_control(Control& control, BindingGroup& group);
    void add_stick(Stick& stick, BindingGroup& left, BindingGroup& right, BindingGroup& up, BindingGroup& down);
    // A control of the set's own keyed table: an empty group, to which the caller adds bindings.
    Control& get_control(int32_t control_id);
    // A control bound to one key.
    Control& get_raw_control(int32_t scancode);
    // get_control of the key's scancode.
    Control& get_key_control(int32_t keycode);

    void update_controls();
    // Every control and stick reads released from the next query on; timers are kept, so the
    // next update sees the release.
    void release_all();
    // Makes the current values the previous ones, so nothing reads as just pressed or just
    // released until the input changes.
    void store_previous_values();

    void lock(Component* requester);
    void unlock(Component* requester);
    bool is_locked();

    // Window pixels, top-left origin.
    Vec2D mouse_window_position();
    // The virtual screen (1280 x 720 design units), through the letterbox.
    Vec2D mouse_screen_position();
    // Asks the system now, whatever the lock.
    Vec2D mouse_screen_position_now();
    // Puts the mouse on a point of the virtual screen and holds the position there until the
    // override ends.
    void warp_mouse(double x, double y);
    void end_mouse_override();
    // While parked, the pointer reads as standing at a point of the window whatever the mouse
    // does, so that nothing under the mouse lights up or explains itself while a speaker holds
    // the player's attention; unparked, it reads the mouse again.
    void park_mouse(Vec2D window_point);
    void unpark_mouse();
    bool mouse_moved_this_loop() const { return mouse_moved[input_loop()]; }

    void OnSystemEvent(PlatformEvent& event);

    InputCore* input_core = nullptr;
    GamepadLayout gamepad_layout;
    // 0 leave the cursor alone, 1 hide it, 2 show it, 3 show it while the mouse moved within
    // the last cursor_hide_delay seconds.
    int32_t cursor_mode = 0;
    double cursor_hide_delay = 2.0;
    double cursor_hide_timer = 2.0;
    bool mouse_moved[kInputLoops] = {};
    HandleList lockers;
    // Clear: the set ignores LockInput.
    bool lockable = true;
    Vec2D mouse_position;
    Vec2D mouse_override_position;
    bool mouse_override_active = false;
    bool mouse_parked = false;
    Vec2D mouse_park_position;
    std::vector<Control*> controls;
    std::vector<Stick*> sticks;

    struct KeyedControl {
        BindingGroup group;
        Control control;
    };
    std::map<int32_t, std::unique_ptr<KeyedControl>> keyed_controls;
    std::map<int32_t, std::unique_ptr<KeyedControl>> raw_key_controls;

private:
    void on_lock_input(Component* requester, ControlSet* except);
    void on_unlock_input(Component* requester, ControlSet* except);
    Vec2D read_mouse();
    void show_cursor(bool visible);

    std::unique_ptr<EventListener> system_listener_;
    std::unique_ptr<EventListener> lock_listener_;
    std::unique_ptr<EventListener> unlock_listener_;
};

namespace events {
// A component asks every control set of its director to read nothing until it unlocks; the
// second argument is a set that ignores the request (null: none).
inline constexpr EventType<Component*, ControlSet*> LockInput{"LockInput"};
inline constexpr EventType<Component*, ControlSet*> UnlockInput{"UnlockInput"};
}  // namespace events

// Silence or release every control set of the requester's director; a set is released only
// when each of its lockers has unlocked or is gone.
void lock_input(Component* requester);
void unlock_input(Component* requester);

// The engine's own cursor component registers its shown flag with its director while it lives;
// that director's control sets then show and hide the cursor through it instead of the system
// cursor.
void set_engine_cursor(Director& director, Component* cursor, uint8_t* shown_flag);

// Where the picture sits in the window, as input maps the mouse through it: window pixels
// (top-left origin), the letterbox bars and the visible design rectangle.
struct ScreenMapping {
    double window_width = 1280.0;
    double window_height = 720.0;
    double origin_x = 0.0;  // width of the bar on each side
    double origin_y = 0.0;
    double left = 0.0;
    double right = 1280.0;
    double top = 0.0;  // the smaller y
    double bottom = 720.0;
};
// The mapping of the shell's window now (without a shell, of no window at the virtual size).
ScreenMapping current_screen_mapping(const Shell* shell);
Vec2D window_to_screen(const ScreenMapping& m, Vec2D window_point);
// Limited to the picture, never into the bars.
Vec2D screen_to_window(const ScreenMapping& m, Vec2D screen_point);

}  // namespace brennic
