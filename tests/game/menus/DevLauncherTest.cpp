// The developer launcher on the demo's art: the settings it reads and writes, its selectors'
// wraps, its toggles, the developer battle on the demo's blank level, and the same entry over a
// blank level that cannot be fought on, which leaves the launcher standing with a notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/Character.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/pause/PauseHost.h"
#include "game/support/DemoArtShell.h"
#include "game/support/DrawnDemoArt.h"
#include "game/view/battlescene/LevelAutoPlay.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/menus/DevLauncher.h"
#include "game/view/menus/Menus.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {
namespace {

using Stored = std::vector<std::pair<std::string, std::string>>;

struct Launcher {
    // `first_folder`, when given, lies over the demo's data (a mod's files would).
    explicit Launcher(Stored stored = {}, const std::string& first_folder = {}) {
        ResourceManager::clear();
        reset_file_cache();
        if (first_folder.empty())
            resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        else
            resource_layers().set_folders({first_folder, std::string(QUILL_SOURCE_DIR) + "/demo/"});
        settings.save_enabled = false;
        install_widget_services();
        for (auto& [k, v] : stored) settings.values[k] = v;
        director->context.shell = &shell;
        director->context.settings = &settings;
        house = director->CreateScene("House");
        // As in the game, the place opens in a running director.
        director->update();
        // The director's view puts the launcher into the place's scene (the campaign director it
        // is opened for is not consulted).
        campaign = director->shared_scene->AddComponent<director::QuilDirector>(director->shared_scene->create_entity());
        Component* made = view.open_place(*campaign, director::Place::DeveloperLauncher, *house, {});
        launcher = made != nullptr && made->has_type(HousePlaceholder::kTypeId) ? static_cast<HousePlaceholder*>(made) : nullptr;
        for (int i = 0; i < 3; ++i) director->update();
    }
    ~Launcher() {
        director.reset();
        ResourceManager::clear();
        reset_file_cache();
    }
    std::string text(const std::string& child) const {
        Renderer* r = launcher && launcher->panel ? launcher->panel->live_renderer() : nullptr;
        auto* box = r ? dynamic_cast<swf::TextBoxLayout*>(r->find_child(child)) : nullptr;
        return box ? wide_to_utf8(box->text) : "no box";
    }
    void click(const std::string& button) {
        Button* b = launcher && launcher->panel ? launcher->panel->get_button(button, false) : nullptr;
        ASSERT_NE(b, nullptr) << button;
        b->since_click = b->cooldown + 1.0;
        b->click(true);
        director->update();
    }
    art_shell::SymbolShell shell{[] {
        // The launcher's art, and the battle's for the developer battle it opens.
        std::vector<swf::SWF*> out;
        for (const char* file : {"swfs/ui.swf", "swfs/menus.swf", "swfs/battleui.swf", "swfs/combat.swf", "swfs/creatures.swf",
                                 "swfs/cats.swf", "swfs/extras.swf"})
            out.push_back(&art_shell::drawn_demo_swf(file));
        return out;
    }};
    SettingsFile settings;
    GameDirectorView view;
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* house = nullptr;
    director::QuilDirector* campaign = nullptr;
    HousePlaceholder* launcher = nullptr;
};

TEST(DevLauncher, WithoutSettingsItWritesItsDefaultsAndShowsThem) {
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"demomode", "false"}, {"debug_teamsize", "4"}, {"debug_collarsindex", "0"}, {"debug_difficultymod", "0"},
             {"debug_testmapunlocks", "false"}, {"debug_bypass_dejavu", "false"}})
        EXPECT_EQ(l.settings.values[key], value) << key;
    // The demo's one cutscene, the intro, is kept as the chosen one.
    EXPECT_EQ(l.settings.values["debug_cutscene"], "game_intro");
    EXPECT_EQ(l.text("teamsize"), "4");
    EXPECT_EQ(l.text("collars"), "Basic");
    EXPECT_EQ(l.text("difficulty"), "0");
    EXPECT_EQ(l.text("cutscene"), "game_intro");
    Renderer* r = l.launcher->panel->live_renderer();
    ASSERT_NE(r, nullptr);
    auto* label = dynamic_cast<swf::TextBoxLayout*>(
        static_cast<swf::DisplayObjectContainer*>(r->find_child("combatdebug4"))->getChildByName("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(wide_to_utf8(label->text), "Combat Debug (Random Previous Winning Teams)");
}

TEST(DevLauncher, ACollarOutOfRangeIsShownAndUsedAsTheFirstAndTheCampaignSwitchGoes) {
    Launcher l(Stored{{"debug_collarsindex", "7"}, {"enable_campaign", "true"}, {"debug_teamsize", "9"}});
    ASSERT_NE(l.launcher, nullptr);
    EXPECT_EQ(l.launcher->collar_index, 0);
    EXPECT_EQ(l.text("collars"), "Basic");
    EXPECT_EQ(l.text("teamsize"), "9") << "a team size out of the cycle is used as read";
    EXPECT_FALSE(l.settings.has("enable_campaign"));
    EXPECT_TRUE(l.settings.dirty);
}

TEST(DevLauncher, TheSelectorArrowsStepWrapAndWriteTheirSettings) {
    struct Case {
        const char* stored_key;
        const char* stored;
        const char* arrow;
        const char* box;
        const char* shown;
        const char* written;
    };
    const Case cases[] = {
        {"debug_teamsize", "1", "size_left", "teamsize", "6", "6"},
        {"debug_teamsize", "6", "size_right", "teamsize", "1", "1"},
        {"debug_teamsize", "9", "size_left", "teamsize", "8", "8"},
        {"debug_teamsize", "3", "size_right", "teamsize", "4", "4"},
        {"debug_difficultymod", "0", "difficulty_left", "difficulty", "3", "3"},
        {"debug_difficultymod", "3", "difficulty_right", "difficulty", "0", "0"},
        {"debug_collarsindex", "3", "collars_right", "collars", "Basic", "0"},
        {"debug_collarsindex", "0", "collars_left", "collars", "Freedom", "3"},
        {"debug_collarsindex", "1", "collars_right", "collars", "Random", "2"},
    };
    for (const Case& c : cases) {
        Launcher l(Stored{{c.stored_key, c.stored}});
        ASSERT_NE(l.launcher, nullptr);
        l.click(c.arrow);
        EXPECT_EQ(l.text(c.box), c.shown) << c.arrow << " from " << c.stored;
        EXPECT_EQ(l.settings.values[c.stored_key], c.written) << c.arrow << " from " << c.stored;
    }
}

TEST(DevLauncher, TheTogglesWriteTheirSettings) {
    Launcher l(Stored{{"debug_bypass_dejavu", "true"}});
    ASSERT_NE(l.launcher, nullptr);
    l.click("testing_unlocks");
    EXPECT_EQ(l.settings.values["debug_testmapunlocks"], "true");
    l.click("prevent_deja_vu");
    EXPECT_EQ(l.settings.values["debug_bypass_dejavu"], "false");
    l.click("testing_unlocks");
    EXPECT_EQ(l.settings.values["debug_testmapunlocks"], "false");
}

TEST(DevLauncher, TheCutscenesAreNamedWithoutFolderAndExtensionAndTheArrowsCycleThem) {
    EXPECT_EQ(cutscene_names({"swfs/cutscenes/intro.swf", "swfs/cutscenes/act2/ending.swf", "odd.swf", "swfs/cutscenes/x"}),
              (std::vector<std::string>{"intro", "act2/ending", "odd", "x"}));
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    l.click("cutscene_right");
    EXPECT_EQ(l.text("cutscene"), "game_intro") << "the one cutscene stays chosen";
    l.launcher->cutscenes.clear();
    l.click("cutscene_right");
    EXPECT_EQ(l.text("cutscene"), "game_intro") << "without cutscenes the arrows do nothing";
    EXPECT_EQ(l.settings.values["debug_cutscene"], "game_intro");
    l.launcher->cutscenes = {"intro", "outro"};
    l.click("cutscene_left");
    EXPECT_EQ(l.text("cutscene"), "outro");
    EXPECT_EQ(l.settings.values["debug_cutscene"], "outro");
    l.click("cutscene_right");
    EXPECT_EQ(l.text("cutscene"), "intro");
}

TEST(DevLauncher, DemoModeShowsTheDemosValuesWhateverTheSettingsSay) {
    Launcher l(Stored{{"demomode", "true"}, {"debug_teamsize", "2"}, {"debug_collarsindex", "2"}, {"debug_difficultymod", "3"}});
    ASSERT_NE(l.launcher, nullptr);
    EXPECT_EQ(l.launcher->team_size, 4);
    EXPECT_EQ(l.launcher->collar_index, 0);
    EXPECT_EQ(l.launcher->difficulty, 0);
    EXPECT_TRUE(l.launcher->demo_mode);
    // The demo's art has no demo menu: the full one, with none of its entries clickable (it
    // has neither the tutorial nor the adventure).
    ASSERT_NE(l.launcher->panel, nullptr);
    EXPECT_FALSE(l.launcher->panel->buttons.empty());
    for (auto& [name, handle] : l.launcher->panel->buttons)
        EXPECT_EQ(handle.get() ? handle.get()->state : -1, int32_t(kButtonDisabled)) << name;
}

TEST(DevLauncher, ADeveloperBattleOnTheBlankLevelOpensTheBattleAndTheLauncherGoes) {
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    l.click("combatdebug");
    Scene* battle = l.director->GetLiveScene("Battle");
    ASSERT_NE(battle, nullptr);
    const auto* t = static_cast<battlescene::TacticsTest*>(battle->first_of_type(battlescene::TacticsTest::kTypeId));
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->level_name.find("blank"), std::string::npos) << t->level_name;
    EXPECT_TRUE(l.house->destroy_requested) << "the launcher went";
    EXPECT_EQ(l.director->GetLiveScene("Notice"), nullptr);
}

