// Bindings, binding groups, controls, sticks and the control set's update, lock and mouse.
#include "engine/CoreComponents/ControlSet.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/Startup/WindowSettings.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "platform/InputDevices.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

// While the components of a scene that blocks input run, every query answers not pressed.
bool input_blocked_now() { return current_scene && current_scene->input_locked; }

// The sign survives, because only the comparison uses the absolute value. A peak among the step
// values wins even when last_value has already dropped back: last_value 0 with steps 1 and 0 gives
// 1, so a short tap still counts.
double largest_magnitude(const RawInputState& s) {
    double v = s.last_value;
    for (double x : s.step_values)
        if (std::abs(x) > std::abs(v))
            v = x;
    return v;
}

// Splits a signed axis into two one-sided inputs that are never negative. A value of -0.8 gives
// 0.8 for a direction of 0 or less and 0 for a positive one, so the two halves of one axis can be
// bound to different actions.
double half(double v, int32_t direction) { return direction > 0 ? std::max(v, 0.0) : std::max(-v, 0.0); }

// A negative threshold stands for "not set" and becomes 0.5; zero is a real threshold.
double down_threshold(double threshold) { return threshold < 0.0 ? 0.5 : threshold; }

double length(Vec2D v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Looks at each binding by itself rather than at the group's value, so a group held by key and
// gamepad at once reports both kinds of device. The test is strict: a value equal to t does not
// count.
template <class Pred> bool any_binding_exceeds(const BindingGroup& g, double t, Pred kind) {
    for (const Binding& b : g.bindings)
        if (kind(b.type) && b.value() > t)
            return true;
    return false;
}

InputSources sources_of(const BindingGroup& g, double t) {
    return {g.mouse_exceeds(t), g.keyboard_exceeds(t), g.gamepad_exceeds(t), g.gamepad_axis_exceeds(t)};
}

constexpr int32_t kMaxStoredBindings = 32;

Shell* shell_of(const Component& c) { return c.director != nullptr ? c.director->context.shell : nullptr; }

// Null when the component has no director or the director's context has no shell; the callers here
// pass that null on to the input devices.
WindowHandle window_of(const Component& c) {
    const Shell* shell = shell_of(c);
    return shell != nullptr ? static_cast<WindowHandle>(shell->window()) : nullptr;
}

// Per director: each director's scenes have their own cursor component, or none.
struct EngineCursor {
    // The flag pointer is raw, so show_cursor checks that this handle is still valid before it
    // writes through shown.
    ComponentHandle owner;
    uint8_t* shown = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Binding

double Binding::value() const {
    switch (type) {
    case kInputKey: return largest_magnitude(InputCore::raw_value(kInputKey, id, 0));
    case kInputGamepadAxis: {
        // Controller 0 means that no gamepad is active, and the binding then rests at zero.
        const int32_t pad = InputCore::active_controller;
        if (pad == 0)
            return 0.0;
        return half(largest_magnitude(InputCore::raw_value(kInputGamepadAxis, id, pad)), direction);
    }
    case kInputGamepadButton: {
        const int32_t pad = InputCore::active_controller;
        if (pad == 0)
            return 0.0;
        return largest_magnitude(InputCore::raw_value(kInputGamepadButton, id, pad));
    }
    case kInputMouseAxis: {
        // Mouse motion comes as increments, so the steps are added up instead of searched for a
        // peak, and the direction is applied to the total. Steps 3, -1 and 2 give 4 for a positive
        // direction and 0 for the other one. Halving each step first would count jitter in both
        // directions.
        double sum = 0.0;
        for (double v : InputCore::raw_value(kInputMouseAxis, id, 0).step_values)
            sum += v;
        return half(sum, direction);
    }
    case kInputMouseButton:
    case kInputAny: return largest_magnitude(InputCore::raw_value(type, id, 0));
    default: return 0.0;
    }
}

std::string Binding::name() const {
    switch (type) {
    case kInputKey: return key_name_of_scancode(id);
    case kInputGamepadAxis: {
        const char* sign = direction > 0 ? "+" : "-";
        const std::string axis = gamepad_axis_name(id);
        return (axis.empty() ? std::string("CONTROL_BINDING_UNKNOWN") : axis) + sign;
    }
    case kInputGamepadButton: return gamepad_button_name(id);
    case kInputMouseAxis:
        switch (id) {
        case kMouseMotionX: return "CONTROL_BINDING_MOUSEX";
        case kMouseMotionY: return "CONTROL_BINDING_MOUSEY";
        case kMouseWheelX: return "CONTROL_BINDING_MOUSEWHEELX";
        case kMouseWheelY: return "CONTROL_BINDING_MOUSEWHEELY";
        default: return "CONTROL_BINDING_NONE";
        }
    case kInputMouseButton:
        switch (id) {
        case 1: return "CONTROL_BINDING_LEFTCLICK";
        case 2: return "CONTROL_BINDING_MIDDLECLICK";
        case 3: return "CONTROL_BINDING_RIGHTCLICK";
        case 4: return "CONTROL_BINDING_MOUSE4";
        case 5: return "CONTROL_BINDING_MOUSE5";
        default: return "CONTROL_BINDING_NONE";
        }
    case kInputAny: return "CONTROL_BINDING_ANY";
    default: return "CONTROL_BINDING_NONE";
    }
}

// BindingGroup::load uses this to decide whether a stored entry is kept. The name lookups answer
// an empty string for an id they don't know, which is what marks a key, gamepad axis or gamepad
// button as invalid here.
bool Binding::names_an_input() const {
    switch (type) {
    case kInputKey: return !key_name_of_scancode(id).empty();
    case kInputGamepadAxis: return !gamepad_axis_name(id).empty();
    case kInputGamepadButton: return !gamepad_button_name(id).empty();
    // The range test works only while the ids of the mouse axes are consecutive, from horizontal
    // motion to vertical wheel.
    case kInputMouseAxis: return id >= kMouseMotionX && id <= kMouseWheelY;
    // Mice report buttons past the five that have names; a rebinding may have stored one.
    case kInputMouseButton: return id >= 1 && id <= 255;
    case kInputAny: return id == 0;
    default: return false;
    }
}

// Returns true when at least one of the three keys exists. A field whose key is missing keeps the
// value it had before the call, so a partly stored binding is completed from the object it is
// loaded into.
bool Binding::load(Settings& settings, const std::string& prefix) {
    // Reading stores nothing: the keys come from a list whose length the player may have
    // edited, and a default written for each missing key would leave junk in the file.
    bool any = false;
    auto field = [&](const std::string& key, int32_t& value) {
        if (!settings.has(key))
            return;
        any = true;
        value = settings.get_int(key, value);
    };
    field(prefix + "_type", type);
    field(prefix + "_direction", direction);
    field(prefix + "_buttonid", id);
    return any;
}

void Binding::save(Settings& settings, const std::string& prefix) const {
    settings.set_int(prefix + "_type", type);
    settings.set_int(prefix + "_direction", direction);
    settings.set_int(prefix + "_buttonid", id);
}

// ---------------------------------------------------------------------------------------------
// BindingGroup

double BindingGroup::value() const {
    // Starting at zero means that a group without bindings reads 0 and that the strongest binding
    // wins; bindings don't add up.
    double v = 0.0;
    for (const Binding& b : bindings)
        v = std::max(v, b.value());
    return v;
}

bool BindingGroup::mouse_exceeds(double t) const {
    return any_binding_exceeds(*this, t, [](int32_t k) { return k == kInputMouseAxis || k == kInputMouseButton; });
}
bool BindingGroup::keyboard_exceeds(double t) const {
    return any_binding_exceeds(*this, t, [](int32_t k) { return k == kInputKey; });
}
bool BindingGroup::gamepad_exceeds(double t) const {
    return any_binding_exceeds(*this, t,
                               [](int32_t k) { return k == kInputGamepadAxis || k == kInputGamepadButton; });
}
bool BindingGroup::gamepad_axis_exceeds(double t) const {
    return any_binding_exceeds(*this, t, [](int32_t k) { return k == kInputGamepadAxis; });
}

// A binding that the group already has is ignored, so callers may add the same default repeatedly.
void BindingGroup::add(Binding b) {
    if (std::find(bindings.begin(), bindings.end(), b) == bindings.end())
        bindings.push_back(b);
}

void BindingGroup::load(Settings* settings) {
    if (settings != nullptr)
        load(*settings);
}

// Replaces the bindings with the stored list, place by place. Say the game's list is A, B and
// three entries are stored: X, a missing one and an invalid one. X is kept, B fills place 1, and
// place 2 has no default to fall back on, so the result is X, B. A missing or negative count
// changes nothing.
void BindingGroup::load(Settings& settings) {
    const std::string base = "zcontrolbinding_" + name;
    int32_t n = settings.get_int(base + "_numbindings", -1);
    if (n < 0)
        return;
    // The count and the entries come from a file the player can edit. What is wrong with them
    // makes one warning for the group; an entry that is dropped leaves the game's binding of its
    // place (when the group has one) where it was.
    std::vector<std::string> problems;
    if (n > kMaxStoredBindings) {
        // A huge count must not turn into a loop over billions of keys.
        problems.push_back(base + "_numbindings is " + std::to_string(n) + "; only the first " +
                           std::to_string(kMaxStoredBindings) + " bindings are read");
        n = kMaxStoredBindings;
    }
    std::vector<Binding> loaded;
    int32_t read = 0, dropped = 0;
    std::string first_dropped;
    for (int32_t i = 0; i < n; ++i) {
        const std::string prefix = base + "_" + std::to_string(i);
        Binding b;
        const bool stored = b.load(settings, prefix);
        // An empty entry is a slot the player cleared in the controls menu: it stays empty.
        const bool empty_slot = stored && b.type == 0 && b.direction == 0 && b.id == 0 &&
                                settings.get_string(prefix + "_type", "", false) == "0";
        if (stored && (empty_slot || b.names_an_input())) {
            loaded.push_back(b);
            ++read;
            continue;
        }
        // Only the first dropped entry is described in full; the others are just counted, which
        // keeps the warning to one readable line however damaged the list is.
        if (dropped++ == 0)
            first_dropped = stored ? prefix + " (type " + std::to_string(b.type) + ", direction " +
                                         std::to_string(b.direction) + ", id " + std::to_string(b.id) +
                                         ") names no key, button or axis"
                                   : prefix + " is missing";
        const auto place = static_cast<size_t>(i);
        // The default is skipped if an earlier place has already put the same binding in the list,
        // for instance because the player moved it there.
        if (place < bindings.size() && std::find(loaded.begin(), loaded.end(), bindings[place]) == loaded.end())
            loaded.push_back(bindings[place]);
    }
    if (dropped > 0)
        problems.push_back(first_dropped + (dropped > 1 ? " (with " + std::to_string(dropped - 1) + " more like it)" : "") +
                           "; the game's binding of each such place stays");
    if (!problems.empty()) {
        std::string text = "settings.txt: ";
        for (size_t i = 0; i < problems.size(); ++i)
            text += (i > 0 ? "; " : "") + problems[i];
        Logger::warning(text);
    }
    // A stored list that held bindings but none that names an input would leave the action
    // unbound: the defaults stay instead. An empty list is the player's own choice.
    if (n > 0 && read == 0)
        return;
    bindings = std::move(loaded);
}

int32_t BindingGroup::save(Settings* settings) {
    if (settings != nullptr)
        return save(*settings);
    return static_cast<int32_t>(bindings.size());
}

// Writes the count and then one numbered entry per binding. Entries left from a longer list are
// not removed here; they do no harm because load stops at the count.
int32_t BindingGroup::save(Settings& settings) {
    const std::string base = "zcontrolbinding_" + name;
    const auto n = static_cast<int32_t>(bindings.size());
    settings.set_int(base + "_numbindings", n);
    for (int32_t i = 0; i < n; ++i)
        bindings[static_cast<size_t>(i)].save(settings, base + "_" + std::to_string(i));
    return n;
}

// ---------------------------------------------------------------------------------------------
// Control and Stick

void PressHistory::advance(int loop, double dt, bool down, bool was) {
    time_since_press[loop] += dt;
    time_since_release[loop] += dt;
    time_since_press_before[loop] += dt;
    time_since_release_before[loop] += dt;
    if (down && !was) {
        time_since_press_before[loop] = time_since_press[loop];
        time_since_press[loop] = 0.0;
        press_marker[loop] = 0;
    }
    if (was && !down) {
        time_since_release_before[loop] = time_since_release[loop];
        time_since_release[loop] = 0.0;
        release_marker[loop] = 0;
    }
    // A marker set to 1 since the last advance ages to 2 here, which ends the frame in which the
    // press could be shared. This comes after the edge tests, so a new press has already reset its
    // marker to 0 and is free to be taken.
    if (press_marker[loop] == 1)
        press_marker[loop] = 2;
    if (release_marker[loop] == 1)
        release_marker[loop] = 2;
}

bool Control::is_down() const {
    if (input_blocked_now())
        return false;
    // The absolute value lets strong negative input count as down too. A value exactly at the
    // threshold is still up.
    return std::abs(current[input_loop()]) > down_threshold(threshold);
}

bool Control::was_down() const {
    if (input_blocked_now())
        return false;
    return std::abs(previous[input_loop()]) > down_threshold(threshold);
}

// The time comes from the history, so it grows only when the control is updated; zero seconds is
// met in the very update that sees the press.
bool Control::held_at_least(double seconds) const { return is_down() && time_since_press[input_loop()] >= seconds; }

// press_marker: 0 the press is free, 1 taken in this input frame, 2 taken in an earlier one.
bool Control::take_buffered_press(double seconds, bool must_be_down) {
    if (input_blocked_now()) return false;
    const int loop = input_loop();
    if (!(time_since_press[loop] < seconds)) return false;
    if (must_be_down && !is_down()) return false;
    if (press_marker[loop] == 2) return false;
    press_marker[loop] = 1;
    return true;
}

void Control::update(ControlSet& owner_set) {
    const int L = input_loop();
    owner = &owner_set;
    const double t = down_threshold(threshold);
    // The old value must be saved before current is cleared, and advance must come last, because
    // is_down and was_down read both. While a scene blocks input both answer false, so the timers
    // go on but no press or release is recorded.
    previous[L] = current[L];
    current[L] = 0.0;
    sources[L] = {};
    for (const BindingGroup* g : groups) {
        const double v = g->value();
        if (v > t)
            sources[L] = sources_of(*g, t);
        if (std::abs(v) > current[L])
            current[L] = v;
    }
    advance(L, owner_set.scaled_dt(), is_down(), was_down());
}

bool Stick::is_down() const {
    if (input_blocked_now())
        return false;
    return length(apply_dead_zone(current[input_loop()])) > 0.0;
}

bool Stick::was_down() const {
    if (input_blocked_now())
        return false;
    return length(apply_dead_zone(previous[input_loop()])) > 0.0;
}

Vec2D Stick::apply_dead_zone(Vec2D v) const {
    // A negative dead zone selects a default by mode: 0.3 for modes 0 to 3, otherwise 0.5.
    const double d = dead_zone >= 0.0 ? dead_zone : (dead_zone_mode >= 0 && dead_zone_mode <= 3 ? 0.3 : 0.5);
    const double len = length(v);
    // Modes 0 to 2 test the distance from the centre. Mode 0 keeps the vector but cuts its length
    // to 1, and mode 2 keeps only its direction at full length. Modes 3 and 4 test each axis by
    // itself, so a small drift on one axis vanishes while the other stays; mode 4 also turns what
    // is left into -1 or 1. An unknown mode returns the input as it is.
    switch (dead_zone_mode) {
    case 0:
        if (len <= d)
            return {};
        return len <= 1.0 ? v : v * (1.0 / len);
    case 1: {
        if (len <= d)
            return {};
        // Stretches the range outside the dead zone to 0 to 1, so the output grows from zero at
        // the edge instead of jumping. With d at 0.3, a length of 0.65 becomes 0.35 / 0.7 = 0.5. A
        // dead zone of 1 would divide by zero and gives no output.
        const double s = d == 1.0 ? 0.0 : std::clamp((len - d) / (1.0 - d), 0.0, 1.0);
        const Vec2D unit = len == 0.0 ? Vec2D{} : v * (1.0 / len);
        return unit * s;
    }
    case 2:
        if (len <= d || len == 0.0)
            return {};
        return v * (1.0 / len);
    case 3: return {std::abs(v.x) > d ? v.x : 0.0, std::abs(v.y) > d ? v.y : 0.0};
    case 4: {
        auto sign = [](double c) { return c > 0.0 ? 1.0 : (c < 0.0 ? -1.0 : 0.0); };
        return {std::abs(v.x) > d ? sign(v.x) : 0.0, std::abs(v.y) > d ? sign(v.y) : 0.0};
    }
    case 5: {
        if (len <= d)
            return {};
        constexpr double kDegrees = 180.0 / 3.14159265358979323846;
        double theta = std::acos(-v.x / len) * kDegrees;
        if (std::isnan(theta))
            theta = 0.0;
        if (!(v.y > 0.0))
            theta = -theta;
        // Rounds to the nearest quarter turn. theta / 90 lies between -2 and 2, so adding 4.5
        // keeps the number positive, where trunc rounds down, and the four extra quarters are one
        // full circle. An angle of 100 gives 5.61, so k is 5, the same angle as 90 degrees.
        const double k = std::trunc(theta / 90.0 + 4.5);
        const double radians = k * 90.0 / kDegrees;
        return {-std::cos(radians), -std::sin(radians)};
    }
    default: return v;
    }
}

void Stick::update(ControlSet& owner_set) {
    const int L = input_loop();
    owner = &owner_set;
    previous[L] = current[L];
    current[L] = {};
    sources[L] = {};
    auto value_of = [](const BindingGroup* g) { return g ? g->value() : 0.0; };
    // Opposite groups cancel out: left and right held together give 0. Positive x is right and
    // positive y is up. A missing group counts as 0, and the raw vector is stored without the dead
    // zone, which is applied again at each query.
    current[L] = {value_of(right) - value_of(left), value_of(up) - value_of(down)};
    // The limit for a single group lies below the dead zone, about 0.35 for a dead zone of 0.5. On
    // a diagonal each group holds only part of the length: 0.36 on both axes is about 0.51 long,
    // and both groups are still named as sources.
    const double w = (dead_zone >= 0.0 ? dead_zone : 0.5) * 0.700035713374682;
    if (is_down()) {
        for (const BindingGroup* g : {left, right, up, down}) {
            if (!g)
                continue;
            const InputSources s = sources_of(*g, w);
            sources[L].mouse |= s.mouse;
            sources[L].keyboard |= s.keyboard;
            sources[L].gamepad |= s.gamepad;
            sources[L].gamepad_axis |= s.gamepad_axis;
        }
    }
    advance(L, owner_set.scaled_dt(), is_down(), was_down());
}

// ---------------------------------------------------------------------------------------------
// ControlSet

ControlSet::ControlSet()
    : system_listener_(std::make_unique<EventListener>(events::OnSystemEvent, this,
                                                       bind_memfun(this, &ControlSet::OnSystemEvent))),
      lock_listener_(std::make_unique<EventListener>(events::LockInput, this, bind_memfun(this, &ControlSet::on_lock_input))),
      unlock_listener_(
          std::make_unique<EventListener>(events::UnlockInput, this, bind_memfun(this, &ControlSet::on_unlock_input))) {}

ControlSet::~ControlSet() = default;

// Uses the InputCore of the director's shared scene and creates it if there is none, so the sets
// of one director share it. Nothing is created while that scene shuts down; input_core then stays
// null and update_controls keeps everything released.
void ControlSet::init() {
    Scene* shared = director ? director->shared_scene : nullptr;
    input_core = nullptr;
    if (shared) {
        if (Component* c = shared->first_of_type(InputCore::kTypeId))
            input_core = static_cast<InputCore*>(c);
        else if (!shared->shutting_down)
            input_core = shared->AddComponent<InputCore>(shared->create_entity());
    }
    cursor_hide_timer = cursor_hide_delay;
    cursor_mode = 0;
}

// The set stores addresses, not copies, so the control and the group must stay in place for as
// long as the set updates them. A control is listed once, but each call gives it one more group,
// and the strongest group decides its value.
void ControlSet::add_control(Control& control, BindingGroup& group) {
    if (std::find(controls.begin(), controls.end(), &control) == controls.end())
        controls.push_back(&control);
    control.groups.push_back(&group);
}

// Unlike add_control, a second call for the same stick replaces its four groups.
void ControlSet::add_stick(Stick& stick, BindingGroup& left, BindingGroup& right, BindingGroup& up,
                           BindingGroup& down) {
    if (std::find(sticks.begin(), sticks.end(), &stick) == sticks.end())
        sticks.push_back(&stick);
    stick.left = &left;
    stick.right = &right;
    stick.up = &up;
    stick.down = &down;
}

// Creates the control on first use with an empty group. The map holds pointers, so the returned
// reference and the control's pointer to its own group stay good when more entries are added. The
// immediate update sets the owner before the caller sees the control.
Control& ControlSet::get_control(int32_t control_id) {
    std::unique_ptr<KeyedControl>& slot = keyed_controls[control_id];
    if (!slot) {
        slot = std::make_unique<KeyedControl>();
        slot->control.groups.push_back(&slot->group);
        slot->control.update(*this);
    }
    return slot->control;
}

Control& ControlSet::get_raw_control(int32_t scancode) {
    std::unique_ptr<KeyedControl>& slot = raw_key_controls[scancode];
    if (!slot) {
        slot = std::make_unique<KeyedControl>();
        slot->group.add_key(scancode);
        slot->control.groups.push_back(&slot->group);
        // Reads the key now, so the caller can test the new control at once instead of waiting for
        // the next update_controls.
        slot->control.update(*this);
    }
    return slot->control;
}

// Callers ask for a key and test it at once, so the control must be bound to that key; a
// keyed control of get_control starts unbound and would never fire.
Control& ControlSet::get_key_control(int32_t keycode) { return get_raw_control(scancode_of_key(keycode)); }

void ControlSet::update_controls() {
    InputDevices& devices = input_devices();
    WindowHandle window = window_of(*this);
    // Without an input core, without focus or while locked, each update releases everything, so a
    // key held when the window loses focus does not stay down.
    if (!input_core || !devices.has_input_focus(window) || is_locked()) {
        release_all();
        return;
    }
    devices.update_gamepads();
    for (Control* c : controls)
        c->update(*this);
    for (Stick* s : sticks)
        s->update(*this);
    for (auto& [key, k] : keyed_controls)
        k->control.update(*this);
    for (auto& [key, k] : raw_key_controls)
        k->control.update(*this);

    if (devices.has_input_focus(window)) {
        // Mode 3 hides the cursor once the timer falls below zero; mouse motion and warps set it
        // back to the full delay. The other modes, including the 0 set by init, leave the cursor
        // as it is.
        switch (cursor_mode) {
        case 1: show_cursor(false); break;
        case 2:
            show_cursor(true);
            cursor_hide_timer = cursor_hide_delay;
            break;
        case 3:
            cursor_hide_timer -= scaled_dt();
            show_cursor(cursor_hide_timer >= 0.0);
            break;
        default: break;
        }
    } else {
        show_cursor(true);
        cursor_hide_timer = cursor_hide_delay;
    }

    if (!is_locked() && !input_blocked_now())
        mouse_position = read_mouse();
}

// Moves the current values to previous and clears them, for all input loops. The first call
// therefore looks like an ordinary release, with was_down true and is_down false, and a second
// call clears that too. The press timers are not touched.
void ControlSet::release_all() {
    const int L = input_loop();
    auto release_control = [L](Control& c) {
        for (int loop = 0; loop < kInputLoops; ++loop) {
            c.previous[loop] = c.current[loop];
            c.current[loop] = 0.0;
        }
        c.sources[L] = {};
    };
    for (Control* c : controls)
        release_control(*c);
    for (auto& [key, k] : keyed_controls)
        release_control(k->control);
    for (auto& [key, k] : raw_key_controls)
        release_control(k->control);
    for (Stick* s : sticks) {
        for (int loop = 0; loop < kInputLoops; ++loop) {
            s->previous[loop] = s->current[loop];
            s->current[loop] = {};
        }
        s->sources[L] = {};
    }
}

// Makes previous equal to current, so that a control compared across the two shows neither a fresh
// press nor a release.
void ControlSet::store_previous_values() {
    auto store = [](Control& c) {
        for (int loop = 0; loop < kInputLoops; ++loop)
            c.previous[loop] = c.current[loop];
    };
    for (Control* c : controls)
        store(*c);
    for (auto& [key, k] : keyed_controls)
        store(k->control);
    for (auto& [key, k] : raw_key_controls)
        store(k->control);
    for (Stick* s : sticks)
        for (int loop = 0; loop < kInputLoops; ++loop)
            s->previous[loop] = s->current[loop];
}

void ControlSet::lock(Component* requester) {
    if (!lockable)
        return;
    // Only the first locker releases the controls; they are already released when a second one
    // joins.
    if (!is_locked())
        release_all();
    // A null requester stands for the set itself, here and in unlock. A requester is listed once,
    // so a single unlock undoes any number of its locks.
    Component* locker = requester ? requester : this;
    const ComponentHandle handle(locker);
    for (const ComponentHandle& h : lockers)
        if (h.pointer == handle.pointer && h.generation == handle.generation)
            return;
    lockers.push_back(handle);
}

void ControlSet::unlock(Component* requester) {
    const bool was_locked = is_locked();
    Component* locker = requester ? requester : this;
    const ComponentHandle handle(locker);
    remove_if_keep_order(lockers, [&](const ComponentHandle& h) {
        return h.pointer == handle.pointer && h.generation == handle.generation;
    });
    // Runs only when the last locker leaves. The controls are read at once and the result is
    // copied to previous, so a key still held from before the unlock has both is_down and was_down
    // true. The order matters: copying first would only store the released state.
    if (was_locked && !is_locked()) {
        update_controls();
        store_previous_values();
    }
}

// Drops expired handles first, so a component that dies without unlocking does not hold the lock
// for ever. Clearing lockable lifts the lock even while lockers are listed.
bool ControlSet::is_locked() {
    remove_expired(lockers);
    return lockable && lockers.count > 0;
}

// The event reaches every listening set; except names one that shall keep its input, and null
// spares none.
void ControlSet::on_lock_input(Component* requester, ControlSet* except) {
    if (except != this)
        lock(requester);
}

void ControlSet::on_unlock_input(Component* requester, ControlSet* except) {
    if (except != this)
        unlock(requester);
}

void ControlSet::OnSystemEvent(PlatformEvent& e) {
    if (e.type != PlatformEventType::MouseMotion)
        return;
    if (std::abs(double(e.data1)) >= 0.0001 || std::abs(double(e.data2)) >= 0.0001) {
        cursor_hide_timer = cursor_hide_delay;
        mouse_moved[0] = mouse_moved[1] = true;
    }
}

// A parked position goes before an override, and an override before the real pointer.
Vec2D ControlSet::read_mouse() {
    if (mouse_parked)
        return mouse_park_position;
    if (mouse_override_active)
        return mouse_override_position;
    float x = 0.0f, y = 0.0f;
    input_devices().mouse_position(x, y);
    return {x, y};
}

void ControlSet::show_cursor(bool visible) {
    const EngineCursor* cursor = director != nullptr ? &director->context.local<EngineCursor>() : nullptr;
    if (cursor != nullptr && cursor->owner.valid() && cursor->shown)
        *cursor->shown = visible ? 1 : 0;
    else
        input_devices().set_cursor_visible(visible);
}

Vec2D ControlSet::mouse_window_position() {
    // While the set is locked or the scene blocks input, the last known position is returned
    // unchanged.
    if (!is_locked() && !input_blocked_now())
        mouse_position = read_mouse();
    return mouse_position;
}

Vec2D ControlSet::mouse_screen_position() { return window_to_screen(current_screen_mapping(shell_of(*this)), mouse_window_position()); }

// Handles waiting events and reads the mouse even when the set is locked, unlike
// mouse_screen_position.
Vec2D ControlSet::mouse_screen_position_now() {
    input_devices().pump_events();
    mouse_position = read_mouse();
    return window_to_screen(current_screen_mapping(shell_of(*this)), mouse_position);
}

// Takes virtual-screen coordinates. From here on read_mouse answers the target point rather than
// the device, until end_mouse_override.
void ControlSet::warp_mouse(double x, double y) {
    const Vec2D p = screen_to_window(current_screen_mapping(shell_of(*this)), {x, y});
    mouse_override_position = p;
    mouse_override_active = true;
    InputCore::warp_pending = true;
    input_devices().warp_mouse(window_of(*this), static_cast<float>(p.x), static_cast<float>(p.y));
    cursor_hide_timer = cursor_hide_delay;
}

void ControlSet::end_mouse_override() {
    if (!mouse_override_active)
        return;
    // The position is read while the override is still on, so the real pointer is placed where the
    // game believed the mouse to be and nothing jumps when the device takes over again.
    const Vec2D p = mouse_window_position();
    mouse_override_active = false;
    InputCore::warp_pending = true;
    input_devices().warp_mouse(window_of(*this), static_cast<float>(p.x), static_cast<float>(p.y));
}

void ControlSet::park_mouse(Vec2D window_point) {
    mouse_parked = true;
    mouse_park_position = window_point;
    mouse_position = window_point;
}

void ControlSet::unpark_mouse() {
    if (!mouse_parked)
        return;
    mouse_parked = false;
    // The flag is cleared first, or read_mouse would return the parked point again. An override
    // that is still active takes effect here.
    mouse_position = read_mouse();
}

// ---------------------------------------------------------------------------------------------
// Free functions

void lock_input(Component* requester) {
    if (requester && requester->director)
        requester->director->DispatchEvent(events::LockInput, requester, nullptr);
}

void unlock_input(Component* requester) {
    if (requester && requester->director)
        requester->director->DispatchEvent(events::UnlockInput, requester, nullptr);
}

// A null cursor clears the slot, and show_cursor goes back to the platform's cursor. The flag must
// live as long as the component, whose handle is the only check made before writing to it.
void set_engine_cursor(Director& director, Component* cursor, uint8_t* shown_flag) {
    EngineCursor& slot = director.context.local<EngineCursor>();
    slot.owner = ComponentHandle(cursor);
    slot.shown = cursor ? shown_flag : nullptr;
}

ScreenMapping current_screen_mapping(const Shell* shell) {
    int w = 0, h = 0;
    input_devices().window_pixel_size(shell ? static_cast<WindowHandle>(shell->window()) : nullptr, w, h);
    const bool fixed = shell ? shell->fixed_aspect() : true;
    const double vw = shell ? shell->virtual_width() : 1280.0;
    const double vh = shell ? shell->virtual_height() : 720.0;
    const Viewport vp = letterbox_viewport(w, h, fixed, vw, vh);
    ScreenMapping m;
    m.window_width = w;
    m.window_height = h;
    m.origin_x = vp.x;
    m.origin_y = vp.y;
    // With a free aspect ratio the frame shows more of the world on the longer side.
    double mx = 0.0, my = 0.0;
    // A 1600 by 720 window on a 1280 by 720 screen has tx 1.25 and ty 1, so mx is 320 and the
    // visible range runs from -160 to 1440. The size test keeps an empty window from causing a
    // division by zero.
    if (!fixed && w > 0 && h > 0) {
        const double tx = w / vw;
        const double ty = h / vh;
        if (tx > ty)
            mx = vw * tx / ty - vw;
        if (ty > tx)
            my = vh * ty / tx - vh;
    }
    m.left = -mx / 2.0;
    m.right = vw + mx / 2.0;
    m.top = -my / 2.0;
    m.bottom = vh + my / 2.0;
    return m;
}

// The origin is taken off on both sides because the margins are equal. With a width of 1600 and a
// margin of 160, x 800 is the middle, 640 on a 1280 screen. Nothing is clamped: x 0 lies in the
// margin and gives -160.
Vec2D window_to_screen(const ScreenMapping& m, Vec2D p) {
    const double pw = m.window_width - 2.0 * m.origin_x;
    const double ph = m.window_height - 2.0 * m.origin_y;
    const double u = pw == 0.0 ? 0.0 : (p.x - m.origin_x) / pw;
    const double v = ph == 0.0 ? 0.0 : (p.y - m.origin_y) / ph;
    return {m.left + u * (m.right - m.left), m.top + v * (m.bottom - m.top)};
}

Vec2D screen_to_window(const ScreenMapping& m, Vec2D p) {
    const double u = m.right == m.left ? 0.0 : (p.x - m.left) / (m.right - m.left);
    const double v = m.bottom == m.top ? 0.0 : (p.y - m.top) / (m.bottom - m.top);
    const double px = m.origin_x + u * (m.window_width - 2.0 * m.origin_x);
    const double py = m.origin_y + v * (m.window_height - 2.0 * m.origin_y);
    // Keeps the point inside the picture, so a position outside the screen does not survive a
    // round trip. The inner max is needed because std::clamp requires a lower bound no greater
    // than the upper one, which a very small window could break.
    return {std::clamp(px, m.origin_x, std::max(m.origin_x, m.window_width - m.origin_x)),
            std::clamp(py, m.origin_y, std::max(m.origin_y, m.window_height - m.origin_y))};
}

}  // namespace brennic
