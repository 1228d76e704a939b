// The campaign director without a window: its one-per-director rule, its save and play timer,
// where a slot lands, the places it opens, its transitions, rewards, difficulty and console
// commands. Transitions reach their cue at once, as in every headless run.
#include "game/rules/director/QuilDirector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/house/FurniturePiece.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/shops/ShopStock.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/HouseBossSaveScumCutscene.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DataFolder.h"
#include "util/diagnostics/Logger.h"
#include "util/files/ByteStream.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {
namespace {

using saves::QuilSaveFile;

// Fixes the run's difficulty whatever the act: a house boss due today is fought at its own.
void fix_difficulty(QuilDirector& d, int32_t level) {
    d.progression->house_boss = "HouseBossTest";
    d.progression->house_boss_countdown = 0;
    d.progression->house_boss_difficulty = level;
}

// Records what the director asks of its screens. Transitions reach their cue at once unless
// `busy` is set, in which case none starts.
class RecordingView : public DirectorView {
public:
    bool transition_busy(QuilDirector&) override { return busy; }
    bool begin_transition(QuilDirector&, TransitionRequest request, std::function<void()> cue) override {
        transitions.push_back(request);
        if (busy) return false;
        if (cue) cue();
        return true;
    }
    Component* open_place(QuilDirector& director, Place place, Scene& scene, PlaceArgs args) override {
        places.push_back(place);
        scenes.push_back(scene.name);
        party_home.push_back(director.party_comes_home);
        all_args.push_back(args);
        last_args = std::move(args);
        return nullptr;
    }
    void register_command(Component& owner, std::string name, int, std::function<void(std::vector<std::string>)> handler,
                          std::vector<std::string> shown_completions) override {
        commands[name] = std::move(handler);
        this->completions[name] = std::move(shown_completions);
        owners.insert(&owner);
    }
    void print(std::string line) override { lines.push_back(std::move(line)); }
    void show_console_lines(int32_t n) override { console_lines = n; }
    void music_cue(QuilDirector&, const std::string& what) override { music.push_back(what); }
    void set_ambience(QuilDirector&, const std::string& name) override { ambience.push_back(name); }
    void campaign_refused(QuilDirector&, const std::string& why) override { refused.push_back(why); }
    bool map_boss_completed(QuilDirector&) override { return boss_completed; }
    void play_cutscene(QuilDirector&, const std::string& name, CutscenePlay how, std::function<void()>,
                       std::function<void()> on_end) override {
        cutscenes.push_back({name, std::move(how), std::move(on_end)});
    }
    bool map_at_final_boss(QuilDirector&) override { return final_boss; }

    void run(const std::string& command, std::vector<std::string> args) { commands.at(command)(std::move(args)); }

    bool busy = false;
    bool boss_completed = false;
    // The cutscenes asked for; each ends only when the test runs its `on_end`.
    struct Cutscene {
        std::string name;
        CutscenePlay how;
        std::function<void()> on_end;
    };
    std::vector<Cutscene> cutscenes;
    bool final_boss = false;
    // Whether the party came home with the house, one entry per place opened.
    std::vector<bool> party_home;
    std::vector<TransitionRequest> transitions;
    std::vector<Place> places;
    std::vector<std::string> scenes;
    PlaceArgs last_args;
    std::vector<PlaceArgs> all_args;
    std::map<std::string, std::function<void(std::vector<std::string>)>> commands;
    std::map<std::string, std::vector<std::string>> completions;
    std::set<Component*> owners;
    std::vector<std::string> lines;
    int32_t console_lines = 0;
    std::vector<std::string> music;
    std::vector<std::string> ambience;
    std::vector<std::string> refused;
};

class DirectorTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        root_ = std::filesystem::path(saves_folder.folder()) / "data_root";
        write("data/difficulties.ruk",
              "0 { coins_multiplier 1 easy { elite_budget 1.5 elite_buffs 2 } hard { elite_budget 4 champ_budget 2 "
              "rare_elite_buffs 3 } }"
              "1 { coins_multiplier 2 food_multiplier 0.5 wallet_size 150 bonus_itemroll_luck 5 }"
              "7 { coins_multiplier 3 boss_health_multiplier 1.5 enemy_health_multiplier 1.25 boss_elite_buffs 2 }");
        write("data/weather.ruk", "Rain { } Fog { }");
        write("data/teamnames.ruk", "formats { format TEAM_FORMAT } Misc { adjectives [ ADJ ] nouns [ NOUN ] } "
                                    "Colorless { adjectives [ GREY ] nouns [ STRAYS ] }");
        use_root(root_.string());
        set_saves_user_folder(engine.context, saves_folder.folder());
        set_director_view(engine.context, &view);
        engine.seed_random(5);
    }
    void TearDown() override {
        engine.destroy_all();
        DataFolderTest::TearDown();
    }
    // The content a campaign reads: a reward table of the acts and chapters, no items.
    void use_reward_table(const std::string& table) {
        auto spawn = std::make_shared<content::SpawnContent>();
        spawn->combat_reward_table = RukObject::load_from_text(table);
        auto database = std::make_shared<ContentDatabase>();
        database->put<content::SpawnContent>("spawn", spawn);
        database->put<cats::CatContent>("cats", std::make_shared<cats::CatContent>());
        engine.context.use_content(database);
    }
    QuilDirector* make_director(const std::string& slot) {
        auto work = engine.use_streams();
        return engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), slot);
    }
    std::string slot_path(const std::string& slot) const { return saves_folder.slot(slot); }
    // A slot opened as the game opens it, without timed backups.
    void open_slot(QuilSaveFile& save, const std::string& slot) {
        save.set_user_folder(saves_folder.folder());
        save.backup_count = 0;
        ASSERT_EQ(save.Open(slot), SQLSaveFile::OpenStatus::Ok) << save.error_message();
    }
    // Writes into a slot, in one save, what a campaign of the past left there.
    void write_slot(const std::string& slot, const std::function<void(QuilSaveFile&)>& fill) {
        QuilSaveFile save;
        open_slot(save, slot);
        save.database.BeginSave();
        fill(save);
        ASSERT_TRUE(save.Commit());
    }

    test::TempUserFolder saves_folder;
    Director engine;
    RecordingView view;
};

// A new item whose definition draws its text gets it from the campaign: a class skill of the
// unlocked classes, a disorder, a trinket that gives its skill by itself, or a skill a copy may
// give; an initialiser the game does not know keeps the definition's text.
TEST_F(DirectorTest, ANewItemDrawsItsSkillDisorderOrTrinketFromTheCampaign) {
    auto cat_content = std::make_shared<cats::CatContent>();
    cat_content->items = RukObject::load_from_text(
        "ClassBook { kind trinket str_aux_initialize random_class_ability }"
        "ClassCharm { kind trinket str_aux_initialize random_class_passive }"
        "Worry { kind trinket str_aux_initialize random_disorder }"
        "Locket { kind neck str_aux_initialize random_passive_trinket }"
        "GreyScroll { kind trinket str_aux_initialize random_copyable_colorless_ability }"
        "ClassScroll { kind trinket str_aux_initialize random_copyable_class_ability }"
        "GreyBead { kind trinket str_aux_initialize random_copyable_colorless_passive }"
        "ClassBead { kind trinket str_aux_initialize random_copyable_class_passive }"
        "Odd { kind trinket str_aux Keep str_aux_initialize random_nothing }"
        "Ring { kind trinket } Wand { kind trinket ability Zap } Nested { kind trinket str_aux_initialize random_stat }"
        "Stick { kind weapon }");
    cat_content->ability_definitions = RukObject::load_from_text(
        "Snipe { cost { mana 2 } } Storm { cost { mana 6 } } Once { cost { once_per_fight true } } Grey { cost { } }"
        "GreyOnce { cost { once_per_fight true } }");
    cat_content->ability_pools = RukObject::load_from_text("Hunter [Snipe Storm Once] Colorless [Grey GreyOnce]");
    cat_content->passive_definitions = RukObject::load_from_text("Keen { } Bound { tags noncopyable } Faded { } Sulky { }");
    cat_content->passive_pools = RukObject::load_from_text("Hunter [Keen Bound] Colorless [Faded Bound] all_disorders [Sulky]");
    auto spawn = std::make_shared<content::SpawnContent>();
    content::ContentErrors errors;
    const RukObject pools = RukObject::load_from_text("combat_reward_hard [Ring Wand Nested Stick]");
    spawn->item_pools.build({{"data/item_pools/p.ruk", &pools}}, cat_content->items, {}, errors);
    ASSERT_TRUE(errors.empty());
    spawn->item_pool_files = {{"data/item_pools/p.ruk", pools}};
    auto database = std::make_shared<ContentDatabase>();
    database->put<content::SpawnContent>("spawn", spawn);
    database->put<cats::CatContent>("cats", cat_content);
    engine.context.use_content(database);
    QuilDirector* d = make_director("test00.sav");
    ASSERT_NE(d, nullptr);
    d->save.UnlockClass("Hunter");
    d->save.UnlockClass("Colorless");
    auto work = engine.use_streams();
    struct Case {
        const char* item;
        std::set<std::string> texts;
    };
    const Case cases[] = {
        {"ClassBook", {"Snipe", "Storm", "Once"}},
        {"ClassCharm", {"Keen", "Bound"}},
        {"Worry", {"Sulky"}},
        // A trinket, and one with neither an ability nor a text of its own to draw.
        {"Locket", {"Ring"}},
        // Colorless alone; the unlocked classes without it; at most 5 mana, not once a fight,
        // nothing tagged as not to be copied.
        {"GreyScroll", {"Grey"}},
        {"ClassScroll", {"Snipe"}},
        {"GreyBead", {"Faded"}},
        {"ClassBead", {"Keen"}},
        {"Odd", {"Keep"}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 20; ++i) {
            const items::Equipment item(c.item);
            EXPECT_TRUE(c.texts.count(item.str_aux)) << c.item << " drew \"" << item.str_aux << "\"";
        }
    // Both class skills are drawn, not always the first.
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) seen.insert(items::Equipment("ClassCharm").str_aux);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(DirectorTest, OnlyThePlaceholderSaveNameLeavesTheRealSaveFlagClear) {
    const std::pair<const char*, bool> cases[] = {
        {"test00.sav", false}, {"Test00.sav", true}, {"test00.sa", true}, {"test00.sav1", true}, {"steamcampaign01.sav", true}};
    for (const auto& [name, real] : cases) {
        QuilDirector* d = make_director(name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->real_save, real) << name;
        EXPECT_TRUE(d->open_error.empty()) << d->open_error;
        EXPECT_TRUE(std::filesystem::exists(slot_path(name))) << name;
        d->destroy_entity();
    }
}

TEST_F(DirectorTest, ADirectorReplacedAfterItsEndOpensTheNewSlotWithComponentsOfItsOwn) {
    QuilDirector* first = make_director("test00.sav");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QuilDirector::live(engine), first);
    Inventory* first_inventory = first->inventory;
    ASSERT_NE(first_inventory, nullptr);
    EXPECT_EQ(first->GetComponent<Inventory>(), first_inventory);
    EXPECT_EQ(first->cat_database, first->GetComponent<cats::CatDatabase>());
    first->destroy_entity();
    EXPECT_EQ(QuilDirector::live(engine), nullptr);
    QuilDirector* second = make_director("steamcampaign02.sav");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QuilDirector::live(engine), second);
    EXPECT_TRUE(second->real_save);
    EXPECT_NE(second->inventory, nullptr);
    EXPECT_TRUE(engine.GetLiveScene("Tutorial") != nullptr);
}

using DirectorDeathTest = DirectorTest;

TEST_F(DirectorDeathTest, ASecondDirectorWhileTheFirstLivesIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Logger::set_error_suppression(true, true);
            make_director("test00.sav");
            make_director("steamcampaign01.sav");
        },
        "More than one quil director");
}

TEST_F(DirectorDeathTest, ASecondInventoryWhileTheFirstLivesIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Logger::set_error_suppression(true, true);
            Scene* s = engine.CreateScene("Other");
            s->AddComponent<HouseInventory>(s->create_entity());
            s->AddComponent<HouseInventory>(s->create_entity());
        },
        "More than one inventory");
}

TEST_F(DirectorTest, TwoEngineDirectorsKeepTheirOwnCampaignSaveAndContent) {
    use_reward_table("acts { }");
    Director other;
    set_saves_user_folder(other.context, saves_folder.folder());
    auto other_content = std::make_shared<ContentDatabase>();
    other.context.use_content(other_content);
    QuilDirector* mine = make_director("steamcampaign01.sav");
    QuilDirector* theirs = other.shared_scene->AddComponent<QuilDirector>(other.shared_scene->create_entity(),
                                                                           std::string("steamcampaign02.sav"));
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(QuilDirector::live(engine), mine);
    EXPECT_EQ(QuilDirector::live(other), theirs);
    EXPECT_EQ(mine->content, engine.context.content);
    EXPECT_EQ(theirs->content, other.context.content);
    EXPECT_NE(mine->content, theirs->content);
    EXPECT_NE(mine->save.database.file_name(), theirs->save.database.file_name());
    other.destroy_all();
}

TEST_F(DirectorTest, NewCatIdsLieAboveEveryStoredCatWhateverTheCounterSays) {
    write_slot("steamcampaign01.sav", [&](QuilSaveFile& save) {
        ByteStream row;
        row.write(int32_t{0});
        save.database.StoreBlob("cats", 40, row);
        save.CacheIntProperty("catid_counter", 12);
        save.CacheIntProperty("current_day", 33);
    });
    QuilDirector* d = make_director("steamcampaign01.sav");
    EXPECT_EQ(cats::last_cat_id(), 40);
    EXPECT_EQ(d->current_day, 33);
    EXPECT_EQ(d->GetCalendarDate(0).day, calendar_date(33, 0).day);
}

TEST_F(DirectorTest, ThePlayTimerAdvancesOneStepAndOneStepsSecondsAlsoWhilePaused) {
    engine.context.update_rate = 50.0;
    Scene* held = engine.CreateScene("Held");
    QuilDirector* d = nullptr;
    {
        auto work = engine.use_streams();
        d = held->AddComponent<QuilDirector>(held->create_entity(), std::string("test00.sav"));
    }
    ASSERT_NE(d, nullptr);
    engine.update();
    const int64_t steps = d->save.play_steps;
    const double seconds = d->save.adjusted_play_time;
    held->paused = true;
    for (int i = 0; i < 3; ++i) engine.update();
    EXPECT_EQ(d->save.play_steps, steps + 3);
    EXPECT_DOUBLE_EQ(d->save.adjusted_play_time, seconds + 3.0 / 50.0);
}

TEST_F(DirectorTest, ANewSlotOpensTheOpeningSequenceAndIsBegunOnDiskOnlyByItsFirstSave) {
    QuilDirector* d = make_director("steamcampaign01.sav");
    d->EnterCampaign();
    EXPECT_EQ(view.places, std::vector<Place>{Place::IntroSequence});
    EXPECT_EQ(view.scenes, std::vector<std::string>{"Cutscene"});
    EXPECT_TRUE(d->progression->npc("butch")->unlocked);
    EXPECT_TRUE(d->progression->npc("tink")->unlocked);
    EXPECT_TRUE(d->progression->npc("steven")->accepting_cats);
    EXPECT_FALSE(d->progression->npc("steven")->unlocked);
    EXPECT_EQ(d->progression->organ_name, "???");
    EXPECT_EQ(d->save.GetIntProperty("game_began", 0), 1);
    // Read from the file by another reader: nothing is written before the campaign's first save.
    const saves::SaveSlotSummary opening = QuilSaveFile::GetSlotSummary("steamcampaign01.sav", false, saves_folder.folder());
    EXPECT_FALSE(opening.has_data);
    EXPECT_FALSE(opening.damaged);
    d->SaveAtHouse();
    const saves::SaveSlotSummary saved = QuilSaveFile::GetSlotSummary("steamcampaign01.sav", false, saves_folder.folder());
    EXPECT_TRUE(saved.has_data);
    EXPECT_FALSE(saved.damaged);
}

TEST_F(DirectorTest, WhereASlotLandsFollowsItsProperties) {
    struct Case {
        const char* what;
        int64_t game_began, on_adventure, house_night;
        Place place;
        bool flag;
        // What the slot says of a run once it has opened.
        const char* on_adventure_after;
    };
    const Case cases[] = {
        {"a new game wins over an adventure", 0, 1, 0, Place::IntroSequence, false, "1"},
        {"a campaign at home by day", 1, 0, 0, Place::House, false, "0"},
        {"a campaign at home at night", 1, 0, 3, Place::House, true, "0"},
        {"a run in progress", 1, 1, 0, Place::Map, true, "1"},
        // "on_adventure" without the run's record: no run to go on with, then or at the next open.
        {"a run without its record", 1, 2, 0, Place::House, false, "0"},
    };
    for (const Case& c : cases) {
        write_slot("steamcampaign03.sav", [&](QuilSaveFile& save) {
            save.CacheIntProperty("game_began", c.game_began);
            save.CacheIntProperty("on_adventure", c.on_adventure);
            save.CacheIntProperty("house_night", c.house_night);
            save.CacheIntProperty("adventure_coins", 42);
            save.CacheIntProperty("adventure_started", 1);
            if (c.on_adventure == 1) {
                ByteStream state;
                test::write_empty_run_record(state);
                save.SaveFile("adventure_state", state);
            }
        });
        view.places.clear();
        QuilDirector* d = make_director("steamcampaign03.sav");
        d->EnterCampaign();
        ASSERT_EQ(view.places.size(), 1u) << c.what;
        EXPECT_EQ(view.places[0], c.place) << c.what;
        EXPECT_EQ(view.last_args.flag, c.flag) << c.what;
        if (c.game_began != 0) { EXPECT_EQ(d->inventory->coins, 42) << c.what; }
        const bool on_run = std::string(c.on_adventure_after) == "1";
        EXPECT_EQ(d->IsOnAdventure(false), on_run) << c.what;
        EXPECT_EQ(d->IsOnAdventure(true), on_run) << c.what;
        EXPECT_EQ(test::query(slot_path("steamcampaign03.sav"), "SELECT data FROM properties WHERE key = 'on_adventure'"),
                  c.on_adventure_after)
            << c.what;
        d->destroy_entity();
        std::filesystem::remove(slot_path("steamcampaign03.sav"));
    }
}

