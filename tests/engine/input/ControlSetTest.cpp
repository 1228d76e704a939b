// Controls and control sets: binding values, thresholds, presses per loop, dead zones, the input
// lock, blocked scenes, focus, the mouse through the letterbox and the cursor modes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/InputWorld.h"

namespace brennic {
namespace {

using namespace input_test;

// A set with one control on one group, built by the test.
struct OneControl {
    // The set goes on using this struct's own control and group: bindings or a threshold that a
    // test changes later still take effect. A OneControl must therefore stay where it was built.
    explicit OneControl(InputWorld& w) : set(w.add<ControlSet>()) { set->add_control(control, group); }
    ControlSet* set;
    BindingGroup group;
    Control control;
};

// A set whose one control is bound to Space.
class ControlOnSpace : public ::testing::Test {
protected:
    void SetUp() override { c.group.add_key(44); }
    InputWorld w;
    // Declared after w because members are built in order, and this initializer adds its set to w.
    OneControl c{w};
};

// One row: the events are sent in order, a single fixed step runs, and the binding must then read
// the given value.
struct BindingCase {
    const char* what;
    Binding binding;
    std::vector<PlatformEvent> events;
    double value;
};

TEST(Binding, ValueOfEachKind) {
    // A binding is written as type, direction, id. A half axis gives the size of a push to its own
    // side and 0 for the other: -22938 reads as 22938 / 32768, about 0.7, on the negative half.
    // Mouse motion is summed before the half is chosen, so 3 and -1 give 2 on the positive side
    // and 0 on the negative.
    const BindingCase cases[] = {
        {"key held", {kInputKey, 0, 4}, {key(4, true)}, 1.0},
        {"key tapped within the step", {kInputKey, 0, 4}, {key(4, true), key(4, false)}, 1.0},
        {"other key", {kInputKey, 0, 5}, {key(4, true)}, 0.0},
        {"axis negative half", {kInputGamepadAxis, -1, 0}, {pad_button(1, 0, true), pad_axis(1, 0, -22938)}, 22938.0 / 32768.0},
        {"axis positive half of a negative push", {kInputGamepadAxis, 1, 0}, {pad_button(1, 0, true), pad_axis(1, 0, -22938)}, 0.0},
        {"axis of another pad", {kInputGamepadAxis, 1, 0}, {pad_button(1, 0, true), pad_axis(2, 0, 32767), pad_button(1, 0, true)}, 0.0},
        {"button with the keyboard active", {kInputGamepadButton, 0, 3}, {pad_button(1, 3, true), key(4, true)}, 0.0},
        {"button on the active pad", {kInputGamepadButton, 0, 3}, {pad_button(1, 3, true)}, 1.0},
        {"motion summed, positive half", {kInputMouseAxis, 1, kMouseMotionX}, {motion(3, 0), motion(-1, 0)}, 2.0},
        {"motion summed, negative half", {kInputMouseAxis, -1, kMouseMotionX}, {motion(3, 0), motion(-1, 0)}, 0.0},
        {"wheel steps are not limited to one", {kInputMouseAxis, 1, kMouseWheelY}, {wheel(0, 2), wheel(0, 1.5f)}, 3.5},
        {"mouse button", {kInputMouseButton, 0, 3}, {mouse_button(3, true)}, 1.0},
        {"any input", {kInputAny, 0, 0}, {pad_button(2, 7, true), pad_button(2, 7, false)}, 1.0},
        {"unknown kind", {9, 0, 4}, {key(4, true)}, 0.0},
    };
    for (const BindingCase& c : cases) {
        InputWorld w;
        // There is no control set in this test, so the input core is added by hand.
        w.add<InputCore>();
        for (const PlatformEvent& e : c.events)
            w.send(e);
        w.fixed();
        // value() is given no world: it reads input state that the program shares, which is why
        // every case starts from a fresh InputWorld.
        EXPECT_DOUBLE_EQ(c.binding.value(), c.value) << c.what;
    }
}

TEST(Binding, NamesOfEachKind) {
    // An axis name gets its sign from the direction, even when the axis is unknown (17). Ids out
    // of range differ by kind: a pad button gives an empty string, a mouse axis or button gives
    // CONTROL_BINDING_NONE.
    const std::pair<Binding, std::string> cases[] = {
        {{kInputKey, 0, 41}, "Escape"},
        {{kInputGamepadAxis, -1, 1}, "lefty-"},
        {{kInputGamepadAxis, 1, 5}, "righttrigger+"},
        {{kInputGamepadAxis, 1, 17}, "CONTROL_BINDING_UNKNOWN+"},
        {{kInputGamepadButton, 0, 0}, "a"},
        {{kInputGamepadButton, 0, 99}, ""},
        {{kInputMouseAxis, 1, 3}, "CONTROL_BINDING_MOUSEWHEELY"},
        {{kInputMouseAxis, 1, 4}, "CONTROL_BINDING_NONE"},
        {{kInputMouseButton, 0, 1}, "CONTROL_BINDING_LEFTCLICK"},
        {{kInputMouseButton, 0, 5}, "CONTROL_BINDING_MOUSE5"},
        {{kInputMouseButton, 0, 6}, "CONTROL_BINDING_NONE"},
        {{kInputAny, 0, 0}, "CONTROL_BINDING_ANY"},
        {{0, 0, 0}, "CONTROL_BINDING_NONE"},
    };
    for (const auto& [binding, name] : cases)
        EXPECT_EQ(binding.name(), name) << binding.type << "/" << binding.id;
}

TEST(BindingGroup, AddsEachBindingOnceAndTakesTheLargestValue) {
    InputWorld w;
    w.add<InputCore>();
    BindingGroup g;
    g.add_key(4);
    g.add_key(4);
    g.add_mouse_button(1);
    g.add_gamepad_axis(0, 1);
    g.add_gamepad_axis(0, -1);
    // Five adds leave four bindings: the second key 4 is a duplicate, while the two halves of axis
    // 0 differ in direction and both stay.
    EXPECT_EQ(g.bindings.size(), 4u);
    EXPECT_EQ(g.value(), 0.0);
    w.send(pad_axis(1, 0, -26214));
    w.fixed();
    // The negative half reads 26214 / 32768, just under 0.8, and the other bindings read 0, so the
    // largest value is the group's.
    EXPECT_NEAR(g.value(), 0.8, 1e-4);
    EXPECT_TRUE(g.gamepad_exceeds(0.5));
    EXPECT_TRUE(g.gamepad_axis_exceeds(0.5));
    EXPECT_FALSE(g.keyboard_exceeds(0.5));
    EXPECT_FALSE(g.mouse_exceeds(0.5));
}

// A key tapped between two fixed steps: pressed in the next fixed step, released in the one
// after; the unlocked loop sees the same press once in its own next step.
TEST_F(ControlOnSpace, ATapIsOnePressInEachLoop) {
    w.send(key(44, true));
    w.send(key(44, false));
    w.fixed();
    EXPECT_TRUE(c.control.is_down());
    EXPECT_TRUE(c.control.just_pressed());
    // The unlocked loop has not stepped yet; its view of the control changes only in its own step.
    in_unlocked_loop([&] { EXPECT_FALSE(c.control.is_down()); });
    w.frame();
    in_unlocked_loop([&] { EXPECT_TRUE(c.control.just_pressed()); });
    w.fixed();
    EXPECT_FALSE(c.control.is_down());
    EXPECT_TRUE(c.control.just_released());
    w.frame();
    w.frame();
    in_unlocked_loop([&] { EXPECT_FALSE(c.control.is_down()); });
}

TEST_F(ControlOnSpace, AHeldKeyIsPressedOnceAndTimesItsHold) {
    w.send(key(44, true));
    w.fixed();
    EXPECT_TRUE(c.control.just_pressed());
    EXPECT_FALSE(c.control.held_at_least(0.1));
    // Key repeats while held change nothing.
    for (int i = 0; i < 6; ++i) {
        PlatformEvent repeat = key(44, true);
        repeat.repeat = true;
        w.send(repeat);
        w.fixed();
        EXPECT_TRUE(c.control.is_down());
        EXPECT_FALSE(c.control.just_pressed());
    }
    // Six steps of 1/60 second after the press make 0.1 seconds. The limits lie on either side of
    // that, so rounding in the sum cannot decide the result.
    EXPECT_TRUE(c.control.held_at_least(0.09));
    EXPECT_FALSE(c.control.held_at_least(0.11));
    w.send(key(44, false));
    w.fixed();
    EXPECT_TRUE(c.control.just_released());
    EXPECT_NEAR(c.control.time_since_release[0], 0.0, 1e-12);
    // The release came with the seventh step after the press, and the time since the press keeps
    // running through it.
    EXPECT_NEAR(c.control.time_since_press[0], 7.0 / 60.0, 1e-9);
}

TEST(Control, ThresholdsDecideWhenAControlIsDown) {
    struct Case { double threshold; float wheel_steps; bool down; };
    // The value must be above the threshold, not equal to it: 3 wheel steps at threshold 3 are not
    // down. A threshold of -1000 is not compared as it stands, or 0.25 would be down; with it 0.5
    // is still up and 0.75 is down.
    const Case cases[] = {{-1000.0, 0.25f, false}, {-1000.0, 0.5f, false}, {-1000.0, 0.75f, true},
                          {0.0, 0.25f, true},      {0.0, 0.0f, false},     {3.0, 3.0f, false}};
    for (const Case& k : cases) {
        InputWorld w;
        OneControl c(w);
        c.control.threshold = k.threshold;
        c.group.add_mouse_axis(kMouseWheelY, 1);
        w.send(wheel(0, k.wheel_steps));
        w.fixed();
        EXPECT_EQ(c.control.is_down(), k.down) << k.threshold << " " << k.wheel_steps;
    }
    // A one-pixel motion is down at threshold 0.
    InputWorld w;
    OneControl c(w);
    c.control.threshold = 0.0;
    c.group.add_mouse_axis(kMouseMotionX, -1);
    w.send(motion(-1, 0));
    w.fixed();
    EXPECT_TRUE(c.control.is_down());
}

TEST(Control, TwoGroupsGiveTheLargerValueAndTheLastGroupAboveNamesTheSource) {
    InputWorld w;
    OneControl c(w);
    BindingGroup pad;
    c.group.add_key(44);
    pad.add_gamepad_button(0);
    // Adding the same control again with another group extends its entry, so the set still holds
    // one control.
    c.set->add_control(c.control, pad);
    EXPECT_EQ(c.set->controls.size(), 1u);
    w.send(key(44, true));
    w.fixed();
    EXPECT_TRUE(c.control.source().keyboard);
    EXPECT_FALSE(c.control.source().gamepad);
    // Space is still held, so both groups now read 1. The pad's group was added last and is the
    // one reported as the source.
    w.send(pad_button(1, 0, true));
    w.fixed();
    EXPECT_FALSE(c.control.source().keyboard);
    EXPECT_TRUE(c.control.source().gamepad);
    EXPECT_EQ(c.control.value(), 1.0);
}

struct DeadZoneCase {
    int32_t mode;
    double dead_zone;
    Vec2D in;
    Vec2D out;
};

// Modes 0 to 2 judge the length of the whole vector, and modes 3 and 4 judge x and y separately.
// Mode 5 answers with one of four directions and flips the vertical sign, so (0.1, 0.9) gives (0,
// -1). Mode 6 returns its input unchanged, even beyond length 1.
TEST(Stick, DeadZoneModes) {
    // Mode 0 shortens long input to length 1, so (3, 4) with length 5 becomes (0.6, 0.8), and
    // drops short input. Mode 1 also rescales what is left: 0.65 becoming 0.5 fits a dead zone of
    // 0.3, as (0.65 - 0.3) / (1 - 0.3). With a dead zone of 1 that divisor would be 0, and the
    // result must be 0. Mode 2 stretches whatever passes to full length. Mode 4 turns each passing
    // axis into 1 or -1.
    const DeadZoneCase cases[] = {
        {0, -1000.0, {3, 4}, {0.6, 0.8}},
        {0, -1000.0, {0.2, 0.1}, {0, 0}},
        {0, -1000.0, {0.5, 0.0}, {0.5, 0.0}},
        {1, -1000.0, {0.65, 0.0}, {0.5, 0.0}},
        {1, -1000.0, {0.0, -2.0}, {0.0, -1.0}},
        {1, 1.0, {0.0, 2.0}, {0.0, 0.0}},
        {2, -1000.0, {0.0, 0.4}, {0.0, 1.0}},
        {2, -1000.0, {0.0, 0.3}, {0.0, 0.0}},
        {3, -1000.0, {0.2, -0.9}, {0.0, -0.9}},
        {4, 0.5, {0.4, -0.6}, {0, -1}},
        {4, -1000.0, {0.51, 0.0}, {1, 0}},
        {5, -1000.0, {0.1, 0.9}, {0, -1}},
        {5, -1000.0, {0.1, -0.9}, {0, 1}},
        {5, -1000.0, {-0.9, 0.2}, {-1, 0}},
        {5, -1000.0, {0.9, -0.2}, {1, 0}},
        {5, -1000.0, {0.3, 0.3}, {0, 0}},
        {6, 0.0, {12, -3}, {12, -3}},
    };
    for (const DeadZoneCase& c : cases) {
        Stick s;
        s.dead_zone_mode = c.mode;
        s.dead_zone = c.dead_zone;
        // Called directly on a stick that belongs to no set, so this needs no world and no step.
        const Vec2D r = s.apply_dead_zone(c.in);
        EXPECT_NEAR(r.x, c.out.x, 1e-9) << "mode " << c.mode << " (" << c.in.x << ", " << c.in.y << ")";
        EXPECT_NEAR(r.y, c.out.y, 1e-9) << "mode " << c.mode << " (" << c.in.x << ", " << c.in.y << ")";
    }
}

TEST(Stick, ReadsItsFourGroupsAndNamesItsSources) {
    InputWorld w;
    ControlSet* set = w.add<ControlSet>();
    BindingGroup left, right, up, down;
    left.add_key(80);
    right.add_key(79);
    up.add_gamepad_axis(1, -1);
    down.add_gamepad_axis(1, 1);
    Stick stick;
    set->add_stick(stick, left, right, up, down);
    // The repeated call must not register the stick twice.
    set->add_stick(stick, left, right, up, down);
    EXPECT_EQ(set->sticks.size(), 1u);
    // The key first: a key press makes the keyboard active, and gamepad bindings then read 0.
    w.send(key(79, true));
    w.send(pad_axis(1, 1, -32768));
    w.fixed();
    EXPECT_EQ(stick.vector().x, 1.0);
    // Pushing axis 1 to its negative end drives the up group, and up is positive y in the result.
    // With x also 1, the diagonal is not shortened to length 1.
    EXPECT_EQ(stick.vector().y, 1.0);
    EXPECT_TRUE(stick.is_down());
    EXPECT_FALSE(stick.was_down());
    // Key bindings still count while the pad is active, so one stick can have both devices as its
    // source at once.
    EXPECT_TRUE(stick.sources[0].keyboard);
    EXPECT_TRUE(stick.sources[0].gamepad_axis);
}

TEST_F(ControlOnSpace, LocksCountEachRequesterOnce) {
    ControlSet* requester_a = w.add<ControlSet>();
    ControlSet* requester_b = w.add<ControlSet>();
    w.send(key(44, true));
    w.fixed();
    ASSERT_TRUE(c.control.is_down());

    lock_input(requester_a);
    // The lock works at once, without waiting for a step.
    EXPECT_FALSE(c.control.is_down());
    lock_input(requester_a);
    lock_input(requester_b);
    w.fixed();
    EXPECT_FALSE(c.control.is_down());
    // This requester locked twice and unlocks once. The set stays locked because of requester_b
    // alone, which the next unlock shows.
    unlock_input(requester_a);
    EXPECT_TRUE(c.set->is_locked());
    unlock_input(requester_b);
    EXPECT_FALSE(c.set->is_locked());
    // Held through the lock: down again, but not a new press in the loop that unlocked.
    EXPECT_TRUE(c.control.is_down());
    EXPECT_FALSE(c.control.just_pressed());
    // The unlocked loop's value was zeroed by the lock: it sees a new press in its next step.
    w.frame();
    in_unlocked_loop([&] { EXPECT_TRUE(c.control.just_pressed()); });
}

TEST_F(ControlOnSpace, ALockerThatIsDestroyedStopsCounting) {
    ControlSet* requester = w.add<ControlSet>();
    lock_input(requester);
    EXPECT_TRUE(c.set->is_locked());
    // No unlock is sent. A lock held by a destroyed requester has to lapse, or nothing would be
    // left to release the input.
    requester->destroy_entity();
    w.fixed();
    EXPECT_FALSE(c.set->is_locked());
}

TEST(ControlSet, ASetThatIsNotLockableKeepsReading) {
    InputWorld w;
    OneControl c(w);
    c.set->lockable = false;
    c.group.add_key(44);
    OneControl other(w);
    other.group.add_key(44);
    lock_input(c.set);
    w.send(key(44, true));
    w.fixed();
    EXPECT_TRUE(c.control.is_down());
    // The second set proves that the lock is in force, so the first one reads because it is not
    // lockable.
    EXPECT_FALSE(other.control.is_down());
}

// A press is taken once: every ask of the same step gets it, the next step refuses it; a press
// older than the asked time, one released when it must be held, and one in a blocked scene are
// never taken, and a new press can be taken again.
TEST_F(ControlOnSpace, ABufferedPressIsTakenOnceWithinItsTime) {
    struct Case {
        const char* what;
        int held_steps;  // fixed steps between the press and the ask
        bool release_first;
        bool must_be_down;
        bool taken;
    };
    // At 1/60 second a step, 10 steps are about 0.17 seconds and fall within 0.25, while 16 steps
    // are about 0.27 and do not. Fifteen steps would land exactly on the limit and are left out.
    const Case cases[] = {
        {"just pressed", 0, false, true, true},
        {"within the time", 10, false, true, true},
        {"older than the time", 16, false, true, false},
        {"released, held needed", 2, true, true, false},
        {"released, held not needed", 2, true, false, true},
    };
    // The set of the fixture first: the table's own worlds start the program's input afresh.
    w.send(key(44, true));
    w.fixed();
    EXPECT_TRUE(c.control.take_buffered_press(0.25, true));
    w.fixed();
    // The key has to go up for a step before it goes down again, or there would be no new press to
    // take.
    w.send(key(44, false));
    w.fixed();
    w.send(key(44, true));
    w.fixed();
    EXPECT_TRUE(c.control.take_buffered_press(0.25, true)) << "a new press";
    Scene* menu = w.director.CreateScene("Menu");
    menu->input_locked = true;
    w.send(key(44, false));
    w.fixed();
    w.send(key(44, true));
    w.fixed();
    // The refused ask must leave the press in place, as the next line takes it from outside the
    // menu scene.
    in_scene(menu, [&] { EXPECT_FALSE(c.control.take_buffered_press(0.25, false)); });
    EXPECT_TRUE(c.control.take_buffered_press(0.25, false)) << "the blocked scene took nothing";
    for (const Case& k : cases) {
        InputWorld world;
        OneControl one{world};
        one.group.add_key(44);
        world.send(key(44, true));
        world.fixed();
        // Sent after the step that saw the press, so the release arrives in the first of the held
        // steps and not as a tap within one step.
        if (k.release_first) world.send(key(44, false));
        for (int i = 0; i < k.held_steps; ++i) world.fixed();
        EXPECT_EQ(one.control.take_buffered_press(0.25, k.must_be_down), k.taken) << k.what;
        if (!k.taken) continue;
        EXPECT_TRUE(one.control.take_buffered_press(0.25, k.must_be_down)) << k.what << ": the same step asks again";
        world.fixed();
        // The press is one step old and well within 0.25 seconds, so it is refused because it was
        // taken, not because of its age.
        EXPECT_FALSE(one.control.take_buffered_press(0.25, false)) << k.what << ": the next step";
    }
}

TEST_F(ControlOnSpace, ABlockedSceneReadsNothingButControlsKeepUpdating) {
    Scene* menu = w.director.CreateScene("Menu");
    menu->input_locked = true;
    w.send(key(44, true));
    w.fixed();
    // The block depends on which scene is running when the control is asked: the same press reads
    // as absent in here and as new just after, outside the menu.
    in_scene(menu, [&] {
        EXPECT_FALSE(c.control.is_down());
        EXPECT_FALSE(c.control.just_pressed());
    });
    EXPECT_TRUE(c.control.just_pressed());
    // This step passes while the menu is still blocked. The control keeps its history meanwhile,
    // so unblocking shows a held key and not a late press.
    w.fixed();
    menu->input_locked = false;
    in_scene(menu, [&] {
        EXPECT_TRUE(c.control.is_down());
        EXPECT_FALSE(c.control.just_pressed());
    });
}

TEST_F(ControlOnSpace, WithoutFocusEverythingIsReleasedAndHeldKeysPressAgainOnReturn) {
    w.send(key(44, true));
    w.fixed();
    ASSERT_TRUE(c.control.is_down());
    // No key-up event is sent: losing focus alone must bring the value to 0 and give an ordinary
    // release.
    w.devices.focus = false;
    w.fixed();
    EXPECT_FALSE(c.control.is_down());
    EXPECT_TRUE(c.control.just_released());
    w.devices.focus = true;
    w.fixed();
    // No new key event arrived either. The key is still held, and after the release above it
    // counts as a fresh press.
    EXPECT_TRUE(c.control.just_pressed());
}

TEST_F(ControlOnSpace, StoringPreviousValuesHidesAPressUntilTheInputChanges) {
    w.send(key(44, true));
    w.fixed();
    ASSERT_TRUE(c.control.just_pressed());
    // Makes the previous value equal to the current one. The control stays down, but the change
    // that just_pressed looks for is gone.
    c.set->store_previous_values();
    EXPECT_TRUE(c.control.is_down());
    EXPECT_FALSE(c.control.just_pressed());
}

TEST(ControlSet, KeyedControlsStartEmptyRawAndKeyControlsAreBound) {
    InputWorld w;
    ControlSet* set = w.add<ControlSet>();
    w.send(key(41, true));
    w.fixed();
    // The number is just a name here: a control from get_control has no binding until one is
    // added, so the held key 41 does not move it. get_raw_control takes the same number as a
    // scancode and binds it.
    EXPECT_FALSE(set->get_control(41).is_down());
    // Made in the middle of a step, a bound control already sees that step's input.
    EXPECT_TRUE(set->get_raw_control(41).just_pressed());
    EXPECT_TRUE(set->get_key_control(27).is_down());  // the Escape key's code
    // Asking again returns the same control and does not make another, so its press history
    // survives between calls.
    EXPECT_EQ(&set->get_raw_control(41), &set->get_raw_control(41));
    w.send(key(41, false));
    w.fixed();
    EXPECT_TRUE(set->get_raw_control(41).just_released());
}

struct MappingCase {
    int width, height;
    Vec2D window;
    Vec2D screen;
};

TEST(ControlSet, TheMouseIsMappedThroughTheLetterbox) {
    // A 1920 by 1200 window scales the picture by 1.5 to 1080 rows, leaving bars of 60, so row 60
    // is screen row 0 and row 1140 is 720. In the 1000 by 1000 window the scale is 0.78125 and the
    // bars are 218.75 high; row 218 must still give 0 and not about -0.96.
    const MappingCase cases[] = {
        {1920, 1080, {960, 540}, {640, 360}},
        {1920, 1200, {0, 60}, {0, 0}},
        {1920, 1200, {1920, 1140}, {1280, 720}},
        {1000, 1000, {500, 218}, {640, 0}},
    };
    for (const MappingCase& c : cases) {
        InputWorld w;
        ControlSet* set = w.add<ControlSet>();
        w.devices.width = c.width;
        w.devices.height = c.height;
        w.devices.mouse_x = static_cast<float>(c.window.x);
        w.devices.mouse_y = static_cast<float>(c.window.y);
        // No step runs before this: the position is worked out from the devices at the time of the
        // call.
        const Vec2D p = set->mouse_screen_position();
        EXPECT_NEAR(p.x, c.screen.x, 1e-9) << c.width << "x" << c.height;
        EXPECT_NEAR(p.y, c.screen.y, 1e-9) << c.width << "x" << c.height;
    }
}

TEST(ControlSet, WarpsHoldThePositionAndStayInsideThePicture) {
    InputWorld w;
    ControlSet* set = w.add<ControlSet>();
    w.devices.width = 1920;
    w.devices.height = 1200;  // bars of 60 pixels above and below
    // The target is in screen pixels and is limited to the picture first: (-50, 900) becomes (0,
    // 720). In the window that is row 720 * 1.5 + 60 = 1140.
    set->warp_mouse(-50, 900);
    ASSERT_EQ(w.devices.warps.size(), 1u);
    EXPECT_EQ(w.devices.warps[0], std::make_pair(0.0f, 1140.0f));
    EXPECT_TRUE(InputCore::warp_pending);
    // The game's position wins over the system's until the override ends.
    w.devices.mouse_x = 700;
    w.devices.mouse_y = 700;
    EXPECT_EQ(set->mouse_window_position(), (Vec2D{0, 1140}));
    EXPECT_EQ(set->mouse_screen_position(), (Vec2D{0, 720}));
    // Ending the override warps the system's pointer to the held position once more. Without that
    // the pointer would jump to where the system has it, 700 by 700 here.
    set->end_mouse_override();
    EXPECT_FALSE(set->mouse_override_active);
    EXPECT_EQ(w.devices.warps.back(), std::make_pair(0.0f, 1140.0f));
    // Window row 1140 maps back to (1140 - 60) / 1.5 = 720. The system's 700 by 700 would have
    // given about (467, 427).
    EXPECT_EQ(set->mouse_screen_position_now(), (Vec2D{0, 720}));
    EXPECT_EQ(w.devices.pumps, 1);
}

TEST(ControlSet, ALockedSetKeepsTheLastMousePosition) {
    InputWorld w;
    ControlSet* set = w.add<ControlSet>();
    w.devices.mouse_x = 10;
    w.devices.mouse_y = 20;
    // This step lets the set note (10, 20) before the lock; that is the position it then holds.
    w.fixed();
    lock_input(set);
    w.devices.mouse_x = 30;
    EXPECT_EQ(set->mouse_window_position(), (Vec2D{10, 20}));
    // The immediate read ignores the lock and asks the devices, so it sees the move to 30.
    EXPECT_EQ(set->mouse_screen_position_now(), (Vec2D{30, 20}));
}

TEST(ControlSet, TheEngineCursorBelongsToTheDirectorItRegisteredWith) {
    InputWorld w;
    ControlSet* cursor_owner = w.add<ControlSet>();
    uint8_t shown = 1;
    set_engine_cursor(w.director, cursor_owner, &shown);
    // A second director on the same devices has no cursor component: its sets hide the system's.
    Director other;
    // Built by hand because the world's add helper does not reach this second director.
    ControlSet* set = other.shared_scene->AddComponent<ControlSet>(other.shared_scene->create_entity());
    set->cursor_mode = 1;
    // The value -1 is neither shown nor hidden, so the 0 found after the update must have been
    // written by it.
    w.devices.cursor_visible = -1;
    other.update();
    EXPECT_EQ(w.devices.cursor_visible, 0);
    EXPECT_EQ(shown, 1);
    other.destroy_all();
}

TEST(ControlSet, CursorModesShowAndHideTheCursor) {
    InputWorld w;
    ControlSet* set = w.add<ControlSet>();
    set->cursor_mode = 1;
    w.fixed();
    EXPECT_EQ(w.devices.cursor_visible, 0);
    set->cursor_mode = 2;
    w.fixed();
    EXPECT_EQ(w.devices.cursor_visible, 1);
    // Mode 3: shown for the delay after the last motion, hidden after it.
    set->cursor_mode = 3;
    set->cursor_hide_delay = 0.1;
    // The timer is set by hand, as no motion has started it. Five steps use about 0.083 of the 0.1
    // seconds and the cursor stays; seven use about 0.117 and it hides. The sixth lands on the
    // limit and is not checked.
    set->cursor_hide_timer = 0.1;
    for (int i = 0; i < 5; ++i)
        w.fixed();
    EXPECT_EQ(w.devices.cursor_visible, 1);
    w.fixed();
    w.fixed();
    EXPECT_EQ(w.devices.cursor_visible, 0);
    w.send(motion(4, 0));
    // The motion flag is raised when the event arrives. The next fixed step uses it to show the
    // cursor again and clears it.
    EXPECT_TRUE(set->mouse_moved[0]);
    w.fixed();
    EXPECT_EQ(w.devices.cursor_visible, 1);
    EXPECT_FALSE(set->mouse_moved[0]);

    // The engine's own cursor takes the flag instead of the system cursor.
    ControlSet* cursor_owner = w.add<ControlSet>();
    uint8_t shown = 1;
    set_engine_cursor(w.director, cursor_owner, &shown);
    set->cursor_mode = 1;
    w.devices.cursor_visible = -1;
    w.fixed();
    EXPECT_EQ(shown, 0);
    // Still -1: with an engine cursor registered, the set writes through the given pointer and
    // leaves the system's cursor alone.
    EXPECT_EQ(w.devices.cursor_visible, -1);
    // Withdraws the pointer to the local variable before that variable goes out of scope.
    set_engine_cursor(w.director, nullptr, nullptr);
}

}  // namespace
}  // namespace brennic
