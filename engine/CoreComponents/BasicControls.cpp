// The basic controls' fixed bindings: one table row per control.
#include "engine/CoreComponents/BasicControls.h"

#include <iterator>

namespace brennic {
namespace {

// A row's gamepad input: a button, or an axis direction when `axis` is set.
struct PadInput {
    bool axis = false;
    // Pointers to members, not values: the codes are read from gamepad_layout when init() runs, so
    // the table itself does not depend on the layout.
    int32_t GamepadLayout::*button = nullptr;
    AxisDirection GamepadLayout::*direction = nullptr;
};
constexpr PadInput button(int32_t GamepadLayout::*b) { return {false, b, nullptr}; }
constexpr PadInput axis(AxisDirection GamepadLayout::*d) { return {true, nullptr, d}; }
// With axis false and a null button, init() adds no gamepad binding and the row keeps only its
// device.
constexpr PadInput none() { return {}; }

struct Row {
    Control BasicControls::*control;
    PadInput pad;
    Binding device;  // the key, or the mouse button of the mouse rows
};

using L = GamepadLayout;
using B = BasicControls;
// A row's position is its group's index, and kSticks refers to groups by these numbers: dpad_left
// is row 8, so it fills groups[8]. A row inserted or moved here shifts the indices after it, and
// both kSticks and the mouse axis groups have to follow.
const Row kRows[] = {
    {&B::lstick_left, axis(&L::lstick_left), {kInputKey, 0, 80}},
    {&B::lstick_right, axis(&L::lstick_right), {kInputKey, 0, 79}},
    {&B::lstick_up, axis(&L::lstick_up), {kInputKey, 0, 82}},
    {&B::lstick_down, axis(&L::lstick_down), {kInputKey, 0, 81}},
    {&B::rstick_left, axis(&L::rstick_left), {kInputKey, 0, 4}},
    {&B::rstick_right, axis(&L::rstick_right), {kInputKey, 0, 7}},
    {&B::rstick_up, axis(&L::rstick_up), {kInputKey, 0, 26}},
    {&B::rstick_down, axis(&L::rstick_down), {kInputKey, 0, 22}},
    {&B::dpad_left, button(&L::dpad_left), {kInputKey, 0, 92}},
    {&B::dpad_right, button(&L::dpad_right), {kInputKey, 0, 94}},
    {&B::dpad_up, button(&L::dpad_up), {kInputKey, 0, 96}},
    {&B::dpad_down, button(&L::dpad_down), {kInputKey, 0, 90}},
    {&B::left_shoulder, button(&L::left_shoulder), {kInputKey, 0, 31}},
    {&B::left_trigger, axis(&L::left_trigger), {kInputKey, 0, 30}},
    {&B::right_shoulder, button(&L::right_shoulder), {kInputKey, 0, 32}},
    {&B::right_trigger, axis(&L::right_trigger), {kInputKey, 0, 33}},
    {&B::button_south, button(&L::south), {kInputKey, 0, 44}},
    {&B::button_east, button(&L::east), {kInputKey, 0, 8}},
    {&B::button_west, button(&L::west), {kInputKey, 0, 20}},
    {&B::button_north, button(&L::north), {kInputKey, 0, 9}},
    {&B::left_stick_press, button(&L::left_stick_press), {kInputKey, 0, 225}},
    {&B::right_stick_press, button(&L::right_stick_press), {kInputKey, 0, 224}},
    {&B::start, button(&L::start), {kInputKey, 0, 40}},
    {&B::back, button(&L::back), {kInputKey, 0, 41}},
    {&B::mouse_left, none(), {kInputMouseButton, 0, 1}},
    {&B::mouse_right, none(), {kInputMouseButton, 0, 3}},
    {&B::mouse_middle, none(), {kInputMouseButton, 0, 2}},
};
constexpr size_t kControlCount = std::size(kRows);

// Groups after the controls' own: wheel x, wheel y, motion x, motion y, each + then -.
constexpr int32_t kMouseAxisOrder[] = {kMouseWheelX, kMouseWheelY, kMouseMotionX, kMouseMotionY};

struct StickRow {
    Stick BasicControls::*stick;
    // Indices 0 to 26 are rows of kRows; 27 to 34 are the mouse axis groups. The wheel's left is
    // 28 (wheel x, minus) and its right is 27 (wheel x, plus), which is why those two look
    // swapped.
    int left, right, up, down;  // group indices
    int32_t mode;
    double dead_zone;  // negative: the mode's default
};
// Mode 6 shapes nothing: the wheel and motion sticks report the step's raw amounts.
const StickRow kSticks[] = {
    {&B::left_stick, 0, 1, 2, 3, 0, -1000.0},
    {&B::right_stick, 4, 5, 6, 7, 0, 0.9},
    {&B::dpad, 8, 9, 10, 11, 4, -1000.0},
    {&B::mouse_wheel, 28, 27, 29, 30, 6, 0.0},
    {&B::mouse_motion, 32, 31, 33, 34, 6, 0.0},
};

}  // namespace

void BasicControls::init(int32_t) {
    // 27 rows and 4 axes in 2 directions make 35. A new row without a larger array in the header
    // stops the build instead of writing past the end.
    static_assert(kControlCount + 8 == sizeof(groups) / sizeof(groups[0]), "one group per control and eight axes");
    ControlSet::init();
    for (size_t i = 0; i < kControlCount; ++i) {
        const PadInput& pad = kRows[i].pad;
        // The flag decides which member pointer may be followed, since the other one is null.
        if (pad.axis)
            groups[i].add_gamepad_axis((gamepad_layout.*pad.direction).axis, (gamepad_layout.*pad.direction).direction);
        else if (pad.button)
            groups[i].add_gamepad_button(gamepad_layout.*pad.button);
        // The keyboard or mouse binding joins the same group as the gamepad one, so either device
        // works the control.
        groups[i].add(kRows[i].device);
    }
    // Numbering goes on where the controls stopped: the first axis takes 27 and 28, the last 33
    // and 34.
    size_t g = kControlCount;
    for (int32_t mouse_axis : kMouseAxisOrder) {
        groups[g++].add_mouse_axis(mouse_axis, 1);
        groups[g++].add_mouse_axis(mouse_axis, -1);
    }
    // Runs once all groups have their bindings, so neither a control nor a stick is registered
    // with a half-filled group.
    for (size_t i = 0; i < kControlCount; ++i)
        add_control(this->*kRows[i].control, groups[i]);
    // Sticks reuse the groups of the single controls: left_stick reads groups 0 to 3, the ones
    // behind lstick_left to lstick_down, so one input moves both. Mode and dead zone are set
    // before the stick is registered.
    for (const StickRow& s : kSticks) {
        Stick& stick = this->*s.stick;
        stick.dead_zone_mode = s.mode;
        stick.dead_zone = s.dead_zone;
        add_stick(stick, groups[s.left], groups[s.right], groups[s.up], groups[s.down]);
    }
}

}  // namespace brennic