TEST_F(DirectorTest, ADamagedSlotIsRefusedWithItsMessageAndNeverWritten) {
    write_slot("steamcampaign02.sav", [&](QuilSaveFile& save) {
        save.CacheIntProperty("game_began", 1);
        save.CacheIntProperty("adventure_coins", 5000);
    });
    const std::string before = test::read_file(slot_path("steamcampaign02.sav"));
    test::WarningCapture warnings;
    QuilDirector* d = make_director("steamcampaign02.sav");
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->open_error.find("adventure_coins"), std::string::npos) << d->open_error;
    d->EnterCampaign();
    ASSERT_EQ(view.refused.size(), 1u);
    EXPECT_NE(view.refused[0].find(slot_path("steamcampaign02.sav")), std::string::npos) << view.refused[0];
    EXPECT_TRUE(view.places.empty());
    // Nothing the quit flow or the pause menu asks writes a refused slot either.
    d->savescum_location = 1;
    d->StoreSavescumLocation();
    d->SaveAtHouse();
    d->SaveAdventure();
    d->act = 1;
    d->party = {1};
    d->AbandonRun();
    for (int i = 0; i < 3; ++i) engine.update();
    d->destroy_entity();
    engine.update();
    EXPECT_TRUE(test::read_file(slot_path("steamcampaign02.sav")) == before);
}

TEST_F(DirectorTest, EveryPlaceOpensInItsOwnSceneWithItsComponentClass) {
    const std::tuple<Place, const char*, const char*, int32_t> rows[] = {
        {Place::House, "House", "HouseTest", 1101},
        {Place::DeveloperLauncher, "House", "HousePlaceholder", 1100},
        {Place::IntroSequence, "Cutscene", "BeaniesIntroSequence", 333},
        {Place::ClassChooser, "ClassChooser", "ClassChooser", 518},
        {Place::ActSelection, "ActSelection", "ActSelectionScreen", 123},
        {Place::StorageItems, "StorageItems", "InventoryScreen2", 1159},
        {Place::Map, "Map", "MapTest", 1260},
        {Place::Battle, "Battle", "TacticsTest", 1983},
        {Place::Event, "Event", "EventScene", 845},
        {Place::Shop, "Shop", "ShopScene", 1716},
        {Place::LevelUp, "LevelUp", "LevelUpScreen", 1213},
        {Place::HouseBossSaveScum, "Cutscene", "HouseBossSaveScumCutscene", 1090},
        {Place::MainMenu, "MainMenu", "MainMenu", 1237},
        {Place::SaveSelection, "SaveSelectionScreen", "SaveSelection", 1659},
        {Place::EndingSequence, "Cutscene", "BeaniesEndingSequence", 332},
    };
    ASSERT_EQ(std::size(rows), kPlaces.size());
    QuilDirector* d = make_director("test00.sav");
    for (const auto& [place, scene, component, id] : rows) {
        const PlaceRow& row = place_row(place);
        EXPECT_EQ(row.scene, scene);
        EXPECT_EQ(row.component, component);
        EXPECT_EQ(row.class_id, id) << component;
        const int32_t index = component_class_index(id);
        ASSERT_GE(index, 0) << component;
        EXPECT_EQ(kComponentClasses[index].name(), std::string_view(component));
        view.scenes.clear();
        if (place == Place::HouseBossSaveScum) {
            // The rules' own cutscene, never the view's, and only with a continuation to run.
            EXPECT_EQ(d->OpenPlace(place), nullptr);
            Component* made = d->OpenPlace(place, PlaceArgs{.on_close = [] {}});
            EXPECT_TRUE(view.scenes.empty());
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->type_id(), id);
            EXPECT_EQ(made->scene->name, scene);
            continue;
        }
        d->OpenPlace(place);
        EXPECT_EQ(view.scenes, std::vector<std::string>{scene});
        EXPECT_NE(engine.GetLiveScene(scene), nullptr) << scene;
    }
}

TEST_F(DirectorTest, TransitionKindsChooseTheirClipStingerDelayAndPartyCutscene) {
    struct Case {
        const char* kind;
        const char* name;
        double delay;
        const char* stinger;
        bool party;
        const char* quotes;
        const char* state;
        const char* voice;
        const char* face;
    };
    const Case cases[] = {
        {"embark", "AdventureEmbarkCutscene", 0.35, "audio/music/stingers/team_intro.ogg", true, "embark_quotes", "idle", "", ""},
        {"return", "AdventureReturnCutscene", 0.35, "audio/music/stingers/adventure_return.ogg", true, "return_quotes", "walk",
         "Happy", "happy"},
        {"return_early", "AdventureReturnEarlyCutscene", 0.35, "audio/music/stingers/adventure_return_early.ogg", true,
         "return_early_quotes", "walk", "Normal", "sad"},
        {"defeat", "CombatMessage_Defeat", 0.35, "audio/music/stingers/adventure_fail.ogg", true, "", "idle", "", ""},
        {"house_boss_intro", "BossIntro", 0.35, "", false, "", "", "", ""},
        {"quickswipe", "QuickSwipeTransition", 0.0, "", false, "", "", "", ""},
        {"Embark", "CircleTransition", 0.0, "", false, "", "", "", ""},
        {"", "CircleTransition", 0.0, "", false, "", "", "", ""},
    };
    QuilDirector* d = make_director("test00.sav");
    for (const Case& c : cases) {
        view.transitions.clear();
        int cues = 0;
        d->PlayTransition(c.kind, [&] { ++cues; }, 0.35);
        ASSERT_EQ(view.transitions.size(), 1u) << c.kind;
        const TransitionRequest& t = view.transitions[0];
        EXPECT_EQ(t.name, c.name) << c.kind;
        EXPECT_DOUBLE_EQ(t.delay, c.delay) << c.kind;
        EXPECT_EQ(t.stinger, c.stinger) << c.kind;
        ASSERT_EQ(t.party_cutscene.has_value(), c.party) << c.kind;
        if (c.party) {
            EXPECT_EQ(t.party_cutscene->quotes_key, c.quotes) << c.kind;
            EXPECT_EQ(t.party_cutscene->animation_state, c.state) << c.kind;
            EXPECT_EQ(t.party_cutscene->voice, c.voice) << c.kind;
            EXPECT_EQ(t.party_cutscene->face, c.face) << c.kind;
            EXPECT_EQ(t.party_cutscene->facing, "F") << c.kind;
        }
        EXPECT_EQ(cues, 1) << c.kind;
    }
    // While one runs, a request is dropped with its callback; the boss's music changes all the same.
    view.busy = true;
    view.transitions.clear();
    view.music.clear();
    d->progression->house_boss = "Rat King";
    for (const char* kind : {"embark", "defeat", "house_boss_intro", "quickswipe", "x"}) {
        bool ran = false;
        d->PlayTransition(kind, [&] { ran = true; }, 0.0);
        EXPECT_FALSE(ran) << kind;
    }
    EXPECT_TRUE(view.transitions.empty());
    EXPECT_EQ(view.music, std::vector<std::string>{"house_boss:Rat King"});
}

TEST_F(DirectorTest, LeavingTheTutorialPaysItsFixedPurseBringsTheRunHomeFromTheMapAndLeavesOtherActsAlone) {
    QuilDirector* d = make_director("test00.sav");
    d->inventory->coins = 70;
    d->inventory->food = 3;
    d->act = 1;
    d->SkipTutorial();
    EXPECT_TRUE(view.transitions.empty());
    EXPECT_EQ(d->inventory->coins, 70);
    d->act = 0;
    // Off the tutorial's map the purse is replaced and stays on the run.
    d->SkipTutorial();
    ASSERT_EQ(view.transitions.size(), 1u);
    EXPECT_EQ(view.transitions[0].name, "AdventureReturnCutscene");
    EXPECT_EQ(d->inventory->coins, 8);
    EXPECT_EQ(d->inventory->food, 25);
    EXPECT_EQ(d->save.GetIntProperty("tutorial_skipped", 0), 1);
    EXPECT_TRUE(view.places.empty());
    // From the map the run comes home with that purse, whatever it held, and the save is off the
    // run: a restart opens the house, not the tutorial.
    d->inventory->coins = 70;
    d->save.CacheIntProperty("on_adventure", 1);
    const int32_t gold = d->house_inventory->house_gold, food = d->house_inventory->house_food;
    engine.CreateScene("Map");
    d->SkipTutorial();
    EXPECT_EQ(d->house_inventory->house_gold, gold + 8);
    EXPECT_EQ(d->house_inventory->house_food, food + 25);
    EXPECT_EQ(d->inventory->coins, 0);
    EXPECT_EQ(d->save.GetIntProperty("on_adventure", 1), 0);
    EXPECT_FALSE(d->IsTutorialRun());
    EXPECT_EQ(view.places, std::vector<Place>{Place::House});
}

// Saving clears the save-scum mark; the quit flow's mark is written at once, without a commit.
TEST_F(DirectorTest, SavingWritesTheCampaignAndClearsTheSaveScumMarkWhichTheQuitFlowStoresAtOnce) {
    QuilDirector* d = make_director("steamcampaign01.sav");
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    d->current_day = 12;
    d->house_inventory->house_food = 17;
    d->house_inventory->house_gold = 4;
    d->inventory->coins = 30;
    d->savescum_location = 2;
    d->acted_since_save = true;
    d->SaveAtHouse();
    EXPECT_EQ(d->savescum_location, 0);
    EXPECT_FALSE(d->acted_since_save);
    d->savescum_location = 1;
    d->SaveAdventure();
    EXPECT_EQ(d->savescum_location, 0);
    d->savescum_location = 3;
    d->StoreSavescumLocation();
    // Closed without another commit: what the file holds is what was written.
    d->destroy_entity();
    engine.update();
    QuilSaveFile save;
    open_slot(save, "steamcampaign01.sav");
    const std::pair<const char*, int64_t> stored[] = {{"current_day", 12}, {"house_food", 17}, {"house_gold", 4},
                                                      {"adventure_coins", 30}, {"on_adventure", 1},
                                                      {"savescumlocation", 3}};
    for (const auto& [key, value] : stored) EXPECT_EQ(save.GetIntProperty(key, -1), value) << key;
    save.Close();
}

// Giving up a run: the tutorial run is skipped; any other plays the defeat and ends the run at
// home, dropping what the run carried and saving the campaign there.
TEST_F(DirectorTest, GivingUpARunEndsItAtHomeOrSkipsTheTutorial) {
    struct Case {
        const char* what;
        int32_t act;
        int64_t sewers;
        const char* transition;
        int32_t house_food_after;
    };
    const Case cases[] = {
        {"a run early in the campaign", 1, 0, "CombatMessage_Defeat", 20},
        {"a run once the sewers are open", 2, 1, "CombatMessage_Defeat", 10},
        {"the tutorial run", 0, 0, "AdventureReturnCutscene", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_slot("steamcampaign02.sav", [&](QuilSaveFile& save) {
            save.CacheIntProperty("game_began", 1);
            save.CacheIntProperty("on_adventure", 1);
            save.CacheIntProperty("adventure_started", 1);
            save.CacheIntProperty("mapflag_SewersUnlocked", c.sewers);
            ByteStream record;
            record.write(int32_t(5));
            save.SaveFile("adventure_state", record);
        });
        view.places.clear();
        view.transitions.clear();
        QuilDirector* d = make_director("steamcampaign02.sav");
        ASSERT_TRUE(d->open_error.empty()) << d->open_error;
        d->act = c.act;
        d->party = {4, 5};
        d->node_kind = kNodeHard;
        d->inventory->coins = 40;
        d->inventory->food = 6;
        d->inventory->add_item("Hat", items::Inventory::kBackpack);
        d->house_inventory->house_food = 10;
        d->AbandonRun();
        ASSERT_EQ(view.transitions.size(), 1u);
        EXPECT_EQ(view.transitions[0].name, c.transition);
        if (c.act == 0) {
            EXPECT_EQ(d->save.GetIntProperty("tutorial_skipped", 0), 1);
            EXPECT_EQ(d->inventory->coins, 8) << "the tutorial's own purse";
            EXPECT_EQ(d->party.size(), 2u) << "the tutorial's run goes on home by its own way";
        } else {
            EXPECT_EQ(view.places, std::vector<Place>{Place::House});
            EXPECT_EQ(d->inventory->coins, 0);
            EXPECT_EQ(d->inventory->food, 0);
            EXPECT_TRUE(d->inventory->items.backpack.empty());
            EXPECT_TRUE(d->party.empty());
            EXPECT_EQ(d->node_kind, 0);
        }
        EXPECT_EQ(d->house_inventory->house_food, c.house_food_after);
        d->destroy_entity();
        engine.update();
        QuilSaveFile save;
        open_slot(save, "steamcampaign02.sav");
        const bool ended = c.act != 0;
        EXPECT_EQ(save.GetIntProperty("on_adventure", -1), ended ? 0 : 1);
        EXPECT_EQ(save.GetIntProperty("adventure_started", -1), ended ? 0 : 1);
        if (ended) {
            EXPECT_EQ(save.GetIntProperty("house_food", -1), c.house_food_after);
            EXPECT_EQ(save.GetIntProperty("adventure_coins", -1), 0);
        }
        ByteStream state;
        EXPECT_EQ(save.database.LoadBlob("files", "adventure_state", state), !ended) << "the run's record goes with the run";
        save.Close();
        std::filesystem::remove(slot_path("steamcampaign02.sav"));
    }
}

TEST_F(DirectorTest, RewardsFollowTheActChapterKindOfFightAndDifficulty) {
    use_reward_table(
        "acts { 1 { coins_bonus 1 food_bonus 1 chapters {"
        "  1 { normal { coins [4 6] food [2 2] item_chance 0 consumable_chance 0 }"
        "      hard { coins [10 10] food [1 1] item_chance 0 consumable_chance 0 }"
        "      boss { coins [500 500] food [0 0] item_chance 0 consumable_chance 0 } }"
        "  2 { coins_bonus 2 normal { coins [3 3] food [4 4] item_chance 0% consumable_chance 0 } } } } }");
    QuilDirector* d = make_director("test00.sav");
    auto work = engine.use_streams();
    struct Case {
        const char* what;
        int32_t act, chapter, node_kind, difficulty;
        int32_t coins_low, coins_high, food;
    };
    const Case cases[] = {
        {"a normal fight", 1, 1, kNodeBattle, 0, 4, 6, 2},
        {"a hard fight", 1, 1, kNodeHard, 0, 10, 10, 1},
        {"a doubled chapter", 1, 2, kNodeBattle, 0, 6, 6, 4},
        {"difficulty 1 doubles coins and halves food", 1, 2, kNodeBattle, 1, 12, 12, 2},
        {"difficulty 9 reads the entry 7", 1, 1, kNodeHard, 9, 30, 30, 1},
        {"a negative difficulty reads the entry 0", 1, 1, kNodeHard, -4, 10, 10, 1},
    };
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        for (int i = 0; i < 200; ++i) {
            d->act = c.act;
            d->chapter = c.chapter;
            d->node_kind = c.node_kind;
            fix_difficulty(*d, c.difficulty);
            d->inventory->coins = 0;
            const CombatRewards r = d->RollCombatRewards(0.0);
            EXPECT_GE(r.coins, c.coins_low) << c.what;
            EXPECT_LE(r.coins, c.coins_high) << c.what;
            EXPECT_EQ(r.food, c.food) << c.what;
            EXPECT_EQ(d->inventory->coins, r.coins) << c.what;
            EXPECT_EQ(d->node_kind, 0) << c.what;
            EXPECT_TRUE(r.items.empty()) << c.what;
            seen.insert(r.coins);
        }
        EXPECT_EQ(seen.size(), size_t(c.coins_high - c.coins_low + 1)) << c.what;
    }
    // The purse of a regular fight holds up to 999, and never goes below 0.
    fix_difficulty(*d, 0);
    d->node_kind = kNodeBoss;
    d->inventory->coins = 600;
    EXPECT_EQ(d->RollCombatRewards(0.0).coins, 500);
    EXPECT_EQ(d->inventory->coins, 999);
}

TEST_F(DirectorTest, TheTutorialPaysFixedRewardsWithinItsSmallPurseAndAHouseDefencePaysNothing) {
    QuilDirector* d = make_director("test00.sav");
    auto work = engine.use_streams();
    d->act = 0;
    d->node_kind = kNodeBoss;
    d->inventory->coins = 97;
    const CombatRewards boss = d->RollCombatRewards(0.0);
    EXPECT_EQ(boss.coins, 5);
    EXPECT_EQ(boss.food, 20);
    EXPECT_EQ(d->inventory->coins, 99);
    d->node_kind = kNodeBattle;
    const CombatRewards normal = d->RollCombatRewards(0.0);
    EXPECT_EQ(normal.coins, 3);
    EXPECT_EQ(normal.food, 5);
    EXPECT_EQ(d->inventory->food, 25);

    d->act = 1;
    d->house_boss_fight = true;
    d->node_kind = kNodeMiniboss;
    const CombatRewards none = d->RollCombatRewards(0.0);
    EXPECT_EQ(none.coins, 0);
    EXPECT_EQ(none.food, 0);
    EXPECT_EQ(d->node_kind, kNodeMiniboss);
}

