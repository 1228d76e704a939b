// Transitions on the demo's own transition clip (its frame script calls "DoTransition"), with
// delays and cut short, and the custom cursor's requests, hiding and single instance.
#include <gtest/gtest.h>

#include "engine/Startup/ApplicationBase.h"
#include "engine/Startup/CursorState.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/widgets/WidgetWorld.h"

namespace brennic {
namespace {

using namespace widget_test;

struct Fade {
    WidgetWorld w;
    std::unique_ptr<swf::SWF> ui = load_demo_ui();
    MenuControls* controls = w.shared->AddComponent<MenuControls>(w.shared->create_entity());
    TransitionScene* ts = w.scene->AddComponent<TransitionScene>(w.scene->create_entity());
    Renderer* r = nullptr;
    Transition* t = nullptr;
    PooledHandle<Transition> handle;

    Fade() {
        w.director.interpolation = 1.0;
        r = w.show(instantiate_symbol(*ui, "FadeToBlack"));
        t = w.scene->AddComponent<Transition>(r->entity);
        handle = PooledHandle<Transition>(t);
    }
    swf::MovieClip* clip() const { return r->get_movieclip(); }
    int count(const std::string& sound) const { return static_cast<int>(std::count(w.sounds.begin(), w.sounds.end(), sound)); }
};

// A transition begun by name on an entity of its own makes its renderer for the clip; where the
// scene draws, that renderer draws through the scene's render core, at the core's scale.
TEST(Transition, ARendererMadeForTheClipByNameDrawsThroughTheScenesRenderCore) {
    Fade f;
    widget_hooks().instantiate_symbol = [&f](const std::string& name) { return instantiate_symbol(*f.ui, name); };
    auto* t = f.w.scene->AddComponent<Transition>(f.w.scene->create_entity());
    t->begin("FadeToBlack", [] {}, true, true, 0.0);
    Renderer* r = t->GetComponent<Renderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->get_movieclip(), nullptr) << "the clip was made";
    EXPECT_EQ(r->core, f.w.core) << "a renderer without its core is never drawn";
    EXPECT_EQ(r->pixels_per_unit, 1.0);
    EXPECT_EQ(r->clip_name, "FadeToBlack");
    widget_hooks().instantiate_symbol = {};
}

TEST(Transition, TheCallbackRunsWhenTheClipCoversTheScreenThenTheClipPlaysOutAndGoes) {
    Fade f;
    ASSERT_NE(f.clip(), nullptr);
    int calls = 0;
    int32_t frame_at_call = -1;
    f.t->begin("FadeToBlack", [&] {
        ++calls;
        frame_at_call = f.clip()->current_frame;
    }, true, true, 0.0);
    EXPECT_EQ(f.w.sounds, std::vector<std::string>{"TransitionEnter_FadeToBlack"});
    EXPECT_EQ(f.ts->busy, 1);
    EXPECT_TRUE(f.controls->is_locked());
    for (int i = 0; i < 30 && calls == 0; ++i)
        f.w.step();
    EXPECT_EQ(calls, 1);
    // The script sits on frame 18 (index 17): the clip held that frame until the callback ran.
    EXPECT_EQ(frame_at_call, 17);
    EXPECT_EQ(f.count("TransitionExit_FadeToBlack"), 1);
    EXPECT_EQ(f.ts->busy, 0);
    EXPECT_FALSE(f.controls->is_locked());
    f.w.step(3);
    EXPECT_GT(f.clip()->current_frame, 18) << "it plays on";
    f.w.step(40);
    EXPECT_FALSE(f.handle.valid()) << "the clip ended and took its entity";
    EXPECT_EQ(calls, 1);
}

TEST(Transition, ADelayKeepsTheClipHiddenAndStill) {
    Fade f;
    f.t->begin("FadeToBlack", {}, false, true, 0.5);
    EXPECT_FALSE(f.r->visible);
    EXPECT_TRUE(f.r->paused);
    f.w.step(29);
    EXPECT_FALSE(f.r->visible);
    EXPECT_LE(f.clip()->current_frame, 0);
    f.w.step(2);
    EXPECT_TRUE(f.r->visible);
    EXPECT_FALSE(f.r->paused);
    f.w.step(3);
    EXPECT_GT(f.clip()->current_frame, 0);
    // A slower entity stretches the delay in real steps.
    Fade g;
    g.r->entity->time_scale = 0.5;
    g.t->begin("FadeToBlack", {}, false, true, 0.5);
    g.w.step(40);
    EXPECT_FALSE(g.r->visible);
}

TEST(Transition, FinishingFromInsideTheCallbackReleasesOnceWithoutTheExitSound) {
    Fade f;
    Component* other_locker = f.w.camera;
    int calls = 0;
    f.t->begin("FadeToBlack", [&] {
        ++calls;
        f.ts->finish_transition();
    }, true, true, 0.0);
    lock_input(other_locker);
    unlock_input(other_locker);
    for (int i = 0; i < 30 && calls == 0; ++i)
        f.w.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(f.count("TransitionExit_FadeToBlack"), 0);
    EXPECT_EQ(f.ts->busy, 0);
    EXPECT_FALSE(f.controls->is_locked());
    EXPECT_TRUE(f.t->finished);
    f.w.step();
    EXPECT_FALSE(f.handle.valid());
}

TEST(Transition, FinishingBeforeTheClipCoversRunsTheCallbackAtOnce) {
    Fade f;
    int calls = 0;
    f.t->begin("FadeToBlack", [&] { ++calls; }, true, true, 0.0);
    f.w.step(2);
    f.ts->finish_transition();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(f.count("TransitionExit_FadeToBlack"), 0);
    EXPECT_EQ(f.ts->busy, 0);
    EXPECT_FALSE(f.controls->is_locked());
    f.w.step(30);
    EXPECT_FALSE(f.handle.valid());
    EXPECT_EQ(calls, 1) << "the clip's later DoTransition finds nothing to run";
}

TEST(Transition, NoneRunsTheCallbackAndEndsTheEntity) {
    WidgetWorld w;
    Transition* t = w.scene->AddComponent<Transition>(w.scene->create_entity());
    PooledHandle<Transition> handle(t);
    int calls = 0;
    t->begin("None", [&] { ++calls; }, true, true, 0.0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(w.sounds.empty());
    w.step();
    EXPECT_FALSE(handle.valid());
}

TEST(Cursor, RequestsOfOneStepGoByPriorityThenByOrder) {
    WidgetWorld w;
    Cursor* c = w.shared->AddComponent<Cursor>(w.shared->create_entity());
    const struct {
        int32_t first, second;
        const char* shown;
    } cases[] = {{1, 0, "first"}, {1, 1, "second"}, {0, 1, "second"}};
    for (const auto& k : cases) {
        w.step();
        request_cursor("first", k.first);
        request_cursor("second", k.second);
        w.step();
        EXPECT_EQ(c->published.name, k.shown) << k.first << " " << k.second;
    }
    w.step();
    EXPECT_EQ(c->published.name, "default") << "a request lasts one step";
    // Hidden for the step in which a component asks.
    Button* b = w.button_on(w.show_menu(), "btn_a", [] { TempHideMouseCursor(); });
    b->hotkey = &w.controls()->forward;
    w.send(key(8, true));
    w.step();
    EXPECT_EQ(w.devices.cursor_visible, 0);
    EXPECT_FALSE(c->published.draw);
    w.send(key(8, false));
    w.step();
    EXPECT_TRUE(c->published.draw);
    // The control sets show and hide it through its flag.
    c->visible = 0;
    w.step();
    EXPECT_FALSE(c->published.draw);
}

// The drawing mode the cursor chooses when it is made: the system's cursor, unless the setting
// asks for the game's own or the game runs on a Steam Deck. A missing setting is written as true.
TEST(Cursor, TheGameDrawsItsOwnCursorWhenTheSettingSaysSoOrOnASteamDeck) {
    class App : public ApplicationBase {};
    struct Case {
        const char* setting;  // null: missing
        bool deck;
        int32_t mode;
    };
    const Case cases[] = {
        {nullptr, false, kCursorDevice}, {"true", false, kCursorDevice}, {"false", false, kCursorGpu},
        {nullptr, true, kCursorGpu},     {"false", true, kCursorGpu},
    };
    for (const Case& c : cases) {
        App app;
        app.settings.save_enabled = false;
        if (c.setting)
            app.settings.values["use_device_cursors"] = c.setting;
        app.steam.init(&app.settings);
        app.steam.initialised = c.deck;
        // The game's own cursor is drawn latched where the driver allows it; which driver an
        // earlier test of the process opened must not decide this test.
        app.cursor->latched_supported = [] { return false; };
        app.settings.overrides["steam_deck"] = c.deck ? "true" : "false";
        Scene* s = app.director.CreateScene("Transition");
        ASSERT_NE(s->AddComponent<Cursor>(s->create_entity()), nullptr);
        const std::string label = std::string(c.setting ? c.setting : "missing") + (c.deck ? " on a deck" : "");
        EXPECT_EQ(app.cursor->current_mode(), c.mode) << label;
        EXPECT_EQ(app.settings.values["use_device_cursors"], c.setting ? c.setting : "true") << label;
        app.director.destroy_all();
        EXPECT_EQ(app.cursor->current_mode(), kCursorNone) << "its end switches the drawing off";
    }
}

TEST(CursorDeathTest, HidingNeedsACursorAndThereIsOnlyOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Logger::set_error_suppression(true, true);
            TempHideMouseCursor();
        },
        "cant temp hide without a custom cursor existing");
    EXPECT_DEATH(
        {
            Logger::set_error_suppression(true, true);
            WidgetWorld w;
            w.shared->AddComponent<Cursor>(w.shared->create_entity());
            w.shared->AddComponent<Cursor>(w.shared->create_entity());
        },
        "MADE 2 CUSTOM CURSORS");
}

} // namespace
} // namespace brennic
