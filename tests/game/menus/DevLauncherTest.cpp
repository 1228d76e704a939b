// The developer launcher on the demo's art: the settings it reads and writes, its selectors'
// wraps, its toggles, the developer battle on the demo's blank level, and the same entry over a
// blank level that cannot be fought on, which leaves the launcher standing with a notice.
#include <gtest/gtest.h>

#include "resource_manager/FurnitureInfo.h"
#include "game/rules/house/HouseInventory.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <tuple>
#include <unistd.h>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/tags/DefineShape.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/BasicControls.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/pause/PauseHost.h"
#include "game/support/DemoArtShell.h"
#include "game/support/DrawnDemoArt.h"
#include "game/view/battlescene/LevelAutoPlay.h"
#include "game/view/battlescene/PlayedBattle.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/menus/DevLauncher.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/SwfCutscene.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/ComponentSystem/Entity.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceTypes.h"
#include "util/text/StringsDatabase.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/UtilComponents/Collision/CatRagdoll.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "game/rules/content/Tilesets.h"
#include "game/view/app/QuilControls.h"
#include "game/view/cats/BreedingTest.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/CatTestScenes.h"
#include "game/view/cats/RagdollTest.h"
#include "game/view/cats/TrailerCatCycler.h"
#include "game/view/debug/AnimationTest.h"
#include "game/view/debug/EventDebugger.h"
#include "game/view/menus/SwfShapeDisplayer.h"
#include "game/view/menus/WordWrapTest.h"
#include "game/view/minigames/Minecart.h"
#include "game/view/music/QuilsicController.h"
#include "game/rules/content/SpawnContent.h"
#include "game/view/particles/GameParticleScripts.h"
#include "game/view/particles/ParticleEditor.h"
#include "util/core/Random.h"

namespace brennic::menus {
namespace {

using Stored = std::vector<std::pair<std::string, std::string>>;

struct Launcher {
    // `first_folder`, when given, lies over the demo's data (a mod's files would).
    // `live_campaign`: the campaign director is the director's live one, on a save of its own
    // (the developer starts mark it).
    explicit Launcher(Stored stored = {}, const std::string& first_folder = {}, bool live_campaign = false) {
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
        if (live_campaign) {
            director::set_saves_user_folder(director->context, saves.folder());
            campaign = director->shared_scene->AddComponent<director::QuilDirector>(
                director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        } else {
            campaign = director->shared_scene->AddComponent<director::QuilDirector>(director->shared_scene->create_entity());
        }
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
    // One step of the game's loop: the fixed step, then the frame's own (which plays the clips).
    void step() {
        director->update();
        director->unlocked_update(director->dt);
    }
    art_shell::SymbolShell shell{[] {
        // The launcher's art, and the battle's for the developer battle it opens.
        std::vector<swf::SWF*> out;
        for (const char* file : {"swfs/ui.swf", "swfs/menus.swf", "swfs/battleui.swf", "swfs/combat.swf", "swfs/creatures.swf",
                                 "swfs/cats.swf", "swfs/extras.swf", "swfs/shops.swf", "swfs/particleeditor.swf",
                                 "swfs/minecart.swf", "swfs/prompts.swf"})
            out.push_back(&art_shell::drawn_demo_swf(file));
        return out;
    }};
    test::TempUserFolder saves;
    SettingsFile settings;
    GameDirectorView view;
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* house = nullptr;
    director::QuilDirector* campaign = nullptr;
    HousePlaceholder* launcher = nullptr;
};

// The cats' content as the game gives it (names, classes, items, injuries, birth defects).
struct DemoCatContent {
    DemoCatContent() {
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        content::ContentErrors errors;
        cats::set_cat_content(cats::CatContent::load(errors));
    }
    ~DemoCatContent() { cats::set_cat_content(nullptr); }
};

TEST(DevLauncher, WithoutSettingsItWritesItsDefaultsAndShowsThem) {
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"demomode", "false"}, {"debug_teamsize", "4"}, {"debug_collarsindex", "0"}, {"debug_difficultymod", "0"},
             {"debug_testmapunlocks", "false"}, {"debug_bypass_dejavu", "false"}})
        EXPECT_EQ(l.settings.values[key], value) << key;
    // The first of the demo's cutscenes by name is kept as the chosen one.
    EXPECT_EQ(l.settings.values["debug_cutscene"], "credits_2");
    EXPECT_EQ(l.text("teamsize"), "4");
    EXPECT_EQ(l.text("collars"), "Basic");
    EXPECT_EQ(l.text("difficulty"), "0");
    EXPECT_EQ(l.text("cutscene"), "credits_2");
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
    ASSERT_GE(l.launcher->cutscenes.size(), 2u);
    EXPECT_EQ(l.text("cutscene"), l.launcher->cutscenes[0]);
    l.click("cutscene_right");
    EXPECT_EQ(l.text("cutscene"), l.launcher->cutscenes[1]);
    l.launcher->cutscenes = {"only"};
    l.click("cutscene_right");
    EXPECT_EQ(l.text("cutscene"), "only") << "the one cutscene stays chosen";
    l.click("cutscene_right");
    EXPECT_EQ(l.text("cutscene"), "only");
    l.launcher->cutscenes.clear();
    l.click("cutscene_right");
    EXPECT_EQ(l.text("cutscene"), "only") << "without cutscenes the arrows do nothing";
    EXPECT_EQ(l.settings.values["debug_cutscene"], "only");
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
    // The demo's art has no demo menu: the full one, with only the tutorial and the adventure
    // clickable.
    ASSERT_NE(l.launcher->panel, nullptr);
    EXPECT_FALSE(l.launcher->panel->buttons.empty());
    for (auto& [name, handle] : l.launcher->panel->buttons) {
        const bool kept = name == "tutorial" || name == "adventure";
        ASSERT_NE(handle.get(), nullptr) << name;
        EXPECT_EQ(handle.get()->state == int32_t(kButtonDisabled), !kept) << name;
    }
    EXPECT_EQ(l.launcher->panel->buttons.count("tutorial"), 1u);
    EXPECT_EQ(l.launcher->panel->buttons.count("adventure"), 1u);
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

// The battle level's selector offers every level of the data, "blank" first chosen; its arrows
// wrap, the choice is kept in the settings and the developer battle is fought on it.
TEST(DevLauncher, TheBattleLevelSelectorOffersEveryDemoLevelAndTheBattleIsFoughtOnIt) {
    EXPECT_EQ(combat_level_names({"levels/meadow.lvl", "levels/house_bosses/boss.lvl", "odd.lvl", "levels/x"}),
              (std::vector<std::string>{"meadow", "house_bosses/boss", "odd", "x"}));
    const std::vector<std::string> demo_levels = {"alley/boss/CrowQueen/crowqueen", "alley/boss/RatKing/ratking",
                                                  "alley/easy/alley", "alley/easy/meadow",
                                                  "alley/hard/rooftop", "alley/miniboss/foundry",
                                                  "alley/tutorial/boss/RatKing/ratking_young", "alley/tutorial/easy/backyard",
                                                  "alley/tutorial/lesson", "blank", "house/boss/RatKing/ratking_house",
                                                  "house_bosses/pyrophinavszaratana"};
    for (const std::string& level : demo_levels) {
        SCOPED_TRACE(level);
        Launcher l(level == "blank" ? Stored{} : Stored{{"debug_combatlevel", level}});
        ASSERT_NE(l.launcher, nullptr);
        EXPECT_EQ(l.launcher->combat_levels, demo_levels);
        EXPECT_EQ(l.text("combatlevel"), level);
        l.click("combatdebug");
        Scene* battle = l.director->GetLiveScene("Battle");
        ASSERT_NE(battle, nullptr);
        const auto* t = static_cast<battlescene::TacticsTest*>(battle->first_of_type(battlescene::TacticsTest::kTypeId));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->level_name, "levels/" + level + ".lvl");
    }
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    l.click("combatlevel_left");
    EXPECT_EQ(l.text("combatlevel"), "alley/tutorial/lesson");
    l.click("combatlevel_right");
    l.click("combatlevel_right");
    EXPECT_EQ(l.text("combatlevel"), "house/boss/RatKing/ratking_house");
    l.click("combatlevel_right");
    EXPECT_EQ(l.text("combatlevel"), "house_bosses/pyrophinavszaratana");
    l.click("combatlevel_right");
    EXPECT_EQ(l.text("combatlevel"), "alley/boss/CrowQueen/crowqueen") << "right of the last is the first";
    EXPECT_EQ(l.settings.values["debug_combatlevel"], "alley/boss/CrowQueen/crowqueen");
    l.click("combatlevel_left");
    EXPECT_EQ(l.text("combatlevel"), "house_bosses/pyrophinavszaratana") << "left of the first is the last";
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

// Each developer battle brings a party the launcher's settings make: as many cats as the team
// size, given the classes of the team type with their kits (the testing kit under the fuzz
// test), levelled up as the entry says; a second battle of the automatic play has a new one.
// Only classes the demo defines are given: cats the demo's base classes do not reach stay
// Colorless, with the Colorless kit.
TEST(DevLauncher, EveryDeveloperBattleBringsANewPartyOfTheLaunchersSizeAndType) {
    // The base classes the demo defines, whose kits hand out spells.
    const std::set<std::string> base{"Fighter", "Hunter", "Mage", "Thief"};
    struct Case {
        const char* entry;  // null: the automatic fuzz test
        const char* size;
        const char* type;
        size_t cats;
        int32_t level;
        size_t spells;  // of each cat of a class with a kit
        bool all_base;
    };
    const Case cases[] = {
        {"combatdebug", "6", "0", 6, 1, 1, true},
        {"combatdebug3", "2", "1", 2, 5, 0, false},
        {"combatdebug4", "3", "9", 3, 1, 1, true},  // no won run kept; a type out of range is 0
        {nullptr, "6", "0", 6, 1, 3, true},
    };
    // The cats' content as the game gives it, so that the classes hand out their kits.
    const DemoCatContent demo_cats;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry ? c.entry : "auto_fuzz_test");
        Stored stored{{"debug_teamsize", c.size}, {"debug_collarsindex", c.type}};
        if (c.entry == nullptr) stored.emplace_back("auto_fuzz_test", "true");
        Launcher l(stored, {}, true);
        ASSERT_NE(l.launcher, nullptr);
        if (c.entry) l.click(c.entry);
        battlescene::PlayedBattleServices* played = battlescene::played_battle_services(*l.director);
        ASSERT_NE(played, nullptr);
        ASSERT_EQ(played->team_cats.size(), c.cats);
        std::set<std::string> classes;
        for (const cats::CatData& cat : played->team_cats) {
            classes.insert(cat.class_name);
            EXPECT_EQ(cat.level, c.level) << cat.class_name;
            if (base.count(cat.class_name) && c.spells > 0) {
                size_t spells = 0;
                for (size_t i = 1; i < cat.abilities.spells.size(); ++i) spells += cat.abilities.spells[i] != "None";
                EXPECT_EQ(spells, c.spells) << cat.class_name;
            }
        }
        const size_t colorless = size_t(std::count_if(played->team_cats.begin(), played->team_cats.end(),
                                                      [](const cats::CatData& cat) { return cat.class_name == "Colorless"; }));
        if (c.all_base) {
            EXPECT_EQ(classes.size() - classes.count("Colorless"), std::min<size_t>(c.cats, base.size()))
                << "each classed cat a class of its own";
            EXPECT_EQ(colorless, c.cats - std::min<size_t>(c.cats, base.size()));
        } else {
            EXPECT_EQ(colorless, 0u);
        }
        for (const std::string& k : classes) {
            EXPECT_TRUE(cats::cat_content().class_definition(k).exists()) << k << " has no definition in the demo";
            if (c.all_base && k != "Colorless") { EXPECT_EQ(base.count(k), 1u) << k; }
        }
        EXPECT_TRUE(l.campaign->debug_launch);
        EXPECT_FALSE(l.campaign->use_winning_teams);
        // The battle's cats are the party's.
        Scene* battle = l.director->GetLiveScene("Battle");
        ASSERT_NE(battle, nullptr);
        size_t in_battle = 0;
        for (const characters::Character* ch : battlefield::scene_characters(*battle->first_of_type(battlescene::TacticsTest::kTypeId)))
            if (ch->is_player_cat && ch->cat_id >= 0 && size_t(ch->cat_id) < played->team_cats.size()) ++in_battle;
        EXPECT_EQ(in_battle, c.cats);
        if (c.entry == nullptr) {
            std::vector<std::u16string> first;
            for (const cats::CatData& cat : played->team_cats) first.push_back(cat.name);
            battlescene::LevelAutoPlay* play = battlescene::LevelAutoPlay::running(*l.director);
            ASSERT_NE(play, nullptr);
            play->StartNextBattle();
            l.director->update();
            battlescene::PlayedBattleServices* next = battlescene::played_battle_services(*l.director);
            ASSERT_NE(next, nullptr);
            ASSERT_EQ(next->team_cats.size(), c.cats);
            std::vector<std::u16string> second;
            for (const cats::CatData& cat : next->team_cats) second.push_back(cat.name);
            EXPECT_NE(first, second) << "the next battle's party is a new one";
            play->destroy_entity();
            swf::interpolate_movieclips = true;
        }
    }
}

