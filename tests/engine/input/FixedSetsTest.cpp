// The engine's two fixed control sets: the menu controls and the basic controls, with their
// default bindings as the player meets them.
#include <gtest/gtest.h>

#include "engine/CoreComponents/BasicControls.h"
#include "engine/CoreComponents/MenuControls.h"
#include "engine/input/InputWorld.h"

namespace brennic {
namespace {

using namespace input_test;

// One row of the menu test. down is the full list of controls the events must hold down; a control
// left out of it must stay up, so a binding that drives too much fails as well.
struct MenuCase {
    const char* what;
    std::vector<PlatformEvent> events;
    std::vector<Control MenuControls::*> down;
};

TEST(MenuControls, EachInputDrivesItsControls) {
    using M = MenuControls;
    const std::vector<Control M::*> all = {&M::click,  &M::alt_click, &M::left,      &M::right,
                                           &M::up,     &M::down,      &M::backward,  &M::forward,
                                           &M::select, &M::cancel,    &M::scroll_up, &M::scroll_down};
    // The left click and the south button each drive click and select, while space drives select
    // alone, so the two controls cannot be treated as one.
    const MenuCase cases[] = {
        {"left click", {mouse_button(1, true)}, {&M::click, &M::select}},
        {"south button", {pad_button(1, 0, true)}, {&M::click, &M::select}},
        {"space", {key(44, true)}, {&M::select}},
        {"right click", {mouse_button(3, true)}, {&M::alt_click}},
        {"west button", {pad_button(1, 2, true)}, {&M::alt_click}},
        {"escape", {key(41, true)}, {&M::cancel}},
        {"east button", {pad_button(1, 1, true)}, {&M::cancel}},
        {"arrow left", {key(80, true)}, {&M::left}},
        {"stick down", {pad_axis(1, 1, 30000)}, {&M::down}},
        {"d-pad right", {pad_button(1, 14, true)}, {&M::right}},
        {"d-pad up", {pad_button(1, 11, true)}, {&M::up}},
        {"Q and E", {key(20, true), key(8, true)}, {&M::backward, &M::forward}},
        {"shoulders", {pad_button(1, 9, true), pad_button(1, 10, true)}, {&M::backward, &M::forward}},
        {"wheel up", {wheel(0, 2)}, {&M::scroll_up}},
        {"wheel down", {wheel(0, -1)}, {&M::scroll_down}},
    };
    for (const MenuCase& c : cases) {
        // A new world for each row: without it, a key still held from the row before would keep
        // its control down.
        InputWorld w;
        MenuControls* m = w.add<MenuControls>();
        // All events go in before the single step, so Q and E have to be down together.
        for (const PlatformEvent& e : c.events)
            w.send(e);
        w.fixed();
        for (Control M::*control : all) {
            const bool expected = std::find(c.down.begin(), c.down.end(), control) != c.down.end();
            EXPECT_EQ((m->*control).is_down(), expected) << c.what << ", control " << (&(m->*control) - &m->click);
        }
    }
}

// Wheel events within one step add up: 2 + 1 gives 3. The raw vector keeps that 3, and
// apply_dead_zone brings it down to a length of 1.
TEST(MenuControls, TheWheelScrollsByItsStepsAndTheStickIsLimitedToOne) {
    InputWorld w;
    MenuControls* m = w.add<MenuControls>();
    w.send(wheel(0, 2));
    w.send(wheel(0, 1));
    w.fixed();
    EXPECT_EQ(m->scroll_up.value(), 3.0);
    EXPECT_EQ(m->scroll_down.value(), 0.0);
    EXPECT_EQ(m->scroll.vector(), (Vec2D{0, 3}));
    EXPECT_EQ(m->scroll.apply_dead_zone(m->scroll.vector()), (Vec2D{0, 1}));
    // This step has sideways movement only. The expected y of 0 shows that the 3 from the step
    // before is not carried over.
    w.send(wheel(-1, 0));
    w.fixed();
    EXPECT_EQ(m->scroll.vector(), (Vec2D{-1, 0}));
}

TEST(MenuControls, GroupsListMouseAndKeysFirstThenStickThenButtons) {
    InputWorld w;
    MenuControls* m = w.add<MenuControls>();
    // Vector equality compares order too, so moving a binding within its group fails here. These
    // are the inputs that drive select in the first test, yet select is controls[6]: groups and
    // controls do not share an index.
    EXPECT_EQ(m->groups[10].bindings, (std::vector<Binding>{{kInputKey, 0, 44}, {kInputMouseButton, 0, 1}, {kInputGamepadButton, 0, 0}}));
    // The middle number is -1 for the stick because left is the negative half of axis 0; keys and
    // buttons have 0 there.
    EXPECT_EQ(m->groups[2].bindings, (std::vector<Binding>{{kInputKey, 0, 80}, {kInputGamepadAxis, -1, 0}, {kInputGamepadButton, 0, 13}}));
    EXPECT_EQ(m->controls.size(), 12u);
    EXPECT_EQ(m->controls[6], &m->select);
    EXPECT_EQ(m->controls[11], &m->cancel);
    EXPECT_TRUE(m->IsA("ControlSet"));
    EXPECT_EQ(m->type_id(), 30);
    // The set made the input core of the shared scene.
    EXPECT_NE(m->input_core, nullptr);
    EXPECT_EQ(w.shared->first_of_type(InputCore::kTypeId), m->input_core);
}

TEST(BasicControls, RightStickNeedsNinetyPercentButItsKeysGiveFullValue) {
    InputWorld w;
    BasicControls* b = w.add<BasicControls>();
    // 27000 / 32767 is about 0.82: enough for the single direction rstick_right, but short of the
    // 0.9 the whole stick needs. The 31000 below gives about 0.95 and passes both.
    w.send(pad_axis(1, 2, 27000));  // 0.82
    w.fixed();
    EXPECT_TRUE(b->rstick_right.is_down());
    EXPECT_FALSE(b->right_stick.is_down());
    w.send(pad_axis(1, 2, 31000));  // 0.95
    w.fixed();
    EXPECT_TRUE(b->right_stick.is_down());
    // The axis goes back to zero first, so the full value checked next can come only from the key.
    w.send(pad_axis(1, 2, 0));
    w.send(key(7, true));  // D
    w.fixed();
    EXPECT_EQ(b->right_stick.vector(), (Vec2D{1, 0}));
    EXPECT_TRUE(b->right_stick.is_down());
}

TEST(BasicControls, TheDpadGivesWholeDirectionsFromPadAndKeypad) {
    InputWorld w;
    BasicControls* b = w.add<BasicControls>();
    w.send(key(92, true));  // keypad 4
    w.send(key(96, true));  // keypad 8
    w.fixed();
    // Up is positive y here, and the diagonal keeps 1 on both axes instead of being shortened to
    // length one.
    EXPECT_EQ(b->dpad.apply_dead_zone(b->dpad.vector()), (Vec2D{-1, 1}));
    // Both keys must be released before the pad button is tried, or left and up would still count
    // in the direction.
    w.send(key(92, false));
    w.send(key(96, false));
    w.send(pad_button(1, 12, true));
    w.fixed();
    EXPECT_EQ(b->dpad.apply_dead_zone(b->dpad.vector()), (Vec2D{0, -1}));
    EXPECT_TRUE(b->dpad_down.is_down());
}

TEST(BasicControls, MouseSticksReportTheStepsRawAmounts) {
    InputWorld w;
    BasicControls* b = w.add<BasicControls>();
    // The two motions add up, 7 + 5 and 3 + 2, and apply_dead_zone leaves the 12 and 5 whole,
    // unlike the menu's scroll stick.
    w.send(motion(7, 3));
    w.send(motion(5, 2));
    w.send(wheel(0, -2));
    w.fixed();
    // Motion y is positive downwards, as the system reports it.
    EXPECT_EQ(b->mouse_motion.apply_dead_zone(b->mouse_motion.vector()), (Vec2D{12, 5}));
    EXPECT_EQ(b->mouse_wheel.apply_dead_zone(b->mouse_wheel.vector()), (Vec2D{0, -2}));
    // A step without new motion reads zero: mouse movement belongs to one step and is not held
    // like a key.
    w.fixed();
    EXPECT_EQ(b->mouse_motion.vector(), (Vec2D{0, 0}));
}

TEST(BasicControls, EachButtonHasItsPadInputAndItsKey) {
    struct Case { Control BasicControls::*control; PlatformEvent pad; PlatformEvent key; };
    using B = BasicControls;
    const Case cases[] = {
        {&B::lstick_up, pad_axis(1, 1, -20000), key(82, true)},
        {&B::left_trigger, pad_axis(1, 4, 30000), key(30, true)},
        {&B::button_north, pad_button(1, 3, true), key(9, true)},
        {&B::start, pad_button(1, 6, true), key(40, true)},
        {&B::back, pad_button(1, 4, true), key(41, true)},
        {&B::right_stick_press, pad_button(1, 8, true), key(224, true)},
    };
    for (const Case& c : cases) {
        // Pad input and key each get their own world, so a control already held by the pad cannot
        // hide a missing key binding.
        for (const PlatformEvent& e : {c.pad, c.key}) {
            InputWorld w;
            BasicControls* b = w.add<BasicControls>();
            w.send(e);
            w.fixed();
            EXPECT_TRUE((b->*c.control).is_down()) << int(e.type) << " " << e.button << " " << e.scancode;
        }
    }
    InputWorld w;
    BasicControls* b = w.add<BasicControls>();
    w.send(mouse_button(2, true));
    w.fixed();
    EXPECT_TRUE(b->mouse_middle.is_down());
    EXPECT_FALSE(b->mouse_right.is_down());
    // Adding or removing a control or stick in the set means changing these counts.
    EXPECT_EQ(b->controls.size(), 27u);
    EXPECT_EQ(b->sticks.size(), 5u);
}

}  // namespace
}  // namespace brennic
