// The debug text overlay: the lines of one step, its two console commands and their setting, and
// the scene that holds it with the console.
#include <gtest/gtest.h>

#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/debugtools/ConsoleWorld.h"

namespace brennic {
namespace {

using namespace console_test;

// Drives the overlay through the same entry points as running code: lines go in as director events
// or through show, and the next step turns what has gathered into shown_text. Console commands run
// through the console of the same scene. The visibility tests compare the display's flag, the
// renderer's flag and the stored setting, and they read the renderer after a step. OverlayWorld
// takes its display pointer from the scene in the constructor, so tests can post before or after
// the first step.
struct OverlayWorld : ConsoleWorld {
    explicit OverlayWorld(const UserFolder& f) : ConsoleWorld(f) { display = scene->display; }
    void post(const std::string& line) { app.director.DispatchEvent(events::OnDebugDisplayEvent, line); }
    DebugDisplay* display = nullptr;
};

TEST(DebugScene, TheOverlaySceneRunsLastAndHoldsTheConsoleAndTheOverlay) {
    UserFolder f;
    ConsoleWorld w(f);
    w.app.director.CreateScene("Base");
    w.step();
    Scene* overlay = w.app.director.GetScene("DebugOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->priority, 9999999.0);
    // Base was created after the console world, so a list in creation order would end with Base;
    // the high priority is what keeps the overlay last.
    EXPECT_EQ(w.app.director.scenes.back(), overlay);
    EXPECT_EQ(w.scene->FindComponentInAnyScene<DebugConsole>(), w.console);
    EXPECT_EQ(w.scene->FindComponentInAnyScene<DebugDisplay>(), w.scene->display);
    EXPECT_NE(w.console->renderer, w.scene->display->renderer);
    // No art is loaded here: both tools work without their clips and draw nothing.
    EXPECT_EQ(w.console->renderer->display, nullptr);
    EXPECT_EQ(w.scene->display->renderer->display, nullptr);
    // One layer seen by a camera in virtual-screen pixels, centred on the 1280 by 720 screen.
    ASSERT_NE(w.scene->core, nullptr);
    EXPECT_EQ(w.scene->core->layers.size(), 1u);
    EXPECT_EQ(w.scene->core->pixels_per_unit, 1.0);
    EXPECT_EQ(w.scene->core->y_sign, 1);
    ASSERT_NE(w.scene->camera, nullptr);
    EXPECT_EQ(w.scene->camera->core, w.scene->core);
    EXPECT_EQ(w.scene->camera->transform->position.x, 640.0);
    EXPECT_EQ(w.scene->camera->transform->position.y, 360.0);
    EXPECT_EQ(w.console->renderer->core, w.scene->core);
}

TEST(DebugDisplay, EachStepShowsExactlyTheLinesPostedSinceThePreviousStep) {
    UserFolder f;
    OverlayWorld w(f);
    w.step();
    w.post("hp: 3");
    // The repeated line is deliberate: equal lines must not be merged.
    w.post("hp: 3");
    w.post("turn: 1");
    w.step();
    EXPECT_EQ(w.display->shown_text, "hp: 3\nhp: 3\nturn: 1\n");
    w.post("turn: 2");
    w.step();
    EXPECT_EQ(w.display->shown_text, "turn: 2\n");
    // A step with no posts must empty the text, not leave "turn: 2" standing.
    w.step();
    EXPECT_EQ(w.display->shown_text, "");
    w.display->show("count", 42);
    w.display->show("name", std::string("Tabby"));
    w.step();
    EXPECT_EQ(w.display->shown_text, "count: 42\nname: Tabby\n");
}

TEST(DebugDisplay, ShowdebugAndHidedebugSwitchTheOverlayAndStoreTheSetting) {
    struct Case {
        const char* line;
        bool visible;
        const char* stored;
    };
    // No argument means on. Any other word than the exact, lower-case "on" hides the overlay, so
    // "yes" and "ON" count as off.
    const Case cases[] = {{"showdebug", true, "true"},   {"showdebug on", true, "true"},
                          {"showdebug off", false, "false"}, {"showdebug yes", false, "false"},
                          {"showdebug ON", false, "false"}, {"hidedebug", false, "false"}};
    for (const Case& c : cases) {
        UserFolder f;
        OverlayWorld w(f);
        w.step();
        // Starts from the opposite state, so that a command which does nothing fails its case.
        w.display->visible = !c.visible;
        w.console->execute(c.line);
        EXPECT_EQ(w.display->visible, c.visible) << c.line;
        EXPECT_EQ(w.app.settings.values["debug_text_visible"], c.stored) << c.line;
        w.step();
        EXPECT_EQ(w.display->renderer->visible, c.visible) << c.line;
    }
}

TEST(DebugDisplay, WithoutTheSettingTheOverlayStartsHiddenAndWritesNoKey) {
    UserFolder f;
    OverlayWorld w(f);
    w.step();
    EXPECT_FALSE(w.display->visible);
    // Uses count because operator[] would itself insert the key that must be absent.
    EXPECT_EQ(w.app.settings.values.count("debug_text_visible"), 0u);
    EXPECT_EQ(w.console->argument_options["showdebug"], (std::vector<std::string>{"off", "on"}));
}

TEST(DebugDisplay, TheStoredSettingDecidesAtStart) {
    UserFolder f;
    OverlayWorld w(f);
    // The value has to be in place before the first step, where the display starts and takes it
    // up.
    w.app.settings.set_string("debug_text_visible", "true");
    w.step();
    EXPECT_TRUE(w.display->visible);
    EXPECT_TRUE(w.display->renderer->visible);
}

}  // namespace
}  // namespace brennic