// The developer's mutation shifts the stats of every new cat of a developer battle's party, as it
// does those of the director's own developer team: the same first cat without it has that many
// points fewer, none of its stats higher (the draws of the mutation make the later cats others).
TEST(DevLauncher, ADeveloperBattlesPartyTakesTheDevelopersMutation) {
    Launcher l({}, {}, true);
    ASSERT_NE(l.campaign, nullptr);
    std::vector<std::vector<cats::CatData>> parties;
    for (const int32_t mutation : {0, 2}) {
        l.campaign->debug_mutation = mutation;
        l.director->seed_random(7);
        auto streams = l.director->use_streams();
        parties.push_back(battlescene::developer_party(l.campaign, 1, 3));
        ASSERT_EQ(parties.back().size(), 3u);
    }
    const cats::CatStats& plain = parties[0][0].base_stats;
    const cats::CatStats& mutated = parties[1][0].base_stats;
    EXPECT_EQ(parties[1][0].name, parties[0][0].name) << "the same cat";
    EXPECT_EQ(mutated.sum(), plain.sum() + 2);
    for (int i = 0; i < cats::CatStats::kCount; ++i) {
        EXPECT_GE(mutated[i], plain[i]) << "stat " << i;
        EXPECT_LE(mutated[i], 7) << "stat " << i;
    }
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

// The kaiju's rapid simulation starts on the shared scene with their fight, and the launcher goes;
// no cat comes into the fight.
TEST(DevLauncher, TheKaijuRapidSimulationFightsTheKaijusLevelWithoutCats) {
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    l.click("kaijubr");
    battlescene::LevelAutoPlay_Kaiju* sim = battlescene::LevelAutoPlay_Kaiju::running(*l.director);
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->levels, std::vector<std::string>{battlescene::LevelAutoPlay_Kaiju::kLevel});
    EXPECT_TRUE(l.house->destroy_requested);
    Scene* battle = l.director->GetLiveScene("Battle");
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle, sim->battle_scene);
    const auto* t = static_cast<battlescene::TacticsTest*>(battle->first_of_type(battlescene::TacticsTest::kTypeId));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->level_name, battlescene::LevelAutoPlay_Kaiju::kLevel);
    // Under the kaiju's theme on its boss layer.
    const auto* music = static_cast<music::QuilsicController*>(
        l.director->shared_scene->first_of_type(music::QuilsicController::kTypeId));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->layer, 3);
    EXPECT_EQ(music->current_music, "kaiju");
    EXPECT_EQ(content::current_map(l.director->context), "alley.ruk");
    EXPECT_TRUE(t->autoplay);
    EXPECT_TRUE(t->fast_mode);
    EXPECT_FALSE(t->random_ai);
    for (int i = 0; i < 2; ++i) l.step();
    std::vector<std::string> names;
    for (const characters::Character* c : battlefield::scene_characters(*t)) {
        EXPECT_FALSE(c->is_player_cat) << c->name;
        names.push_back(c->name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Pyrophina", "Zaratana"}));
    swf::interpolate_movieclips = true;
}

// A house boss's entry fights the boss's own level with a developer party levelled four times
// (or a kept winning team), marks the fight as the house's defence and plays the boss's theme
// on its boss layer; the developer's reload keys keep to that level. A boss whose level the data
// lacks leaves the launcher standing with a notice and the music as it was.
TEST(DevLauncher, AHouseBossEntryFightsTheBossesLevelUnderItsThemeAndAMissingLevelIsRefused) {
    {
        Launcher l(Stored{{"debug_difficultymod", "2"}, {"debug_teamsize", "3"}}, {}, true);
        ASSERT_NE(l.launcher, nullptr);
        ASSERT_NE(l.campaign->progression, nullptr);
        random_seed(thread_random, 77);
        const Random before = thread_random;
        l.click("houseboss6");
        Scene* battle = l.director->GetLiveScene("Battle");
        ASSERT_NE(battle, nullptr);
        const auto* t = static_cast<battlescene::TacticsTest*>(battle->first_of_type(battlescene::TacticsTest::kTypeId));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->level_name, "levels/house_bosses/pyrophinavszaratana.lvl");
        EXPECT_TRUE(t->sticky_level) << "the reload keys keep to the boss's level";
        EXPECT_FALSE(t->autoplay);
        EXPECT_TRUE(l.house->destroy_requested) << "the launcher went";
        EXPECT_EQ(l.director->GetLiveScene("Notice"), nullptr);
        EXPECT_NE(std::memcmp(&before, &thread_random.get(), sizeof before), 0) << "reseeded";
        EXPECT_TRUE(l.campaign->debug_launch);
        EXPECT_EQ(l.campaign->debug_level_ups, 4);
        // The kept winning team it asks for is let go again: this save has none.
        EXPECT_FALSE(l.campaign->use_winning_teams);
        EXPECT_TRUE(l.campaign->house_boss_fight);
        EXPECT_EQ(l.campaign->act, 1);
        for (int32_t a : l.campaign->progression->act_difficulty) EXPECT_EQ(a, 2);
        EXPECT_EQ(content::current_map(l.director->context), "alley.ruk");
        const auto* music = static_cast<music::QuilsicController*>(
            l.director->shared_scene->first_of_type(music::QuilsicController::kTypeId));
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->layer, 3);
        EXPECT_EQ(music->current_music, "kaiju|intro");
        // With no winning team kept, the party is the launcher's size, each cat levelled four times.
        battlescene::PlayedBattleServices* played = battlescene::played_battle_services(*l.director);
        ASSERT_NE(played, nullptr);
        ASSERT_EQ(played->team_cats.size(), 3u);
        for (const cats::CatData& cat : played->team_cats) EXPECT_EQ(cat.level, 5) << cat.class_name;
    }
    {
        Launcher l;
        ASSERT_NE(l.launcher, nullptr);
        l.launcher->StartHouseBossBattle(0, "levels/house_bosses/guillotina1.lvl", "guillotina");
        l.director->update();
        EXPECT_EQ(l.director->GetLiveScene("Battle"), nullptr);
        EXPECT_NE(l.director->GetLiveScene("Notice"), nullptr);
        EXPECT_FALSE(l.house->destroy_requested) << "the launcher stays";
        const auto* music = static_cast<music::QuilsicController*>(
            l.director->shared_scene->first_of_type(music::QuilsicController::kTypeId));
        EXPECT_TRUE(music == nullptr || music->current_music.rfind("guillotina", 0) != 0);
    }
    swf::interpolate_movieclips = true;
}