TEST_F(DirectorTest, EnemyStrengthReadsTheSectionOfTheKindOfFight) {
    QuilDirector* d = make_director("test00.sav");
    fix_difficulty(*d, 0);
    struct Case {
        const char* what;
        int32_t node_kind;
        bool easy_override;
        double elite_budget, champ_budget;
        int32_t elite_buffs, rare_elite_buffs;
    };
    const Case cases[] = {
        {"a normal fight reads easy", kNodeBattle, false, 1.5, 0, 2, 1},
        {"a hard fight reads hard", kNodeHard, false, 4, 2, 1, 3},
        {"a miniboss keeps the start values", kNodeMiniboss, false, 0, 0, 1, 1},
        {"a miniboss made easy reads easy", kNodeMiniboss, true, 1.5, 0, 2, 1},
    };
    for (const Case& c : cases) {
        d->node_kind = c.node_kind;
        d->easy_fight_override = c.easy_override;
        const EnemyDifficulty e = d->GetEnemyDifficulty();
        EXPECT_DOUBLE_EQ(e.elite_budget, c.elite_budget) << c.what;
        EXPECT_DOUBLE_EQ(e.champ_budget, c.champ_budget) << c.what;
        EXPECT_EQ(e.elite_buffs, c.elite_buffs) << c.what;
        EXPECT_EQ(e.rare_elite_buffs, c.rare_elite_buffs) << c.what;
        EXPECT_DOUBLE_EQ(e.elite_chance_mini, 0.25) << c.what;
    }
    fix_difficulty(*d, 12);
    const EnemyDifficulty hardest = d->GetEnemyDifficulty();
    EXPECT_EQ(hardest.boss_elite_buffs, 2);
    EXPECT_DOUBLE_EQ(hardest.boss_health_multiplier, 1.5);
    EXPECT_DOUBLE_EQ(hardest.enemy_health_multiplier, 1.25);
    fix_difficulty(*d, 1);
    const RewardModifiers m = d->GetRewardModifiers();
    EXPECT_DOUBLE_EQ(m.item_luck_bonus, 0.5);
    EXPECT_EQ(m.wallet_size, 150);
    EXPECT_EQ(m.event_difficulty, 0);
}

TEST_F(DirectorTest, ConsoleCommandsReadWholeNumbersAndStopWithTheirDirector) {
    QuilDirector* d = make_director("test00.sav");
    EXPECT_EQ(view.owners, std::set<Component*>{d});
    struct Case {
        const char* command;
        const char* word;
        int32_t coins, food;
        int64_t day;
    };
    const Case cases[] = {
        {"ObtainCoins", "ten", 10, 0, 0}, {"ObtainCoins", "010", 8, 0, 0},    {"ObtainCoins", "0x10", 16, 0, 0},
        {"ObtainFood", "-3", 0, 0, 0},   {"set_day", "12x", 0, 0, 5},        {"set_day", "40", 0, 0, 40},
    };
    for (const Case& c : cases) {
        d->inventory->coins = 0;
        d->inventory->food = 0;
        d->current_day = 5;
        view.run(c.command, {c.word});
        EXPECT_EQ(d->inventory->coins, c.coins) << c.command << " " << c.word;
        EXPECT_EQ(d->inventory->food, c.food) << c.command << " " << c.word;
        if (std::string(c.command) == "set_day") { EXPECT_EQ(d->current_day, c.day) << c.word; }
    }
    view.run("AddChapterWeather", {"Rain"});
    view.run("AddChapterWeather", {"Hail"});
    EXPECT_EQ(d->weathers, std::vector<std::string>{"Rain"});
    EXPECT_EQ(view.lines.back(), "No weather named: Hail");
    EXPECT_EQ(view.completions["AddChapterWeather"], (std::vector<std::string>{"Rain", "Fog"}));
    view.run("ObtainItem", {"NoSuchThing"});
    EXPECT_EQ(view.lines.back(), "No Item Named NoSuchThing");
    view.run("UnlockClass", {"Wizard"});
    EXPECT_EQ(view.lines.back(), "No class named: Wizard");

    d->destroy_entity();
    engine.update();
    view.lines.clear();
    view.run("AddChapterWeather", {"Hail"});
    EXPECT_TRUE(view.lines.empty());
}

// A grant past the range a slot accepts at its open would lock the player out of the slot at
// the next save: the grants stop at the range's ends, and the saved slot opens again.
TEST_F(DirectorTest, GrantsStayWithinWhatTheSlotAcceptsSoTheSavedSlotOpensAgain) {
    QuilDirector* d = make_director("steamcampaign01.sav");
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    struct Case {
        const char* command;
        const char* word;
        int32_t coins_before, food_before;
        int32_t coins, food;
    };
    const Case cases[] = {
        {"ObtainCoins", "5000", 10, 0, 999, 0},
        {"ObtainCoins", "-50", 10, 0, 0, 0},
        {"ObtainCoins", "9223372036854775807", 10, 0, 999, 0},
        {"ObtainFood", "99999999999", 0, 7, 0, INT32_MAX},
        {"ObtainFood", "2147483647", 0, 7, 0, INT32_MAX},
        {"ObtainFood", "-9223372036854775807", 0, 7, 0, 0},
        {"ObtainFood", "12", 0, 7, 0, 19},
    };
    for (const Case& c : cases) {
        d->inventory->coins = c.coins_before;
        d->inventory->food = c.food_before;
        view.run(c.command, {c.word});
        EXPECT_EQ(d->inventory->coins, c.coins) << c.command << " " << c.word;
        EXPECT_EQ(d->inventory->food, c.food) << c.command << " " << c.word;
    }
    view.run("ObtainCoins", {"100000"});
    view.run("ObtainFood", {"99999999999"});
    d->SaveAdventure();
    d->destroy_entity();
    engine.update();
    QuilSaveFile save;
    open_slot(save, "steamcampaign01.sav");
    EXPECT_EQ(save.GetIntProperty("adventure_coins", -1), 999);
    EXPECT_EQ(save.GetIntProperty("adventure_food", -1), INT32_MAX);
    save.Close();
}

// A day the slot refuses at its open would lock the player out after the next save at home:
// the day set from the console stays within what the slot accepts.
TEST_F(DirectorTest, TheDaySetFromTheConsoleStaysWithinWhatTheSlotAcceptsSoTheSavedSlotOpensAgain) {
    struct Case {
        const char* word;
        int64_t day;
    };
    const Case cases[] = {
        {"-1", 0},
        {"-9223372036854775807", 0},
        {"0xFFFFFFFF", INT32_MAX},
        {"99999999999", INT32_MAX},
        {"2147483647", INT32_MAX},
        {"40", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        QuilDirector* d = make_director("steamcampaign01.sav");
        ASSERT_TRUE(d->open_error.empty()) << d->open_error;
        view.run("set_day", {c.word});
        EXPECT_EQ(d->current_day, c.day);
        d->SaveAtHouse();
        d->destroy_entity();
        engine.update();
        QuilSaveFile save;
        open_slot(save, "steamcampaign01.sav");
        EXPECT_EQ(save.GetIntProperty("current_day", -1), c.day);
        save.Close();
    }
}

// The progression commands run the entries of the progression file with their requirements
// ignored; the content unlock opens every class and every locked ability, passive and item.
TEST_F(DirectorTest, ProgressionAndContentUnlockCommandsRunTheirEntriesAndUnlockWhatIsLocked) {
    write("data/adventure_progression_unlocks.ruk",
          "Zapper { unlock_ability Zap requirements { days_survived 99 } } "
          "Sewers { set_mapgen_flag Sewers requirements { days_survived 99 } }");
    QuilDirector* d = make_director("steamcampaign01.sav");
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    d->save.LoadLockedContent(RukObject::load_from_text("locked_abilities [Zap Boom] locked_passives [Wise] "
                                                        "locked_items [Crown] locked_bosses [RatKing]"));
    EXPECT_FALSE(d->save.IsItemAvailable("Crown"));
    view.run("TriggerProgressionUnlock", {"Nope"});
    EXPECT_EQ(view.lines.back(), "no adventure unlock named: Nope");
    view.run("TriggerProgressionUnlock", {"Sewers"});
    EXPECT_TRUE(d->save.GetBoolProperty("mapflag_Sewers"));
    EXPECT_TRUE(d->save.unlocks(QuilSaveFile::Abilities).empty()) << "only the entry named";
    view.run("TriggerAllProgressionUnlocks", {});
    EXPECT_EQ(d->save.unlocks(QuilSaveFile::Abilities), std::vector<std::string>{"Zap"});
    EXPECT_EQ(view.completions["TriggerProgressionUnlock"], (std::vector<std::string>{"Zapper", "Sewers"}));

    view.run("UnlockAllAdventureContent", {});
    EXPECT_EQ(d->save.unlocks(QuilSaveFile::Abilities), (std::vector<std::string>{"Zap", "Boom"}))
        << "each name once, the held one kept first";
    EXPECT_EQ(d->save.unlocks(QuilSaveFile::Passives), std::vector<std::string>{"Wise"});
    EXPECT_EQ(d->save.unlocks(QuilSaveFile::Items), std::vector<std::string>{"Crown"});
    EXPECT_TRUE(d->save.unlocks(QuilSaveFile::Bosses).empty());
    EXPECT_TRUE(d->save.IsItemAvailable("Crown"));
}

// A house boss sent for by name comes on its lead time, or after the days asked (at least one).
TEST_F(DirectorTest, TheHouseBossCommandSchedulesABossByNameAndDays) {
    auto spawn = std::make_shared<content::SpawnContent>();
    spawn->house_boss_info = RukObject::load_from_text("rat { lead_time 4 initial_cutscene_day rat_news }");
    auto database = std::make_shared<ContentDatabase>();
    database->put<content::SpawnContent>("spawn", spawn);
    database->put<cats::CatContent>("cats", std::make_shared<cats::CatContent>());
    engine.context.use_content(database);
    QuilDirector* d = make_director("steamcampaign01.sav");
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    EXPECT_EQ(view.completions["house_boss_event"], std::vector<std::string>{"rat"});
    // As the console runs it, inside the director's pass.
    auto work = engine.use_streams();
    view.run("house_boss_event", {"mole"});
    EXPECT_EQ(view.lines.back(), "no house boss named: mole");
    EXPECT_TRUE(d->progression->house_boss.empty());
    struct Case {
        std::vector<std::string> args;
        int32_t countdown;
    };
    for (const Case& c : {Case{{"rat"}, 4}, Case{{"rat", "2"}, 2}, Case{{"rat", "0"}, 1}}) {
        view.run("house_boss_event", c.args);
        EXPECT_EQ(d->progression->house_boss, "rat");
        EXPECT_EQ(d->progression->house_boss_countdown, c.countdown) << c.args.size();
    }
    EXPECT_EQ(d->progression->queued_day_cutscenes, (std::vector<std::string>{"rat_news", "rat_news", "rat_news"}));
}

// The battle scene's component by its class id and name, in a program without the view.
class TacticsTest : public DeriveComponentWithBoilerplate<TacticsTest, Component, 1983> {};

// Clearing the party's temporary effects is refused while a battle is on, and touches only the
// party's cats.
TEST_F(DirectorTest, ClearingThePartysTemporaryEffectsWaitsForTheBattleToEnd) {
    QuilDirector* d = make_director("steamcampaign01.sav");
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    cats::CatData* out = d->cat_database->CreateCat(0);
    cats::CatData* home = d->cat_database->CreateCat(0);
    const cats::LingeringEntry effect{RukObject::load_from_text("Haste { amount 2 }"), 2};
    out->carried_state.lingering_entries = {effect};
    home->carried_state.lingering_entries = {effect};
    d->party = {out->id};

    Scene* battle = engine.CreateScene("Tactics");
    {
        auto work = engine.use_streams();
        battle->AddComponent<TacticsTest>(battle->create_entity());
    }
    view.run("DebugClearCatTempEffects", {});
    EXPECT_EQ(view.lines.back(), "can't do this while in battle");
    EXPECT_EQ(out->carried_state.lingering_entries.size(), 1u);
    const size_t printed = view.lines.size();

    // A battle scene on its way out no longer counts.
    engine.DestroyScene("Tactics");
    view.run("DebugClearCatTempEffects", {});
    EXPECT_EQ(view.lines.size(), printed);
    EXPECT_TRUE(out->carried_state.lingering_entries.empty());
    EXPECT_EQ(home->carried_state.lingering_entries.size(), 1u) << "a cat at home keeps its effects";
}

// The console's butterfly effect picks a new time-travel frame as the event's outcome does.
TEST_F(DirectorTest, TheButterflyEffectCommandStoresANewTimeTravelFrame) {
    QuilDirector* d = make_director("steamcampaign01.sav");
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    write("data/time_travel_frames.ruk", "moon 1");
    use_root(root_.string());
    const std::string key = std::string(GlobalProgressionData::kTimeTravelFramePrefix) + "moon";
    for (int64_t expected : {1, 0, 1}) {
        view.run("trigger_butterfly_effect", {});
        EXPECT_EQ(d->save.GetIntProperty(key, -1), expected);
    }
}

// The pool report names every pool in the table's order with its items by the slot they fill
// and the pools it draws from; the start of a game leaves out the items the slot keeps locked,
// and a kind that fills no slot is counted but listed nowhere.
TEST_F(DirectorTest, TheItemPoolReportListsEachPoolsItemsBySlotAndItsSubpools) {
    auto cats_content = std::make_shared<cats::CatContent>();
    cats_content->items = RukObject::load_from_text(
        "Crown { kind head } Mask { kind face } Blade { kind weapon } Ring { kind trinket } Potion { kind consumable }");
    auto spawn = std::make_shared<content::SpawnContent>();
    const RukObject pool_file = RukObject::load_from_text("Loot [Crown Blade Ring Potion Charms]\nCharms [Ring Mask]");
    content::ContentErrors errors;
    spawn->item_pools.build({{"data/item_pools/pools.ruk", &pool_file}}, cats_content->items, nullptr, errors);
    auto database = std::make_shared<ContentDatabase>();
    database->put<content::SpawnContent>("spawn", spawn);
    database->put<cats::CatContent>("cats", cats_content);
    engine.context.use_content(database);
    QuilDirector* d = make_director("steamcampaign01.sav");
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    d->save.LoadLockedContent(RukObject::load_from_text("locked_items [Blade Mask]"));
    view.run("debug_deconstruct_item_pools", {});
    const std::string folder = saves_folder.folder() + "/";
    EXPECT_EQ(test::read_file(folder + "item_pools_deconstructed_unlocked.txt"),
              "Loot(5):\n    head (1):\n        Crown\n    face (0):\n    neck (0):\n    weapons (1):\n        Blade\n"
              "    trinkets (1):\n        Ring\n    subpools (1):\n        Charms\n\n"
              "Charms(2):\n    head (0):\n    face (1):\n        Mask\n    neck (0):\n    weapons (0):\n"
              "    trinkets (1):\n        Ring\n    subpools (0):\n\n");
    EXPECT_EQ(test::read_file(folder + "item_pools_deconstructed_startofgame.txt"),
              "Loot(4):\n    head (1):\n        Crown\n    face (0):\n    neck (0):\n    weapons (0):\n"
              "    trinkets (1):\n        Ring\n    subpools (1):\n        Charms\n\n"
              "Charms(1):\n    head (0):\n    face (0):\n    neck (0):\n    weapons (0):\n"
              "    trinkets (1):\n        Ring\n    subpools (0):\n\n");
}

TEST_F(DirectorTest, TheRewardReportsListEasyPathsThenHardPaths) {
    std::string acts = "acts {";
    for (int a = 1; a <= 3; ++a) {
        acts += " " + std::to_string(a) + " { coins_bonus " + std::to_string(a) + " food_bonus 1 chapters {";
        for (int c = 1; c <= 3; ++c)
            acts += " " + std::to_string(c) +
                    " { coins_bonus 1 food_bonus 1 normal { coins [2 4] food [1 1] } hard { coins [6 6] food [1 1] }"
                    " miniboss { coins [10 10] food [2 2] } boss { coins [20 20] food [4 4] } }";
        acts += " } }";
    }
    use_reward_table(acts + " }");
    QuilDirector* d = make_director("test00.sav");
    view.run("calculate_combat_reward_averages_coins", {});
    ASSERT_EQ(view.lines.size(), 18u);
    EXPECT_EQ(view.console_lines, 19);
    EXPECT_EQ(view.lines[0], "act 1 chapter 1 easy path: 39.000000 coins");
    EXPECT_EQ(view.lines[8], "act 3 chapter 3 easy path: 117.000000 coins");
    EXPECT_EQ(view.lines[9], "act 1 chapter 1 hard path: 48.000000 coins");
    (void)d;
}

// The demo's reward table and difficulties pay every kind of fight of every act and chapter at
// every difficulty level, more at harder levels.
class DemoRewards : public test::DataFolderTest {
protected:
    // The engine director over the demo's content, its saves in a folder of the test.
    void use_demo(Director& engine, uint64_t seed) {
        use_root(std::string(QUILL_SOURCE_DIR) + "/demo/");
        engine.seed_random(seed);
        set_saves_user_folder(engine.context, saves_folder.folder());
        content::ContentErrors errors;
        engine.context.use_content(content::load_game_content(errors));
    }
    // A campaign director on the slot; made while the engine director's streams are in use.
    static QuilDirector* open_campaign(Director& engine, const std::string& slot) {
        return engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), slot);
    }
    test::TempUserFolder saves_folder;
};

TEST_F(DemoRewards, EveryFightOfEveryChapterPaysAndHarderLevelsPayMore) {
    Director engine;
    use_demo(engine, 9);
    auto work = engine.use_streams();
    QuilDirector* d = open_campaign(engine, "test00.sav");
    ASSERT_NE(d, nullptr);
    for (int32_t act = 1; act <= 3; ++act)
        for (int32_t chapter = 1; chapter <= 3; ++chapter)
            for (int32_t kind : {kNodeBattle, kNodeHard, kNodeMiniboss, kNodeBoss}) {
                double previous = 0;
                for (int32_t level : {0, 7}) {
                    d->act = act;
                    d->chapter = chapter;
                    fix_difficulty(*d, level);
                    double coins = 0;
                    for (int i = 0; i < 20; ++i) {
                        d->node_kind = kind;
                        d->inventory->coins = 0;
                        const CombatRewards r = d->RollCombatRewards(0.0);
                        EXPECT_GT(r.coins, 0) << act << " " << chapter << " " << kind;
                        EXPECT_GT(r.food, 0) << act << " " << chapter << " " << kind;
                        coins += r.coins;
                    }
                    EXPECT_GT(coins, previous) << act << " " << chapter << " " << kind << " level " << level;
                    previous = coins;
                }
            }
    d->node_kind = kNodeHard;
    fix_difficulty(*d, 7);
    EXPECT_GT(d->GetEnemyDifficulty().elite_budget, 2.0);
    engine.destroy_all();
}

