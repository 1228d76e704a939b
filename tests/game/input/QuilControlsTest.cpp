// The game's controls: default bindings on a desktop and on a Steam Deck, stored bindings that
// survive a restart of the program, conflict contexts, gamepad prompts and glyph families, and
// pads that come and go while the game runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/CoreComponents/MenuControlMapping.h"
#include "game/view/app/VirtualMouse.h"
#include "tests/game/input/ControlsFixture.h"

using namespace brennic::app;

namespace brennic {
namespace {

using namespace input_test;

// A first start on a desktop with an empty settings folder.
class GameControls : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the fake devices and the folder
    // exist before the application reads its settings, and the application is gone before the
    // folder is deleted.
    FakeInputDevices devices;
    Folder folder;
    ControlsApp app{folder.path};
    // The controls start inside the fixture, so the default bindings are already in place and
    // stored when a test body begins.
    QuilControls* q = app.start_controls();
};

// Reads a group back from the settings rather than from the live controls. The 99 entry matches no
// expected list, so a load that left the bindings alone could not pass for a group stored as
// empty, such as hendturn.
std::vector<Binding> stored(SettingsFile& s, const std::string& group) {
    BindingGroup g;
    g.name = group;
    g.bindings = {{99, 99, 99}};
    g.load(s);
    return g.bindings;
}

const Binding kMouseLeft{kInputMouseButton, 0, 1};
const Binding kMouseRight{kInputMouseButton, 0, 3};
// Hides input_test::key inside this namespace, which is why tests that send a key event qualify
// that call.
Binding key(int32_t scancode) { return {kInputKey, 0, scancode}; }
Binding button(int32_t b) { return {kInputGamepadButton, 0, b}; }
// The arguments come as axis, then direction, but a Binding holds the direction in the middle:
// axis(2, -1) becomes {kInputGamepadAxis, -1, 2}.
Binding axis(int32_t a, int32_t d) { return {kInputGamepadAxis, d, a}; }

TEST_F(GameControls, AFirstRunOnADesktopStoresEveryGroupWithItsDefaults) {
    ASSERT_NE(q, nullptr);
    // Fatal on a mismatch, because the loop over the 36 names below indexes this list without a
    // further bounds check.
    ASSERT_EQ(q->rebindable_groups.size(), 36u);

    const std::map<std::string, std::vector<Binding>> expected = {
        {"select", {kMouseLeft, button(0)}},
        {"cancel", {{kInputMouseButton, 0, 4}, key(41), button(1)}},
        {"tacticalview", {{kInputMouseButton, 0, 2}, key(224), button(3)}},
        {"examine", {kMouseRight, button(2)}},
        {"hbasicattack", {key(20)}},
        {"hbasicmove", {key(30)}},
        {"hspell0", {key(26)}},
        {"hspell4", {key(28)}},
        {"hweapon", {key(31)}},
        {"htrinket", {key(32)}},
        {"hendturn", {}},
        {"pause", {key(41), button(6)}},
        {"skip", {kMouseLeft, button(1)}},
        {"inventory", {button(3)}},
        {"pipe", {button(3)}},
        {"box", {button(2)}},
        {"flip", {kMouseRight, button(2)}},
        {"cleft", {axis(2, -1)}},
        {"cdown", {axis(3, 1)}},
        {"zoomin", {{kInputMouseAxis, 1, kMouseWheelY}, axis(5, 1)}},
        {"zoomout", {{kInputMouseAxis, -1, kMouseWheelY}, axis(4, 1)}},
        {"nbackward", {button(9)}},
        {"nforward", {button(10)}},
        {"nleft", {button(13)}},
        {"ndown", {button(12)}},
        {"mleft", {axis(0, -1)}},
        {"mup", {axis(1, -1)}},
    };
    // The map is a sample, so a group missing from it is checked only for its place, its defaults
    // and its stored count by the next loop.
    for (const auto& [name, bindings] : expected)
        EXPECT_EQ(stored(app.settings, name), bindings) << name;

    const char* order[] = {"select", "cancel", "tacticalview", "examine", "hbasicattack", "hbasicmove", "hspell0",
                           "hspell1", "hspell2", "hspell3", "hspell4", "hweapon", "htrinket", "hendturn", "pause",
                           "skip", "inventory", "pipe", "box", "flip", "zoomin", "zoomout", "nbackward", "nforward",
                           "nleft", "nright", "nup", "ndown", "mleft", "mright", "mup", "mdown", "cleft", "cright",
                           "cup", "cdown"};
    // Position matters here as well as content: inserting or moving a group in rebindable_groups
    // means changing this list at the same index.
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_EQ(q->rebindable_groups[i]->name, order[i]);
        EXPECT_EQ(q->rebindable_groups[i]->default_bindings, q->rebindable_groups[i]->bindings) << order[i];
        EXPECT_TRUE(app.settings.values.count(std::string("zcontrolbinding_") + order[i] + "_numbindings")) << order[i];
    }
    // An empty group is still written, with a count of 0, which tells a group without bindings
    // apart from one that was never stored.
    EXPECT_EQ(app.settings.values.at("zcontrolbinding_hendturn_numbindings"), "0");
    // The end turn marker belongs to the Steam Deck path, so a desktop start must leave it out of
    // the settings.
    EXPECT_EQ(app.settings.values.count("zcontrol_update_endturn_default"), 0u);
    EXPECT_TRUE(q->arrow_left_group.name.empty());
    EXPECT_EQ(q->any_input_group.bindings, (std::vector<Binding>{{kInputAny, 0, 0}}));
}