// The battle's backdrop picks its house boss frame as its clip starts: a house boss entry's own
// number, whatever the save has beaten; any other battle the number of house bosses beaten.
TEST(DevLauncher, TheBattlesBackdropShowsTheEntrysHouseBossOrTheNumberBeaten) {
    struct Case {
        // A launcher button, or empty for the house boss number `number` started on the demo's
        // one house boss level.
        const char* entry;
        int32_t number;
        std::vector<std::string> beaten;
        int32_t frame;
    };
    for (const Case& c : {Case{"houseboss6", 0, {}, 5}, Case{"", 0, {"guillotina_1", "guillotina_2"}, 0},
                          Case{"", 8, {"guillotina_1"}, 8}, Case{"combatdebug", 0, {"guillotina_1", "guillotina_2"}, 2},
                          Case{"combatdebug", 0, {}, 0}}) {
        SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.number) + " with " + std::to_string(c.beaten.size()) + " beaten");
        Launcher l(Stored{}, {}, true);
        ASSERT_NE(l.launcher, nullptr);
        ASSERT_NE(l.campaign->progression, nullptr);
        l.campaign->progression->beaten_house_bosses = c.beaten;
        // What an earlier battle of the developer left behind is not this one's.
        l.campaign->progression->house_boss_number_override = std::string(c.entry) == "combatdebug" ? -1 : 3;
        if (*c.entry != 0) {
            l.click(c.entry);
        } else {
            l.launcher->StartHouseBossBattle(c.number, "levels/house_bosses/pyrophinavszaratana.lvl", "kaiju");
            l.director->update();
        }
        Scene* battle = l.director->GetLiveScene("Battle");
        ASSERT_NE(battle, nullptr);
        const auto* t = static_cast<battlescene::TacticsTest*>(battle->first_of_type(battlescene::TacticsTest::kTypeId));
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->background, nullptr);
        for (int i = 0; i < 3; ++i) l.step();
        auto* backdrop = dynamic_cast<swf::MovieClip*>(t->background->find_child("houseboss"));
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->current_frame, c.frame);
        EXPECT_FALSE(backdrop->playing()) << "it stays on its boss";
    }
    swf::interpolate_movieclips = true;
}

// The cutscene viewer plays the selector's cutscene behind a fade; as it starts, the campaign's
// adventure party is made anew at the launcher's size and those cats stand in the movie's cat
// places. The launcher stays behind it.
TEST(DevLauncher, TheCutsceneViewerPlaysTheChosenCutsceneWithANewPartyInIt) {
    Launcher l(Stored{{"debug_teamsize", "3"}, {"debug_cutscene", "game_intro"}}, {}, true);
    ASSERT_NE(l.launcher, nullptr);
    ASSERT_NE(l.campaign, nullptr);
    ASSERT_TRUE(l.campaign->party.empty());
    // The fade's clip comes from the launcher's art, as in the game.
    const auto saved_hook = widget_hooks().instantiate_symbol;
    widget_hooks().instantiate_symbol = [&l](const std::string& name) { return l.shell.instantiate(name); };
    TransitionScene::create_layer(*l.director);
    l.director->update();
    l.click("cutscenes");
    SwfCutscene* cutscene = nullptr;
    for (int i = 0; i < 240 && cutscene == nullptr; ++i) {
        // A fixed step and a frame: the fade's clip plays in the frames.
        l.director->update();
        l.director->unlocked_update(l.director->dt);
        for (Scene* s : l.director->scenes)
            if (Component* c = s->first_of_type(SwfCutscene::kTypeId)) cutscene = static_cast<SwfCutscene*>(c);
    }
    ASSERT_NE(cutscene, nullptr) << "no cutscene started";
    EXPECT_EQ(cutscene->name, "game_intro");
    const auto* art = cutscene->entity ? cutscene->entity->GetComponent<CutsceneCatArt>() : nullptr;
    ASSERT_NE(art, nullptr);
    ASSERT_EQ(art->cat_parts.size(), 3u);
    const std::vector<const cats::CatData*> party = l.campaign->GetAdventureCats();
    ASSERT_EQ(party.size(), 3u) << "the campaign's party is the new one";
    for (size_t i = 0; i < party.size(); ++i) {
        ASSERT_NE(art->cat_parts[i], nullptr);
        EXPECT_EQ(art->cat_parts[i]->cat, party[i]) << "cat place " << i + 1 << " shows the party's cat";
    }
    EXPECT_NE(l.director->GetScene("House"), nullptr) << "the launcher stays";
    EXPECT_FALSE(l.house->destroy_requested);
    widget_hooks().instantiate_symbol = saved_hook;
}

TEST(DevLauncher, TheRealTitleScreenEntryRestartsWithoutTheLauncher) {
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    pause::skip_dev_launcher = false;
    l.click("titlescreen");
    EXPECT_TRUE(pause::skip_dev_launcher);
    pause::skip_dev_launcher = false;
}


// A key of the keyboard as the tests' controls see it: down now and up before, or up.
void set_key(ControlSet& controls, int32_t scancode, bool down) {
    Control& c = controls.get_raw_control(scancode);
    for (int loop = 0; loop < kInputLoops; ++loop) {
        c.previous[loop] = 0.0;
        c.current[loop] = down ? 1.0 : 0.0;
    }
}

// The developer scenes the launcher opens in scenes of their own, each with its test on a
// new entity; all but the word-wrap test reseed the random stream first.
TEST(DevLauncher, TheTestSceneEntriesOpenTheirScenesAndTheLauncherGoes) {
    struct Case {
        const char* entry;
        const char* scene;
        uint32_t type;
        bool reseeds;
    };
    const Case cases[] = {
        {"problemart", "ArtTests", SwfShapeDisplayer::kTypeId, true},
        {"trailercats", "Test", cats::TrailerCatCycler::kTypeId, true},
        {"ragdolltest", "Test", cats::RagdollTest::kTypeId, true},
        {"texttester", "Test", WordWrapTest::kTypeId, false},
        {"particletest", "ParticleTest", particles::ParticleTest::kTypeId, true},
        {"particletest2d", "ParticleTest", particles::ParticleTest::kTypeId, true},
        {"minecarts", "MiniGame", minigames::MinecartScene::kTypeId, true},
        {"anitests", "AniTests", debug::AnimationTest::kTypeId, true},
    };
    const DemoCatContent demo_cats;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Launcher l;
        ASSERT_NE(l.launcher, nullptr);
        random_seed(thread_random, 77);
        const Random before = thread_random;
        l.click(c.entry);
        Scene* opened = l.director->GetLiveScene(c.scene);
        ASSERT_NE(opened, nullptr);
        EXPECT_NE(opened->first_of_type(c.type), nullptr);
        EXPECT_TRUE(l.house->destroy_requested) << "the launcher went";
        EXPECT_EQ(l.director->GetLiveScene("Notice"), nullptr);
        // A reseed draws a new seed; the word-wrap test's entry leaves the stream where it was.
        EXPECT_EQ(std::memcmp(&before, &thread_random.get(), sizeof before) != 0, c.reseeds);
        swf::shape_build_settings().simplify = true;
    }
}

// The breeding test breeds the open save's cats: opened from the launcher it works on the
// campaign's cat database; started with no campaign (from the command line) on one of its own.
TEST(DevLauncher, ThePedigreeTestBreedsTheCampaignsCatsAndWithoutACampaignItsOwn) {
    const DemoCatContent demo_cats;
    {
        Launcher l({}, {}, true);
        ASSERT_NE(l.launcher, nullptr);
        ASSERT_NE(l.campaign->cat_database, nullptr);
        l.click("pedigreetest");
        Scene* opened = l.director->GetLiveScene("Test");
        ASSERT_NE(opened, nullptr);
        auto* breeding = static_cast<cats::BreedingTest*>(opened->first_of_type(cats::BreedingTest::kTypeId));
        ASSERT_NE(breeding, nullptr);
        EXPECT_EQ(breeding->cat_database, l.campaign->cat_database);
        EXPECT_EQ(opened->first_of_type(cats::CatDatabase::kTypeId), nullptr) << "no second database beside the campaign's";
        Button* stray = breeding->panel != nullptr ? breeding->panel->get_button("straybutton", false) : nullptr;
        ASSERT_NE(stray, nullptr);
        stray->since_click = stray->cooldown + 1.0;
        stray->click(true);
        ASSERT_NE(breeding->stray_box->held_cat, nullptr);
        EXPECT_NE(l.campaign->cat_database->GetCat(breeding->stray_box->held_cat->cat_id), nullptr) << "the stray is the save's cat";
    }
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/cats.swf")}; }};
    Director bare;
    bare.context.shell = &shell;
    ASSERT_EQ(director::QuilDirector::live(bare), nullptr);
    cats::open_cat_test_scene(bare, "pedigreetest");
    Scene* opened = bare.GetLiveScene("Test");
    ASSERT_NE(opened, nullptr);
    auto* breeding = static_cast<cats::BreedingTest*>(opened->first_of_type(cats::BreedingTest::kTypeId));
    ASSERT_NE(breeding, nullptr);
    EXPECT_NE(breeding->cat_database, nullptr);
    EXPECT_EQ(static_cast<Component*>(breeding->cat_database), opened->first_of_type(cats::CatDatabase::kTypeId));
    bare.destroy_all();
}

particles::ParticleTest* particle_editor(Launcher& l) {
    Scene* s = l.director->GetLiveScene("ParticleTest");
    return s != nullptr ? static_cast<particles::ParticleTest*>(s->first_of_type(particles::ParticleTest::kTypeId)) : nullptr;
}