// A boss pays from the very rare and legendary pools too, but never the letter a new save has
// still locked; every reward is an item the demo defines.
TEST_F(DemoRewards, BossRewardsAreTheDemosItemsAndLeaveOutWhatTheSaveHasLocked) {
    Director engine;
    use_demo(engine, 4);
    auto work = engine.use_streams();
    QuilDirector* d = open_campaign(engine, "steamcampaign01.sav");
    ASSERT_NE(d, nullptr);
    const RukObject& items = cats::cat_content().items;
    std::map<std::string, int> seen;
    for (int i = 0; i < 400; ++i) {
        d->act = 1;
        d->chapter = 1;
        d->node_kind = kNodeBoss;
        for (const items::Equipment& item : d->RollCombatRewards(4.0).items) {
            EXPECT_TRUE(items.contains(item.name)) << item.name;
            seen[item.name] += 1;
        }
    }
    EXPECT_EQ(seen.count("SealedLetter"), 0u);
    EXPECT_GT(seen["LuckyPenny"], 0);
    EXPECT_GT(seen["BottledSpirit"], 0);
    engine.destroy_all();
}

TEST(TeamClasses, TeamTypesGiveTheirClassListsAndColourlessCatsTakeThemInOrder) {
    Random r;
    random_seed(r, 3);
    EXPECT_EQ(GetTeamClassList(0, r).size(), 6u);
    EXPECT_EQ(GetTeamClassList(1, r).size(), 13u);
    const auto drawn = GetTeamClassList(2, r);
    EXPECT_EQ(drawn.size(), 16u);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
    EXPECT_EQ(GetTeamClassList(3, r).size(), 52u);
    EXPECT_TRUE(GetTeamClassList(4, r).empty());

    cats::CatData a, b, c;
    b.class_name = "Mage";
    std::vector<cats::CatData*> team{&a, &b, &c};
    const auto pairs = AssignTeamClasses(team, 0, r);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, &a);
    EXPECT_EQ(pairs[1].first, &c);
    const std::vector<std::string> base{"Fighter", "Hunter", "Mage", "Tank", "Medic", "Thief"};
    for (const auto& [cat, name] : pairs) EXPECT_NE(std::find(base.begin(), base.end(), name), base.end()) << name;
    EXPECT_NE(pairs[0].second, pairs[1].second);
    for (const auto& [cat, name] : AssignTeamClasses(team, 4, r)) EXPECT_EQ(name, "Colorless");
}

TEST_F(DirectorTest, TheSaveScumCutsceneWaitsForTheRunningTransitionThenRunsItsContinuationOnce) {
    QuilDirector* d = make_director("test00.sav");
    int continued = 0;
    HouseBossSaveScumCutscene* c = nullptr;
    {
        // The director makes it in its own scene with the continuation, whatever the view has.
        auto work = engine.use_streams();
        Component* made = d->OpenPlace(Place::HouseBossSaveScum, PlaceArgs{.on_close = [&] { ++continued; }});
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->type_id(), HouseBossSaveScumCutscene::kTypeId);
        c = static_cast<HouseBossSaveScumCutscene*>(made);
    }
    Scene* cutscene = engine.GetLiveScene("Cutscene");
    ASSERT_NE(cutscene, nullptr);
    EXPECT_EQ(c->scene, cutscene);
    EXPECT_TRUE(view.places.empty()) << "the view is not asked for it";
    view.busy = true;
    engine.update();
    engine.update();
    EXPECT_EQ(continued, 0);
    EXPECT_TRUE(view.transitions.empty());
    EXPECT_FALSE(cutscene->destroy_requested);
    view.busy = false;
    view.transitions.clear();
    engine.update();
    EXPECT_EQ(continued, 1);
    ASSERT_EQ(view.transitions.size(), 1u);
    EXPECT_EQ(view.transitions[0].name, "CircleTransition");
    engine.update();
    engine.update();
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(engine.GetScene("Cutscene"), nullptr);
}

// Setting out from the house: the party is recorded and the house paused under the depart
// transition; the class chooser's close saves at home, makes the map (inactive while the player
// prepares), saves the run as not yet started and opens the storage screen; its close plays the
// embark and the alley's chapter intro, whose cue shows the map and counts the run as started.
// Once the desert is open the storage screen swipes to the act choice instead. As the run starts
// what the party takes along is no longer new and counts as used, and each cat's passives hand out
// their bonus items, new.
TEST_F(DirectorTest, SettingOutRunsThroughTheClassChooserAndStorageToTheChapterIntroAndTheMap) {
    write("data/passives/p.ruk", "Packer { bonus_items [Pebble] 2 { bonus_items [Penny Penny] } }");
    use_root(root_.string());
    content::ContentErrors errors;
    engine.context.use_content(content::load_game_content(errors));
    for (const bool desert : {false, true}) {
        SCOPED_TRACE(desert ? "desert open" : "desert closed");
        view = RecordingView();
        QuilDirector* d = make_director("steamcampaign01.sav");
        ASSERT_TRUE(d->open_error.empty()) << d->open_error;
        d->save.database.BeginSave();
        d->save.CacheIntProperty("game_began", 1);
        d->save.CacheIntProperty("mapflag_DesertUnlocked", desert ? 1 : 0);
        d->save.Commit();
        Scene* house = engine.CreateScene("House");
        std::vector<int64_t> ids;
        for (int i = 0; i < 2; ++i) ids.push_back(d->cat_database->CreateCat(0)->id);
        d->GoOnAnAdventure("alley.ruk", {"Fighter", "Mage"}, ids);
        EXPECT_TRUE(house->paused);
        EXPECT_EQ(d->party, ids);
        EXPECT_EQ(d->starting_party, ids);
        EXPECT_EQ(d->troll_engine->team_size, 2);
        EXPECT_NE(d->cat_database->GetCat(ids[0])->flags & 0x80000, 0u);
        ASSERT_EQ(view.transitions.size(), 1u);
        EXPECT_EQ(view.transitions[0].name, "DepartTransition");
        EXPECT_EQ(view.music, std::vector<std::string>{"fade:1:adventure_prepare"});
        ASSERT_EQ(view.places, std::vector<Place>{Place::ClassChooser});
        EXPECT_EQ(view.all_args[0].classes, (std::vector<std::string>{"Fighter", "Mage"}));
        // The chooser closes.
        view.all_args[0].on_close();
        engine.update();
        EXPECT_EQ(engine.GetScene("House"), nullptr) << "the house goes once the campaign is saved there";
        ASSERT_EQ(view.places, (std::vector<Place>{Place::ClassChooser, Place::Map, Place::StorageItems}));
        EXPECT_EQ(view.all_args[1].name, "alley.ruk");
        ASSERT_NE(engine.GetScene("Map"), nullptr);
        EXPECT_TRUE(engine.GetScene("Map")->inactive) << "the map waits while the player prepares";
        EXPECT_EQ(d->save.GetIntProperty("on_adventure", -1), 1);
        EXPECT_EQ(d->save.GetIntProperty("adventure_started", -1), 0);
        EXPECT_EQ(d->storage_exit_transition, desert ? "quickswipe" : "embark");
        EXPECT_FALSE(d->team_name.name.empty()) << "the party is named as it sets out";
        // What the party sets out with: a worn hat, an old and a new item in the backpack.
        cats::CatData* packer = d->cat_database->GetCat(ids[0]);
        packer->abilities.passive_slots[0] = {"Packer", 2};
        packer->equipment[items::Equipment::kHead] = items::Equipment("Hat");
        ASSERT_NE(d->inventory, nullptr);
        items::Equipment old_bag("Bag");
        old_bag.storage_state = 3;
        d->inventory->items.insert_item(old_bag, items::Inventory::kBackpack, -1);
        d->inventory->items.insert_item(items::Equipment("Cane"), items::Inventory::kBackpack, -1);
        // The storage screen closes, in the director's pass as the game closes it.
        {
            auto work = engine.use_streams();
            view.all_args[2].on_close();
        }
        const items::Equipment& hat = packer->equipment[items::Equipment::kHead];
        std::map<std::string, std::vector<std::pair<int32_t, int32_t>>> backpack;  // name: (wear, flags)
        for (const items::Equipment* item : d->inventory->items.get_items(items::Inventory::kBackpack))
            backpack[item->name].emplace_back(item->storage_state, item->flags);
        if (desert) {
            // Not yet set out: the act is still to be chosen.
            EXPECT_EQ(hat.storage_state, 0);
            EXPECT_EQ(hat.flags, 6);
            EXPECT_EQ(backpack.count("Penny"), 0u);
            EXPECT_EQ(view.transitions.back().name, "QuickSwipeTransition");
            EXPECT_EQ(view.places.back(), Place::ActSelection);
            EXPECT_EQ(d->save.GetIntProperty("adventure_started", -1), 0);
        } else {
            ASSERT_GE(view.transitions.size(), 3u);
            EXPECT_EQ(view.transitions[1].name, "AdventureEmbarkCutscene");
            EXPECT_EQ(view.transitions[2].name, "ChapterIntro");
            ASSERT_NE(engine.GetScene("Map"), nullptr);
            EXPECT_FALSE(engine.GetScene("Map")->inactive) << "the chapter intro shows the map it made";
            EXPECT_EQ(d->save.GetIntProperty("adventure_started", -1), 1);
            EXPECT_EQ(hat.storage_state, 1);
            EXPECT_EQ(hat.flags, 0);
            using Worn = std::vector<std::pair<int32_t, int32_t>>;
            EXPECT_EQ(backpack["Bag"], (Worn{{3, 0}})) << "a worn item stays as worn";
            EXPECT_EQ(backpack["Cane"], (Worn{{1, 0}}));
            EXPECT_EQ(backpack["Penny"], (Worn{{0, 6}, {0, 6}})) << "the bonus items of the passive's level, new";
            EXPECT_EQ(backpack.count("Pebble"), 0u) << "the level's own list replaces the first";
        }
        d->destroy_entity();
        for (const char* scene : {"Map", "House"})
            if (engine.GetScene(scene) != nullptr) engine.DestroyScene(scene);
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign01.sav"));
    }
}

// With a busy transition the depart stops at once: the house stays paused and nothing opens.
// The house's defence goes through its storage screen to the boss intro and the boss battle.
TEST_F(DirectorTest, ABusyTransitionStopsTheDepartAndTheHouseDefenceEndsInTheBossBattle) {
    QuilDirector* d = make_director("steamcampaign01.sav");
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    Scene* house = engine.CreateScene("House");
    const std::vector<int64_t> ids{d->cat_database->CreateCat(0)->id};
    view.busy = true;
    d->GoOnAnAdventure("alley.ruk", {"Fighter"}, ids);
    EXPECT_TRUE(house->paused);
    EXPECT_TRUE(view.places.empty());
    EXPECT_TRUE(view.transitions.empty());
    view.busy = false;
    d->DefendHouse("RatKing", ids);
    ASSERT_EQ(view.transitions.size(), 1u);
    EXPECT_EQ(view.transitions[0].name, "DefendHouseTransition");
    ASSERT_EQ(view.places, std::vector<Place>{Place::StorageItems});
    EXPECT_EQ(d->storage_exit_transition, "house_boss_intro");
    view.all_args[0].on_close();
    engine.update();
    EXPECT_EQ(view.transitions.back().name, "BossIntro");
    EXPECT_EQ(view.places.back(), Place::Battle);
    EXPECT_TRUE(d->house_boss_fight);
    EXPECT_EQ(d->chapter, 4);
    EXPECT_EQ(d->savescum_location, 2);
    EXPECT_EQ(engine.GetScene("House"), nullptr);
}

// The run's record and its continuation.

class RunTest : public DirectorTest {
protected:
    // A begun campaign on the slot, with the director holding it.
    QuilDirector* begun(const std::string& slot) {
        QuilDirector* d = make_director(slot);
        d->save.database.BeginSave();
        d->save.CacheIntProperty("game_began", 1);
        d->save.Commit();
        return d;
    }
    // The program ends and starts again on the slot: every scene of the old campaign goes.
    QuilDirector* reopen(QuilDirector* old, const std::string& slot) {
        old->destroy_entity();
        for (const char* scene : {"Map", "House", "Battle", "Event", "Shop", "LevelUp", "StorageItems", "Cutscene"})
            if (engine.GetScene(scene) != nullptr) engine.DestroyScene(scene);
        engine.update();
        view = RecordingView();
        QuilDirector* d = make_director(slot);
        d->EnterCampaign();
        return d;
    }
    // Every field of the record set, the lists in an order no sorting gives.
    static void fill_run(QuilDirector& d) {
        d.party = {31, 7, 19};
        d.pending_recruits = {{44, 2, 0, false}, {45, 0, 1, true}};
        d.pending_spawns = {{"Rat", 12, 1, -1, -1}, {"CustomEnemyCat", INT32_MAX, 2, 1, 45}};
        d.companions = {{"Ghost", 3, 1, 1, {"b", "a"}, {{"mood", "grim"}, {"age", "old"}}}, {"Crow", 9, 1, 0, {}, {}}};
        d.reserve = {8, 2};
        d.next_fight_effects.push_back({RukObject::load_from_text("Haste { amount 2 }"), 3});
        d.weathers = {"Rain", "Fog"};
        d.adventure_tokens = {"met_crow", "lost_hat"};
        d.queued_node_sets = {{{map::MapNodeType::battle, map::MapNodeType::hard, map::MapNodeType::battle}, "ambush", 2, 31}};
        d.levelup_seen_keys = {"Mage", "Fighter"};
        d.enemy_ambush_fights = 2;
        d.party_ambush_fights = 1;
        d.next_event_bonus = 4;
        d.node_kind = 6;
        d.team_name.name = u"Les Chats Ét\u00e9 \u732b";
        d.starting_party = {31, 7, 19, 8};
    }
    static void expect_run(const QuilDirector& d) {
        EXPECT_EQ(d.party, (std::vector<int64_t>{31, 7, 19}));
        EXPECT_EQ(d.pending_recruits, (std::vector<PendingRecruit>{{44, 2, 0, false}, {45, 0, 1, true}}));
        EXPECT_EQ(d.pending_spawns,
                  (std::vector<PendingSpawn>{{"Rat", 12, 1, -1, -1}, {"CustomEnemyCat", INT32_MAX, 2, 1, 45}}));
        ASSERT_EQ(d.companions.size(), 2u);
        EXPECT_EQ(d.companions[0], (Companion{"Ghost", 3, 1, 1, {"b", "a"}, {{"mood", "grim"}, {"age", "old"}}}));
        EXPECT_EQ(d.companions[1], (Companion{"Crow", 9, 1, 0, {}, {}}));
        EXPECT_EQ(d.reserve, (std::vector<int64_t>{8, 2}));
        ASSERT_EQ(d.next_fight_effects.size(), 1u);
        EXPECT_EQ(d.next_fight_effects[0].effect.child("Haste").child("amount").get_int_or(0), 2);
        EXPECT_EQ(d.next_fight_effects[0].fights, 3);
        EXPECT_EQ(d.weathers, (std::vector<std::string>{"Rain", "Fog"}));
        EXPECT_EQ(d.adventure_tokens, (std::vector<std::string>{"met_crow", "lost_hat"}));
        EXPECT_EQ(d.queued_node_sets, (std::vector<QueuedNodeSet>{{{map::MapNodeType::battle, map::MapNodeType::hard, map::MapNodeType::battle}, "ambush", 2, 31}}));
        EXPECT_EQ(d.levelup_seen_keys, (std::vector<std::string>{"Mage", "Fighter"}));
        EXPECT_EQ(d.enemy_ambush_fights, 2);
        EXPECT_EQ(d.party_ambush_fights, 1);
        EXPECT_EQ(d.next_event_bonus, 4);
        EXPECT_EQ(d.node_kind, 6);
        EXPECT_EQ(d.team_name.name, u"Les Chats Ét\u00e9 \u732b");
        EXPECT_EQ(d.starting_party, (std::vector<int64_t>{31, 7, 19, 8}));
    }
    static std::vector<uint8_t> bytes_of(const ByteStream& s) { return {s.buffer.data, s.buffer.data + s.buffer.count}; }
};

TEST_F(RunTest, ASavedRunComesBackWholeOnItsMapWithTheMapsOwnRecord) {
    QuilDirector* d = begun("steamcampaign01.sav");
    fill_run(*d);
    d->StartChapterMap("alley.ruk", true);
    d->chapter_map_state = {9, 8, 7, 0, 255};
    d->save.database.BeginSave();
    d->save.CacheIntProperty("adventure_started", 1);
    d->SaveAdventure();
    d->save.Commit();
    d = reopen(d, "steamcampaign01.sav");
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    EXPECT_TRUE(view.refused.empty());
    expect_run(*d);
    EXPECT_EQ(d->chapter_map_state, (std::vector<uint8_t>{9, 8, 7, 0, 255})) << "the map gets its record back as it was";
    ASSERT_EQ(view.places, std::vector<Place>{Place::Map});
    EXPECT_TRUE(view.last_args.flag) << "the party had set out";
    ASSERT_NE(engine.GetScene("Map"), nullptr);
    EXPECT_FALSE(engine.GetScene("Map")->inactive);
}

// A run continued from a slot already open (the developer launcher's way) goes on with the cats
// and the purse the slot holds, not with what was changed in memory since the slot was opened.
TEST_F(RunTest, AContinuedRunTakesTheSlotsCatsAndPurseNotWhatMemoryHeld) {
    QuilDirector* d = begun("steamcampaign01.sav");
    cats::CatData* cat = d->cat_database->CreateCat(0);
    cat->name = u"Saved";
    const int64_t id = cat->id;
    d->party = {id};
    d->inventory->coins = 30;
    d->act = 1;
    d->StartChapterMap("alley.ruk", true);
    d->save.database.BeginSave();
    d->save.CacheIntProperty("adventure_started", 1);
    d->SaveAtHouse();
    d->SaveAdventure();
    d->save.Commit();

    d->cat_database->GetCat(id)->name = u"Changed";
    d->inventory->coins = 5;
    d->cat_database->CreateCat(1);
    d->ContinueAdventure();
    ASSERT_TRUE(view.refused.empty());
    ASSERT_NE(d->cat_database->GetCat(id), nullptr);
    EXPECT_EQ(d->cat_database->GetCat(id)->name, u"Saved");
    EXPECT_EQ(d->inventory->coins, 30);
    EXPECT_EQ(d->cat_database->loaded_cats.size(), 1u) << "a cat made after the save is not on the run";
    EXPECT_EQ(d->party, std::vector<int64_t>{id});
}

