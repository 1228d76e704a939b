// The way out of the game without a window: an application of the test's own whose close request
// reaches the pause layer through the shell's own event handling, a campaign that records what is
// saved, and prompts that the test answers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../input/ControlsFixture.h"
#include "../../common/FakeInputDevices.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/view/pause/PauseHost.h"
#include "game/view/pause/PauseMenuScene.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::pause;

namespace brennic {
namespace quit_flow_test {

// Sends window close requests through the application into the pause layer and checks whether each
// one quits, saves, asks or only records the place. The fixture registers its host, campaign and
// prompt hook on the director, and the pause layer works against those. The host keeps no running
// flag of its own but passes it through to the app, so a quit shows as `app.running` turning
// false. Prompts are queued with their callbacks unanswered, which lets a test look at the state
// while the question is still open.
class AppHost : public PauseHost {
public:
    explicit AppHost(ApplicationBase& app) : app_(app) {}
    bool windowed() const override { return true; }
    void toggle_fullscreen() override {}
    int32_t antialias() const override { return 0; }
    void set_antialias(int32_t) override {}
    int32_t max_samples() const override { return 0; }
    bool vsync() const override { return false; }
    void set_vsync(bool) override {}
    double framerate_cap() const override { return 0; }
    void set_framerate_cap(double) override {}
    double render_scale() const override { return 1; }
    void set_render_scale(double) override {}
    void set_cursor_mode(int32_t) override {}
    bool steam_deck() const override { return deck; }
    void set_settings_saving(bool) override {}
    void save_settings() override {}
    void set_time_scale(double) override {}
    void request_restart() override {}
    bool running() const override { return app_.running; }
    void set_running(bool on) override { app_.running = on; }
    bool deck = false;

private:
    ApplicationBase& app_;
};

class RecordingCampaign : public PauseCampaign {
public:
    bool real_save() const override { return true; }
    // Falls back to `d` when the key was never written, so asking with -1 tells an untouched key
    // from one holding 0.
    int64_t save_int_property(const std::string& key, int64_t d) override {
        auto it = properties.find(key);
        return it != properties.end() ? it->second : d;
    }
    void set_save_int_property(const std::string& key, int64_t v) override { properties[key] = v; }
    int32_t savescum_location() const override { return location; }
    bool acted_since_save() const override { return acted; }
    int32_t savescum_count() const override { return count; }
    // Writes into the same map that `save_int_property` reads, taking `location` as it stands at
    // the time of the call.
    void store_savescum_location() override { properties["savescumlocation"] = location; }
    void save_adventure() override { saved.push_back("adventure"); }
    void save_at_house() override { saved.push_back("house"); }
    bool party_empty() const override { return false; }
    int32_t act() const override { return 1; }
    bool house_boss_fight() const override { return false; }
    bool is_tutorial_run() const override { return false; }
    void abandon_run() override {}
    void set_backup_minutes(int32_t) override {}

    int32_t location = 0;
    bool acted = false;
    int32_t count = 0;
    std::map<std::string, int64_t> properties;
    std::vector<std::string> saved;
};

// One question held open: neither callback runs until the test calls it.
struct Asked {
    std::string text;
    std::function<void()> yes, no;
};

class QuitFlow : public ::testing::Test {
protected:
    void SetUp() override {
        app.running = true;
        set_pause_host(app.director, &host);
        set_pause_campaign(app.director, &campaign);
        // Returns at once without an answer, so the close request finishes while the question is
        // still pending.
        pause_prompts(app.director).yes_no = [this](const std::string& text, std::function<void()> yes,
                                                    std::function<void()> no, Scene*) {
            asked.push_back({text, std::move(yes), std::move(no)});
        };
        layer = create_pause_layer(app.director);
        ASSERT_NE(layer, nullptr);
    }
    // The window's close button, as the shell handles it.
    void close_window() {
        PlatformEvent e;
        e.type = PlatformEventType::WindowCloseRequested;
        app.handle_event(e);
    }
    void in(const char* scene) { ASSERT_NE(app.director.CreateScene(scene), nullptr); }

