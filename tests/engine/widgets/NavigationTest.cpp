// The button manager: navigation by keys and pad along links made by probing the screen,
// wrapping at the end of a row, walks through rings, the button under the mouse and its
// tie-break, blockers that expire, and a menu of the demo's art driven by mouse and pad.
#include <gtest/gtest.h>

#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/widgets/WidgetWorld.h"

namespace brennic {
namespace {

using namespace widget_test;

struct Row {
    WidgetWorld w;
    Renderer* r = w.show_menu();
    int clicks[3] = {0, 0, 0};
    Button* a = w.button_on(r, "btn_a", [this] { ++clicks[0]; });
    Button* b = w.button_on(r, "btn_b", [this] { ++clicks[1]; });
    Button* c = w.button_on(r, "btn_c", [this] { ++clicks[2]; });
    ButtonManager* m = w.manager();
};

TEST(ButtonManager, DirectionKeysMoveOnlyWhenNavigationIsAllowed) {
    Row row;
    row.m->auto_link_all();
    row.w.tap(key(kRight, true), key(kRight, false));
    EXPECT_EQ(row.m->mode, 0) << "mouse only by default";
    EXPECT_EQ(row.m->selected_button(), nullptr);

    row.m->mouse_only = 0;
    // The first press takes the default focus (the scene's first button), the next ones move.
    row.w.tap(key(kRight, true), key(kRight, false));
    EXPECT_EQ(row.m->mode, 1);
    EXPECT_EQ(row.m->selected_button(), row.a);
    EXPECT_EQ(row.a->state, kButtonOver);
    row.w.tap(key(kRight, true), key(kRight, false));
    EXPECT_EQ(row.m->selected_button(), row.b);
    row.w.tap(pad_button(1, kPadRight, true), pad_button(1, kPadRight, false));
    EXPECT_EQ(row.m->selected_button(), row.c);
    // Past the end of the row: back to its far end.
    row.w.tap(key(kRight, true), key(kRight, false));
    EXPECT_EQ(row.m->selected_button(), row.a);
    // Locked buttons are passed over.
    row.b->locked = 1;
    row.w.tap(key(kRight, true), key(kRight, false));
    EXPECT_EQ(row.m->selected_button(), row.c);
    row.b->locked = 0;
    // Confirm on the pad presses and clicks the focused button.
    row.w.tap(pad_button(1, kPadSouth, true), pad_button(1, kPadSouth, false));
    EXPECT_EQ(row.clicks[2], 1);
    EXPECT_EQ(row.clicks[0] + row.clicks[1], 0);
    EXPECT_EQ(row.m->mode, 1);
    // Moving the mouse onto another button hands control back to the pointer.
    row.w.move_mouse(50, 50);
    row.w.step();
    EXPECT_EQ(row.m->mode, 0);
    row.w.step();
    EXPECT_EQ(row.a->state, kButtonOver);
    EXPECT_EQ(row.c->state, kButtonUp);
}

TEST(ButtonManager, AutomaticLinksReachAsFarAsTheZoomAllows) {
    struct Case {
        double zoom;
        bool a_reaches_b; // b starts 150 units right of a's centre
    };
    for (const Case k : {Case{1.0, true}, Case{2.0, true}, Case{4.0, false}}) {
        Row row;
        row.w.zoom = k.zoom;
        row.m->auto_link_all();
        EXPECT_EQ(row.a->neighbor(kNavRight) == row.b, k.a_reaches_b) << k.zoom;
        EXPECT_EQ(row.b->neighbor(kNavLeft) == row.a, k.a_reaches_b) << k.zoom;
        EXPECT_EQ(row.a->neighbor(kNavDown), nullptr);
        EXPECT_EQ(row.a->neighbor(kNavLeft), nullptr);
    }
    // An overlapping button of the same group contains the centre, the first probe: it is the
    // link in all four directions. Another group is never linked.
    Row row;
    Button* twin = row.w.button_on(row.r, "btn_a");
    row.c->group = 3;
    row.m->auto_link_all();
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(row.a->neighbor(d), twin) << d;
    EXPECT_EQ(row.b->neighbor(kNavRight), nullptr);
    row.m->clear_all_links();
    EXPECT_EQ(row.a->neighbor(kNavRight), nullptr);
}

TEST(ButtonManager, WalksEndInRingsOfButtonsThatCannotBeSelected) {
    Row row;
    row.a->set_neighbor(kNavRight, row.b, false);
    row.b->set_neighbor(kNavRight, row.c, false);
    row.c->set_neighbor(kNavRight, row.b, false);
    row.b->locked = 1;
    row.c->locked = 1;
    EXPECT_EQ(row.m->find_neighbor(kNavRight, row.a, false), nullptr);
    row.c->focusable_when_locked = 1;
    EXPECT_EQ(row.m->find_neighbor(kNavRight, row.a, true), row.c);
    EXPECT_EQ(row.m->find_neighbor(kNavRight, row.a, false), nullptr);
    // A ring through selectable buttons comes back to its start.
    row.b->locked = row.c->locked = 0;
    row.a->set_neighbor(kNavUp, row.a, false);
    EXPECT_EQ(row.m->find_neighbor(kNavUp, row.a, false), row.a);
    // In navigation mode a ring of locked buttons does not hang the step either.
    row.b->locked = row.c->locked = 1;
    row.m->mouse_only = 0;
    row.m->set_default_focus(row.b);
    row.w.tap(key(kRight, true), key(kRight, false));
    EXPECT_EQ(row.m->selected_button(), nullptr);
}

TEST(ButtonManager, TheNewerOfTwoOverlappingButtonsIsUnderTheMouse) {
    Row row;
    Button* twin = row.w.button_on(row.r, "btn_a");
    row.w.mouse = {50, 50};
    EXPECT_EQ(row.m->button_under_mouse(false, false), twin);
    twin->locked = 1;
    EXPECT_EQ(row.m->button_under_mouse(false, false), row.a);
    EXPECT_EQ(row.m->button_under_mouse(true, false), twin) << "any state takes locked buttons too";
    row.a->description = u"first";
    twin->description = u"second";
    EXPECT_EQ(row.m->selected_description(false), u"first");
    row.m->group_filter = 7;
    EXPECT_EQ(row.m->button_under_mouse(true, true), nullptr);
    EXPECT_EQ(row.m->selected_description(true), u"");
}

TEST(ButtonManager, BlockersStopEveryButtonUntilRemovedOrFreed) {
    Row row;
    Transform* blocker = row.w.scene->AddComponent<Transform>(row.w.scene->create_entity());
    row.m->add_blocker(blocker);
    row.m->add_blocker(blocker);
    EXPECT_EQ(row.m->blockers.size(), 1u) << "an equal handle is added once";
    row.m->add_blocker(nullptr);
    row.w.mouse = {50, 50};
    EXPECT_EQ(row.m->button_under_mouse(false, false), nullptr);
    row.a->click(false);
    EXPECT_EQ(row.clicks[0], 0);
    row.m->remove_blocker(nullptr);
    EXPECT_FALSE(row.a->interactive());
    blocker->destroy_entity();
    row.w.step(); // the clean-up frees it
    EXPECT_TRUE(row.a->interactive());
    EXPECT_EQ(row.m->button_under_mouse(false, false), row.a);
}

TEST(ButtonManager, HoveringAsksForTheButtonCursor) {
    Row row;
    Cursor* cursor = row.w.shared->AddComponent<Cursor>(row.w.shared->create_entity());
    row.w.step();
    EXPECT_EQ(cursor->published.name, "default");
    row.w.move_mouse(250, 50);
    row.w.step();
    EXPECT_EQ(cursor->published.name, "btn_over");
    row.b->hover_cursor = 0;
    row.w.step();
    EXPECT_EQ(cursor->published.name, "default");
}

// The title screen of the demo's art, made by the art kit: its buttons registered by name
// become a column that the pad walks and the mouse clicks.
TEST(ButtonManager, TheDemoTitleScreenWorksWithMouseAndPad) {
    WidgetWorld w;
    auto ui = load_demo_ui();
    ASSERT_TRUE(ui->ok()) << ui->error;
    Renderer* r = w.show(instantiate_symbol(*ui, "TitleScreen"));
    MenuPanel* panel = r->entity->scene->AddComponent<MenuPanel>(r->entity);
    std::vector<std::string> clicked;
    std::vector<Button*> column;
    for (const char* name : {"btn_play", "btn_settings", "btn_quit"})
        column.push_back(panel->register_button(name, u"", [&clicked, name] { clicked.push_back(name); }));
    EXPECT_EQ(column[0]->group, 1001);
    ButtonManager* m = w.manager();
    m->auto_link_all();
    EXPECT_EQ(column[0]->neighbor(kNavDown), column[1]);
    EXPECT_EQ(column[1]->neighbor(kNavDown), column[2]);
    EXPECT_EQ(column[2]->neighbor(kNavUp), column[1]);
    EXPECT_EQ(column[0]->neighbor(kNavRight), nullptr);

    const Vec2D quit = column[2]->center_position();
    w.move_mouse(quit.x, quit.y);
    w.step();
    EXPECT_EQ(column[2]->state, kButtonOver);
    w.tap(mouse_button(1, true), mouse_button(1, false));
    EXPECT_EQ(clicked, std::vector<std::string>{"btn_quit"});

    m->mouse_only = 0;
    w.move_mouse(-1000, -1000);
    w.tap(pad_button(1, kPadDown, true), pad_button(1, kPadDown, false)); // takes the default focus
    w.tap(pad_button(1, kPadDown, true), pad_button(1, kPadDown, false));
    EXPECT_EQ(m->selected_button(), column[1]);
    w.tap(key(kSpace, true), key(kSpace, false));
    EXPECT_EQ(clicked, (std::vector<std::string>{"btn_quit", "btn_settings"}));
    EXPECT_TRUE(std::find(w.sounds.begin(), w.sounds.end(), "GenericButton_Click") != w.sounds.end());
}

} // namespace
} // namespace brennic
