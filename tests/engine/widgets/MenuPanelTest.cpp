// Menu panels on a menu built with the SWF writer: registration by instance name and its fatal
// errors, toggles swapping labels and sounds, selectors stepping through options, hiding and
// showing buttons, world bounds of children, and clearing.
#include <gtest/gtest.h>

#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/widgets/WidgetWorld.h"

namespace brennic {
namespace {

using namespace widget_test;

// Builds a menu on screen with a panel attached to it, which the tests then drive by registering
// widgets and clicking or stepping the world. Members initialise in declaration order, so the
// world must come first, then the renderer it shows, then the panel on that renderer's entity. A
// panel added without a clip name needs a renderer already there. Each test makes its own, so no
// widgets carry over between them.
struct Panel {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    MenuPanel* panel = r->entity->scene->AddComponent<MenuPanel>(r->entity);
};

TEST(MenuPanel, RegisteredButtonsTakeThePanelGroupAndClick) {
    Panel p;
    int clicks = 0;
    Button* a = p.panel->register_button("btn_a", u"Play", [&] { ++clicks; });
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(p.panel->group, 1001);
    EXPECT_EQ(a->group, 1001);
    EXPECT_EQ(a->label, u"Play");
    // With false, get_button only looks up what is registered, so btn_b gives null although the
    // menu has such a clip. With true it registers the missing button, but still returns null,
    // without a fatal error, when the menu has no child of that name.
    EXPECT_EQ(p.panel->get_button("btn_a", false), a);
    EXPECT_EQ(p.panel->get_button("btn_b", false), nullptr);
    EXPECT_EQ(p.panel->get_button("nothing_here", true), nullptr);
    Button* b = p.panel->get_button("btn_b", true);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->entity, a->entity) << "each widget has an entity of its own";
    MenuPanel* second = p.w.scene->AddComponent<MenuPanel>(p.w.show_menu()->entity);
    EXPECT_EQ(second->group, 1002);
    p.w.move_mouse(50, 50);
    p.w.step();
    p.w.tap(mouse_button(1, true), mouse_button(1, false));
    EXPECT_EQ(clicks, 1);
    // btn_c is not registered yet: set_button_label makes the button itself, which is why the
    // lookup with false finds it. The description comes before the label in the arguments.
    p.panel->set_button_label("btn_c", u"third", u"Quit");
    Button* c = p.panel->get_button("btn_c", false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->label, u"Quit");
    EXPECT_EQ(c->description, u"third");
}

TEST(MenuPanelDeathTest, RegistrationErrorsNameTheWidget) {
    // The threadsafe style starts the test program afresh for each death check instead of
    // continuing from a fork of the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        std::function<void(MenuPanel&)> act;
        const char* message;
    } cases[] = {
        {[](MenuPanel& m) { m.register_button("btn_a", u"", {}); m.register_button("btn_a", u"", {}); },
         "button panel already has a button named btn_a"},
        {[](MenuPanel& m) { m.register_button("nope", u"", {}); }, "button panel couldn't find button named nope"},
        {[](MenuPanel& m) { m.register_toggle("music", true, {}); m.register_toggle("music", true, {}); },
         "button panel already has a toggle named music"},
        {[](MenuPanel& m) {
             m.register_selector("difficulty", "", {{"a", u"A"}}, true, {});
             m.register_selector("difficulty", "", {{"a", u"A"}}, true, {});
         },
         "button panel already has a selector named difficulty"},
    };
    // The panel is built inside the death statement, so the world and its fatal error stay in the
    // child process. In the duplicate cases the first registration must succeed for the second to
    // reach the expected message.
    for (const auto& c : cases)
        EXPECT_DEATH(
            {
                Logger::set_error_suppression(true, true);
                Panel p;
                c.act(*p.panel);
            },
            c.message);
    EXPECT_DEATH(
        {
            Logger::set_error_suppression(true, true);
            WidgetWorld w;
            w.scene->AddComponent<MenuPanel>(w.scene->create_entity());
        },
        "Attached a buttonpanel to an object with no renderer");
}