Vec3D emitter_at(const particles::ParticleTest& e) { return e.emitter->entity->GetComponent<Transform>()->position; }

// A key pressed for one step of the editor.
void press_in(particles::ParticleTest& e, BasicControls& keys, int32_t scancode) {
    set_key(keys, scancode, true);
    e.update();
    set_key(keys, scancode, false);
}

// The systems an emitter feeds, each as its block and the block's generation: a rebuild makes new
// ones, even where the pool hands out the same blocks again.
std::vector<std::pair<Component*, uint64_t>> systems_of(const particles::ParticleTest& e) {
    std::vector<std::pair<Component*, uint64_t>> out;
    for (const ComponentHandle& h : e.emitter->systems) out.emplace_back(h.pointer, uint64_t(h.generation));
    return out;
}

// The particle editor's 3D view: the fountain "test" over the grid the camera centres on; a new
// choice moves the emitter home and reloads, the same choice does nothing; the fake speed and
// wind reach the emitter and the core every frame; "zip around" circles it; R reloads; C puts
// ten cats on ten cells, and again ten others.
TEST(DevLauncherParticles, TheThreeDEditorShowsItsChoiceAndItsKeysReloadAndCrowdIt) {
    DemoCatContent content;
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    l.click("particletest");
    particles::ParticleTest* e = particle_editor(l);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->emitter, nullptr);
    ASSERT_NE(e->core, nullptr);
    EXPECT_TRUE(e->three_d);
    EXPECT_EQ(e->layer, 42);
    EXPECT_EQ(e->particle_name, "test");
    EXPECT_EQ(e->core->path, "data/particles.ruk");
    EXPECT_EQ(e->core->definitions.count("test"), 1u);
    EXPECT_EQ(e->core->render_layers.at("splatters"), 11);
    EXPECT_EQ(e->core->render_layers.at("sorted_distortions"), 1);
    const Vec3D home = emitter_at(*e);
    EXPECT_EQ(home.x, 4.5);
    EXPECT_EQ(home.y, 0.5);
    EXPECT_EQ(home.z, 4.5);
    ASSERT_NE(e->main_camera, nullptr);
    EXPECT_NEAR(e->main_camera->transform->position.x, 0.0, 1e-6);
    EXPECT_NEAR(e->main_camera->transform->position.y, 4.472135901451111, 1e-6);
    for (int i = 0; i < 30; ++i) l.director->update();
    ASSERT_FALSE(e->emitter->systems.empty()) << "the fountain's system was made";

    // The same choice changes nothing; another moves the emitter home and rebuilds the systems.
    e->emitter->entity->GetComponent<Transform>()->position = {1.0, 0.5, 1.0};
    const auto before = systems_of(*e);
    e->select("test");
    EXPECT_EQ(emitter_at(*e).x, 1.0);
    EXPECT_EQ(systems_of(*e), before);
    e->select("FireExtinguish");
    EXPECT_EQ(e->emitter->name, "FireExtinguish");
    EXPECT_EQ(emitter_at(*e).x, 4.5);
    EXPECT_EQ(emitter_at(*e).z, 4.5);

    e->set_sim_speed(true);
    e->set_sim_wind(true);
    l.director->update();
    EXPECT_EQ(e->emitter->added_velocity.x, 1.0);
    EXPECT_EQ(e->core->global_forces.at("Wind").x, 1.0);
    e->set_sim_speed(false);
    e->set_sim_wind(false);
    l.director->update();
    EXPECT_EQ(e->emitter->added_velocity.x, 0.0);
    EXPECT_EQ(e->core->global_forces.at("Wind").x, 0.0);

    // Half a second of circling: a quarter turn of radius 5 round (4.5, 4.5).
    e->zip_around = true;
    for (int i = 0; i < 30; ++i) l.director->update();
    EXPECT_NEAR(emitter_at(*e).x, 4.5, 1e-6);
    EXPECT_NEAR(emitter_at(*e).z, 9.5, 1e-6);
    e->zip_around = false;

    auto* keys = e->FindSceneComponent<BasicControls>();
    ASSERT_NE(keys, nullptr);
    const auto loaded = systems_of(*e);
    press_in(*e, *keys, particles::ParticleTest::kScancodeR);
    EXPECT_NE(systems_of(*e), loaded) << "R read the file again and rebuilt the systems";

    const auto crowd = [&] {
        std::set<std::pair<double, double>> cells;
        ComponentListRef<cats::CatParts> cats = e->GetSceneComponents<cats::CatParts>();
        int live = 0;
        for (uint32_t i = 0; i < cats.size(); ++i) {
            if (cats[i] == nullptr || cats[i]->destroyed || cats[i]->entity->being_destroyed) continue;
            ++live;
            const Vec3D at = cats[i]->entity->GetComponent<Transform>()->position;
            cells.insert({at.x, at.z});
        }
        return std::make_pair(live, cells);
    };
    press_in(*e, *keys, particles::ParticleTest::kScancodeC);
    const auto first = crowd();
    EXPECT_EQ(first.first, 10);
    EXPECT_EQ(first.second.size(), 10u) << "no two cats share a cell";
    {
        std::set<std::tuple<int32_t, int32_t, std::string>> looks;
        ComponentListRef<cats::CatParts> cats = e->GetSceneComponents<cats::CatParts>();
        for (uint32_t i = 0; i < cats.size(); ++i)
            if (cats[i] != nullptr && !cats[i]->destroyed && !cats[i]->entity->being_destroyed)
                looks.insert({cats[i]->visuals.texture, cats[i]->visuals.palette, cats[i]->visuals.voice});
        EXPECT_GT(looks.size(), 1u) << "each cat of the crowd has looks of its own";
    }
    l.director->update();
    press_in(*e, *keys, particles::ParticleTest::kScancodeC);
    l.director->update();
    const auto second = crowd();
    EXPECT_EQ(second.first, 10) << "the first crowd went";
    EXPECT_NE(second.second, first.second) << "a new shuffle";
}

// The 2D view: rain over the house, the two roof lines its particles bounce on, the camera over
// the garden; a choice moves the emitter as in 3D; there is no circling and no crowd.
TEST(DevLauncherParticles, TheTwoDEditorRainsOverTheHouseWithoutTheThreeDControls) {
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    l.click("particletest2d");
    particles::ParticleTest* e = particle_editor(l);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->emitter, nullptr);
    EXPECT_FALSE(e->three_d);
    EXPECT_EQ(e->layer, 38);
    EXPECT_EQ(e->particle_name, "Rain");
    EXPECT_EQ(e->core->path, "data/particles2D.ruk");
    EXPECT_EQ(e->core->definitions.count("Rain"), 1u);
    EXPECT_EQ(e->core->render_layers.at("background"), 5);
    EXPECT_EQ(emitter_at(*e).x, 0.0);
    EXPECT_EQ(emitter_at(*e).y, 0.0);
    auto* lines = e->FindSceneComponent<particles::ParticleLineColliders>();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->lines.size(), 2u);
    EXPECT_EQ(e->main_camera->transform->position.x, 17.0);
    EXPECT_EQ(e->main_camera->transform->position.y, 14.0);
    for (int i = 0; i < 30; ++i) l.director->update();
    EXPECT_FALSE(e->emitter->systems.empty());
    e->select("fireflies");
    EXPECT_EQ(emitter_at(*e).x, 4.5);
    EXPECT_EQ(emitter_at(*e).y, 0.5);
    e->zip_around = true;
    for (int i = 0; i < 30; ++i) l.director->update();
    EXPECT_EQ(emitter_at(*e).x, 4.5) << "no circling in 2D";
    auto* keys = e->FindSceneComponent<BasicControls>();
    ASSERT_NE(keys, nullptr);
    press_in(*e, *keys, particles::ParticleTest::kScancodeC);
    EXPECT_EQ(e->GetSceneComponents<cats::CatParts>().size(), 0u) << "no crowd in 2D";
}

cats::TrailerCatCycler* live_cycler(Director& d) {
    for (Scene* s : d.scenes)
        if (!s->destroy_requested)
            if (Component* c = s->first_of_type(cats::TrailerCatCycler::kTypeId)) return static_cast<cats::TrailerCatCycler*>(c);
    return nullptr;
}

// The trailer's cat stands in the event art over its place's backdrop, which its first frame
// asked for (the demo's places name none: the alley's); one random event animation plays 3.0
// seconds of the scene's time in, later when that time is slowed, and nothing after it.
TEST(DevLauncher, TheTrailerCatPlaysOneEventAnimationThreeSecondsIn) {
    const DemoCatContent demo_cats;
    for (const double time_scale : {1.0, 0.5}) {
        SCOPED_TRACE(time_scale);
        Launcher l;
        ASSERT_NE(l.launcher, nullptr);
        cats::trailer_mode = cats::TrailerCatCycler::kFull;
        l.click("trailercats");
        cats::TrailerCatCycler* cycler = live_cycler(*l.director);
        ASSERT_NE(cycler, nullptr);
        auto* renderer = cycler->GetComponent<Renderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->clip_name, "TrailerEvent");
        EXPECT_NE(cycler->GetComponent<cats::CatParts>(), nullptr);
        ASSERT_NE(cycler->animator, nullptr);
        auto* backdrop = dynamic_cast<swf::MovieClip*>(renderer->find_child("backdrop"));
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->currentLabel(), "alley") << "asked by the backdrop's first frame";
        cycler->time_scale = time_scale;
        const int before = int(std::floor(3.0 / time_scale * 60)) - 3, after = int(std::ceil(3.0 / time_scale * 60)) + 3;
        for (int i = 0; i < before; ++i) l.director->update();
        EXPECT_EQ(cycler->played, "") << "too early";
        for (int i = before; i < after; ++i) l.director->update();
        EXPECT_NE(cycler->played, "");
        const std::string played = cycler->played;
        const double countdown = cycler->countdown;
        for (int i = 0; i < 240; ++i) l.director->update();
        EXPECT_EQ(cycler->played, played);
        EXPECT_EQ(cycler->countdown, countdown) << "the countdown is not set again";
    }
}