// The whole path: the application's event pump, the input core, the controls of a fixed step.
TEST_F(GameControls, EventsFromTheApplicationsPumpReachTheControls) {
    std::deque<PlatformEvent> queue = {input_test::key(41, true), input_test::mouse_button(1, true)};
    // Returning false reports that there is nothing more to read; each true hands over one event
    // and takes it off the queue.
    app.event_source = [&queue](PlatformEvent& e) {
        if (queue.empty())
            return false;
        e = queue.front();
        queue.pop_front();
        return true;
    };
    app.PollEvents();
    // Both events arrive ahead of one step, so all the presses must show in that same step. Key 41
    // drives pause and cancel, mouse button 1 drives select and skip, and examine stays up because
    // it is bound to mouse button 3 and pad button 2.
    app.FixedStep();
    EXPECT_TRUE(q->pause.just_pressed());
    EXPECT_TRUE(q->cancel.just_pressed());
    EXPECT_TRUE(q->select.just_pressed());
    EXPECT_TRUE(q->skip.just_pressed());
    EXPECT_TRUE(q->any_input.just_pressed());
    EXPECT_FALSE(q->examine.is_down());
}

TEST(QuilControls, ASteamDeckGetsReturnForEndTurnOncePerSettingsFile) {
    FakeInputDevices devices;
    Folder folder;
    // An earlier version stored end turn on Backspace.
    std::ofstream(folder.path + "settings.txt") << "zcontrolbinding_hendturn_numbindings 1\n"
                                                   "zcontrolbinding_hendturn_0_type 1\n"
                                                   "zcontrolbinding_hendturn_0_direction 0\n"
                                                   "zcontrolbinding_hendturn_0_buttonid 42\n";
    {
        // The inner scope ends the first run before the second application is built on the same
        // folder.
        ControlsApp app(folder.path, true);
        QuilControls* q = app.start_controls();
        EXPECT_EQ(q->hendturn_group.bindings, (std::vector<Binding>{key(40)}));
        // This entry records that the new default was applied. It goes into the file with the rest
        // and keeps the next start from replacing the player's choice.
        EXPECT_EQ(app.settings.values.at("zcontrol_update_endturn_default"), "false");
        // The player rebinds it afterwards.
        q->hendturn_group.bindings = {key(19)};
        // Saving only changes the settings in memory; the write on the next line is what lets the
        // second application read key 19 from the folder.
        q->hendturn_group.save(app.settings);
        app.settings.write("settings.txt");
    }
    ControlsApp app(folder.path, true);
    QuilControls* q = app.start_controls();
    EXPECT_EQ(q->hendturn_group.bindings, (std::vector<Binding>{key(19)}));
    // The rebinding and the default are kept apart: key 19 is in use while key 40 remains the
    // default.
    EXPECT_EQ(q->hendturn_group.default_bindings, (std::vector<Binding>{key(40)}));
}