// The item engine's memory of the run goes with every save of it: a continued run meets no level
// it met before, and a run left in the middle of a battle counts each continue.
TEST_F(RunTest, TheFateStateComesBackWithTheRunAndCountsEachContinueMidBattle) {
    QuilDirector* d = begun("steamcampaign01.sav");
    fill_run(*d);
    d->act = 1;
    d->StartChapterMap("alley.ruk", true);
    d->troll_engine->used_levels = {"levels/a.lvl", "levels/b.lvl"};
    d->troll_engine->rolled_items = {"Pebble"};
    d->troll_engine->adventure_node_visits[9] = 3;
    // The run set out with four; one has gone since: the engine keeps the size it started with.
    d->troll_engine->team_size = 4;
    d->save.database.BeginSave();
    d->save.CacheIntProperty("adventure_started", 1);
    d->SaveAdventure();
    d->save.Commit();
    for (int32_t continues = 1; continues <= 2; ++continues) {
        SCOPED_TRACE(continues);
        // A battle starts, and the player leaves from the pause menu.
        d->savescum_location = 1;
        d->StoreSavescumLocation();
        d = reopen(d, "steamcampaign01.sav");
        ASSERT_TRUE(view.refused.empty());
        EXPECT_EQ(d->troll_engine->used_levels, (std::vector<std::string>{"levels/a.lvl", "levels/b.lvl"}));
        EXPECT_EQ(d->troll_engine->rolled_items, std::vector<std::string>{"Pebble"});
        EXPECT_EQ(d->troll_engine->adventure_node_visits[9], 3);
        EXPECT_EQ(d->troll_engine->team_size, 4);
        EXPECT_EQ(d->troll_engine->savescum_count, continues);
        EXPECT_TRUE(d->save.GetBoolProperty("PlotFlag_StevenMet")) << "the guide has met the player's reloads";
        // The next node saves the run again, with the count.
        d->SaveAdventure();
    }
    // A continue from a safe point counts nothing.
    d = reopen(d, "steamcampaign01.sav");
    EXPECT_EQ(d->troll_engine->savescum_count, 2);
}

// The items the other rules draw (a world event's outcome, a status, a passive at a battle's end)
// come through the run's fate state, which keeps to their slot and records them for the run.
TEST_F(RunTest, AnItemTheRulesDrawOnTheRunIsDrawnAndRecordedByTheFateState) {
    QuilDirector* d = begun("steamcampaign02.sav");
    ASSERT_NE(d->troll_engine, nullptr);
    ASSERT_TRUE(d->troll_engine->rolled_items.empty());
    const RukObject draw = RukObject::load_from_text("pool no_such_pool restrict head");
    const std::string drawn = cats::cat_content().RollItemFromDraw(draw, 0.0);
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(d->troll_engine->rolled_items, std::vector<std::string>{drawn});
    d->destroy_entity();
    engine.update();
    // With no campaign running, the draw is the content's own and nothing keeps it.
    EXPECT_EQ(cats::cat_content().RollItemFromDraw(draw, 0.0), drawn);
    std::filesystem::remove(slot_path("steamcampaign02.sav"));
}

TEST_F(RunTest, ACutFateStateIsWarnedOfAndADamagedOneRefusesTheSlot) {
    QuilDirector* d = begun("steamcampaign02.sav");
    d->party = {4};
    d->troll_engine->used_levels = {"levels/a.lvl"};
    ByteStream whole_stream;
    d->troll_engine->Serialize(whole_stream);
    const std::vector<uint8_t> whole(whole_stream.data(), whole_stream.data() + whole_stream.size());
    d->destroy_entity();
    engine.update();
    std::vector<uint8_t> newer = whole;
    newer[0] = 9;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool refused;
        const char* says;
    };
    const Case cases[] = {
        {"cut", {whole.begin(), whole.begin() + 30}, false, "ends early"},
        {"newer", newer, true, "version 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_slot("steamcampaign02.sav", [&](QuilSaveFile& save) {
            save.CacheIntProperty("on_adventure", 1);
            save.CacheIntProperty("adventure_started", 1);
            ByteStream state;
            test::write_empty_run_record(state);
            save.SaveFile("adventure_state", state);
            ByteStream fate;
            fate.write(c.bytes.data(), int32_t(c.bytes.size()));
            save.SaveFile("trollengine_state", fate);
        });
        const std::string before = test::read_file(slot_path("steamcampaign02.sav"));
        view = RecordingView();
        test::WarningCapture warnings;
        QuilDirector* q = make_director("steamcampaign02.sav");
        q->EnterCampaign();
        const std::string said = c.refused ? (view.refused.empty() ? "" : view.refused[0]) : (warnings.texts.empty() ? "" : warnings.texts[0]);
        EXPECT_NE(said.find("\"trollengine_state\""), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_NE(said.find(slot_path("steamcampaign02.sav")), std::string::npos) << said;
        EXPECT_EQ(view.refused.size(), c.refused ? 1u : 0u);
        EXPECT_EQ(view.places, c.refused ? std::vector<Place>{} : std::vector<Place>{Place::Map});
        EXPECT_TRUE(q->troll_engine->used_levels.empty()) << "nothing of the record is taken";
        if (c.refused) {
            q->SaveAdventure();
            EXPECT_TRUE(test::read_file(slot_path("steamcampaign02.sav")) == before) << "a refused slot is never written";
        }
        q->destroy_entity();
        for (const char* scene : {"Map", "House"})
            if (engine.GetScene(scene) != nullptr) engine.DestroyScene(scene);
        engine.update();
    }
}

TEST_F(RunTest, ARunStillPreparingReopensItsStorageScreenWithTheMapWaiting) {
    QuilDirector* d = begun("steamcampaign01.sav");
    d->party = {3};
    d->StartChapterMap("alley.ruk", false);
    d->SaveAdventure();
    d = reopen(d, "steamcampaign01.sav");
    EXPECT_EQ(view.places, (std::vector<Place>{Place::Map, Place::StorageItems}));
    ASSERT_NE(engine.GetScene("Map"), nullptr);
    EXPECT_TRUE(engine.GetScene("Map")->inactive);
    EXPECT_EQ(view.music, std::vector<std::string>{"adventure_prepare"});
    EXPECT_EQ(d->party, std::vector<int64_t>{3});
}

TEST_F(RunTest, EachPendingRecruitIsTwentyFourBytesWithZeroPadding) {
    QuilDirector* d = begun("steamcampaign01.sav");
    d->party = {1};
    d->pending_recruits = {{77, 3, 1, true}, {78, 0, 0, false}};
    ByteStream s;
    d->WriteAdventureState(s);
    const std::vector<uint8_t> b = bytes_of(s);
    // version, party count and its one id, the recruits' count.
    const size_t at = 4 + 8 + 8 + 8;
    ASSERT_GE(b.size(), at + 48);
    for (int entry = 0; entry < 2; ++entry) {
        const size_t e = at + size_t(entry) * 24;
        int64_t id = 0;
        std::memcpy(&id, &b[e], 8);
        EXPECT_EQ(id, 77 + entry);
        EXPECT_EQ(b[e + 16], entry == 0 ? 1 : 0) << "the hostile byte";
        for (size_t i = e + 17; i < e + 24; ++i) EXPECT_EQ(b[i], 0) << "padding byte " << i - e;
    }
    // Padding of any content, as older saves hold it, reads the same.
    std::vector<uint8_t> old = b;
    for (size_t i = at + 17; i < at + 24; ++i) old[i] = 0xCD;
    ByteStream in(old.data(), int32_t(old.size()));
    d->pending_recruits.clear();
    EXPECT_EQ(d->ReadAdventureState(in), "");
    EXPECT_EQ(d->pending_recruits, (std::vector<PendingRecruit>{{77, 3, 1, true}, {78, 0, 0, false}}));
}

// A record that names one key of a companion twice (written by hand or by another program) keeps
// the key's first value.
TEST_F(RunTest, ACompanionsKeyWrittenTwiceKeepsItsFirstValue) {
    QuilDirector* d = begun("steamcampaign01.sav");
    d->companions = {{"Ghost", 3, 1, 1, {}, {{"k1", "first"}, {"k2", "later"}}}};
    ByteStream s;
    d->WriteAdventureState(s);
    std::vector<uint8_t> bytes = bytes_of(s);
    const std::string second = "k2";
    auto at = std::search(bytes.begin(), bytes.end(), second.begin(), second.end());
    ASSERT_NE(at, bytes.end());
    at[1] = '1';
    d->companions.clear();
    ByteStream in(bytes.data(), int32_t(bytes.size()));
    ASSERT_EQ(d->ReadAdventureState(in), "");
    ASSERT_EQ(d->companions.size(), 1u);
    EXPECT_EQ(d->companions[0].values, (std::map<std::string, std::string>{{"k1", "first"}}));
}

TEST_F(RunTest, AVersionOneRecordLeavesTheLaterFieldsAsTheyWere) {
    // Written byte by byte as the first version laid it out: no companion lists, no seen keys, no
    // team name, no starting party.
    ByteStream s;
    s.write(int32_t{1});
    s.write(int64_t{2});
    s.write(int64_t{5});
    s.write(int64_t{6});
    s.write(int64_t{0});  // recruits
    s.write(int64_t{0});  // spawns
    s.write(int64_t{1});  // one companion
    s.write_string("Crow");
    s.write(int32_t{4});
    s.write(int32_t{1});
    s.write(int32_t{1});
    s.write(int64_t{0});  // reserve
    s.write(int64_t{0});  // effects
    s.write(int64_t{1});
    s.write_string("Rain");
    s.write(int64_t{0});  // node sets
    for (int32_t v : {1, 2, 3, 8}) s.write(v);
    s.write(int64_t{0});  // tokens
    QuilDirector* d = begun("steamcampaign01.sav");
    d->levelup_seen_keys = {"kept"};
    d->team_name.name = u"Kept";
    d->starting_party = {99};
    ByteStream in(s.buffer.data, int32_t(s.buffer.count));
    ASSERT_EQ(d->ReadAdventureState(in), "");
    EXPECT_EQ(d->party, (std::vector<int64_t>{5, 6}));
    ASSERT_EQ(d->companions.size(), 1u);
    EXPECT_EQ(d->companions[0], (Companion{"Crow", 4, 1, 1, {}, {}}));
    EXPECT_EQ(d->weathers, std::vector<std::string>{"Rain"});
    EXPECT_EQ(d->node_kind, 8);
    EXPECT_EQ(d->party_ambush_fights, 2);
    EXPECT_EQ(d->levelup_seen_keys, std::vector<std::string>{"kept"});
    EXPECT_EQ(d->team_name.name, u"Kept");
    EXPECT_EQ(d->starting_party, std::vector<int64_t>{99});
}

TEST_F(RunTest, ARecordCutShortAnywhereIsRefusedAndTheRunKeepsWhatItHeld) {
    QuilDirector* d = begun("steamcampaign01.sav");
    fill_run(*d);
    ByteStream s;
    d->WriteAdventureState(s);
    const std::vector<uint8_t> whole = bytes_of(s);
    for (size_t n = 0; n < whole.size(); ++n) {
        ByteStream in(whole.data(), int32_t(n));
        const std::string why = d->ReadAdventureState(in);
        EXPECT_FALSE(why.empty()) << "cut at " << n << " of " << whole.size();
    }
    expect_run(*d);
    std::vector<uint8_t> longer = whole;
    longer.push_back(0);
    ByteStream in(longer.data(), int32_t(longer.size()));
    EXPECT_NE(d->ReadAdventureState(in).find("bytes follow"), std::string::npos);
}

// A record this build cannot read refuses the slot: the view says why, naming the file and the
// record, and nothing of the slot is written again, whatever the player does next.
TEST_F(RunTest, ACutShortNewerOrHugeRecordRefusesTheSlotAndNeverWritesIt) {
    std::vector<uint8_t> whole;
    {
        QuilDirector* d = begun("steamcampaign02.sav");
        fill_run(*d);
        ByteStream s;
        d->WriteAdventureState(s);
        whole = bytes_of(s);
        d->destroy_entity();
        engine.update();
    }
    std::vector<uint8_t> newer = whole;
    newer[0] = 6;
    std::vector<uint8_t> huge = whole;
    for (size_t i = 4; i < 12; ++i) huge[i] = 0x7f;
    // The next fight's effect is ruk text inside the record: a brace turned the wrong way.
    std::vector<uint8_t> broken_effect = whole;
    const std::string_view haste = "Haste";
    const auto at = std::search(broken_effect.begin(), broken_effect.end(), haste.begin(), haste.end());
    ASSERT_NE(at, broken_effect.end());
    *std::find(at, broken_effect.end(), uint8_t('{')) = uint8_t('}');
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    const Case cases[] = {
        {"empty", {}, "out of bounds"},
        {"cut in the version", {whole.begin(), whole.begin() + 2}, "out of bounds"},
        {"cut in the middle", {whole.begin(), whole.begin() + long(whole.size() / 2)}, "out of bounds"},
        // The starting party's count promises an id more than the bytes hold.
        {"one byte short", {whole.begin(), whole.end() - 1}, "count"},
        {"newer", newer, "newer"},
        {"a party count no file could hold", huge, "count"},
        {"an effect that does not parse", broken_effect, "a next fight's effect does not parse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_slot("steamcampaign02.sav", [&](QuilSaveFile& save) {
            save.CacheIntProperty("on_adventure", 1);
            save.CacheIntProperty("adventure_started", 1);
            ByteStream state(c.bytes.data(), int32_t(c.bytes.size()));
            ByteStream copy;
            if (!c.bytes.empty()) copy.write(c.bytes.data(), int32_t(c.bytes.size()));
            save.SaveFile("adventure_state", copy);
        });
        const std::string before = test::read_file(slot_path("steamcampaign02.sav"));
        view = RecordingView();
        test::WarningCapture warnings;
        QuilDirector* d = make_director("steamcampaign02.sav");
        d->EnterCampaign();
        ASSERT_EQ(view.refused.size(), 1u);
        EXPECT_NE(view.refused[0].find(slot_path("steamcampaign02.sav")), std::string::npos) << view.refused[0];
        EXPECT_NE(view.refused[0].find("\"adventure_state\""), std::string::npos) << view.refused[0];
        EXPECT_NE(view.refused[0].find(c.says), std::string::npos) << view.refused[0];
        EXPECT_TRUE(view.places.empty());
        EXPECT_TRUE(d->party.empty());
        d->SaveAdventure();
        d->SaveAtHouse();
        d->StoreSavescumLocation();
        d->FinishAdventure();
        d->destroy_entity();
        engine.update();
        EXPECT_TRUE(test::read_file(slot_path("steamcampaign02.sav")) == before);
    }
}

// The rules ask the campaign while its director lives: an item taken off a party cat goes to the
// backpack, one taken off a cat at home goes nowhere.
TEST_F(RunTest, TheDirectorIsTheCatRulesGameWhileItLives) {
    EXPECT_EQ(cats::current_cat_game(), nullptr);
    QuilDirector* d = begun("steamcampaign01.sav");
    ASSERT_NE(cats::current_cat_game(), nullptr);
    d->current_day = 12;
    EXPECT_EQ(cats::current_cat_game()->current_day(), 12);
    EXPECT_EQ(items::current_inventory(), &d->inventory->items);
    cats::CatData* out = d->cat_database->CreateCat(0);
    cats::CatData* home = d->cat_database->CreateCat(0);
    d->party = {out->id};
    for (cats::CatData* cat : {out, home}) {
        cat->equipment[items::Equipment::kTrinket] = items::Equipment("Pebble");
        ASSERT_TRUE(cat->UnequipSlot(items::Equipment::kTrinket, items::Inventory::kAutomatic, true, true));
    }
    ASSERT_EQ(d->inventory->items.backpack.size(), 1u);
    EXPECT_EQ(d->inventory->items.backpack.begin()->second.name, "Pebble");
    d->destroy_entity();
    engine.update();
    EXPECT_EQ(cats::current_cat_game(), nullptr) << "a director that is gone answers nothing";
}

TEST_F(RunTest, TheInventorysItemsComeBackWithTheSlot) {
    QuilDirector* d = begun("steamcampaign01.sav");
    items::Equipment& kept = *d->inventory->add_item("Pebble", items::Inventory::kBackpack);
    kept.durability = 3;
    kept.aux = 5;
    d->inventory->add_item("Stick", items::Inventory::kBackpack);
    d->inventory->add_item("Crown", items::Inventory::kStorage);
    d->SaveAtHouse();
    d = reopen(d, "steamcampaign01.sav");
    std::vector<std::string> backpack, storage;
    for (const auto& [id, item] : d->inventory->items.backpack) backpack.push_back(item.name);
    for (const auto& [id, item] : d->inventory->items.storage) storage.push_back(item.name);
    EXPECT_EQ(backpack, (std::vector<std::string>{"Pebble", "Stick"}));
    EXPECT_EQ(storage, std::vector<std::string>{"Crown"});
    EXPECT_EQ(d->inventory->items.backpack.begin()->second.durability, 3);
    EXPECT_EQ(d->inventory->items.backpack.begin()->second.aux, 5);
    // A list promising more items than it holds refuses the slot when it opens.
    d->save.database.BeginSave();
    ByteStream cut;
    cut.write(int32_t{3});
    cut.write(int32_t{5});
    d->save.SaveFile("inventory_storage", cut);
    d->save.Commit();
    d->destroy_entity();
    engine.update();
    test::WarningCapture warnings;
    d = make_director("steamcampaign01.sav");
    EXPECT_NE(d->open_error.find("\"inventory_storage\""), std::string::npos) << d->open_error;
}