// The backdrop's frame is the label the place's "event_piece_frame" names; a place without one,
// or with one that is a table, shows the alley.
TEST(DevLauncher, TheTrailerBackdropFollowsThePlacesEventPieceFrame) {
    const DemoCatContent demo_cats;
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    l.click("trailercats");
    cats::TrailerCatCycler* cycler = live_cycler(*l.director);
    ASSERT_NE(cycler, nullptr);
    auto* backdrop = dynamic_cast<swf::MovieClip*>(cycler->GetComponent<Renderer>()->find_child("backdrop"));
    ASSERT_NE(backdrop, nullptr);
    content::set_tileset_content(content::TilesetContent::from(
        RukObject::load_from_text("sewers { event_piece_frame sewers }\nlab { event_piece_frame { frame desert } }\n")));
    for (const auto& [place, label] : std::vector<std::pair<std::string, std::string>>{
             {"sewers", "sewers"}, {"lab", "alley"}, {"caves", "alley"}}) {
        backdrop->gotoAndStopLabel("desert");
        cycler->tileset = place;
        cycler->SetTilesetFrame(backdrop);
        EXPECT_EQ(backdrop->currentLabel(), label) << place;
        EXPECT_FALSE(backdrop->playing());
    }
    content::set_tileset_content(nullptr);
}

// R, 1 and 2 throw the scene away for a new cycler in a scene of its own and choose the mode
// for the rest of the run; R and 1 in one frame restart once, in R's mode.
TEST(DevLauncher, TheTrailerRestartKeysBuildANewSceneAndKeepTheirMode) {
    const DemoCatContent demo_cats;
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    cats::trailer_mode = cats::TrailerCatCycler::kFull;
    l.click("trailercats");
    ASSERT_NE(live_cycler(*l.director), nullptr);
    live_cycler(*l.director)->FindOrCreateSharedComponent<app::QuilControls>();
    struct Step {
        std::vector<int32_t> keys;
        int32_t mode;
    };
    const Step steps[] = {{{30}, 1}, {{21}, 0}, {{31}, 2}, {{21, 30}, 0}};
    for (const Step& step : steps) {
        cats::TrailerCatCycler* cycler = live_cycler(*l.director);
        ASSERT_NE(cycler, nullptr);
        Scene* old = cycler->scene;
        const size_t scenes = l.director->scenes.size();
        auto* first = cycler->FindComponentInAnyScene<ControlSet>();
        ASSERT_NE(first, nullptr);
        for (int32_t key : step.keys) set_key(*first, key, true);
        cycler->update();
        EXPECT_TRUE(old->destroy_requested);
        EXPECT_EQ(cats::trailer_mode, step.mode);
        EXPECT_EQ(l.director->scenes.size(), scenes + 1) << "one restart";
        for (int32_t key : step.keys) set_key(*first, key, false);
        l.director->update();
        EXPECT_EQ(std::count(l.director->scenes.begin(), l.director->scenes.end(), old), 0) << "the old scene is gone";
    }
}

// What the three modes give the cats: full decoration; plain cats with a class at most; plain cats
// that always roll the five item slots.
TEST(DevLauncher, TheTrailerModesDecideTheCatsDecoration) {
    const DemoCatContent demo_cats;
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    random_seed(thread_random, 11);
    for (const int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        cats::trailer_mode = mode;
        int classed = 0, injured = 0, with_items = 0, with_defects = 0, old = 0;
        constexpr int kCats = 120;
        for (int i = 0; i < kCats; ++i) {
            cats::open_trailer_cat_cycler(*l.director);
            cats::TrailerCatCycler* cycler = live_cycler(*l.director);
            ASSERT_NE(cycler, nullptr);
            const cats::CatData& cat = cycler->cat;
            classed += cat.class_name != "Colorless";
            injured += cat.GetTotalInjuryCount() > 0;
            bool items = false;
            for (const auto& slot : cat.equipment.slots) items |= !slot.empty() && !(slot.flags & items::Equipment::kInnate);
            with_items += items;
            with_defects += cat.abilities.passive_slots[2].name != "None" || cat.abilities.passive_slots[3].name != "None";
            old += cat.old_age_stage == 2;
            cycler->scene->destroy_requested = true;
            l.director->update();
        }
        EXPECT_GT(classed, kCats / 4);
        EXPECT_LT(classed, kCats * 3 / 4);
        if (mode == 0) {
            EXPECT_GT(injured, 0);
            EXPECT_GT(with_items, 0);
            EXPECT_GT(with_defects, 0);
        } else {
            EXPECT_EQ(injured, 0);
            EXPECT_EQ(with_defects, 0);
            EXPECT_EQ(old, 0);
        }
        if (mode == 1) { EXPECT_EQ(with_items, 0); }
        if (mode == 2) { EXPECT_GT(with_items, kCats / 2) << "five slots at one half each"; }
    }
    cats::trailer_mode = 0;
}

// The word-wrap test's boxes show the texts of their keys; R reads the folder's tables again:
// an edited text shows at once, a table removed since no longer counts, and the language stays.
TEST(DevLauncherWordWrap, RReadsTheTextTablesAgainAndRebuildsTheBoxes) {
    const std::filesystem::path over = std::filesystem::temp_directory_path() / ("wordwrap_" + std::to_string(::getpid()));
    std::filesystem::create_directories(over / "data" / "text");
    std::ofstream(over / "data" / "text" / "devtools.csv") << "key,en,de\nWORDWRAP_SAMPLE,First words,Erste Worte\n";
    std::ofstream(over / "data" / "text" / "extra.csv") << "key,en,de\nWORDWRAP_NO_SUCH_KEY,Only here,Nur hier\n";
    Launcher l({}, over.string() + "/");
    ASSERT_NE(l.launcher, nullptr);
    StringsDatabase& db = strings_database();
    db.clear();
    for (const auto& table : ResourceManager::load_all_csv("data/text", ".csv", true))
        if (table) db.load_table(table->rows, "data/text");
    db.set_language("de");
    l.click("texttester");
    Scene* test = l.director->GetLiveScene("Test");
    ASSERT_NE(test, nullptr);
    auto* wrap = static_cast<WordWrapTest*>(test->first_of_type(WordWrapTest::kTypeId));
    ASSERT_NE(wrap, nullptr);
    auto text_of = [wrap](const std::string& key) {
        Renderer* r = wrap->GetComponent<Renderer>();
        auto* box = r != nullptr ? dynamic_cast<swf::TextBoxLayout*>(r->find_child(key)) : nullptr;
        return box != nullptr ? wide_to_utf8(box->text) : std::string("no box");
    };
    l.director->update();
    EXPECT_EQ(text_of("WORDWRAP_SAMPLE"), "Erste Worte");
    EXPECT_EQ(text_of("WORDWRAP_NO_SUCH_KEY"), "Nur hier");
    std::ofstream(over / "data" / "text" / "devtools.csv") << "key,en,de\nWORDWRAP_SAMPLE,Second words,Zweite Worte\n";
    std::filesystem::remove(over / "data" / "text" / "extra.csv");
    // The game's controls, which live in the shared scene.
    wrap->FindOrCreateSharedComponent<app::QuilControls>();
    auto* controls = wrap->FindSceneComponent<app::QuilControls>();
    ASSERT_NE(controls, nullptr);
    set_key(*controls, 21, true);
    wrap->update();
    set_key(*controls, 21, false);
    l.director->update();
    EXPECT_EQ(text_of("WORDWRAP_SAMPLE"), "Zweite Worte");
    EXPECT_EQ(text_of("WORDWRAP_NO_SUCH_KEY"), "(no table has this box's key)") << "the removed table no longer counts";
    EXPECT_EQ(db.language(), "de");
    db.set_language("en");
    std::filesystem::remove_all(over);
}

// The ragdoll test: a line and a small flat cat with its art and ragdoll. A press of select
// poses it "ragdoll" and holds it half a unit above the mouse; select held from before the
// scene drags it with no offset; let go, it stands in frame 0 at once; the grabbing hand is
// asked for in every held frame.
TEST(DevLauncherRagdoll, SelectHoldsTheCatAtTheMouseInItsRagdollPose) {
    const DemoCatContent demo_cats;
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    l.click("ragdolltest");
    Scene* test = l.director->GetLiveScene("Test");
    ASSERT_NE(test, nullptr);
    auto* rt = static_cast<cats::RagdollTest*>(test->first_of_type(cats::RagdollTest::kTypeId));
    ASSERT_NE(rt, nullptr);
    EXPECT_NE(rt->canvas, nullptr);
    ASSERT_NE(rt->cat_transform, nullptr);
    EXPECT_EQ(rt->cat_transform->scale.x, 0.25);
    EXPECT_NE(rt->cat_transform->GetComponent<CatRagdoll>(), nullptr);
    EXPECT_NE(rt->cat_transform->GetComponent<cats::CatParts>(), nullptr);
    Camera* camera = rt->FindSceneComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->pixels_per_unit, 30.0);
    auto* renderer = rt->cat_transform->GetComponent<Renderer>();
    auto* controls = rt->FindOrCreateSharedComponent<app::QuilControls>();
    ASSERT_NE(controls, nullptr);
    auto select = [&](double now, double before) {
        for (int loop = 0; loop < kInputLoops; ++loop) {
            controls->select.current[loop] = now;
            controls->select.previous[loop] = before;
        }
    };
    // Held from before: dragged, not posed.
    select(1, 1);
    rt->update();
    const Vec2D mouse = camera->mouse_position();
    EXPECT_EQ(rt->grab_offset.y, 0.0);
    EXPECT_DOUBLE_EQ(rt->cat_transform->position.y, mouse.y);
    EXPECT_NE(renderer->get_movieclip()->currentLabel(), "ragdoll");
    // Pressed: posed and held above the mouse.
    select(1, 0);
    rt->update();
    EXPECT_EQ(renderer->get_movieclip()->currentLabel(), "ragdoll");
    EXPECT_EQ(rt->grab_offset.y, 0.5);
    EXPECT_DOUBLE_EQ(rt->cat_transform->position.y, mouse.y - 0.5);
    if (Cursor* cursor = Cursor::instance()) { EXPECT_EQ(cursor->name, "grabr"); }
    // Let go: frame 0 at once.
    select(0, 1);
    rt->update();
    EXPECT_EQ(renderer->get_movieclip()->current_frame, 0);
    EXPECT_FALSE(renderer->get_movieclip()->playing());
}

}  // namespace
}  // namespace brennic::menus