// Changes one group of the controls and one of the virtual mouse controls, then checks both after
// a second start from the same folder.
TEST(QuilControls, RebindingsSurviveARestartOfTheProgram) {
    FakeInputDevices devices;
    Folder folder;
    {
        ControlsApp app(folder.path);
        QuilControls* q = app.start_controls();
        q->pause_group.bindings = {key(19), button(4)};
        q->vmouse_controls->mup.bindings = {axis(3, -1)};
        // The list holds pointers to the live groups, those of vmouse_controls included, so this
        // one loop also saves the mup change made above.
        for (BindingGroup* g : q->rebindable_groups)
            g->save(app.settings);
        app.settings.write("settings.txt");
    }
    ControlsApp app(folder.path);
    QuilControls* q = app.start_controls();
    EXPECT_EQ(q->pause_group.bindings, (std::vector<Binding>{key(19), button(4)}));
    // Defaults come from the program and not from the file, so a stored rebinding must not alter
    // them.
    EXPECT_EQ(q->pause_group.default_bindings, (std::vector<Binding>{key(41), button(6)}));
    EXPECT_EQ(q->vmouse_controls->mup.bindings, (std::vector<Binding>{axis(3, -1)}));
    // The rebound key now pauses; the old one does nothing.
    app.send(input_test::key(41, true));
    app.fixed();
    EXPECT_FALSE(q->pause.is_down());
    app.send(input_test::key(19, true));
    app.fixed();
    EXPECT_TRUE(q->pause.just_pressed());
}

TEST_F(GameControls, ConflictMasksShareABitOnlyWhereBindingsMayNotCoincide) {
    // Pointers to members let one table name the groups and read them from the fixture's controls.
    // A mask of 0, as for cleft, shares no bit with any other group.
    const std::pair<BindingGroup QuilControls::*, int32_t> masks[] = {
        {&QuilControls::select_group, 0xF},   {&QuilControls::examine_group, 0x3},
        {&QuilControls::zoomin_group, 0xE},   {&QuilControls::zoomout_group, 0xE},
        {&QuilControls::pause_group, 0x1F},   {&QuilControls::skip_group, 0x10},
        {&QuilControls::hendturn_group, 0x1}, {&QuilControls::flip_group, 0x8},
        {&QuilControls::pipe_group, 0x4},     {&QuilControls::inventory_group, 0x2},
        {&QuilControls::cleft_group, 0x0},    {&QuilControls::nforward_group, 0xF},
    };
    for (const auto& [group, mask] : masks)
        EXPECT_EQ((q->*group).conflict_mask, mask) << (q->*group).name;
    // Of the defaults held by two groups, only Escape (cancel and pause) is a conflict.
    EXPECT_NE(q->cancel_group.conflict_mask & q->pause_group.conflict_mask, 0);
    // Both groups hold the left mouse button, yet 0xF & 0x10 is 0, so that shared binding is
    // allowed.
    EXPECT_EQ(q->select_group.conflict_mask & q->skip_group.conflict_mask, 0);
    // The right mouse button and pad button 2 are in both groups; 0x3 & 0x8 is 0.
    EXPECT_EQ(q->examine_group.conflict_mask & q->flip_group.conflict_mask, 0);
    EXPECT_EQ(q->tacticalview_group.conflict_mask & q->inventory_group.conflict_mask, 0);
    EXPECT_EQ(q->examine_group.conflict_mask & q->box_group.conflict_mask, 0);
}

