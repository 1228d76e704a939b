// Buttons on clips of a menu built with the SWF writer: state labels, hit tests, the pointer
// mode's capture and release, hotkeys and arming, radio groups and cooldowns, highlight tweens
// towards the "_H" marker, and what happens when the renderer or a remembered button goes away.
#include <gtest/gtest.h>

#include "engine/UtilComponents/Widgets/Cursor.h"
#include "rendering/ImmediateMode.h"
#include "engine/widgets/WidgetWorld.h"

namespace brennic {
namespace {

using namespace widget_test;

swf::MovieClip* clip_of(Button* b) { return b->live_movieclip(); }

// The test calls late_update directly, with no world step, so the pointer cannot change the states
// it sets by hand.
TEST(Button, StateLabelsPickTheFramesAndACustomLabelComesFirst) {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    Button* a = w.button_on(r, "btn_a");
    Button* plain = w.button_on(r, "plain");
    struct Case {
        int32_t state;
        std::string custom;
        int32_t frame;
    };
    // The rounds share one button, so each starts on the frame the round before left. The last
    // case therefore proves a move: the clip stands on frame 3 from "selected", and a custom label
    // the clip lacks must bring it to frame 0 rather than leave it there.
    for (const Case& c : {Case{kButtonOver, "", 1}, Case{kButtonDown, "", 2}, Case{kButtonDisabled, "", 4},
                          Case{kButtonOver, "selected", 3}, Case{kButtonUp, "no_such_label", 0}}) {
        a->state_labels = {};
        // A custom label is stored at the index of its state, so it counts only while the button
        // is in that state.
        a->state_labels[static_cast<size_t>(c.state)] = c.custom;
        a->state = c.state;
        a->late_update();
        EXPECT_EQ(clip_of(a)->current_frame, c.frame) << c.state << " " << c.custom;
        EXPECT_FALSE(clip_of(a)->playing());
        EXPECT_EQ(a->shown_state, c.state);
    }
    // Without "up" and without custom labels the frame never changes, yet the shown state follows.
    plain->state = kButtonDown;
    plain->late_update();
    EXPECT_EQ(clip_of(plain)->current_frame, 0);
    EXPECT_EQ(plain->shown_state, kButtonDown);
    // Not animating: the label is applied again every step. Animating: once per state change.
    a->state_labels = {};
    a->state = kButtonDown;
    a->late_update();
    // Frame 5 belongs to neither state under test, so the frame read after the next late_update
    // tells whether the label was applied again: back to 2 when not animating, still 5 when
    // animating.
    clip_of(a)->gotoFrame(5);
    a->late_update();
    EXPECT_EQ(clip_of(a)->current_frame, 2);
    a->animate = 1;
    a->state = kButtonOver;
    a->late_update();
    EXPECT_EQ(clip_of(a)->current_frame, 1);
    EXPECT_TRUE(clip_of(a)->playing());
    clip_of(a)->gotoFrame(5);
    a->late_update();
    EXPECT_EQ(clip_of(a)->current_frame, 5);
}

TEST(Button, HitAreaIsTheBoundsChildWithStrictEdges) {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    Button* b = w.button_on(r, "btn_b"); // x 200..300, y 0..100
    // The edges themselves miss: x = 200 and x = 300 are outside, while 200.01 is inside. Two
    // buttons that share an edge thus cannot both be hit by a point on it.
    const struct {
        double x, y;
        bool hit;
    } cases[] = {{250, 50, true},  {200, 50, false}, {300, 50, false}, {250, 0, false},
                 {250, 100, false}, {200.01, 99.99, true}, {50, 50, false}};
    for (const auto& c : cases)
        EXPECT_EQ(b->contains({c.x, c.y}), c.hit) << c.x << ", " << c.y;
    const Vec2D centre = b->center_position();
    EXPECT_DOUBLE_EQ(centre.x, 250.0);
    EXPECT_DOUBLE_EQ(centre.y, 50.0);
    // A transform on the renderer's entity moves the whole menu.
    Transform* t = r->entity->scene->AddComponent<Transform>(r->entity);
    // The hit area follows the renderer's transform: 250 + 1000 = 1250 now hits, and the old point
    // 250 no longer does.
    t->position = {1000, 0, 0};
    EXPECT_TRUE(b->contains({1250, 50}));
    EXPECT_FALSE(b->contains({250, 50}));
}

// Press, drag and release are each followed by a step, because the states and the selected button
// are read after the step that handles the event.
TEST(Button, PointerModeClicksOnlyWhenReleasedOverTheCapturedButton) {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    int clicks_a = 0, clicks_b = 0;
    Button* a = w.button_on(r, "btn_a", [&] { ++clicks_a; });
    Button* b = w.button_on(r, "btn_b", [&] { ++clicks_b; });
    w.step();
    w.move_mouse(50, 50);
    w.step();
    EXPECT_EQ(a->state, kButtonOver);
    w.send(mouse_button(1, true));
    w.step();
    EXPECT_EQ(a->state, kButtonDown);
    EXPECT_EQ(w.manager()->selected_button(), a);
    // The pointer goes to btn_b with the control still held. The capture must win over the hover
    // on both sides: a stays down and b stays up.
    w.move_mouse(250, 50);
    w.step();
    EXPECT_EQ(a->state, kButtonDown) << "the captured button stays down while the control is held";
    EXPECT_EQ(b->state, kButtonUp);
    w.send(mouse_button(1, false));
    w.step();
    EXPECT_EQ(clicks_a + clicks_b, 0) << "released over another button";
    EXPECT_EQ(w.manager()->selected_button(), nullptr);
    // The step that handles the release ends the capture; the hover states are checked one step
    // later, when b is free to take the pointer.
    w.step();
    EXPECT_EQ(b->state, kButtonOver);
    EXPECT_EQ(a->state, kButtonUp);

    w.move_mouse(50, 50);
    w.step();
    // Drops the sounds gathered so far, the hover just made included, so that the list compared
    // below holds the press and the click alone.
    w.sounds.clear();
    w.send(mouse_button(1, true));
    w.step();
    w.send(mouse_button(1, false));
    w.step();
    EXPECT_EQ(clicks_a, 1);
    EXPECT_EQ(clicks_b, 0);
    EXPECT_EQ(w.sounds, (std::vector<std::string>{"GenericButton_Press", "GenericButton_Click"}));
}

TEST(Button, SoundsFollowTheStatesButNotOnTheFirstFrame) {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    // The pointer is in place before the button exists, so the button is already hovered in its
    // first step and a hover sound would be wrongly heard if that step compared states.
    w.move_mouse(50, 50);
    Button* a = w.button_on(r, "btn_a");
    // The style is the first part of the sound's name: "Paw" gives "Paw_Hover", while the button
    // without a style in the test above plays "GenericButton_Press".
    a->style = "Paw";
    w.step();
    EXPECT_EQ(a->state, kButtonOver);
    EXPECT_TRUE(w.sounds.empty()) << "the first prerender has no earlier state to compare";
    // Leaving and coming back gives a real change from up to over, which is the one that must
    // sound.
    w.move_mouse(-500, -500);
    w.step();
    w.move_mouse(50, 50);
    w.step();
    EXPECT_EQ(w.sounds, std::vector<std::string>{"Paw_Hover"});
}

// One button goes through the modes in turn, and the click count runs on: 1 after mode 0, still 1
// after arming in mode 1, 2 after the second tap, 2 through mode 2, and 3 at the end.
TEST(Button, HotkeysClickOrArmByTheirMode) {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    int clicks = 0;
    Button* a = w.button_on(r, "btn_a", [&] { ++clicks; });
    a->hotkey = &w.controls()->forward; // E
    w.tap(key(8, true), key(8, false));
    EXPECT_EQ(clicks, 1);
    a->click_mode = 1;
    w.tap(key(8, true), key(8, false));
    EXPECT_EQ(clicks, 1) << "the first activation only arms";
    EXPECT_EQ(w.manager()->armed_button(), a);
    EXPECT_EQ(a->state, kButtonOver) << "an armed button shows as hovered";
    w.tap(key(8, true), key(8, false));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(w.manager()->armed_button(), nullptr);
    a->click_mode = 2;
    w.tap(key(8, true), key(8, false));
    w.tap(key(8, true), key(8, false));
    EXPECT_EQ(clicks, 2) << "mode 2 only ever arms";
    EXPECT_EQ(w.manager()->armed_button(), a);
    // A locked control set keeps the hotkey closed.
    a->click_mode = 0;
    // The button is still armed from mode 2 here. The tap under the lock must not count, and the
    // same tap after unlocking must, which shows that the lock was what held it back.
    lock_input(w.camera);
    w.tap(key(8, true), key(8, false));
    EXPECT_EQ(clicks, 2);
    unlock_input(w.camera);
    w.tap(key(8, true), key(8, false));
    EXPECT_EQ(clicks, 3);
}

TEST(Button, RadioGroupsAndCooldowns) {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    Button* a = w.button_on(r, "btn_a");
    Button* b = w.button_on(r, "btn_b");
    Button* c = w.button_on(r, "btn_c");
    a->radio_group = b->radio_group = 0;
    c->radio_group = 0;
    c->group = 5; // same radio group, other group: not part of the set
    c->selected = 1;
    a->click(false);
    // A second click on the selected member must leave it selected; a radio button is not a
    // toggle.
    a->click(false);
    EXPECT_TRUE(a->selected);
    b->click(false);
    EXPECT_FALSE(a->selected);
    EXPECT_TRUE(b->selected);
    EXPECT_TRUE(c->selected);
    // The click sets the selected flag; the state follows in late_update.
    b->late_update();
    EXPECT_EQ(b->state, kButtonSelected);

    int clicks = 0;
    a->on_click = [&] { ++clicks; };
    a->cooldown = 0.5;
    a->since_click = 0.0;
    a->click(false);
    // The limit is inclusive: with a cooldown of 0.5, a click at 0.4999 is dropped and one at 0.5
    // goes through. An accepted click sets since_click back to 0, which the time check below
    // starts from.
    a->since_click = 0.4999;
    a->click(false);
    EXPECT_EQ(clicks, 0);
    a->since_click = 0.5;
    a->click(false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(a->since_click, 0.0);
    // The step adds the scaled time.
    a->entity->time_scale = 0.5;
    // Six steps of 1/60 s at half speed add 6 * 0.5 / 60 = 0.05 s.
    w.step(6);
    EXPECT_NEAR(a->since_click, 6 * 0.5 / 60.0, 1e-12);
}

TEST(Button, HighlightTweensToTheMarkerAndBackAndHitTestsUseTheRestPlacement) {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    Button* a = w.button_on(r, "btn_a");
    // The marker is found by name, "_H" followed by the name of the button's clip. It supplies the
    // placement and colour that the highlight tweens to.
    swf::DisplayObject* marker = r->find_child("_Hbtn_a");
    w.step();
    EXPECT_FALSE(marker->drawn()) << "the marker is never drawn";
    w.move_mouse(50, 50);
    // Twenty steps of 1/60 s are about 0.33 s, and the ten on the way back about 0.17 s, so both
    // tweens have ended when the values are compared.
    w.step(20); // more than 0.25 s
    swf::DisplayObject* clip = a->live_clip();
    EXPECT_FLOAT_EQ(clip->matrix.ty, -10.0f);
    EXPECT_FLOAT_EQ(clip->color_transform.add[0], marker->color_transform.add[0]);
    EXPECT_GT(clip->color_transform.add[0], 0.0f);
    // Points the rest placement covers and points only the shown placement covers both hit.
    EXPECT_TRUE(a->contains({50, 95}));
    // The rest placement spans y 0 to 100 and the highlighted one, moved by -10, spans -10 to 90.
    // So y = 95 lies in the first alone and y = -5 in the second alone. Accepting both keeps a
    // button hovered while it slides away from a pointer near its edge.
    EXPECT_TRUE(a->contains({50, -5}));
    EXPECT_FLOAT_EQ(clip->matrix.ty, -10.0f) << "the test leaves the shown matrix alone";
    w.move_mouse(-500, -500);
    w.step(10); // more than 0.1 s
    EXPECT_FLOAT_EQ(clip->matrix.ty, 0.0f);
    EXPECT_FLOAT_EQ(clip->color_transform.add[0], 0.0f);
}

TEST(Button, AFreedRendererStopsTheTweensAndReadsAsDisabled) {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    Button* a = w.button_on(r, "btn_a");
    w.step();
    w.move_mouse(50, 50);
    w.step(3); // the highlight tween is half way
    // Without a running tween the rest of the test would prove nothing, so this stops it at once.
    ASSERT_FALSE(a->tweens.empty());
    r->destroy_entity();
    w.step(3); // under the address checker a write into the freed clip fails here
    EXPECT_EQ(a->state, kButtonDisabled);
    EXPECT_TRUE(a->tweens.empty());
    EXPECT_FALSE(a->contains({50, 50}));
    // With no clip left to measure, the centre falls back to the origin, so callers get a value
    // and not a failure.
    EXPECT_EQ(a->center_position(), (Vec2D{0, 0}));
    EXPECT_EQ(a->live_clip(), nullptr);
}

// Here the renderer lives on and only its child is gone, so a button that checked the renderer
// alone would go on writing to the freed clip.
TEST(Button, AClipFreedUnderALiveRendererStopsTheTweens) {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    Button* a = w.button_on(r, "btn_a");
    w.step();
    w.move_mouse(50, 50);
    w.step(3);
    ASSERT_FALSE(a->tweens.empty());
    swf::DisplayObject::release(a->live_clip()); // as a timeline that removes the child would
    w.step(3);
    EXPECT_EQ(a->state, kButtonDisabled);
    EXPECT_TRUE(a->tweens.empty());
    EXPECT_FALSE(a->contains({50, 50}));
}

// Button a holds every role the manager remembers and is also b's neighbour, so one destruction
// checks all of these references.
TEST(Button, TheManagerForgetsButtonsThatAreDestroyed) {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    Button* a = w.button_on(r, "btn_a");
    Button* b = w.button_on(r, "btn_b");
    b->set_neighbor(kNavRight, a, true);
    ButtonManager* m = w.manager();
    m->set_selected(a);
    m->set_default_focus(a);
    m->set_armed(a);
    m->set_exclusive(a);
    EXPECT_FALSE(b->interactive()) << "another button is exclusive";
    a->destroy_entity();
    // The references are read after two steps, and from here on the test uses a no more.
    w.step(2);
    EXPECT_EQ(m->selected_button(), nullptr);
    EXPECT_EQ(m->default_button(), nullptr);
    EXPECT_EQ(m->armed_button(), nullptr);
    EXPECT_EQ(m->exclusive_button(), nullptr);
    EXPECT_EQ(b->neighbor(kNavRight), nullptr);
    // The exclusive role must go with its holder, or every other button would stay closed for
    // good.
    EXPECT_TRUE(b->interactive());
    EXPECT_EQ(m->find_neighbor(kNavRight, b, false), nullptr);
}

TEST(Button, FatalSetUpErrorsNameTheirCause) {
    // In this style the child process runs the test again from its start instead of going on from
    // a fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Logger::set_error_suppression(true, true);
            WidgetWorld w;
            w.cameras.clear();
            w.button_on(w.show_menu(), "btn_a");
        },
        "Made a button before making a camera");
}

TEST(Button, SeveralCamerasAreLoggedAndTheFirstIsUsed) {
    WidgetWorld w;
    Transform* second = w.scene->AddComponent<Transform>(w.scene->create_entity());
    // The new camera goes to the end of the list, so w.camera is still the first.
    w.cameras.push_back(second);
    Button* a = w.button_on(w.show_menu(), "btn_a");
    EXPECT_EQ(a->live_camera(), w.camera);
}

// Enabling has three results: a button that is not disabled keeps its state, a disabled one goes
// to kButtonEnable when animated, and straight to kButtonUp when not.
TEST(Button, EnableAnimatesBackOnlyFromDisabled) {
    WidgetWorld w;
    Button* a = w.button_on(w.show_menu(), "btn_a");
    a->state = kButtonOver;
    a->enable(true);
    EXPECT_EQ(a->state, kButtonOver);
    a->state = kButtonDisabled;
    a->enable(true);
    EXPECT_EQ(a->state, kButtonEnable);
    a->late_update();
    EXPECT_EQ(clip_of(a)->current_frame, 5) << "the clip has an \"enable\" label";
    a->state = kButtonDisabled;
    a->enable(false);
    EXPECT_EQ(a->state, kButtonUp);
    EXPECT_EQ(opposite_direction(kNavForward), kNavBackward);
    // A value that is no direction gives -1 instead of a neighbouring entry.
    EXPECT_EQ(opposite_direction(7), -1);
}

} // namespace
} // namespace brennic

