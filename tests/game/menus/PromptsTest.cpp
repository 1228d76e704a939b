// The modal boxes on the demo's art, driven by real input events: what a question pauses and
// lets go, when its answer runs, what cancel does, and when an unlock popup can be dismissed.
#include <gtest/gtest.h>

#include <string>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/dialogue/DialogueWorld.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/menus/Prompts.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {
namespace {

constexpr int32_t kEscape = 41;

// Adds the widget hooks to a dialogue world whose base supplies the director, shell, scene and
// controls. The lookups below search the live scenes anew at each call and give null once the box
// is gone, so a test asks again after stepping rather than keep a pointer.
struct PromptWorld : dialogue_test::DialogueWorld {
    PromptWorld() {
        install_widget_services();
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return shell.instantiate(name); };
        fixed();
    }
    // The hook captures this world and would outlive it, so it is cleared here, while the base and
    // its shell still exist; a symbol asked for later would otherwise go through a dangling
    // pointer.
    ~PromptWorld() { widget_hooks().instantiate_symbol = nullptr; }

    YesNoPrompt* prompt() const {
        Scene* s = director->GetLiveScene("YesNoPrompt");
        return s != nullptr ? static_cast<YesNoPrompt*>(s->first_of_type(YesNoPrompt::kTypeId)) : nullptr;
    }
    UnlockMessage* message() const {
        Scene* s = director->GetLiveScene("UnlockMessage");
        return s != nullptr ? static_cast<UnlockMessage*>(s->first_of_type(UnlockMessage::kTypeId)) : nullptr;
    }
    // Steps until the question accepts an answer, but also stops when the box is gone or after 120
    // steps, without telling which; a caller that depends on it checks prompt() itself.
    void until_waiting() {
        for (int i = 0; i < 120 && prompt() != nullptr && !prompt()->waiting(); ++i) fixed();
    }
    // Steps while a box of that scene is up, at most two seconds.
    void until_closed(const char* scene_name) {
        for (int i = 0; i < 120 && director->GetLiveScene(scene_name) != nullptr; ++i) fixed();
    }
    // Clicks a button directly, without the pointer. The assertion leaves only this helper, so
    // after a missing button the test goes on with its next line.
    static void press(YesNoPrompt* p, const char* button) {
        Button* b = p != nullptr && p->panel != nullptr ? p->panel->get_button(button, false) : nullptr;
        ASSERT_NE(b, nullptr) << button;
        // Sets the last click one second past the cooldown, so a click that has no effect was not
        // held back by the button's own waiting time.
        b->since_click = b->cooldown + 1.0;
        b->click(true);
    }
    // Press and release get a step each, so the key is seen down and then up, and a second call
    // counts as a new press.
    void escape() {
        send(input_test::key(kEscape, true));
        fixed();
        send(input_test::key(kEscape, false));
        fixed();
    }
    // A name with a dot, such as yes.label, is followed as a path, and a plain one such as prompt
    // is looked up as a child. A missing panel, renderer, child or text box ends as a placeholder
    // text, so the comparison fails with a readable value in place of a crash.
    static std::u16string shown(MenuPanel* panel, const std::string& child) {
        Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
        swf::DisplayObject* found =
            r == nullptr ? nullptr : child.find('.') != std::string::npos ? r->get_child_by_path(child) : r->find_child(child);
        auto* box = dynamic_cast<swf::TextBoxLayout*>(found);
        return box != nullptr ? box->text : u"(no box)";
    }
};