TEST(DevLauncher, ADeveloperBattleOnALevelThatCannotBeFoughtOnLeavesTheLauncherWithANotice) {
    // A "blank" cut short after its first bytes, over the demo's.
    const std::filesystem::path over = std::filesystem::temp_directory_path() / ("launcher_blank_" + std::to_string(::getpid()));
    std::filesystem::create_directories(over / "levels");
    std::ofstream(over / "levels" / "blank.lvl", std::ios::binary) << "LV";
    Launcher l({}, over.string() + "/");
    ASSERT_NE(l.launcher, nullptr);
    l.click("combatdebug");
    EXPECT_EQ(l.director->GetLiveScene("Battle"), nullptr);
    EXPECT_NE(l.director->GetLiveScene("House"), nullptr) << "the launcher stays";
    EXPECT_FALSE(l.house->destroy_requested);
    EXPECT_NE(l.director->GetLiveScene("Notice"), nullptr);
    std::filesystem::remove_all(over);
}

// "auto_fuzz_test" on: at its first step the launcher hands over to endless automatic play of
// every level, and goes; a play already running is not doubled.
TEST(DevLauncher, TheAutomaticFuzzTestHandsOverToAutomaticPlayAtTheFirstStep) {
    Launcher l(Stored{{"auto_fuzz_test", "true"}});
    ASSERT_NE(l.launcher, nullptr);
    battlescene::LevelAutoPlay* play = battlescene::LevelAutoPlay::running(*l.director);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->runs_per_level, battlescene::LevelAutoPlay::kAutoFuzzTest);
    EXPECT_EQ(play->levels, list_resource_files("levels", ".lvl", true));
    EXPECT_TRUE(l.house->destroy_requested);
    Scene* battle = l.director->GetLiveScene("Battle");
    ASSERT_NE(battle, nullptr);
    // No campaign cats: the developer team plays, its cats brought in by the level.
    const auto* t = static_cast<battlescene::TacticsTest*>(battle->first_of_type(battlescene::TacticsTest::kTypeId));
    ASSERT_NE(t, nullptr);
    int cats = 0;
    for (const characters::Character* c : battlefield::scene_characters(*t))
        if (c->is_player_cat) ++cats;
    EXPECT_GT(cats, 0);
    EXPECT_EQ(l.settings.values.count("auto_fuzz_test"), 1u) << "read, not rewritten";
    swf::interpolate_movieclips = true;
}

TEST(DevLauncher, TheRealTitleScreenEntryRestartsWithoutTheLauncher) {
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    pause::skip_dev_launcher = false;
    l.click("titlescreen");
    EXPECT_TRUE(pause::skip_dev_launcher);
    pause::skip_dev_launcher = false;
}

}  // namespace
}  // namespace brennic::menus