TEST(MenuPanel, ATogglesLabelsAndSoundFollowItsValue) {
    Panel p;
    std::vector<bool> reported;
    ToggleButton* t = p.panel->register_toggle("music", true, [&](bool on) { reported.push_back(on); });
    ASSERT_NE(t, nullptr);
    Button* b = t->button.get();
    swf::MovieClip* clip = b->live_movieclip();
    EXPECT_EQ(clip->currentLabel(), "on_up");
    // The style names the change the next click will make, not the present value: while the toggle
    // is on it is the Off style, so the click that reports false plays ToggleButton_Off_Click.
    EXPECT_EQ(b->style, "ToggleButton_Off");
    p.w.step();
    EXPECT_EQ(clip->currentLabel(), "on_up");
    b->click(false);
    EXPECT_EQ(reported, std::vector<bool>{false});
    EXPECT_EQ(p.w.sounds.back(), "ToggleButton_Off_Click");
    // The click swaps the button's state labels at once; the clip's own label is checked after a
    // step.
    EXPECT_EQ(b->state_labels[0], "off_up");
    EXPECT_EQ(b->state_labels[4], "off_disabled");
    EXPECT_EQ(b->state_labels[3], "") << "the selected state keeps its label";
    p.w.step();
    EXPECT_EQ(clip->currentLabel(), "off_up");
    b->click(false);
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));
    EXPECT_EQ(p.w.sounds.back(), "ToggleButton_On_Click");
}

TEST(MenuPanel, SelectorsStepThroughTheirOptions) {
    Panel p;
    std::vector<std::string> changes;
    // "normal" stands at both index 1 and index 3, so the steps below show which of the two the
    // selector takes as its position.
    SelectorWidget* s = p.panel->register_selector(
        "difficulty", "normal",
        {{"easy", u"Easy"}, {"normal", u"Normal"}, {"hard", u"Hard"}, {"normal", u"Normal again"}}, true,
        [&](const std::string& id) { changes.push_back(id); });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(changes, std::vector<std::string>{"normal"}) << "the initial id is reported";
    Button* left = p.panel->get_button("difficulty_left", false);
    Button* right = p.panel->get_button("difficulty_right", false);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->style, "SelectorWidget_Button_Left");
    EXPECT_EQ(s->text.get(), nullptr) << "the menu has no text box of that name, which is allowed";
    // The later of two equal ids counts: next from index 3 wraps to the first.
    right->click(false);
    EXPECT_EQ(s->current, "easy");
    left->click(false);
    // Left from index 0 wraps to index 3, the second "normal"; left again gives index 2, "hard".
    // Had the first "normal" counted, this second step would give "easy".
    EXPECT_EQ(s->current, "normal");
    left->click(false);
    EXPECT_EQ(s->current, "hard");
    // Without wrapping the ends hold.
    s->wrap = 0;
    s->select("easy", u"");
    s->previous();
    EXPECT_EQ(s->current, "easy");
    // This again means index 3, the last option, so next has nowhere to go.
    s->select("normal", u"");
    s->next();
    EXPECT_EQ(s->current, "normal");
    // An id that matches nothing: next takes the first option, previous the last.
    s->wrap = 1;
    s->select("zzz", u"");
    s->next();
    EXPECT_EQ(s->current, "easy");
    s->select("zzz", u"");
    s->previous();
    EXPECT_EQ(s->current, "normal");
    // Every select is reported, even "zzz", which no option has. The two steps held at the ends
    // add nothing, so "easy" and "normal" appear once each between "hard" and the first "zzz".
    EXPECT_EQ(changes, (std::vector<std::string>{"normal", "easy", "normal", "hard", "easy", "normal", "zzz", "easy",
                                                 "zzz", "normal"}));
}