TEST(YesNoPrompt, PausesTheRunningScenesBelowItAndLetsGoOfExactlyThose) {
    PromptWorld w;
    Scene* below = w.scene;
    Scene* still = w.director->CreateScene("AlreadyPaused");
    // Paused by hand before the question opens, so the end of the test can tell scenes the
    // question paused from those it found paused.
    still->paused = true;
    Scene* above = w.director->CreateScene("Above");
    above->priority = 999992.0;
    int yes = 0, no = 0;
    ShowYesNoPrompt(*w.director, "MENU_YES", [&] { ++yes; }, [&] { ++no; });
    ASSERT_NE(w.prompt(), nullptr);
    EXPECT_TRUE(below->paused);
    EXPECT_TRUE(still->paused);
    EXPECT_FALSE(above->paused) << "a scene above the question keeps running";
    EXPECT_FALSE(w.director->shared_scene->paused);

    // A click while the box still opens is no answer.
    PromptWorld::press(w.prompt(), "yes");
    // Two steps let a wrongly accepted click take effect; the wait then ends either on a box ready
    // for an answer or on no box, and the assertions tell these apart.
    w.fixed(2);
    w.until_waiting();
    ASSERT_NE(w.prompt(), nullptr) << "the early click closed the question";
    ASSERT_TRUE(w.prompt()->waiting());
    EXPECT_EQ(yes, 0);

    // Yes clicked twice: the box closes first, then the answer runs once.
    PromptWorld::press(w.prompt(), "yes");
    // Unlike press, this leaves the cooldown alone. However the second click is turned away, it
    // must not add another run of the answer: yes has to end at 1.
    if (Button* again = w.prompt()->panel->get_button("yes", false)) again->click(true);
    w.fixed();
    EXPECT_EQ(yes, 0) << "the answer waits for the closing animation";
    EXPECT_TRUE(below->paused);
    w.until_closed("YesNoPrompt");
    EXPECT_EQ(w.director->GetLiveScene("YesNoPrompt"), nullptr);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_FALSE(below->paused);
    EXPECT_TRUE(still->paused) << "a scene paused before the question is not the question's to let go";
}

TEST(YesNoPrompt, ItsButtonsAndCancelInBothModes) {
    struct Case {
        bool ok_mode;
        const char* selected;
        // In OK mode no callback raises this counter, so it stays 0; the check on yes shows that
        // cancel does not count as OK either.
        int no_after_cancel;
    };
    for (const Case c : {Case{false, "no", 1}, Case{true, "yes", 0}}) {
        SCOPED_TRACE(c.ok_mode);
        PromptWorld w;
        int yes = 0, no = 0;
        if (c.ok_mode)
            ShowOkPrompt(*w.director, "MENU_YES", [&] { ++yes; });
        else
            ShowYesNoPrompt(*w.director, "MENU_YES", [&] { ++yes; }, [&] { ++no; });
        YesNoPrompt* p = w.prompt();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PromptWorld::shown(p->panel, "prompt"), strings_database().lookup("MENU_YES", true));
        Button* yes_button = p->panel->get_button("yes", false);
        ASSERT_NE(yes_button, nullptr);
        const std::string yes_key = c.ok_mode ? "POPUP_MODAL_OK" : "POPUP_MODAL_YES";
        EXPECT_EQ(PromptWorld::shown(p->panel, "yes.label"), strings_database().lookup(yes_key, true));
        // If a missing text came back as its own key, both sides above would be that key and
        // agree, so the key itself is ruled out as well.
        EXPECT_NE(PromptWorld::shown(p->panel, "yes.label"), utf8_to_wide(yes_key)) << "the label's text is missing";
        Renderer* r = p->panel->live_renderer();
        swf::DisplayObject* no_clip = r != nullptr ? r->find_child("no") : nullptr;
        ASSERT_NE(no_clip, nullptr);
        EXPECT_EQ((no_clip->display_flags & swf::kVisible) != 0, !c.ok_mode) << "the OK prompt has one button";
        ButtonManager* manager = p->panel->FindSceneComponent<ButtonManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(manager->selected_button(), nullptr);
        EXPECT_EQ(manager->selected_button(), p->panel->get_button(c.selected, false)) << c.selected;

        w.until_waiting();
        w.escape();
        w.until_closed("YesNoPrompt");
        EXPECT_EQ(w.director->GetLiveScene("YesNoPrompt"), nullptr) << "cancel does not close it";
        EXPECT_EQ(no, c.no_after_cancel);
        EXPECT_EQ(yes, 0);
        EXPECT_FALSE(w.scene->paused);
    }
}