namespace brennic {
namespace {

using namespace widget_test;

// One line strip as the sink receives it: the colour and width from begin, then the points of the
// vertex calls that follow.
struct Strip {
    float colour[4];
    float width;
    std::vector<std::pair<float, float>> points;
};
// The sink's callbacks capture nothing and reach the test's list through this pointer, which is
// set only while the test draws.
std::vector<Strip>* g_strips = nullptr;

TEST(Button, DebugLinesRunFromCentreToCentreInTheStateColour) {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    Button* a = w.button_on(r, "btn_a");
    Button* b = w.button_on(r, "btn_b");
    Button* c = w.button_on(r, "btn_c");
    // Of the three links one must be drawn: b to the right. The left link is skipped because c is
    // hovered, and the forward link because of its direction.
    a->set_neighbor(kNavRight, b, false);
    a->set_neighbor(kNavLeft, c, false);
    a->set_neighbor(kNavForward, c, false); // forward and backward links are not drawn
    std::vector<Strip> strips;
    g_strips = &strips;
    ImmediateSink sink;
    sink.begin = [](int32_t, const float colour[4], float width) {
        g_strips->push_back({{colour[0], colour[1], colour[2], colour[3]}, width, {}});
    };
    sink.vertex = [](float x, float y) { g_strips->back().points.emplace_back(x, y); };
    const ImmediateSink before = set_immediate_sink(sink);
    a->state = kButtonOver;
    c->state = kButtonOver; // a hovered neighbour is skipped
    a->debug_draw();
    // The former sink goes back before the pointer is cleared; in the other order a draw in
    // between would write through null.
    set_immediate_sink(before);
    g_strips = nullptr;
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].width, 4.0f);
    EXPECT_EQ(strips[0].colour[0], 1.0f);
    EXPECT_EQ(strips[0].points, (std::vector<std::pair<float, float>>{{50, 50}, {250, 50}}));
}

TEST(Button, InitByClipNameShowsTheSymbolOnItsOwnRenderer) {
    WidgetWorld w;
    w.file = disptest::load_file(menu_tags());
    // The hook holds w by reference and reads w.file at each call, so the file is loaded first and
    // the hook is of use only while w lives. Other names give null.
    widget_hooks().instantiate_symbol = [&w](const std::string& name) -> swf::DisplayObject* {
        return name == "MenuButton" ? disptest::instantiate(*w.file, 5) : nullptr;
    };
    int clicks = 0;
    Button* b = w.scene->AddComponent<Button>(w.scene->create_entity(), "MenuButton", [&] { ++clicks; }, u"Go");
    ASSERT_NE(b->live_renderer(), nullptr);
    EXPECT_EQ(b->live_renderer()->clip_name, "MenuButton");
    // There is no menu around this button: its clip is the root of the renderer it made for
    // itself, not a child found by name.
    EXPECT_EQ(b->live_clip(), b->live_renderer()->display);
    EXPECT_EQ(b->label, u"Go");
    EXPECT_TRUE(b->contains({50, 50}));
    w.move_mouse(50, 50);
    w.step();
    w.tap(mouse_button(1, true), mouse_button(1, false));
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace brennic