    FakeInputDevices devices;
    Folder folder;
    // Must come after `folder`, whose path it takes, and before `host`, which keeps a reference to
    // it.
    ControlsApp app{folder.path};
    AppHost host{app};
    RecordingCampaign campaign;
    std::vector<Asked> asked;
    PauseMenuScene* layer = nullptr;
};

struct CloseCase {
    const char* what;
    const char* scene;
    int32_t location;
    bool acted;
    // True sets the met flag to 1 before the close; false leaves the key out altogether.
    bool met;
    int32_t count;
    bool deck;
    // After one close request:
    const char* prompt;  // empty: none
    bool running;
    int64_t recorded;    // "savescumlocation", -1 when never written
    const char* saved;   // what was saved, empty for nothing
};

// The wording follows the location and not the scene: location 2 in the "Battle" scene expects the
// house boss text. The count picks the warning: 0 gives the first, 1 the second with the singular
// line, 5 the second with the plural line.
const CloseCase kCloseCases[] = {
    {"the house quits and saves", "House", 0, true, true, 0, false, "", false, -1, "house"},
    {"the map quits and saves the run", "Map", 0, true, true, 0, false, "", false, -1, "adventure"},
    {"a battle before acting quits unsaved", "Battle", 1, false, true, 0, false, "", false, -1, ""},
    {"before the character is met the save-scum is only recorded", "Battle", 1, true, false, 0, false, "", false, 1,
     ""},
    {"a first save-scum in battle asks", "Battle", 1, true, true, 0, false,
     "{POPUP_TRY_SAVESCUM_BATTLE}{POPUP_TRY_SAVESCUM_WARNING_1}", true, 1, ""},
    {"one counted before", "Event", 3, true, true, 1, false,
     "{POPUP_TRY_SAVESCUM_EVENT}{POPUP_TRY_SAVESCUM_WARNING_2}\n{POPUP_TRY_SAVESCUM_COUNT}", true, 3, ""},
    {"five counted before", "Battle", 2, true, true, 5, false,
     "{POPUP_TRY_SAVESCUM_HOUSEBOSS}{POPUP_TRY_SAVESCUM_WARNING_2}\n{POPUP_TRY_SAVESCUM_COUNT_PLURAL}", true, 2,
     ""},
    {"a Steam Deck never asks", "Battle", 1, true, true, 0, true, "", false, 1, ""},
};

TEST_F(QuitFlow, ACloseRequestQuitsSavesAsksOrRecordsAsWhereThePlayerStandsDemands) {
    for (const CloseCase& c : kCloseCases) {
        SCOPED_TRACE(c.what);
        // Each case in a fresh world of its own.
        for (Scene* s : app.director.scenes)
            if (s->name != "Shared" && s->name != "PauseMenu")
                s->destroy_requested = true;
        // Lets the requested destruction take effect before the next scene is created. The pause
        // menu's scene is spared because `layer` is used again in each case.
        app.director.update();
        in(c.scene);
        app.running = true;
        host.deck = c.deck;
        // Assigned in place, because the director was given this object's address; the assignment
        // also drops the properties and saves of the case before.
        campaign = RecordingCampaign{};
        campaign.location = c.location;
        campaign.acted = c.acted;
        campaign.count = c.count;
        if (c.met)
            campaign.properties["PlotFlag_StevenMet"] = 1;
        // An asking case leaves its prompt unanswered, and with the flag still set the next close
        // would quit without asking.
        layer->quit_prompt_pending = false;
        asked.clear();

        close_window();
        EXPECT_EQ(asked.empty() ? std::string() : asked[0].text, c.prompt);
        EXPECT_EQ(app.running, c.running);
        // In the asking rows the place is already recorded here, before any answer is given.
        EXPECT_EQ(campaign.save_int_property("savescumlocation", -1), c.recorded);
        std::string saved;
        for (const std::string& s : campaign.saved)
            saved += s;
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(layer->quit_prompt_pending, !asked.empty());
    }
    // The plural line counts through the shared replacement.
    EXPECT_EQ(strings_database().do_replacements(u"{count}"), u"5");
}

TEST_F(QuitFlow, NoKeepsPlayingAndForgetsTheSaveScumYesQuitsAndASecondCloseQuitsWithoutAsking) {
    in("Battle");
    campaign.location = 1;
    campaign.acted = true;
    // Without this flag the close would record the place and quit with no prompt, as the table's
    // fourth case shows.
    campaign.properties["PlotFlag_StevenMet"] = 1;

    close_window();
    ASSERT_EQ(asked.size(), 1u);
    asked[0].no();
    EXPECT_TRUE(app.running) << "No stays in the game";
    // No overwrites the 1 recorded when the prompt went up with 0; the key stays, or this would
    // read -1.
    EXPECT_EQ(campaign.save_int_property("savescumlocation", -1), 0);
    EXPECT_FALSE(layer->quit_prompt_pending);

    // The next close asks again; Yes records the place and quits.
    close_window();
    // Stops the test here if no second prompt came, since the next line indexes it.
    ASSERT_EQ(asked.size(), 2u);
    asked[1].yes();
    EXPECT_FALSE(app.running);
    EXPECT_EQ(campaign.save_int_property("savescumlocation", -1), 1);
    EXPECT_FALSE(layer->quit_prompt_pending);

    // With the prompt up, a second close quits at once and keeps the recorded place.
    app.running = true;
    close_window();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(app.running);
    // The third prompt's callbacks are never called, so this quit comes from the close request
    // alone.
    close_window();
    EXPECT_EQ(asked.size(), 3u) << "asked twice";
    EXPECT_FALSE(app.running);
    EXPECT_EQ(campaign.save_int_property("savescumlocation", -1), 1);
    // The campaign is not reset within this test, so this covers all four closes.
    EXPECT_TRUE(campaign.saved.empty()) << "a fight is never saved half way";
}

}  // namespace quit_flow_test
}  // namespace brennic