namespace brennic::menus {
namespace {

namespace fs = std::filesystem;

// A slot file made as the game makes one, with a few properties, closed again.
void write_slot(const std::string& user_folder, const std::string& slot, std::vector<std::pair<std::string, int64_t>> properties) {
    saves::QuilSaveFile s;
    s.set_user_folder(user_folder);
    ASSERT_EQ(s.Open(slot), SQLSaveFile::OpenStatus::Ok) << s.error_message();
    s.database.BeginSave();
    for (const auto& [key, value] : properties) s.CacheIntProperty(key, value);
    s.Commit();
    s.Close();
}

Button* launcher_button(Launcher& l, const char* name) {
    return l.launcher != nullptr && l.launcher->panel != nullptr ? l.launcher->panel->get_button(name, false) : nullptr;
}

// The test save the campaign has open, its timed backup under way and a journal of an earlier
// crash beside it: the tutorial's fresh start closes the campaign first, and removes the file
// with its journal, so the new campaign opens a clean save.
TEST(DevLauncherSaves, AFreshStartClosesTheCampaignFirstAndRemovesTheTestSaveWithItsJournal) {
    Launcher l(Stored{}, {}, true);
    ASSERT_NE(l.launcher, nullptr);
    const std::string saves = l.saves.folder() + "saves/";
    l.campaign->destroy_entity();
    auto* old = l.director->shared_scene->AddComponent<director::QuilDirector>(l.director->shared_scene->create_entity(),
                                                                              std::string(HousePlaceholder::kTestSave));
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(old->open_error.empty()) << old->open_error;
    // Every commit is due a backup: the clock stands far ahead.
    old->save.set_backup_clock([] { return std::chrono::system_clock::now() + std::chrono::hours(24 * 365); });
    old->save.database.BeginSave();
    old->save.CacheIntProperty("house_gold", 5);
    old->save.Commit();
    std::ofstream(saves + "housetest01.sav-journal") << "left by a crash";
    ASSERT_NE(launcher_button(l, "tutorial"), nullptr);
    EXPECT_EQ(launcher_button(l, "tutorial")->label, u"Tutorial");
    l.click("tutorial");

    EXPECT_FALSE(fs::exists(saves + "housetest01.sav-journal")) << "the journal stays behind";
    EXPECT_TRUE(fs::exists(saves + "housetest01.sav.deleted")) << "the test save was not removed";
    director::QuilDirector* fresh = director::QuilDirector::live(*l.director);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(fresh->open_error.empty()) << fresh->open_error;
    EXPECT_EQ(fresh->save.slot_name(), HousePlaceholder::kTestSave);
    EXPECT_EQ(fresh->save.GetIntProperty("house_gold", 0), 0) << "the old test save lives on";
    EXPECT_EQ(fresh->save.GetIntProperty("game_began", 0), 1) << "no new game";
    EXPECT_TRUE(l.house->destroy_requested);
    // The removed save was whole when it went: its last commit is in it.
    saves::QuilSaveFile removed;
    fs::rename(saves + "housetest01.sav.deleted", saves + "removed.sav");
    removed.set_user_folder(l.saves.folder());
    ASSERT_EQ(removed.Open("removed.sav"), SQLSaveFile::OpenStatus::Ok) << removed.error_message();
    EXPECT_EQ(removed.GetIntProperty("house_gold", 0), 5);
    removed.Close();
}

TEST(DevLauncherSaves, ACampaignSlotOpensThatSlotsCampaignAndErasingAsksFirst) {
    Launcher l(Stored{}, {}, true);
    ASSERT_NE(l.launcher, nullptr);
    const std::string saves = l.saves.folder() + "saves/";
    write_slot(l.saves.folder(), "campaign02.sav", {{"game_began", 1}, {"house_gold", 77}, {"on_adventure", 0}});

    // Erasing asks; no keeps the file, yes removes it, and the launcher stays throughout.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        l.click("erasesave2");
        Scene* prompt = l.director->GetLiveScene("YesNoPrompt");
        ASSERT_NE(prompt, nullptr) << "no question";
        auto* panel = static_cast<MenuPanel*>(prompt->first_of_type(MenuPanel::kTypeId));
        ASSERT_NE(panel, nullptr);
        Renderer* r = panel->live_renderer();
        auto* question = r != nullptr ? dynamic_cast<swf::TextBoxLayout*>(r->find_child("prompt")) : nullptr;
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(wide_to_utf8(question->text), "Are you sure you want to erase the file campaign02.sav?");
        auto* asking = static_cast<YesNoPrompt*>(prompt->first_of_type(YesNoPrompt::kTypeId));
        ASSERT_NE(asking, nullptr);
        for (int i = 0; i < 120 && !asking->waiting(); ++i) l.step();
        Button* answer = panel->get_button(yes ? "yes" : "no", false);
        ASSERT_NE(answer, nullptr);
        answer->since_click = answer->cooldown + 1.0;
        answer->click(true);
        for (int i = 0; i < 120 && l.director->GetLiveScene("YesNoPrompt") != nullptr; ++i) l.step();
        EXPECT_EQ(fs::exists(saves + "campaign02.sav"), !yes);
        EXPECT_FALSE(l.house->destroy_requested);
    }
    write_slot(l.saves.folder(), "campaign02.sav", {{"game_began", 1}, {"house_gold", 77}});
    EXPECT_EQ(launcher_button(l, "campaign2")->label, u"CAMPAIGN\nfile 2");
    l.click("campaign2");
    director::QuilDirector* opened = director::QuilDirector::live(*l.director);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->save.slot_name(), "campaign02.sav");
    EXPECT_TRUE(opened->open_error.empty()) << opened->open_error;
    EXPECT_EQ(opened->save.GetIntProperty("house_gold", 0), 77);
    EXPECT_TRUE(l.house->destroy_requested) << "the launcher stays";
}

TEST(DevLauncherSaves, TheHouseTestTheShopAndTheAdventureOpenWhatTheyName) {
    struct Case {
        const char* button;
        const char* label;
        const char* scene;
    };
    for (const Case& c : {Case{"housetest", "House Test (furniture tetris)", "House"}, Case{"shoptests", "Shop Test", "Shop"},
                          Case{"adventure", "Go On An Adventure", "ClassChooser"},
                          Case{"eventdebug", "Event Debug", "DebugMapUI"}}) {
        SCOPED_TRACE(c.button);
        DemoCatContent content;
        Launcher l(Stored{}, {}, true);
        ASSERT_NE(l.launcher, nullptr);
        ASSERT_NE(launcher_button(l, c.button), nullptr);
        EXPECT_EQ(launcher_button(l, c.button)->label, utf8_to_wide(c.label));
        content::ContentErrors errors;
        l.director->context.use_content(content::load_game_content(errors));
        Scene* before = l.house;
        {
            // As a press is answered, inside the director's work, where its content is the one read.
            auto work = l.director->use_streams();
            l.click(c.button);
        }
        for (int i = 0; i < 3; ++i) l.director->update();
        Scene* opened = nullptr;
        for (Scene* s : l.director->scenes)
            if (s->name == c.scene && s != before && !s->destroy_requested) opened = s;
        EXPECT_NE(opened, nullptr) << "nothing opened";
        director::QuilDirector* campaign = director::QuilDirector::live(*l.director);
        ASSERT_NE(campaign, nullptr);
        if (std::string(c.button) == "housetest") {
            EXPECT_EQ(campaign->save.slot_name(), HousePlaceholder::kTestSave);
            EXPECT_EQ(campaign->save.GetIntProperty("house_gold", 0), 999);
            EXPECT_EQ(campaign->save.GetIntProperty("min_strays_tomorrow", 0), 4);
            EXPECT_EQ(campaign->save.GetIntProperty("tutorial_skipped", 0), 1);
            // A house well on in the game: every NPC in, the acts open, their bosses beaten.
            ASSERT_NE(campaign->progression, nullptr);
            const director::GlobalProgressionData& p = *campaign->progression;
            for (const auto& npc : p.npcs) EXPECT_TRUE(npc.unlocked && npc.accepting_cats);
            EXPECT_EQ(p.unlocked_difficulty, (std::array<int32_t, 3>{3, 3, 3}));
            EXPECT_EQ(p.final_chapter_best_difficulty, (std::array<int32_t, 3>{3, 3, 3}));
            EXPECT_EQ(p.act_difficulty, (std::array<int32_t, 3>{0, 0, 0})) << "the chosen difficulty is left alone";
            for (const auto& bosses : p.house_boss_results) EXPECT_EQ(bosses, (std::array<int32_t, 3>{2, 2, 2}));
            EXPECT_TRUE(p.resummon_bosses_unlocked);
            EXPECT_EQ(p.organ_name, "???");
            // 21 pieces of the catalogue, each with a footprint to place it by.
            ASSERT_NE(campaign->house_inventory, nullptr);
            const auto catalogue = FurnitureMetaResource::Get();
            ASSERT_NE(catalogue, nullptr);
            const auto& pieces = campaign->house_inventory->pieces();
            ASSERT_EQ(pieces.size(), size_t(HousePlaceholder::kTestFurniturePieces));
            for (const auto& piece : pieces) {
                const auto kind = catalogue->footprints.find(piece->name);
                ASSERT_NE(kind, catalogue->footprints.end()) << piece->name;
                EXPECT_TRUE(std::any_of(kind->second.tiles.begin(), kind->second.tiles.end(), [](uint8_t t) { return t != 0; }))
                    << piece->name << " cannot be placed";
            }
        }
        if (std::string(c.button) == "shoptests") { EXPECT_EQ(campaign->inventory->coins, 20); }
        if (std::string(c.button) == "eventdebug") {
            EXPECT_EQ(campaign->inventory->coins, 25);
            EXPECT_EQ(campaign->party.size(), 4u);
            EXPECT_NE(opened != nullptr ? opened->first_of_type(debug::DebugMapUI::kTypeId) : nullptr, nullptr);
        }
    }
}