TEST(MenuPanel, HidingShowingAndBounds) {
    Panel p;
    Button* a = p.panel->register_button("btn_a", u"", {});
    swf::DisplayObject* clip = a->live_clip();
    p.panel->hide_button("btn_a");
    EXPECT_EQ(a->state, kButtonDisabled);
    EXPECT_FALSE(clip->display_flags & swf::kVisible);
    p.panel->show_button("btn_a");
    EXPECT_EQ(a->state, kButtonEnable);
    EXPECT_TRUE(clip->display_flags & swf::kVisible);
    // The clip is hidden directly through its flag, leaving the button in the over state. Showing
    // it must restore the flag without resetting a state that is not disabled.
    a->state = kButtonOver;
    clip->display_flags &= static_cast<uint8_t>(~swf::kVisible);
    p.panel->set_button_visible("btn_a", true);
    EXPECT_EQ(a->state, kButtonOver);
    EXPECT_TRUE(clip->display_flags & swf::kVisible);

    // Bounds are ordered left, right, top, bottom. The entity has no transform yet, so these are
    // the menu's own coordinates.
    EXPECT_EQ(p.panel->child_world_bounds("btn_b"), (std::array<double, 4>{200, 300, 0, 100}));
    EXPECT_EQ(p.panel->child_world_bounds("missing"), (std::array<double, 4>{0, 0, 0, 0}));
    Transform* t = p.r->entity->scene->AddComponent<Transform>(p.r->entity);
    t->position = {10, 20, 0};
    t->scale = {2, 2};
    // Scale applies before position: 10 + 2 * 200 = 410 and 10 + 2 * 300 = 610 across, 20 + 2 * 0
    // = 20 and 20 + 2 * 100 = 220 down.
    EXPECT_EQ(p.panel->child_world_bounds("btn_b"), (std::array<double, 4>{410, 610, 20, 220}));
    EXPECT_TRUE(p.panel->has_child("plain"));
    p.panel->gotoAndStop("plain", 2);
    auto* plain = static_cast<swf::MovieClip*>(p.r->find_child("plain"));
    EXPECT_EQ(plain->current_frame, 2);
    EXPECT_FALSE(plain->playing());
    p.panel->gotoAndStopLabel("btn_c", "down");
    EXPECT_EQ(static_cast<swf::MovieClip*>(p.r->find_child("btn_c"))->current_frame, 2);
}

TEST(MenuPanel, MadeWithAClipNameItShowsThatSymbol) {
    WidgetWorld w;
    w.file = disptest::load_file(menu_tags());
    // The hook must be in place before the panel is added, because the panel asks for its symbol
    // by name while it is being made. This entity starts without a renderer, and the clip name is
    // what spares it the fatal error.
    widget_hooks().instantiate_symbol = [&w](const std::string& name) -> swf::DisplayObject* {
        return name == "Menu" ? disptest::instantiate(*w.file, 10) : nullptr;
    };
    MenuPanel* panel = w.scene->AddComponent<MenuPanel>(w.scene->create_entity(), std::string("Menu"));
    ASSERT_NE(panel->live_renderer(), nullptr);
    EXPECT_EQ(panel->live_renderer()->clip_name, "Menu");
    EXPECT_NE(panel->register_button("btn_c", u"", {}), nullptr);
    EXPECT_NE(w.manager(), nullptr);
}

TEST(MenuPanel, ClearingDestroysEveryWidget) {
    Panel p;
    // Handles are kept instead of raw pointers because they can still be asked whether their
    // widget exists after it is freed.
    PooledHandle<Button> a(p.panel->register_button("btn_a", u"", {}));
    PooledHandle<ToggleButton> t(p.panel->register_toggle("music", false, {}));
    PooledHandle<SelectorWidget> s(p.panel->register_selector("difficulty", "", {{"x", u"X"}}, true, {}));
    // The widgets live on entities of their own, so destroying the panel's entity has to reach
    // them through the panel. Freeing happens as the world steps, hence the steps before the
    // handles are checked.
    p.panel->destroy_entity();
    p.w.step(2);
    EXPECT_FALSE(a.valid());
    EXPECT_FALSE(t.valid());
    EXPECT_FALSE(s.valid());
}

} // namespace
} // namespace brennic