// A curse laid on an item by a status lives in its flags: after a reload the item is still cursed
// and sticky, and the trash comes back with the backpack and the storage.
TEST_F(RunTest, ACursedItemStaysCursedAndTheTrashComesBackWithTheSlot) {
    QuilDirector* d = begun("steamcampaign01.sav");
    items::Equipment& cursed = *d->inventory->add_item("Stick", items::Inventory::kBackpack);
    cursed.flags |= items::Equipment::kCursedMark;
    items::Equipment thrown("Pebble");
    thrown.aux = 4;
    d->inventory->items.trash.emplace(thrown.id, thrown);
    d->SaveAdventure();
    d = reopen(d, "steamcampaign01.sav");
    ASSERT_EQ(d->inventory->items.backpack.size(), 1u);
    const items::Equipment& back = d->inventory->items.backpack.begin()->second;
    EXPECT_TRUE(back.IsCursed());
    EXPECT_TRUE(back.IsSticky(nullptr));
    EXPECT_TRUE(back.BreaksWhenRemoved(nullptr));
    ASSERT_EQ(d->inventory->items.trash.size(), 1u);
    EXPECT_EQ(d->inventory->items.trash.begin()->second.name, "Pebble");
    EXPECT_EQ(d->inventory->items.trash.begin()->second.aux, 4);
}

TEST_F(RunTest, RecruitsArriveAfterTheirBattlesOrAtABossAndAFifthCatPushesTheFourthToTheReserve) {
    QuilDirector* d = begun("steamcampaign01.sav");
    d->StartChapterMap("alley.ruk", true);
    d->party = {1, 2, 3};
    d->pending_recruits = {{10, 2, 0, false}, {11, 5, 1, false}, {12, 0, 0, true}};
    const std::pair<int32_t, std::vector<int64_t>> fights[] = {
        // The hostile one turns up in the first battle; the first friend waits two battles.
        {kNodeBattle, {1, 2, 3}},
        {kNodeHard, {1, 2, 3}},
        {kNodeBattle, {1, 2, 3, 10}},
        // The boss delivers the one that waits for a boss whatever its count.
        {kNodeBoss, {1, 2, 3, 11}},
    };
    for (const auto& [kind, party] : fights) {
        d->node_kind = kind;
        d->EnterBattle("duel", false, false);
        EXPECT_EQ(d->party, party) << "node kind " << kind;
        EXPECT_EQ(d->savescum_location, 1);
        EXPECT_TRUE(engine.GetScene("Map")->inactive);
        d->ReturnToMap(false, false);
        EXPECT_FALSE(engine.GetScene("Map")->inactive);
    }
    EXPECT_EQ(d->reserve, std::vector<int64_t>{10});
    EXPECT_TRUE(d->pending_recruits.empty());
    ASSERT_EQ(d->pending_spawns.size(), 1u);
    EXPECT_EQ(d->pending_spawns[0], (PendingSpawn{"CustomEnemyCat", INT32_MAX, 1, -1, 12}));
}

// A run from a new slot: the tutorial's start, a battle won, the level-up screen, an event, home;
// the program is ended and started again at every save point and goes on where it was.
TEST_F(RunTest, ARunFromANewSlotGoesOnFromEverySavePointToItsEndAtHome) {
    QuilDirector* d = make_director("steamcampaign01.sav");
    d->EnterCampaign();
    ASSERT_EQ(view.places, std::vector<Place>{Place::IntroSequence});
    const int64_t a = d->cat_database->CreateCat(0)->id, b = d->cat_database->CreateCat(0)->id;
    d->StartTutorialAdventure({a, b});
    EXPECT_EQ(view.places.back(), Place::Map);
    EXPECT_EQ(d->save.GetIntProperty("adventure_started", 0), 1);

    d = reopen(d, "steamcampaign01.sav");
    ASSERT_EQ(view.places, std::vector<Place>{Place::Map}) << "back on the map after the start";
    EXPECT_EQ(d->party, (std::vector<int64_t>{a, b}));
    ASSERT_NE(d->cat_database->GetCat(a), nullptr);

    d->node_kind = kNodeBattle;
    d->EnterBattle("duel", false, false);
    EXPECT_EQ(view.places.back(), Place::Battle);
    d->inventory->add_item("Pebble", items::Inventory::kBackpack);
    d->ReturnToMap(false, false);
    std::vector<cats::CatData*> cats{d->cat_database->GetCat(a), d->cat_database->GetCat(b)};
    cats[0]->level = 0;
    cats[1]->level = 0;
    d->EnterLevelUp(cats);
    if (view.places.back() == Place::LevelUp) {
        EXPECT_TRUE(engine.GetScene("Map")->paused);
        view.last_args.on_close();
        EXPECT_FALSE(engine.GetScene("Map")->paused);
    } else {
        d->SaveAdventure();
    }

    d = reopen(d, "steamcampaign01.sav");
    ASSERT_EQ(view.places, std::vector<Place>{Place::Map}) << "back on the map after the battle";
    ASSERT_EQ(d->inventory->items.backpack.size(), 1u) << "the battle's reward came along";

    d->EnterEvent("crow");
    EXPECT_EQ(view.places.back(), Place::Event);
    EXPECT_EQ(d->savescum_location, 3);
    d->adventure_tokens.push_back("met_crow");
    d->ReturnToMap(false, true);

    d = reopen(d, "steamcampaign01.sav");
    ASSERT_EQ(view.places, std::vector<Place>{Place::Map}) << "back on the map after the event";
    EXPECT_EQ(d->adventure_tokens, std::vector<std::string>{"met_crow"});

    d->ReturnToHouseSuccess();
    EXPECT_EQ(view.places.back(), Place::House);
    EXPECT_EQ(d->save.GetIntProperty("on_adventure", -1), 0);
    EXPECT_TRUE(d->party.empty());
    EXPECT_EQ(d->inventory->items.storage.size(), 1u) << "the backpack came home into the storage";

    d = reopen(d, "steamcampaign01.sav");
    ASSERT_EQ(view.places, std::vector<Place>{Place::House}) << "home after the run";
    EXPECT_EQ(d->inventory->items.storage.size(), 1u);
    EXPECT_TRUE(d->inventory->items.backpack.empty());
    ASSERT_NE(d->cat_database->GetCat(a), nullptr);
    EXPECT_NE(d->cat_database->GetCat(a)->flags & cats::cat_flags::kKept, 0u);
    EXPECT_EQ(d->cat_database->GetCat(a)->flags & cats::cat_flags::kSetOut, 0u);
}

// A run lost away from home loses every cat on it, the dead and the living, save the one that got
// away, which is only gone and leaves what it wore; its recruits go home or, the hostile ones,
// out of the campaign; the house opens without the party. A lost house defence keeps its cats in
// the house, and a chapter whose boss the party had beaten still counts as done.
TEST_F(RunTest, ALostRunLosesItsCatsButTheOneThatGotAwayAndOnlyADefenceKeepsThemHome) {
    struct Case {
        const char* what;
        bool house_defence;
        bool boss_completed;
        bool party_home;
        int64_t chapter_done;
    };
    const Case cases[] = {
        {"a run lost on the map", false, false, false, 0},
        {"a run lost after the chapter's boss", false, true, false, 1},
        {"a house defence lost", true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView();
        view.boss_completed = c.boss_completed;
        QuilDirector* d = begun("steamcampaign03.sav");
        d->progression->progression_unlocks = RukObject::load_from_text("alley_done { complete_chapters [ alley ] }");
        d->chapter_id = "alley";
        d->troll_engine->chapter_node_visits[size_t(kNodeBoss)] = 1;
        d->house_boss_fight = c.house_defence;
        auto make = [&](bool dead, bool ran_away) {
            cats::CatData* cat = d->cat_database->CreateCat(0);
            cat->carried_state.dead = dead;
            cat->carried_state.ran_away = ran_away;
            cat->flags |= cats::cat_flags::kSetOut;
            return cat;
        };
        cats::CatData* standing = make(false, false);
        cats::CatData* fallen = make(true, false);
        cats::CatData* fled = make(false, true);
        cats::CatData* fled_and_fell = make(true, true);
        cats::CatData* reserved = make(false, false);
        cats::CatData* friendly = make(false, false);
        const int64_t hostile = make(false, false)->id;
        fled->equipment[items::Equipment::kTrinket] = items::Equipment("Pebble");
        d->party = {standing->id, fallen->id, fled->id, fled_and_fell->id};
        d->reserve = {reserved->id};
        d->pending_recruits = {{friendly->id, 1, 0, false}, {hostile, 0, 0, true}};
        d->levelup_seen_keys = {"Mage"};
        d->save.CacheIntProperty("SeenLevelupActiveAbilitiesCounter_Mage", 2);
        const int32_t lost_before = d->progression->lost_cats;
        d->FinishAdventure();
        for (cats::CatData* cat : {standing, fallen, fled_and_fell, reserved}) {
            EXPECT_NE(cat->flags & cats::cat_flags::kDied, 0u) << "cat " << cat->id << " is lost";
            EXPECT_EQ(cat->flags & cats::cat_flags::kGone, 0u) << "cat " << cat->id;
        }
        EXPECT_EQ(fled->flags & cats::cat_flags::kDied, 0u);
        EXPECT_NE(fled->flags & cats::cat_flags::kGone, 0u);
        EXPECT_TRUE(fled->equipment[items::Equipment::kTrinket].name.empty()) << "it left what it wore";
        EXPECT_EQ(d->progression->lost_cats, lost_before + 4);
        for (cats::CatData* cat : {standing, fallen, fled, fled_and_fell, reserved, friendly})
            EXPECT_EQ(cat->flags & cats::cat_flags::kSetOut, 0u) << "cat " << cat->id << " is off the run";
        EXPECT_EQ(d->cat_database->GetCat(friendly->id), friendly);
        EXPECT_EQ(d->cat_database->GetCat(hostile), nullptr);
        EXPECT_EQ(d->save.GetIntProperty("SeenLevelupActiveAbilitiesCounter_Mage", 0), 3);
        EXPECT_EQ(d->save.GetIntProperty("alley_done_chaptertrack_alley", 0), c.chapter_done);
        ASSERT_EQ(view.places, std::vector<Place>{Place::House});
        EXPECT_TRUE(view.last_args.flag) << "the house opens at night";
        EXPECT_EQ(view.party_home, std::vector<bool>{c.party_home});
        EXPECT_FALSE(d->party_comes_home);
        EXPECT_TRUE(d->inventory->items.backpack.empty());
        d->destroy_entity();
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign03.sav"));
    }
}

// A run home in triumph: what the party wore comes into the storage ahead of what the backpack
// held, and the house opens for the night with the party in it.
TEST_F(RunTest, AWonRunsWornItemsComeHomeFirstAndTheHouseOpensForTheNightWithTheParty) {
    QuilDirector* d = begun("steamcampaign01.sav");
    cats::CatData* cat = d->cat_database->CreateCat(0);
    cat->flags |= cats::cat_flags::kSetOut;
    d->party = {cat->id};
    items::Equipment& carried = *d->inventory->add_item("Stick", items::Inventory::kBackpack);
    carried.sort_order = 5;
    cat->equipment[items::Equipment::kTrinket] = items::Equipment("Pebble");
    d->CompleteReturnHome();
    std::map<std::string, int32_t> order;
    for (const auto& [id, item] : d->inventory->items.storage) order[item.name] = item.sort_order;
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order["Pebble"], 4000000) << "worn, it comes first";
    EXPECT_EQ(order["Stick"], 4000001);
    ASSERT_EQ(view.places, std::vector<Place>{Place::House});
    EXPECT_TRUE(view.last_args.flag) << "the house opens at night";
    EXPECT_EQ(view.party_home, std::vector<bool>{true});
    EXPECT_FALSE(d->house_defended);
}

// The items a run ends with, the furniture catalogue the house draws from, and house bosses.
class RunEndTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        auto cat_content = std::make_shared<cats::CatContent>();
        cat_content->items = RukObject::load_from_text(
            "Charm { kind trinket reset_aux_on_store 0 reset_str_aux_on_store none reset_durability_on_store 3 }"
            "Cape { kind head } Boots { kind face } Token { kind modifier } Hood { kind head cursed true }"
            "Relic { kind neck degrade_after_adventure false } Idol { kind neck sticky true degrade_after_adventure true }"
            "Purse { kind trinket on_store become_aux_coins reset_aux_on_store 2 }"
            "Chair { kind trinket on_store become_furniture } Throne { kind trinket on_store become_rare_furniture }");
        auto spawn = std::make_shared<content::SpawnContent>();
        spawn->furniture_effects = RukObject::load_from_text("Stool { } Altar { special true }");
        auto database = std::make_shared<ContentDatabase>();
        database->put<content::SpawnContent>("spawn", spawn);
        database->put<cats::CatContent>("cats", cat_content);
        engine.context.use_content(database);
    }
    cats::CatData* party_cat(QuilDirector& d) {
        cats::CatData* cat = d.cat_database->CreateCat(0);
        cat->flags |= cats::cat_flags::kSetOut;
        d.party.push_back(cat->id);
        return cat;
    }
    static const items::Equipment* stored(QuilDirector& d, const std::string& name) {
        for (const auto& [id, item] : d.inventory->items.storage)
            if (item.name == name) return &item;
        return nullptr;
    }
    static std::vector<std::string> pieces(QuilDirector& d) {
        std::vector<std::string> out;
        for (const auto& p : d.house_inventory->pieces())
            out.push_back(p->name + ((p->flags & house::kFurnitureRare) ? " rare" : ""));
        return out;
    }
};

// Home in triumph, every item of the run comes home as its definition says: values reset, one
// stage more worn (from worn to broken for sure only after a run that went far: past the third
// chapter or a house defence), the run's marks gone; the coins item pays its reset value, the
// furniture items and the run's boxes become pieces of the catalogue's ordinary furniture.
TEST_F(RunEndTest, AWonRunsItemsComeHomeResetAndWornAndItsBoxesAndFurnitureItemsBecomePieces) {
    struct Case {
        const char* what;
        int32_t chapter;
        bool house_defence;
        bool sure;
    };
    const Case cases[] = {
        {"a run home from the second chapter", 2, false, false},
        {"a run home from the fourth chapter", 4, false, true},
        {"a house defended", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView();
        // Item definitions are the running director's content.
        auto work = engine.use_streams();
        QuilDirector* d = begun("steamcampaign04.sav");
        d->chapter = c.chapter;
        d->house_boss_fight = c.house_defence;
        if (c.house_defence) d->progression->house_boss = "zaratana";
        cats::CatData* cat = party_cat(*d);
        items::Equipment charm("Charm");
        charm.aux = 9;
        charm.str_aux = "Fire";
        charm.durability = 0;
        cat->equipment[items::Equipment::kTrinket] = charm;
        items::Equipment cape("Cape");
        cape.storage_state = 3;
        cat->equipment[items::Equipment::kHead] = cape;
        auto add = [&](const char* name, int32_t wear, int32_t flags) -> items::Equipment& {
            items::Equipment& item = *d->inventory->add_item(name, items::Inventory::kBackpack);
            item.storage_state = wear;
            item.flags |= flags;
            return item;
        };
        add("Boots", 1, items::Equipment::kNoWear | items::Equipment::kKept);
        add("Token", 0, 0);
        add("Hood", 2, 0);
        add("Relic", 0, 0);
        add("Idol", 4, 0);
        add("Cape", 0, items::Equipment::kKept);
        add("Purse", 0, 0).aux = 7;
        add("Chair", 0, 0);
        add("Throne", 0, 0);
        d->inventory->furniture_boxes = 2;
        const int32_t gold = d->house_inventory->house_gold;
        d->ReturnToHouseSuccess();

        const items::Equipment* home = stored(*d, "Charm");
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->aux, 0);
        EXPECT_EQ(home->str_aux, "none");
        EXPECT_EQ(home->durability, 3);
        EXPECT_EQ(home->storage_state, 1);
        struct Wear {
            const char* item;
            int32_t before, after;
        };
        const Wear wears[] = {
            {"Boots", 1, 1}, {"Token", 0, 0}, {"Hood", 2, 2}, {"Relic", 0, 0}, {"Idol", 4, 5},
        };
        for (const Wear& w : wears) {
            const items::Equipment* item = stored(*d, w.item);
            ASSERT_NE(item, nullptr) << w.item;
            EXPECT_EQ(item->storage_state, w.after) << w.item << " came home at wear " << w.before;
            EXPECT_EQ(item->flags & (items::Equipment::kNoWear | items::Equipment::kKept), 0) << w.item;
        }
        std::vector<int32_t> capes;
        for (const auto& [id, item] : d->inventory->items.storage)
            if (item.name == "Cape") capes.push_back(item.storage_state);
        std::sort(capes.begin(), capes.end());
        ASSERT_EQ(capes.size(), 2u);
        EXPECT_EQ(capes[0], 1) << "a new cape is used once it comes home";
        if (c.sure)
            EXPECT_EQ(capes[1], 5) << "a worn cape breaks after a long run";
        else
            EXPECT_TRUE(capes[1] == 3 || capes[1] == 5) << capes[1];
        for (const char* converted : {"Purse", "Chair", "Throne"}) EXPECT_EQ(stored(*d, converted), nullptr) << converted;
        EXPECT_EQ(d->house_inventory->house_gold, gold + 2) << "the purse pays what coming home reset it to";
        EXPECT_EQ(pieces(*d), (std::vector<std::string>{"Stool", "Stool", "Stool", "Stool rare"}))
            << "two boxes first, then the chair and the throne";
        EXPECT_EQ(d->inventory->furniture_boxes, 0);
        d->destroy_entity();
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign04.sav"));
    }
}

// A worn cape that comes home from a short run breaks about half of the time, by the rules stream.
TEST_F(RunEndTest, AWornItemFromAShortRunBreaksOnlySomeOfTheTime) {
    int32_t broken = 0;
    for (int i = 0; i < 40; ++i) {
        view = RecordingView();
        // Item definitions are the running director's content.
        auto work = engine.use_streams();
        QuilDirector* d = begun("steamcampaign04.sav");
        d->chapter = 1;
        party_cat(*d);
        d->inventory->add_item("Cape", items::Inventory::kBackpack)->storage_state = 3;
        d->ReturnToHouseSuccess();
        const items::Equipment* cape = stored(*d, "Cape");
        ASSERT_NE(cape, nullptr);
        broken += cape->storage_state == 5 ? 1 : 0;
        d->destroy_entity();
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign04.sav"));
    }
    EXPECT_GT(broken, 5);
    EXPECT_LT(broken, 35);
}