// The test house tosses a coin of the presentation stream for its kaiju: the stream's next draw
// below one half gives Pyrophina, else Zaratana, and the rules stream is not touched for it.
TEST(DevLauncherSaves, TheHouseTestsKaijuIsTheCoinTossOfThePresentationStream) {
    int32_t pyrophina = 0;
    constexpr int32_t kTosses = 6;
    for (int32_t seed = 1; seed <= kTosses; ++seed) {
        SCOPED_TRACE(seed);
        DemoCatContent content;
        Launcher l(Stored{}, {}, true);
        ASSERT_NE(l.launcher, nullptr);
        content::ContentErrors errors;
        l.director->context.use_content(content::load_game_content(errors));
        random_seed(l.director->visual_random, uint64_t(seed) * 7919u);
        Random toss = l.director->visual_random;
        const std::string expected = random_unit(toss) < 0.5 ? "pyrophina" : "zaratana";
        {
            auto work = l.director->use_streams();
            l.click("housetest");
        }
        director::QuilDirector* campaign = director::QuilDirector::live(*l.director);
        ASSERT_NE(campaign, nullptr);
        ASSERT_NE(campaign->progression, nullptr);
        EXPECT_EQ(campaign->progression->kaiju_choice, expected);
        pyrophina += campaign->progression->kaiju_choice == "pyrophina" ? 1 : 0;
    }
    EXPECT_GT(pyrophina, 0);
    EXPECT_LT(pyrophina, kTosses) << "the seeds chosen give both kaiju";
}

TEST(DevLauncherSaves, ContinuingIsOfferedOnlyOnASaveOnAnAdventure) {
    Launcher l(Stored{}, {}, true);
    ASSERT_NE(launcher_button(l, "adventurecontinue"), nullptr);
    EXPECT_EQ(launcher_button(l, "adventurecontinue")->state, kButtonDisabled);
}

// The launcher's adventures straight onto a chapter's map, with the demo's content and a campaign
// of its own.
struct MapLauncher {
    explicit MapLauncher(Stored stored, const std::string& first_folder = {}) : l(std::move(stored), first_folder, true) {
        content::ContentErrors errors;
        l.director->context.use_content(content::load_game_content(errors));
    }
    void click(const char* button) {
        // As a press is answered, inside the director's work, where its content is the one read.
        auto work = l.director->use_streams();
        l.click(button);
    }
    std::string notice() const {
        Scene* notice = l.director->GetLiveScene("Notice");
        auto* panel = notice != nullptr ? static_cast<MenuPanel*>(notice->first_of_type(MenuPanel::kTypeId)) : nullptr;
        Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
        auto* box = r != nullptr ? dynamic_cast<swf::TextBoxLayout*>(r->find_child("text")) : nullptr;
        return box != nullptr ? wide_to_utf8(box->text) : "no notice";
    }
    void close_notice() {
        Scene* notice = l.director->GetLiveScene("Notice");
        auto* panel = notice != nullptr ? static_cast<MenuPanel*>(notice->first_of_type(MenuPanel::kTypeId)) : nullptr;
        Button* ok = panel != nullptr ? panel->get_button("ok", false) : nullptr;
        ASSERT_NE(ok, nullptr);
        ok->since_click = ok->cooldown + 1.0;
        ok->click(true);
        l.director->update();
        EXPECT_EQ(l.director->GetLiveScene("Notice"), nullptr);
    }
    DemoCatContent cats;
    Launcher l;
};

// Every chapter of the menu has its button in the demo's launcher; the demo's data has the alley
// alone among their maps, so the others are refused with a notice naming the map, and leave the
// launcher and the save as they were.
TEST(DevLauncherAdventures, EachChapterHasItsButtonAndAMapTheDataLacksIsRefusedByName) {
    struct Entry {
        const char* clip;
        const char* label;
        const char* map;
    };
    const Entry missing[] = {
        {"a_junkyard", "Junkyard", "junkyard.ruk"},   {"a_sewers", "Sewers", "sewers.ruk"},
        {"a_caves", "Caves", "caves.ruk"},            {"a_boneyard", "Boneyard", "boneyard.ruk"},
        {"a_meatworld", "Meat World", "meatworld.ruk"}, {"a_desert", "Desert", "desert.ruk"},
        {"a_crater", "Crater", "crater.ruk"},         {"a_bunker", "Bunker", "bunker.ruk"},
        {"a_moon", "Moon", "moon.ruk"},               {"a_core", "Core", "core.ruk"},
        {"a_dimensionx", "Dimension X", "dimensionx.ruk"}, {"a_lab", "Lab", "lab.ruk"},
        {"a_future", "Future", "future.ruk"},         {"a_theend", "The End", "theend.ruk"},
        {"a_iceage", "Ice Age", "iceage.ruk"},        {"a_jurassic", "Jurassic", "jurassic.ruk"},
        {"a_endoftime", "End Of Time", "endoftime.ruk"},
    };
    MapLauncher m(Stored{});
    ASSERT_NE(m.l.launcher, nullptr);
    ASSERT_NE(launcher_button(m.l, "a_alley"), nullptr);
    EXPECT_EQ(launcher_button(m.l, "a_alley")->label, u"Alley");
    m.l.campaign->save.CacheIntProperty("mapflag_DesertUnlocked", 1);
    for (const Entry& e : missing) {
        SCOPED_TRACE(e.clip);
        ASSERT_NE(launcher_button(m.l, e.clip), nullptr) << "no button in the demo's launcher";
        EXPECT_EQ(launcher_button(m.l, e.clip)->label, utf8_to_wide(e.label));
        m.click(e.clip);
        EXPECT_NE(m.notice().find(std::string("\"") + e.map + "\""), std::string::npos) << m.notice();
        EXPECT_FALSE(m.l.house->destroy_requested) << "the launcher stays";
        EXPECT_EQ(m.l.director->GetLiveScene("Map"), nullptr);
        EXPECT_EQ(m.l.campaign->save.GetIntProperty("mapflag_DesertUnlocked", 0), 1) << "the save was wiped";
        m.close_notice();
    }
}

// A chapter's entry starts the adventure on its map at once, as far on as its stage and chapter
// say: level-ups, items of the pool "chapter" that the map does not present as new, gold, stat
// mutations, and the launcher's difficulty for every act. The maps the demo lacks lie over it as a
// mod's would, copies of the alley's.
TEST(DevLauncherAdventures, AChaptersEntryStartsOnItsMapAsFarOnAsItsStageAndChapter) {
    namespace fs = std::filesystem;
    const fs::path over = fs::temp_directory_path() / ("launcher_maps_" + std::to_string(::getpid()));
    fs::create_directories(over / "data" / "maps");
    fs::create_directories(over / "data" / "item_pools");
    for (const char* map : {"sewers.ruk", "moon.ruk", "dimensionx.ruk", "lab.ruk"})
        fs::copy_file(std::string(QUILL_SOURCE_DIR) + "/demo/data/maps/alley.ruk", over / "data" / "maps" / map,
                      fs::copy_options::overwrite_existing);
    std::ofstream(over / "data" / "item_pools" / "launcher_chapter.ruk") << "chapter [RustyNail LuckyPenny]\n";
    struct Case {
        const char* clip;
        const char* map;
        int32_t level_ups;
        int32_t mutation;
        size_t items;
        int32_t gold;
    };
    const Case cases[] = {
        {"a_alley", "alley.ruk", 0, 0, 0, 0},
        {"a_sewers", "sewers.ruk", 2, 0, 6, 10},
        {"a_moon", "moon.ruk", 4, 3, 16, 15},  // 12 + 6, capped
        {"a_dimensionx", "dimensionx.ruk", 6, 3, 16, 25},
        {"a_lab", "lab.ruk", 0, 6, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        MapLauncher m(Stored{{"debug_teamsize", "3"}, {"debug_difficultymod", "2"}}, over.string() + "/");
        ASSERT_NE(m.l.launcher, nullptr);
        director::QuilDirector* campaign = m.l.campaign;
        ASSERT_NE(campaign->inventory, nullptr);
        campaign->inventory->coins = 7;
        m.click(c.clip);
        for (int i = 0; i < 3; ++i) m.l.director->update();
        EXPECT_EQ(m.notice(), "no notice");
        EXPECT_NE(m.l.director->GetLiveScene("Map"), nullptr) << "the map did not open";
        EXPECT_EQ(content::current_map(m.l.director->context), c.map);
        EXPECT_EQ(m.l.director->GetLiveScene("House"), nullptr) << "the embark takes the launcher's scene";
        EXPECT_EQ(campaign->debug_level_ups, c.level_ups);
        EXPECT_EQ(campaign->debug_mutation, c.mutation);
        ASSERT_NE(campaign->progression, nullptr);
        EXPECT_EQ(campaign->progression->act_difficulty, (std::array<int32_t, 3>{2, 2, 2}));
        const std::vector<const cats::CatData*> party = campaign->GetAdventureCats();
        ASSERT_EQ(party.size(), 3u);
        for (const cats::CatData* cat : party) EXPECT_EQ(cat->level, 1 + c.level_ups);
        const auto backpack = campaign->inventory->items.get_items(items::Inventory::kBackpack);
        EXPECT_EQ(backpack.size(), c.items);
        for (const items::Equipment* item : backpack) {
            EXPECT_TRUE(item->name == "RustyNail" || item->name == "LuckyPenny") << item->name;
            EXPECT_EQ(item->flags & items::Equipment::kDefaultBit2, 0) << item->name << " is presented as new";
        }
        EXPECT_EQ(campaign->inventory->coins, c.gold);
    }
    fs::remove_all(over);
}

// Unless the unlocks are under test, the run starts on a save without its progression flags.
TEST(DevLauncherAdventures, TheAlleyWipesTheSavesPropertiesUnlessTheUnlocksAreUnderTest) {
    for (const bool testing : {false, true}) {
        SCOPED_TRACE(testing ? "testing unlocks" : "not testing unlocks");
        MapLauncher m(Stored{{"debug_testmapunlocks", testing ? "true" : "false"}});
        ASSERT_NE(m.l.launcher, nullptr);
        m.l.campaign->save.CacheIntProperty("mapflag_DesertUnlocked", 1);
        m.click("a_alley");
        EXPECT_NE(m.l.director->GetLiveScene("Map"), nullptr);
        EXPECT_EQ(m.l.campaign->save.GetIntProperty("mapflag_DesertUnlocked", 0), testing ? 1 : 0);
    }
}

}  // namespace
}  // namespace brennic::menus