// Gamepad play: the pointer goes onto the button that starts selected, and back where it was
// once the question has closed.
TEST(YesNoPrompt, WithThePadThePointerGoesOntoTheSelectedButtonAndBack) {
    PromptWorld w;
    ASSERT_NE(w.controls, nullptr);
    ASSERT_NE(w.controls->virtual_mouse, nullptr);
    // The warp also has to switch the mouse override on, as asserted below, and gives a known
    // place to return to. Its x must differ from that of the no button, or the move could not be
    // noticed.
    w.controls->warp_mouse(100.0, 100.0);
    w.fixed();
    const Vec2D before = w.controls->mouse_override_position;
    ASSERT_TRUE(w.controls->mouse_override_active);
    ShowYesNoPrompt(*w.director, "MENU_YES", {}, {});
    YesNoPrompt* p = w.prompt();
    ASSERT_NE(p, nullptr);
    Button* no = p->panel->get_button("no", false);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(w.controls->virtual_mouse->selected_button.get(), no) << "the pointer is not on the no button";
    EXPECT_NE(w.controls->mouse_override_position.x, before.x);
    w.until_waiting();
    w.escape();
    w.until_closed("YesNoPrompt");
    EXPECT_NEAR(w.controls->mouse_override_position.x, before.x, 0.5);
    EXPECT_NEAR(w.controls->mouse_override_position.y, before.y, 0.5);
}

// An answer may ask again: the second question opens once the first has let everything go, and
// pauses what runs then.
TEST(YesNoPrompt, AnAnswerThatAsksAgainOpensTheNextQuestionOverRunningScenes) {
    PromptWorld w;
    int second = 0;
    Director& d = *w.director;
    ShowYesNoPrompt(d, "MENU_YES", [&d, &second] { ShowYesNoPrompt(d, "MENU_NO", [&second] { ++second; }, {}); }, {});
    w.until_waiting();
    PromptWorld::press(w.prompt(), "yes");
    // Passes over the first box, which is still found but marked closed, and over the gap with no
    // box, and stops at the second. This needs the click to mark the first box closed at once, or
    // the loop would end on it right away.
    for (int i = 0; i < 120 && (w.prompt() == nullptr || w.prompt()->closed); ++i) w.fixed();
    ASSERT_NE(w.prompt(), nullptr) << "no second question";
    EXPECT_TRUE(w.scene->paused) << "the second question pauses the scene the first let go";
    w.until_waiting();
    PromptWorld::press(w.prompt(), "yes");
    w.until_closed("YesNoPrompt");
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(w.scene->paused);
}

TEST(UnlockMessage, SelectWaitsForTheArtButCancelDismissesAtOnce) {
    struct Case {
        bool cancel;
        bool closes_when_pressed_early;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.cancel);
        PromptWorld w;
        ASSERT_NE(UnlockMessage::Show(*w.director, "UNLOCK_ALLEY_DONE", "default", "", w.scene), nullptr);
        UnlockMessage* m = w.message();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(w.scene->paused) << "the scene that opened it waits";
        EXPECT_FALSE(m->input_enabled);
        auto let_go = [&] {
            if (c.cancel)
                w.escape();
            else
                w.click();
        };
        let_go();
        EXPECT_FALSE(w.message() != nullptr && w.message()->input_enabled) << "the paper is still landing";
        // With cancel this ends as soon as the box is gone. With select the early click must have
        // been ignored, so all 120 steps pass, which gives the art time to land and turn input on.
        w.until_closed("UnlockMessage");
        EXPECT_EQ(w.director->GetLiveScene("UnlockMessage") == nullptr, c.closes_when_pressed_early);
        if (!c.closes_when_pressed_early) {
            ASSERT_NE(w.message(), nullptr);
            EXPECT_TRUE(w.message()->input_enabled) << "the art never let the player answer";
            EXPECT_TRUE(w.scene->paused);
            let_go();
            w.until_closed("UnlockMessage");
            EXPECT_EQ(w.director->GetLiveScene("UnlockMessage"), nullptr) << "select once the paper has landed";
        }
        EXPECT_FALSE(w.scene->paused);
    }
}

// The campaign's shared scene holds the controls and the director: a popup opened from its
// update never pauses it.
TEST(UnlockMessage, OpenedFromTheSharedSceneItPausesNothing) {
    PromptWorld w;
    ASSERT_NE(UnlockMessage::Show(*w.director, "UNLOCK_ALLEY_DONE", "gold", "", w.director->shared_scene), nullptr);
    EXPECT_FALSE(w.director->shared_scene->paused);
    w.fixed(30);
    // Cancel reaches the box only if the shared scene still runs its controls, so the closing
    // proves more than the paused flag alone.
    w.escape();
    w.until_closed("UnlockMessage");
    EXPECT_EQ(w.director->GetLiveScene("UnlockMessage"), nullptr) << "the controls stood still under the popup";
}

}  // namespace
}  // namespace brennic::menus