TEST_F(GameControls, TheCompanionsAreMadeOnTheSameEntity) {
    ASSERT_NE(q->vmouse_controls, nullptr);
    EXPECT_EQ(q->vmouse_controls->entity, q->entity);
    EXPECT_FALSE(q->vmouse_controls->lockable);
    EXPECT_EQ(q->vmouse_controls->cursor_mode, 2);
    EXPECT_EQ(q->vmouse_controls->cursor_hide_delay, 1.0);
    EXPECT_EQ(q->vmouse_controls->vmouse_stick.dead_zone_mode, 1);
    // Menus reach the pointer through the set; it must be the one on this entity.
    ASSERT_NE(q->virtual_mouse, nullptr);
    EXPECT_EQ(q->virtual_mouse, q->entity->GetComponent<VirtualMouse>());
    EXPECT_EQ(q->virtual_mouse->controls, q);
    auto* mapping = q->entity->GetComponent<MenuControlMapping>();
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->control_set, q);
    // Compares addresses, not bindings: the mapping must point at the set's own control so that it
    // sees the same state and any rebinding.
    EXPECT_EQ(mapping->confirm, &q->select);
    EXPECT_EQ(mapping->page_forward, &q->nforward);
    EXPECT_EQ(q->arrow_stick.dead_zone_mode, 4);
    EXPECT_EQ(q->camera_stick.dead_zone_mode, 1);
    EXPECT_TRUE(q->IsA("ControlSet"));

    // The pointer stick keeps reading while everything else is locked.
    lock_input(q);
    // Full deflection to the right. The stick still reads it under the lock because its set is not
    // lockable, while pad button 0, sent next, must not reach select.
    app.send(pad_axis(1, 0, 32767));
    app.send(pad_button(1, 0, true));
    app.fixed();
    EXPECT_FALSE(q->select.is_down());
    EXPECT_EQ(q->vmouse_controls->vmouse_stick.apply_dead_zone(q->vmouse_controls->vmouse_stick.vector()),
              (Vec2D{1, 0}));
}

TEST_F(GameControls, TheZoomStickHasNoX) {
    // The wheel moves on both axes, 3 across and 2 along y, and only the 2 may reach the stick.
    app.send(wheel(3, 2));
    app.fixed();
    EXPECT_EQ(q->zoom_stick.vector(), (Vec2D{0, 2}));
    EXPECT_TRUE(q->zoomin.is_down());
    app.send(pad_axis(1, 4, 32767));
    app.fixed();
    // Axis 4 is bound to zoomout and gives -1. The wheel's 2 from the step before must be gone, or
    // it would still show in this value.
    EXPECT_EQ(q->zoom_stick.vector(), (Vec2D{0, -1}));
    EXPECT_TRUE(q->zoomout.is_down());
}

TEST_F(GameControls, GamepadPromptsStayFiveSecondsOfRealTimeAfterTheLastPadInput) {
    EXPECT_FALSE(q->IsGamepadMode());
    app.send(pad_button(1, 0, true));
    app.fixed();
    EXPECT_TRUE(q->IsGamepadMode());
    // A key press after the pad press does not switch the prompts at once; only the time since the
    // last pad input counts.
    app.send(input_test::key(4, true));
    // In slow motion the steps are shorter in game time, not in real time.
    app.frame_time_scale = 0.5;
    // Both scales are halved, so a timer that counted scaled time would still be far short of five
    // seconds when the loop and the two steps after it are done.
    q->time_scale = 0.5;
    // At 60 steps a second, five seconds are 300 steps. After 299 the prompts must remain, and
    // after 301 they must be gone; the step on the boundary itself is not checked.
    for (int i = 0; i < 299; ++i)
        app.fixed();
    EXPECT_TRUE(q->IsGamepadMode());
    app.fixed();
    app.fixed();
    EXPECT_FALSE(q->IsGamepadMode());
    app.send(motion(3, 3));
    EXPECT_FALSE(q->IsGamepadMode());
}