namespace brennic::menus {
namespace {

debug::AnimationTest* animation_tester(Director& d) {
    for (Scene* s : d.scenes)
        if (s->name == debug::AnimationTest::kScene && !s->destroy_requested)
            if (Component* c = s->first_of_type(debug::AnimationTest::kTypeId)) return static_cast<debug::AnimationTest*>(c);
    return nullptr;
}

std::vector<cats::CatParts*> tester_cats(debug::AnimationTest& t) {
    std::vector<cats::CatParts*> out;
    ComponentListRef<cats::CatParts> all = t.GetSceneComponents<cats::CatParts>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] != nullptr && !all[i]->destroyed && !all[i]->entity->being_destroyed) out.push_back(all[i]);
    return out;
}

// Keys held down together for one step of the tester.
void press_keys(debug::AnimationTest& t, std::initializer_list<int32_t> scancodes) {
    auto* keys = t.FindOrCreateSharedComponent<app::QuilControls>();
    for (int32_t k : scancodes) set_key(*keys, k, true);
    t.update();
    for (int32_t k : scancodes) set_key(*keys, k, false);
}

std::string line_of(const debug::AnimationTest& t, const std::string& label) {
    for (const std::string& line : t.overlay_lines())
        if (line.rfind(label + ": ", 0) == 0) return line.substr(label.size() + 2);
    return "no line";
}

// The animation tester from its launcher entry: the item keys wrap, the digits choose how
// many new cats, "go" reads numbers as the console does and labels otherwise, the arrows find the
// labelled frames round the clip's ends, and "movieclip" replaces the scene with one of the symbol.
TEST(DevLauncherAnimationTester, ItsKeysAndCommandsFollowTheirRules) {
    const DemoCatContent demo_cats;
    Launcher l;
    ASSERT_NE(l.launcher, nullptr);
    l.click("anitests");
    debug::AnimationTest* t = animation_tester(*l.director);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(tester_cats(*t).size(), 10u);
    EXPECT_EQ(t->animation_names, (std::vector<std::string>{"idle", "weak", "dead", "attack", "hit", "dying", "beingPet",
                                                            "ClassToNeutral", "ClassFromNeutral", "hiss", "idleF",
                                                            "beingPetF", "ClassToNeutralF", "ClassFromNeutralF", "hissF",
                                                            "StartTurnF", "idleMageF", "idleB", "idleMageB", "walkF",
                                                            "walkB", "StartTurnB"}));
    // The faces are the program's, read once a run: the running game's test steps through them.
    for (const char* item : {"Hat", "Neck", "Mask", "Weapon"}) EXPECT_EQ(line_of(*t, item), "0") << item;

    constexpr int32_t kH = 11, kL = 15, kR = 21, kZero = 39, k1 = 30, kRight = 79, kLeft = 80;
    ASSERT_GT(t->head_item_count, 1);
    std::vector<std::string> hats;
    for (int32_t i = 0; i <= t->head_item_count; ++i) {
        press_keys(*t, {kH});
        hats.push_back(line_of(*t, "Hat"));
    }
    EXPECT_EQ(hats.front(), "1");
    EXPECT_EQ(hats[size_t(t->head_item_count) - 1], std::to_string(t->head_item_count));
    EXPECT_EQ(hats.back(), "0") << "past the last hat, none";

    struct Respawn {
        std::initializer_list<int32_t> keys;
        size_t cats;
    };
    for (const Respawn& r : {Respawn{{k1 + 2, k1 + 6}, 7}, Respawn{{kR, k1 + 3}, 4}, Respawn{{kR}, 10}, Respawn{{kZero}, 10},
                             Respawn{{k1}, 1}}) {
        press_keys(*t, {kH});
        press_keys(*t, r.keys);
        const std::vector<cats::CatParts*> now = tester_cats(*t);
        EXPECT_EQ(now.size(), r.cats);
        for (cats::CatParts* c : now) EXPECT_EQ(c->visuals.entry(cats::kPartHeadItem).frame, t->head_item) << "the hat stays on new cats";
    }

    press_keys(*t, {kL});
    ASSERT_EQ(tester_cats(*t).size(), 1u);
    cats::CatParts* cat = tester_cats(*t)[0];
    EXPECT_EQ(cat->slots[cats::kSlotArm2].container->color_transform.add[1], 1.0f) << "the left arm yellow";
    EXPECT_EQ(cat->slots[cats::kSlotArm2].container->color_transform.mult[1], 0.0f);
    EXPECT_EQ(line_of(*t, "Left Arm"), " Yellow") << "the legend after the item lines";
    press_keys(*t, {kL});
    EXPECT_EQ(cat->slots[cats::kSlotArm2].container->color_transform.add[1], 0.0f) << "the limb's own colours back";
    EXPECT_EQ(line_of(*t, "Left Arm"), "no line");

    DebugConsole& console = *l.director->shared_scene->AddComponent<DebugConsole>(l.director->shared_scene->create_entity());
    // The tester registered with no console about: a new one takes its commands from a new tester.
    const uint32_t first_scene = t->scene->serial;
    t->movieclip("FlatCat");
    l.director->update();
    t = animation_tester(*l.director);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->scene->serial, first_scene);
    EXPECT_EQ(l.director->GetLiveScene("AniTests"), t->scene);
    int tester_scenes = 0;
    for (Scene* s : l.director->scenes) tester_scenes += s->name == "AniTests";
    EXPECT_EQ(tester_scenes, 1) << "the old scene went with its cats";
    EXPECT_EQ(t->clip_name, "FlatCat");
    EXPECT_EQ(t->animation_names, (std::vector<std::string>{"standingIdle", "ragdoll"}));
    EXPECT_EQ(tester_cats(*t).size(), 10u);

    auto frame_after = [&](const std::string& command) {
        console.execute(command);
        swf::MovieClip* clip = debug::cat_clip(*tester_cats(*t)[0]);
        return clip != nullptr ? clip->current_frame : -99;
    };
    struct Go {
        const char* command;
        int32_t frame;
    };
    for (const Go& g : {Go{"go 0x10", 16}, Go{"go 010", 8}, Go{"go 12b", 8}, Go{"go -3", 0}, Go{"go ragdoll", 120}, Go{"go 4", 4}})
        EXPECT_EQ(frame_after(g.command), g.frame) << g.command;
    EXPECT_EQ(line_of(*t, "Animation"), "5 ()") << "frames count from 1 on the overlay, and frame 4 has no label";
    for (cats::CatParts* c : tester_cats(*t)) EXPECT_FALSE(debug::cat_clip(*c)->playing());
    press_keys(*t, {kLeft});
    EXPECT_EQ(line_of(*t, "Animation"), "1 (standingIdle)");
    press_keys(*t, {kLeft});
    EXPECT_EQ(line_of(*t, "Animation"), "121 (ragdoll)") << "round the clip's start";
    press_keys(*t, {kRight});
    EXPECT_EQ(line_of(*t, "Animation"), "1 (standingIdle)") << "round the clip's end";

    struct Lookup {
        const char* command;
        const char* printed;
    };
    for (const Lookup& k : {Lookup{"lookup RAG", "ragdoll"}, Lookup{"lookup l", "standingIdle, ragdoll"}, Lookup{"lookup zz", ""},
                            Lookup{"movieclip NoSuchClip", "No movieclip with linkage: NoSuchClip"}}) {
        console.execute(k.command);
        ASSERT_GE(console.output.size(), 2u);
        EXPECT_EQ(console.output[console.output.size() - 2], k.printed) << k.command;
    }
    EXPECT_EQ(animation_tester(*l.director), t) << "an unknown symbol leaves the tester as it was";
}

}  // namespace
}  // namespace brennic::menus