// A lost run wears what its cats wore too, and it surely breaks a worn item when the run went far
// or defended the house (whose cats come home in what they wear); the backpack, its furniture
// items and the run's boxes are lost and give the house nothing.
TEST_F(RunEndTest, ALostRunWearsWhatItsCatsWoreAndItsBoxesAreLost) {
    struct Case {
        const char* what;
        int32_t chapter;
        bool house_defence;
        bool sure;
    };
    const Case cases[] = {
        {"a run lost in the second chapter", 2, false, false},
        {"a run lost in the fourth chapter", 4, false, true},
        {"a house defence lost", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView();
        // Item definitions are the running director's content.
        auto work = engine.use_streams();
        QuilDirector* d = begun("steamcampaign05.sav");
        d->chapter = c.chapter;
        d->house_boss_fight = c.house_defence;
        cats::CatData* cat = party_cat(*d);
        items::Equipment cape("Cape");
        cape.storage_state = 3;
        cat->equipment[items::Equipment::kHead] = cape;
        items::Equipment charm("Charm");
        charm.aux = 9;
        charm.flags |= items::Equipment::kKept;
        cat->equipment[items::Equipment::kTrinket] = charm;
        d->inventory->add_item("Chair", items::Inventory::kBackpack);
        d->inventory->add_item("Purse", items::Inventory::kBackpack)->aux = 7;
        d->inventory->furniture_boxes = 3;
        const int32_t gold = d->house_inventory->house_gold;
        d->FinishAdventure();
        const items::Equipment& worn = cat->equipment[items::Equipment::kHead];
        ASSERT_EQ(worn.name, "Cape");
        if (c.sure)
            EXPECT_EQ(worn.storage_state, 5);
        else
            EXPECT_TRUE(worn.storage_state == 3 || worn.storage_state == 5) << worn.storage_state;
        const items::Equipment& kept = cat->equipment[items::Equipment::kTrinket];
        EXPECT_EQ(kept.aux, 0);
        EXPECT_EQ(kept.durability, 3);
        EXPECT_EQ(kept.flags & items::Equipment::kKept, 0);
        EXPECT_TRUE(pieces(*d).empty());
        EXPECT_EQ(d->house_inventory->house_gold, gold);
        EXPECT_TRUE(d->inventory->items.storage.empty());
        EXPECT_EQ(d->inventory->furniture_boxes, 0);
        d->destroy_entity();
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign05.sav"));
    }
}

// A house defended: each defender with a body keeps the beaten boss's rank among its bosses
// beaten (0 for a boss outside the ranking); a reserve cat keeps nothing; the boss is beaten.
TEST_F(RunEndTest, ADefendedHouseGivesEachDefenderTheRankOfTheBeatenBoss) {
    struct Case {
        const char* boss;
        uint8_t rank;
    };
    const Case cases[] = {
        {"guillotina_2", 1}, {"guillotina_3", 2}, {"pyrophina", 3}, {"zaratana", 4}, {"pyrophina_vs_zaratana", 5},
        {"terminator_1", 6}, {"terminator_2", 7}, {"terminator_3", 8}, {"guillotina", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boss);
        view = RecordingView();
        // Item definitions are the running director's content.
        auto work = engine.use_streams();
        QuilDirector* d = begun("steamcampaign06.sav");
        d->house_boss_fight = true;
        d->chapter = 4;
        d->progression->house_boss = c.boss;
        cats::CatData* veteran = party_cat(*d);
        veteran->stars = {9};
        cats::CatData* fresh = party_cat(*d);
        cats::CatData* destroyed = party_cat(*d);
        destroyed->flags |= cats::cat_flags::kCorpseDestroyed;
        cats::CatData* reserved = d->cat_database->CreateCat(0);
        d->reserve = {reserved->id};
        // The won defence goes home through its (here missing) ending cutscenes.
        d->ReturnToMap(false, false);
        EXPECT_EQ(veteran->stars, (std::vector<uint8_t>{9, c.rank}));
        EXPECT_EQ(fresh->stars, std::vector<uint8_t>{c.rank});
        EXPECT_TRUE(destroyed->stars.empty());
        EXPECT_TRUE(reserved->stars.empty());
        const auto& beaten = d->progression->beaten_house_bosses;
        EXPECT_NE(std::find(beaten.begin(), beaten.end(), c.boss), beaten.end());
        EXPECT_TRUE(d->progression->house_boss.empty());
        EXPECT_EQ(d->save.GetIntProperty("on_adventure", -1), 0);
        d->destroy_entity();
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign06.sav"));
    }
}

// Back on the map at the act's final boss, a run started from the developer launcher keeps its
// party as a winning team; any other return keeps nothing.
TEST_F(RunEndTest, ADeveloperRunBackAtTheFinalBossKeepsItsPartyAsAWinningTeam) {
    struct Case {
        const char* what;
        bool developer, final_boss;
        size_t team;
    };
    const Case cases[] = {
        {"a developer run at the final boss", true, true, 2},
        {"a developer run at another node", true, false, 0},
        {"a campaign run at the final boss", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView();
        view.final_boss = c.final_boss;
        QuilDirector* d = begun("steamcampaign07.sav");
        d->StartChapterMap("alley.ruk", true);
        d->dev_launcher_home = c.developer;
        party_cat(*d)->name = u"Ash";
        party_cat(*d)->name = u"Birch";
        d->node_kind = kNodeBoss;
        d->EnterBattle("duel", false, false);
        d->ReturnToMap(false, false);
        const std::vector<int64_t> team = d->save.LoadWinningTeams(*d->cat_database);
        ASSERT_EQ(team.size(), c.team);
        std::set<std::u16string> names;
        for (int64_t id : team) names.insert(d->cat_database->GetCat(id)->name);
        if (c.team != 0) { EXPECT_EQ(names, (std::set<std::u16string>{u"Ash", u"Birch"})); }
        d->destroy_entity();
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign07.sav"));
    }
}

// The run's ambience is the chapter's own unless a weather of the run brings one; of several such
// weathers the last in the run's list is heard.
TEST_F(DirectorTest, TheAmbienceIsTheChaptersUnlessAWeatherBringsItsOwnAndTheLastSuchWeatherWins) {
    auto spawn = std::make_shared<content::SpawnContent>();
    spawn->weather = RukObject::load_from_text("Rain { ambient_sound rain.ogg } Fog { } Gale { ambient_sound gale.ogg }");
    auto database = std::make_shared<ContentDatabase>();
    database->put<content::SpawnContent>("spawn", spawn);
    database->put<cats::CatContent>("cats", std::make_shared<cats::CatContent>());
    engine.context.use_content(database);
    QuilDirector* d = make_director("ambience.sav");
    ASSERT_NE(d, nullptr);
    struct Case {
        std::vector<std::string> weathers;
        const char* heard;
    };
    const Case cases[] = {
        {{}, "street.ogg"},
        {{"Rain", "Fog"}, "rain.ogg"},
        {{"Fog", "Rain"}, "rain.ogg"},
        {{"Rain", "Gale"}, "gale.ogg"},
        {{"Gale", "Rain"}, "rain.ogg"},
        {{"Fog", "Hail"}, "street.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weathers.empty() ? std::string("no weather") : c.weathers.front() + " " + c.weathers.back());
        d->base_ambience = "street.ogg";
        d->weathers = c.weathers;
        view.ambience.clear();
        d->UpdateAmbience();
        EXPECT_EQ(view.ambience, std::vector<std::string>{c.heard});
    }
}

// A won house defence ends on its boss's ending cutscenes, one after the other, each through the
// fade with the music fading out and the defenders still standing shown; the last one's end
// brings the party home. A boss without an ending (or without a definition) goes home at once.
TEST_F(RunTest, AWonHouseDefencesEndingsShowTheStandingDefendersAndTheLastOneBringsThePartyHome) {
    struct Case {
        const char* what;
        const char* boss;
        std::vector<std::string> endings;
    };
    const Case cases[] = {
        {"two endings", "Twice", {"twice_1", "twice_2"}},
        {"one ending", "Once", {"once_1"}},
        {"no ending", "Plain", {}},
        {"no definition", "Nobody", {}},
    };
    auto spawn = std::make_shared<content::SpawnContent>();
    spawn->house_boss_info = RukObject::load_from_text(
        "Twice { level duel ending_cutscene twice_1 ending_cutscene2 twice_2 } Once { level duel ending_cutscene once_1 } "
        "Plain { level duel }");
    auto database = std::make_shared<ContentDatabase>();
    database->put<content::SpawnContent>("spawn", spawn);
    database->put<cats::CatContent>("cats", std::make_shared<cats::CatContent>());
    engine.context.use_content(database);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView();
        QuilDirector* d = begun("steamcampaign02.sav");
        // Held until the campaign is put away, which runs outside it.
        std::optional<DirectorWorkScope> work;
        work.emplace(engine.random, engine.visual_random, &engine.context);
        engine.CreateScene("House");
        std::vector<int64_t> ids;
        for (int i = 0; i < 3; ++i) ids.push_back(d->cat_database->CreateCat(0)->id);
        d->progression->house_boss = c.boss;
        d->DefendHouse(c.boss, ids);
        ASSERT_EQ(view.places, std::vector<Place>{Place::StorageItems});
        view.all_args[0].on_close();
        ASSERT_EQ(view.places.back(), Place::Battle);
        ASSERT_TRUE(d->house_boss_fight);
        d->cat_database->GetCat(ids[1])->carried_state.dead = true;
        d->ReturnToMap(false, false);
        for (size_t i = 0; i < c.endings.size(); ++i) {
            ASSERT_EQ(view.cutscenes.size(), i + 1) << "one ending at a time";
            EXPECT_EQ(view.cutscenes[i].name, c.endings[i]);
            const CutscenePlay& how = view.cutscenes[i].how;
            EXPECT_TRUE(how.use_transition);
            EXPECT_FALSE(how.keep_music);
            EXPECT_TRUE(how.with_cat_art);
            std::vector<int64_t> shown = how.cats;
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, (std::vector<int64_t>{ids[0], ids[2]})) << "the standing defenders, the fallen one left out";
            EXPECT_NE(view.places.back(), Place::House) << "home only after the last ending";
            const std::function<void()> ended = view.cutscenes[i].on_end;
            ended();
        }
        EXPECT_EQ(view.cutscenes.size(), c.endings.size());
        EXPECT_EQ(view.places.back(), Place::House);
        EXPECT_FALSE(d->house_boss_fight);
        work.reset();
        d->destroy_entity();
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign02.sav"));
    }
}

// The run's other cutscenes come through the fade as well; only a chapter's intro keeps the music
// the new chapter has just started, and none of them shows the party.
TEST_F(RunTest, TheRunsOtherCutscenesComeThroughTheFadeAndOnlyAChaptersIntroKeepsTheMusic) {
    write("data/maps/cave.ruk", "intro_cutscene cave_intro music cave");
    use_root(root_.string());
    struct Case {
        const char* what;
        std::function<void(QuilDirector&)> ask;
        const char* name;
        bool keep_music;
    };
    const Case cases[] = {
        {"a chapter's intro", [](QuilDirector& d) { d.LoadNextMap("cave.ruk"); }, "chapterintros/cave_intro", true},
        {"a return cutscene",
         [](QuilDirector& d) {
             d.progression->return_cutscenes = {"homecoming"};
             d.ReturnToHouseSuccess();
         },
         "homecoming", false},
        {"a cutscene after a fight",
         [](QuilDirector& d) {
             d.post_combat_cutscene = "crow_caught";
             d.CheckPostCombatCutscene();
         },
         "crow_caught", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView();
        QuilDirector* d = begun("steamcampaign02.sav");
        d->party = {d->cat_database->CreateCat(0)->id};
        c.ask(*d);
        ASSERT_EQ(view.cutscenes.size(), 1u);
        EXPECT_EQ(view.cutscenes[0].name, c.name);
        EXPECT_EQ(view.cutscenes[0].how, (CutscenePlay{.use_transition = true, .keep_music = c.keep_music}));
        d->destroy_entity();
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign02.sav"));
    }
}

// Moving on to the next chapter puts the map's music layer on before the chapter's intro plays
// (a world event that moves the party on was playing its own), and once the title card is up the
// new map starts on it with the chapter's weathers, coming fights' effects and chapter counts
// gone, and the run is saved there. A title card that cannot start leaves the run as it was.
TEST_F(RunTest, TheNextChapterStartsOnTheMapsLayerWithTheChaptersOwnStateClearedAndIsSaved) {
    write("data/maps/cave.ruk", "intro_cutscene cave_intro music cave");
    use_root(root_.string());
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "the transition layer is busy" : "the title card starts");
        view = RecordingView();
        QuilDirector* d = begun("steamcampaign02.sav");
        d->party = {d->cat_database->CreateCat(0)->id};
        d->weathers = {"Rain"};
        d->next_fight_effects.push_back({RukObject::load_from_text("Haste { amount 2 }"), 1});
        TrollEngine& troll = *d->troll_engine;
        troll.RecordNodeFinished(kNodeBattle);
        troll.RecordNodeFinished(kNodeHard);
        troll.happening_given = troll.fate_rolled = true;
        view.music = {"layer:2"};
        d->LoadNextMap("cave.ruk");
        EXPECT_EQ(view.music, (std::vector<std::string>{"layer:2", "layer:1", "map:cave"}))
            << "the map's layer, then the chapter's music, before the intro";
        ASSERT_EQ(view.cutscenes.size(), 1u);
        EXPECT_TRUE(view.places.empty()) << "nothing starts before the intro ends";
        EXPECT_EQ(d->weathers, std::vector<std::string>{"Rain"});
        view.busy = busy;
        view.cutscenes[0].on_end();
        ByteStream saved;
        if (busy) {
            EXPECT_TRUE(view.places.empty());
            EXPECT_EQ(d->weathers, std::vector<std::string>{"Rain"});
            EXPECT_EQ(troll.chapter_nodes_entered, 2);
            EXPECT_TRUE(troll.happening_given);
            EXPECT_FALSE(d->save.database.LoadBlob("files", "adventure_state", saved));
        } else {
            ASSERT_EQ(view.transitions.size(), 1u);
            EXPECT_EQ(view.transitions[0].name, "ChapterIntro");
            EXPECT_EQ(view.transitions[0].chapter_map, "data/maps/cave.ruk");
            ASSERT_EQ(view.places, std::vector<Place>{Place::Map});
            EXPECT_EQ(view.last_args.name, "cave.ruk");
            EXPECT_EQ(view.music.back(), "layer:1") << "the new map is on the map's layer";
            EXPECT_EQ(view.music.size(), 4u);
            EXPECT_TRUE(d->weathers.empty());
            EXPECT_TRUE(d->next_fight_effects.empty());
            EXPECT_EQ(troll.chapter_nodes_entered, 0);
            EXPECT_EQ(troll.adventure_nodes_entered, 2) << "the run's own count goes on";
            EXPECT_EQ(troll.chapter_node_visits[size_t(kNodeHard)], 0);
            EXPECT_FALSE(troll.happening_given);
            EXPECT_FALSE(troll.fate_rolled);
            EXPECT_TRUE(d->save.database.LoadBlob("files", "adventure_state", saved)) << "the run is saved on the new map";
        }
        d->destroy_entity();
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign02.sav"));
    }
}

// Luck and disorders are the whole party's while a cat is on the run: a shop on the way rolls
// with the difficulty's item luck and every party cat's luck as its passives make it, the fallen
// included, and a house shop with none; a spiteful cat on the run is cheered by every disorder of
// the party, one at home by its own only.
TEST_F(RunTest, AShopRollsWithThePartysLuckAndASpitefulCatOnTheRunCountsThePartysDisorders) {
    test::InstalledContent content;
    content->passive_definitions = RukObject::load_from_text(
        "Lucky { stats { lck 2 } } Spite { schadenfreude_scaled_stats { cha 1 } } Gloomy { } Grumpy { }");
    QuilDirector* d = begun("steamcampaign02.sav");
    d->current_day = 20;
    fix_difficulty(*d, 1);
    auto grown = [&](int32_t luck) {
        cats::CatData* cat = d->cat_database->CreateCat(0);
        cat->birth_day = 0;
        cat->base_stats.lck = luck;
        return cat;
    };
    cats::CatData* charmed = grown(5);
    charmed->abilities.passive_slots[cats::CatAbilitySlots::kPassive0] = {"Lucky", 1};
    cats::CatData* spiteful = grown(8);
    spiteful->abilities.passive_slots[cats::CatAbilitySlots::kPassive0] = {"Spite", 1};
    spiteful->abilities.passive_slots[cats::CatAbilitySlots::kDisorder0] = {"Gloomy", 1};
    cats::CatData* fallen = grown(3);
    fallen->carried_state.dead = true;
    fallen->abilities.passive_slots[cats::CatAbilitySlots::kDisorder0] = {"Gloomy", 1};
    fallen->abilities.passive_slots[cats::CatAbilitySlots::kDisorder1] = {"Grumpy", 1};
    cats::CatData* at_home = grown(9);
    d->party = {charmed->id, spiteful->id, fallen->id};
    d->reserve = {at_home->id};
    // Difficulty 1's item luck 5 x 0.1; the cats (7 - 5) + (8 - 5) + (3 - 5), x 0.1.
    EXPECT_NEAR(d->GetPartyLuckBonus(), 0.3, 1e-9);
    EXPECT_NEAR(shops::shop_luck(*d, false), 0.8, 1e-9);
    EXPECT_EQ(shops::shop_luck(*d, true), 0.0);
    const int32_t cha = spiteful->base_stats.cha;
    EXPECT_EQ(spiteful->GetStats().cha, cha + 3) << "its own disorder and the fallen cat's two";
    d->party = {charmed->id};
    EXPECT_EQ(spiteful->GetStats().cha, cha + 1) << "off the run only its own counts";
    EXPECT_NEAR(shops::shop_luck(*d, false), 0.7, 1e-9);
    d->destroy_entity();
    engine.update();
    std::filesystem::remove(slot_path("steamcampaign02.sav"));
}