TEST(QuilControls, OnASteamDeckPromptsAreAlwaysForTheGamepad) {
    FakeInputDevices devices;
    Folder folder;
    ControlsApp app(folder.path, true);
    QuilControls* q = app.start_controls();
    // The only input is a key and no pad is listed, so the result can come only from the Steam
    // Deck setting.
    app.send(input_test::key(4, true));
    app.fixed();
    EXPECT_TRUE(q->IsGamepadMode());
}

TEST(QuilControls, GlyphFamiliesFollowTheActivePad) {
    struct Case { GamepadKind kind; bool deck; int32_t offset; };
    const Case cases[] = {
        {GamepadKind::PS5, false, 100},       {GamepadKind::PS3, false, 100},
        {GamepadKind::SwitchPro, false, 150}, {GamepadKind::JoyconPair, false, 150},
        {GamepadKind::XboxOne, false, 0},     {GamepadKind::Unknown, false, 0},
        {GamepadKind::PS4, true, 50},
    };
    for (const Case& c : cases) {
        FakeInputDevices devices;
        Folder folder;
        ControlsApp app(folder.path, c.deck);
        QuilControls* q = app.start_controls();
        // No case expects 7, so getting it back shows that a refresh without an active pad leaves
        // the field as it was.
        q->gamepad_glyph_offset = 7;
        EXPECT_EQ(q->refresh_gamepad_glyph_offset(), 7) << "no pad";
        // The device list is filled before the event is sent, so the pad can be found when the
        // event is handled.
        devices.pads = {{1, "pad", c.kind, true}};
        app.send(pad_device(PlatformEventType::GamepadAdded, 1));
        // The step has to refresh the offset by itself, since the next check reads the field
        // without calling the refresh.
        app.fixed();
        EXPECT_EQ(q->gamepad_glyph_offset, c.offset) << int(c.kind);
        // With the pad gone the last family stays.
        app.send(pad_device(PlatformEventType::GamepadRemoved, 1));
        EXPECT_EQ(q->refresh_gamepad_glyph_offset(), c.offset);
    }
}

TEST_F(GameControls, AHideRequestLastsOneStep) {
    q->hide_cursor_request = true;
    app.fixed();
    EXPECT_EQ(q->vmouse_controls->cursor_mode, 3);
    // The step uses up the request, so code that wants the cursor to stay hidden has to set it
    // again for each step.
    EXPECT_FALSE(q->hide_cursor_request);
    app.fixed();
    EXPECT_EQ(q->vmouse_controls->cursor_mode, 2);
}

// A pad connected, used, removed and remapped in the middle of a game.
TEST_F(GameControls, PadsComeAndGoWhileTheGameRuns) {
    devices.pads = {{1, "Pad", GamepadKind::XboxOne, true}};
    app.send(pad_device(PlatformEventType::GamepadAdded, 1));
    app.send(pad_button(1, 0, true));
    app.fixed();
    EXPECT_TRUE(q->select.just_pressed());
    EXPECT_TRUE(q->select.source().gamepad);
    // Pulled out with the button held: the keyboard takes over and the press ends.
    app.send(pad_device(PlatformEventType::GamepadRemoved, 1));
    devices.pads.clear();
    app.fixed();
    // No button-up event was sent; losing the pad alone must end the press, or select would stay
    // held.
    EXPECT_TRUE(q->select.just_released());
    // Plugged in again (SDL gives it a new instance id) and remapped: it works at once.
    devices.pads = {{2, "Pad", GamepadKind::XboxOne, true}};
    app.send(pad_device(PlatformEventType::GamepadAdded, 2));
    app.send(pad_device(PlatformEventType::GamepadRemapped, 2));
    // The event carries the new id 2, and button 1 is a default of both cancel and skip, so both
    // must react.
    app.send(pad_button(2, 1, true));
    app.fixed();
    EXPECT_TRUE(q->cancel.just_pressed());
    EXPECT_TRUE(q->skip.just_pressed());
    // Being added and then remapped must open the device once, not once for each event.
    EXPECT_EQ(devices.open_count[2], 1);
}

}  // namespace
}  // namespace brennic
