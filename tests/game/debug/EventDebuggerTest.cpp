// The world-event debugger headless: the choices it starts with from the settings, the outcomes
// it offers for the chosen event, what each outcome forces, the settings it writes only while a
// map or an event is on screen, and the events it reads again from the data folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/Startup/SettingsFile.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/events/EventOutcomes.h"
#include "game/support/DataFolder.h"
#include "game/view/debug/EventDebugger.h"
#include "resource_manager/ResourceLayers.h"

using namespace brennic::debug;

namespace brennic {
namespace {

namespace fs = std::filesystem;

// The demo's data under a folder of the test's own, which the test's event files join.
class EventDebugger : public test::DataFolderTest {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("quill_eventdebug_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        write("data/events/zz_debug.ruk",
              "Wheeled { intro { event_clip WorldEventWheel } main { options { go { } } } }\n"
              "Plain { intro { title T } main { options { go { } } } }\n"
              "Numbered { intro { event_clip 7 } main { options { go { } } } }\n");
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({root_.string() + "/", std::string(QUILL_SOURCE_DIR) + "/demo/"});
        settings.save_enabled = false;
        director.context.settings = &settings;
        content::ContentErrors errors;
        director.context.use_content(content::load_game_content(errors));
    }
    DebugMapUI* open() {
        auto streams = director.use_streams();
        return open_event_debugger(director);
    }
    SettingsFile settings;
    Director director;
};

TEST_F(EventDebugger, ItsChoicesComeFromTheSettingsOnlyWhenPersistent) {
    struct Case {
        const char* persistent;
        bool kept;
    };
    for (const Case c : {Case{"false", false}, Case{"true", true}}) {
        settings.values = {{"eventdebug_persistent", c.persistent}, {"eventdebug_force_event", "Plain"},
                           {"eventdebug_force_outcome", "bad - rare"}};
        DebugMapUI* ui = open();
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(ui->persistent, c.kept) << c.persistent;
        EXPECT_EQ(ui->forced_event, c.kept ? "Plain" : "force event") << c.persistent;
        EXPECT_EQ(ui->forced_outcome, c.kept ? "bad - rare" : "force outcome") << c.persistent;
        EXPECT_EQ(ui->owning_scene()->name, "DebugMapUI");
        EXPECT_DOUBLE_EQ(ui->owning_scene()->priority, 10.0);
        ui->owning_scene()->destroy_requested = true;
        director.update();
    }
}

// A first run stores "false"; the two choices are stored once the window runs, and not on the
// house screen, where the window neither runs nor holds the game's controls.
TEST_F(EventDebugger, ItWritesItsSettingsOnlyWhileAMapOrAnEventIsShown) {
    DebugMapUI* ui = open();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(settings.values["eventdebug_persistent"], "false");
    EXPECT_FALSE(settings.has("eventdebug_force_event"));
    director.CreateScene("House");
    for (int i = 0; i < 3; ++i) director.update();
    EXPECT_FALSE(ui->window_live());
    EXPECT_FALSE(settings.has("eventdebug_force_event"));
    EXPECT_FALSE(settings.has("eventdebug_force_outcome"));

    Scene* map = director.CreateScene("Map");
    ui->forced_event = "Wheeled";
    director.update();
    EXPECT_TRUE(ui->window_live());
    EXPECT_EQ(settings.values["eventdebug_force_event"], "Wheeled");
    EXPECT_EQ(settings.values["eventdebug_force_outcome"], "force outcome");
    // A map put aside (an event over it is the event's own case) does not run the window.
    map->inactive = true;
    EXPECT_FALSE(ui->window_live());
    director.CreateScene("Event");
    EXPECT_TRUE(ui->window_live());
}

TEST_F(EventDebugger, ItListsTheEventsSortedAndOffersTheOutcomesOfTheChosenOne) {
    DebugMapUI* ui = open();
    ASSERT_NE(ui, nullptr);
    ASSERT_FALSE(ui->event_names.empty());
    EXPECT_TRUE(std::is_sorted(ui->event_names.begin(), ui->event_names.end()));
    for (const char* name : {"Wheeled", "Plain", "StrayCrate", "KindNeighbour"})
        EXPECT_NE(std::find(ui->event_names.begin(), ui->event_names.end(), name), ui->event_names.end()) << name;
    const std::vector<std::string> wheel{"force outcome", "success", "fail", "crit", "crit fail"};
    const std::vector<std::string> sides{"force outcome", "good - common", "good - rare", "bad - common", "bad - rare"};
    struct Case {
        const char* event;
        const std::vector<std::string>* items;
    };
    auto streams = director.use_streams();
    for (const Case c : {Case{"Wheeled", &wheel}, Case{"Numbered", &wheel}, Case{"Plain", &sides}, Case{"force event", &sides},
                         Case{"NoSuchEvent", &sides}}) {
        ui->forced_event = c.event;
        EXPECT_EQ(ui->outcome_items(), *c.items) << c.event;
    }
}

TEST_F(EventDebugger, EachOutcomeForcesItsResultAndItsRewardSide) {
    using namespace brennic::events;
    struct Case {
        const char* item;
        int32_t result;
        const char* reward;
    };
    const Case cases[] = {
        {"force outcome", 0, ""},           {"success", kResultSuccess, ""},       {"fail", kResultFail, ""},
        {"crit", kResultCrit, ""},          {"crit fail", kResultCritFail, ""},    {"good - common", kResultSuccess, "good"},
        {"good - rare", kResultSuccess, "goodrare"}, {"bad - common", kResultFail, "bad"}, {"bad - rare", kResultFail, "badrare"},
    };
    for (const Case& c : cases) {
        const ForcedOutcome f = forced_outcome_of(c.item);
        EXPECT_EQ(f.result, c.result) << c.item;
        EXPECT_EQ(f.reward, c.reward) << c.item;
    }
}

TEST_F(EventDebugger, ResetsGoBackToRandomUnlessPersistent) {
    DebugMapUI* ui = open();
    ASSERT_NE(ui, nullptr);
    for (const bool persistent : {false, true}) {
        ui->persistent = persistent;
        ui->forced_event = "Plain";
        ui->forced_outcome = "fail";
        ui->reset_forced_event();
        ui->reset_forced_outcome();
        EXPECT_EQ(ui->forced_event, persistent ? "Plain" : "force event");
        EXPECT_EQ(ui->forced_outcome, persistent ? "fail" : "force outcome");
    }
}

// The event a world event starts: the chosen one once (then random again), the asked one without
// a choice, and the asked one, with the choice kept, when the chosen name is in no event file.
TEST_F(EventDebugger, AWorldEventTakesTheChosenEventOnceAndPassesOverAMissingOne) {
    DebugMapUI* ui = open();
    ASSERT_NE(ui, nullptr);
    auto streams = director.use_streams();
    struct Case {
        const char* chosen;
        bool persistent;
        const char* started;
        const char* chosen_after;
    };
    for (const Case c : {Case{"Plain", false, "Plain", "force event"}, Case{"Plain", true, "Plain", "Plain"},
                         Case{"force event", false, "StrayCrate", "force event"}, Case{"Gone", false, "StrayCrate", "Gone"}}) {
        ui->forced_event = c.chosen;
        ui->persistent = c.persistent;
        EXPECT_EQ(ui->take_forced_event("StrayCrate"), c.started) << c.chosen;
        EXPECT_EQ(ui->forced_event, c.chosen_after) << c.chosen;
    }
}

// An event file edited on disk and an event added are both there after the reload; a chosen
// event the data no longer holds stays chosen and offers the good and bad sides.
TEST_F(EventDebugger, ReloadingReadsTheEditedEventFiles) {
    DebugMapUI* ui = open();
    ASSERT_NE(ui, nullptr);
    ui->forced_event = "Numbered";
    write("data/events/zz_debug.ruk",
          "Wheeled { intro { event_clip NonWheelEvent } main { options { go { } } } }\n"
          "Added { main { options { go { } } } }\n");
    auto streams = director.use_streams();
    ui->reload_event_data();
    EXPECT_NE(std::find(ui->event_names.begin(), ui->event_names.end(), "Added"), ui->event_names.end());
    EXPECT_EQ(std::find(ui->event_names.begin(), ui->event_names.end(), "Numbered"), ui->event_names.end());
    EXPECT_EQ(ui->forced_event, "Numbered");
    EXPECT_EQ(ui->outcome_items()[1], "good - common");
    ui->forced_event = "Wheeled";
    EXPECT_EQ(ui->outcome_items()[1], "good - common") << "its clip is now the one without the wheel";
}

}  // namespace
}  // namespace brennic