// However a run ends, at home the battles draw in the content's default tileset again and the
// last chapter's item pool aliases lead the pools' names nowhere.
TEST_F(RunTest, TheRunsEndPutsTheDefaultTilesetBackAndDropsTheChaptersItemPoolAliases) {
    struct Case {
        const char* what;
        const char* tilesets;
        const char* home_tileset;
        bool won;
    };
    const Case cases[] = {
        {"a lost run, the file's default", "default_tileset street alley { } street { } desert { }", "street", false},
        {"a won run, the file's first tileset", "alley { } desert { }", "alley", true},
        {"a lost run, a default named by a number", "default_tileset 2 alley { } 2 { } desert { }", "2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView();
        auto spawn = std::make_shared<content::SpawnContent>();
        spawn->maps["desert.ruk"] = RukObject::load_from_text("tileset desert item_pools { chapter_item_pool desert }");
        auto database = std::make_shared<ContentDatabase>();
        database->put<content::SpawnContent>("spawn", spawn);
        database->put<cats::CatContent>("cats", std::make_shared<cats::CatContent>());
        database->put<content::TilesetContent>("tilesets",
                                               content::TilesetContent::from(RukObject::load_from_text(c.tilesets)));
        engine.context.use_content(database);
        QuilDirector* d = begun("steamcampaign02.sav");
        EXPECT_EQ(content::current_tileset(engine.context), c.home_tileset) << "the campaign starts on it";
        d->party = {d->cat_database->CreateCat(0)->id};
        d->StartChapterMap("desert.ruk", true);
        // As the desert's map screen sets it.
        content::set_current_tileset(engine.context, "desert");
        const auto& aliases = content::director_pools(engine.context).item_pool_aliases();
        ASSERT_EQ(aliases.count("current_chapter_rare"), 1u) << "the desert's aliases are in use";
        if (c.won)
            d->CompleteReturnHome();
        else
            d->FinishAdventure();
        EXPECT_EQ(view.places.back(), Place::House);
        EXPECT_EQ(content::current_tileset(engine.context), c.home_tileset);
        EXPECT_TRUE(content::director_pools(engine.context).item_pool_aliases().empty());
        d->destroy_entity();
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign02.sav"));
    }
}

// The house's boss is fought in the house: setting out to defend it, and opening the slot of a
// defence under way, put the battle in the house's tileset on the alley's map, already while the
// storage screen or the cutscene of a quit in the battle is up. A data folder whose tilesets lack
// the house's is warned of by that name, once for the move there.
TEST_F(RunTest, AHouseDefenceIsFoughtInTheHousesTilesetFromTheStartOrTheContinue) {
    struct Case {
        const char* what;
        const char* tilesets;
        bool continued;
        int32_t quit_in;
        Place first;
        size_t warnings;
    };
    const Case cases[] = {
        {"setting out to defend", "default_tileset alley alley { } house { }", false, 0, Place::StorageItems, 0},
        {"a defence continued", "default_tileset alley alley { } house { }", true, 0, Place::Battle, 0},
        {"a defence continued after a quit in its battle", "default_tileset alley alley { } house { }", true, 2,
         Place::HouseBossSaveScum, 0},
        {"setting out without the house's tileset", "default_tileset alley alley { }", false, 0, Place::StorageItems,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView();
        auto database = std::make_shared<ContentDatabase>();
        database->put<content::SpawnContent>("spawn", std::make_shared<content::SpawnContent>());
        database->put<cats::CatContent>("cats", std::make_shared<cats::CatContent>());
        database->put<content::TilesetContent>("tilesets",
                                               content::TilesetContent::from(RukObject::load_from_text(c.tilesets)));
        engine.context.use_content(database);
        QuilDirector* d = begun("steamcampaign02.sav");
        engine.CreateScene("House");
        d->progression->house_boss = "RatKing";
        d->progression->house_boss_countdown = 0;
        content::set_current_map(engine.context, "rooftops.ruk");
        ASSERT_EQ(content::current_tileset(engine.context), "alley");
        const std::vector<int64_t> ids{d->cat_database->CreateCat(0)->id};
        test::WarningCapture warnings;
        if (c.continued) {
            d->party = ids;
            d->SaveAdventure();
            d->savescum_location = c.quit_in;
            d->StoreSavescumLocation();
            // The slot opens into the defence.
            d = reopen(d, "steamcampaign02.sav");
        } else {
            d->DefendHouse("RatKing", ids);
        }
        // The save-scum cutscene is the director's own, not the view's.
        if (c.first == Place::HouseBossSaveScum)
            EXPECT_NE(engine.GetLiveScene("Cutscene"), nullptr);
        else
            EXPECT_EQ(view.places, std::vector<Place>{c.first});
        EXPECT_EQ(content::current_tileset(engine.context), "house");
        EXPECT_EQ(content::current_map(engine.context), "alley.ruk");
        if (c.first != Place::Battle) {
            // Into the battle: the storage screen closes, or the cutscene ends.
            content::set_current_map(engine.context, "rooftops.ruk");
            if (c.first == Place::StorageItems) view.last_args.on_close();
            engine.update();
            engine.update();
            ASSERT_FALSE(view.places.empty());
            EXPECT_EQ(view.places.back(), Place::Battle);
            EXPECT_EQ(content::current_tileset(engine.context), "house");
            EXPECT_EQ(content::current_map(engine.context), "alley.ruk");
        }
        EXPECT_TRUE(d->house_boss_fight);
        EXPECT_EQ(warnings.count_containing("no tileset \"house\""), c.warnings);
        d->destroy_entity();
        for (const char* scene : {"House", "Battle", "StorageItems", "Cutscene"})
            if (engine.GetScene(scene) != nullptr) engine.DestroyScene(scene);
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign02.sav"));
    }
}

// A chapter left lost or abandoned after its boss fell counts as completed on the hard path only
// when the party entered a hard node of that chapter.
TEST_F(RunTest, ALostOrAbandonedRunCompletesItsChapterOnTheHardPathOnlyAfterAHardNodeOfIt) {
    struct Case {
        const char* what;
        std::vector<int32_t> entered;
        bool abandoned;
        bool hard;
    };
    const Case cases[] = {
        {"lost, easy nodes only", {kNodeBattle, kNodeBoss}, false, false},
        {"lost, through a hard node", {kNodeBattle, kNodeHard, kNodeBoss}, false, true},
        {"abandoned, easy nodes only", {kNodeBattle, kNodeMiniboss, kNodeBoss}, true, false},
        {"abandoned, through a hard node", {kNodeHard, kNodeBoss}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView();
        view.boss_completed = true;
        QuilDirector* d = begun("steamcampaign02.sav");
        GlobalProgressionData& p = *d->progression;
        p.progression_unlocks = RukObject::load_from_text(
            "alley_done { complete_chapter alley queue_cutscene_day done_scene } "
            "alley_hard { complete_chapter alley requires_hard_path true queue_cutscene_night hard_scene }");
        d->chapter_id = "alley";
        d->party = {d->cat_database->CreateCat(0)->id};
        d->troll_engine->StartChapter();
        for (int32_t kind : c.entered) d->troll_engine->RecordNodeFinished(kind);
        if (c.abandoned)
            d->AbandonRun();
        else
            d->FinishAdventure();
        ASSERT_EQ(view.places.back(), Place::House) << "the run is over";
        EXPECT_EQ(p.queued_day_cutscenes, std::vector<std::string>{"done_scene"}) << "the chapter counts as completed";
        EXPECT_EQ(p.queued_night_cutscenes, c.hard ? std::vector<std::string>{"hard_scene"} : std::vector<std::string>{});
        d->destroy_entity();
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign02.sav"));
    }
}

// Developer teams: new cats of the team type, given their classes with their kits, levelled up as
// set; the director's party-size counter follows the team.
TEST_F(RunTest, ADeveloperTeamIsNewCatsOfTheTeamTypesClassesLevelledUpAsSet) {
    struct Case {
        int32_t team_type;
        int32_t count;
        int32_t level_ups;
        bool classed;
    };
    const Case cases[] = {
        {0, 4, 0, true},
        {1, 3, 2, true},
        {4, 1, 1, false},
        {9, 2, 0, false},
    };
    const std::set<std::string> base{"Fighter", "Hunter", "Mage", "Tank", "Medic", "Thief"};
    QuilDirector* d = begun("steamcampaign02.sav");
    auto work = engine.use_streams();
    for (const Case& c : cases) {
        SCOPED_TRACE("team type " + std::to_string(c.team_type));
        const std::vector<int64_t> before = d->party;
        d->debug_level_ups = c.level_ups;
        d->DebugGenAdventureCats(c.team_type, c.count);
        ASSERT_EQ(d->party.size(), size_t(c.count));
        EXPECT_EQ(d->troll_engine->team_size, c.count);
        std::set<std::string> classes;
        for (int64_t id : d->party) {
            EXPECT_EQ(std::count(before.begin(), before.end(), id), 0) << "a new cat";
            const cats::CatData* cat = d->cat_database->GetCat(id);
            ASSERT_NE(cat, nullptr);
            EXPECT_EQ(cat->level, 1 + c.level_ups) << "level 1 with its kit, then the level-ups";
            EXPECT_EQ(cat->class_name != "Colorless", c.classed) << cat->class_name;
            classes.insert(cat->class_name);
        }
        if (c.team_type == 0) {
            EXPECT_EQ(classes.size(), size_t(c.count)) << "each cat a class of its own";
            for (const std::string& name : classes) EXPECT_EQ(base.count(name), 1u) << name;
        }
    }
}

// Where the class data lacks classes of a team type's list (the demo's, a modder's), a team is
// offered and made only of the classes it defines: the class chooser's collars and the developer
// team's cats; with none of them defined, the data's first class other than Colorless stands in.
// Cats the defined classes do not reach stay Colorless.
TEST_F(RunTest, ATeamIsOfferedAndMadeOnlyOfTheClassesTheClassDataDefines) {
    const char* demo_like = "Colorless { } Fighter { } Hunter { } Mage { } Jester { } Tinkerer { }";
    struct Case {
        const char* classes;  // the class data
        int32_t team_type;
        int32_t count;
        std::vector<std::string> offered;  // empty: sixteen draws of the defined classes
        size_t classed;                    // cats of the team given a class other than Colorless
    };
    const Case cases[] = {
        {demo_like, 0, 4, {"Fighter", "Hunter", "Mage"}, 3},
        {demo_like, 1, 4, {"Fighter", "Hunter", "Mage", "Tinkerer", "Jester"}, 4},
        {demo_like, 2, 3, {}, 3},
        {demo_like, 3, 1, {"Fighter", "Fighter", "Fighter", "Fighter", "Hunter", "Hunter", "Hunter", "Hunter", "Mage", "Mage",
                           "Mage", "Mage", "Tinkerer", "Tinkerer", "Tinkerer", "Tinkerer", "Jester", "Jester", "Jester", "Jester"},
         1},
        {"Colorless { } Monk { } Druid { }", 0, 2, {"Monk"}, 1},
        {"Colorless { } Psychic { }", 2, 2, {}, 2},
    };
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.classes) + ", team type " + std::to_string(c.team_type));
        auto cat_content = std::make_shared<cats::CatContent>();
        cat_content->classes = RukObject::load_from_text(c.classes);
        std::set<std::string> defined;
        for (const RukObject& definition : cat_content->classes) defined.insert(definition.name);
        auto database = std::make_shared<ContentDatabase>();
        database->put<cats::CatContent>("cats", cat_content);
        engine.context.use_content(database);
        view = RecordingView();
        QuilDirector* d = begun("steamcampaign0" + std::to_string(++slot) + ".sav");
        auto work = engine.use_streams();

        d->GoOnAnAdventure("alley.ruk", c.team_type, c.count, false);
        ASSERT_FALSE(view.all_args.empty());
        const std::vector<std::string>& offered = view.all_args.back().classes;
        if (c.offered.empty()) {
            EXPECT_EQ(offered.size(), 16u);
            for (const std::string& name : offered) EXPECT_TRUE(defined.count(name) && name != "Colorless") << name;
        } else {
            EXPECT_EQ(offered, c.offered);
        }

        d->DebugGenAdventureCats(c.team_type, c.count);
        ASSERT_EQ(d->party.size(), size_t(c.count));
        size_t classed = 0;
        std::set<std::string> made;
        for (int64_t id : d->party) {
            const cats::CatData* cat = d->cat_database->GetCat(id);
            ASSERT_NE(cat, nullptr);
            EXPECT_EQ(defined.count(cat->class_name), 1u) << cat->class_name << " has no definition";
            if (cat->class_name != "Colorless") {
                ++classed;
                made.insert(cat->class_name);
            }
        }
        EXPECT_EQ(classed, c.classed);
        if (c.team_type != 2 && c.team_type != 3) { EXPECT_EQ(made.size(), classed) << "each cat a class of its own"; }
        d->destroy_entity();
        engine.update();
    }
}

// The developer's start sets out with a developer team made as the developer's settings say: the
// level-ups set are taken, and the party sets out as it was made.
TEST_F(RunTest, TheDevelopersStartSetsOutWithADeveloperTeamOfItsSettings) {
    QuilDirector* d = begun("steamcampaign02.sav");
    auto work = engine.use_streams();
    d->debug_level_ups = 2;
    d->GoOnAnAdventure("alley.ruk", 0, 3, true);
    ASSERT_EQ(d->party.size(), 3u);
    EXPECT_EQ(d->starting_party, d->party);
    EXPECT_EQ(d->troll_engine->team_size, 3);
    for (int64_t id : d->party) {
        const cats::CatData* cat = d->cat_database->GetCat(id);
        ASSERT_NE(cat, nullptr);
        EXPECT_EQ(cat->level, 3) << "level 1 with its kit, then the two level-ups";
        EXPECT_NE(cat->class_name, "Colorless");
    }
}

// The stats of each generated cat shift by the mutation set: the same cat without it has that
// many points fewer, none of its stats higher.
TEST_F(RunTest, ADeveloperTeamsMutationAddsItsPointsToEachNewCatsStats) {
    QuilDirector* d = begun("steamcampaign02.sav");
    std::vector<cats::CatStats> first;
    for (int32_t mutation : {0, 2}) {
        engine.seed_random(7);
        auto seeded = engine.use_streams();
        d->debug_mutation = mutation;
        d->DebugGenAdventureCats(1, 2);
        ASSERT_EQ(d->party.size(), 2u);
        first.push_back(d->cat_database->GetCat(d->party[0])->base_stats);
    }
    EXPECT_EQ(first[1].sum(), first[0].sum() + 2);
    for (int i = 0; i < cats::CatStats::kCount; ++i) {
        EXPECT_GE(first[1][i], first[0][i]) << "stat " << i;
        EXPECT_LE(first[1][i], 7) << "stat " << i;
    }
}

// Team type 4 is the tutorial's pair: a tom and a queen, each with a fresh name and the pair's
// temper; two of the party, drawn as the tutorial draws them, become its close and far fighter.
TEST_F(RunTest, ADeveloperTeamOfTypeFourIsTheTutorialsTomAndQueenWithItsTemplates) {
    write("data/tutorial_cats.ruk", "melee_cat { base_stats { str 11 } } ranged_cat { base_stats { dex 12 } }");
    use_root(root_.string());
    QuilDirector* d = begun("steamcampaign02.sav");
    auto work = engine.use_streams();
    d->DebugGenAdventureCats(4, 3);
    ASSERT_EQ(d->party.size(), 3u);
    int melee = 0, ranged = 0;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const cats::CatData* cat = d->cat_database->GetCat(d->party[i]);
        ASSERT_NE(cat, nullptr);
        if (i < 2) {
            EXPECT_EQ(cat->gender, int32_t(i));
            EXPECT_EQ(cat->sex, int32_t(i));
            EXPECT_DOUBLE_EQ(cat->personality.libido, 0.5);
            EXPECT_DOUBLE_EQ(cat->personality.sexuality, 0.05);
        }
        EXPECT_FALSE(cat->base_stats.str == 11 && cat->base_stats.dex == 12) << "one template at most";
        melee += cat->base_stats.str == 11 ? 1 : 0;
        ranged += cat->base_stats.dex == 12 ? 1 : 0;
    }
    EXPECT_EQ(melee, 1);
    EXPECT_EQ(ranged, 1);
}

// With the saved winning teams asked for, the party is a copy of a team the save kept, and the
// setting stays; without one the cats are generated and the setting goes, with a warning unless
// level-ups were asked for too. The party a call replaced goes from the campaign at the next call.
TEST_F(RunTest, ADeveloperTeamTakesASavedWinnerWhileThereIsOneAndAReplacedPartyGoesAtTheNextCall) {
    struct Case {
        const char* what;
        bool saved_team;
        int32_t level_ups;
        bool warned;
    };
    const Case cases[] = {
        {"a saved winner", true, 0, false},
        {"none saved", false, 0, true},
        {"none saved, with level-ups", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuilDirector* d = begun("steamcampaign02.sav");
        // Held until the campaign is put away, which runs outside it.
        std::optional<DirectorWorkScope> work;
        work.emplace(engine.random, engine.visual_random, &engine.context);
        if (c.saved_team) {
            cats::CatData* winner = d->cat_database->CreateCat(0);
            d->save.SaveWinningTeam({winner->id}, *d->cat_database);
        }
        const int64_t earlier = d->cat_database->CreateCat(0)->id;
        d->party = {earlier};
        d->use_winning_teams = true;
        d->debug_level_ups = c.level_ups;
        test::WarningCapture warnings;
        d->DebugGenAdventureCats(1, 2);
        EXPECT_EQ(warnings.count_containing("no saved winning teams - win at least one run first!"), c.warned ? 1u : 0u);
        EXPECT_EQ(d->use_winning_teams, c.saved_team);
        ASSERT_EQ(d->party.size(), c.saved_team ? 1u : 2u);
        EXPECT_NE(d->party[0], earlier);
        const std::vector<int64_t> second = d->party;
        EXPECT_NE(d->cat_database->GetCat(earlier), nullptr) << "the replaced party stays until the next call";
        d->use_winning_teams = false;
        d->DebugGenAdventureCats(1, 2);
        EXPECT_EQ(d->cat_database->GetCat(earlier), nullptr) << "gone at the next call";
        for (int64_t id : second) EXPECT_NE(d->cat_database->GetCat(id), nullptr);
        d->DebugGenAdventureCats(1, 2);
        for (int64_t id : second) EXPECT_EQ(d->cat_database->GetCat(id), nullptr);
        work.reset();
        d->destroy_entity();
        engine.update();
        std::filesystem::remove(slot_path("steamcampaign02.sav"));
    }
}

}  // namespace
}  // namespace brennic::director
