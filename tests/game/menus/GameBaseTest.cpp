// The base scene's set-up on the demo's art with a program of the test's: the loader fades at the
// first start only, the intro plays over the frozen scenes and its end opens the title, and the
// program's developer commands print its reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "audio/SoundEffect/AudioEngine.h"
#include "audio/SoundStream/SoundStream.h"
#include "audio/backend/NullAudioBackend.h"
#include "audio/SoundEffect/ReverbSettings.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugScene.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/support/DrawnDemoArt.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/view/menus/AbilityChooser.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battleui/LevelUpScreen.h"
#include "game/view/menus/CatSelector.h"
#include "game/view/menus/CatPetting.h"
#include "game/view/cats/SingingCat.h"
#include "game/view/menus/ClassChooser.h"
#include "game/view/menus/IntroSequence.h"
#include "game/view/menus/InventoryScreen.h"
#include "game/rules/items/Inventory.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/ProgramServices.h"
#include "game/view/menus/SwfCutscene.h"
#include "brennicswf/util/Param.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/battlescene/TacticsTest.h"
#include "util/ruk/RukObject.h"
#include "game/view/cats/CatParts.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/pause/PauseHost.h"
#include "game/view/pause/PauseMenuScene.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"
#include "tests/brennicswf/renderer/ScriptSupport.h"
#include "tests/common/RunCommand.h"

namespace brennic::menus {
namespace {

// The running program as the test plays it: the intro's movie from the demo, and reports of
// fixed contents.
class TestProgram : public ProgramServices {
public:
    bool restarted() const override { return was_restarted; }
    void request_restart() override { ++restarts; }
    void fade_loader(double seconds) override { fades.push_back(seconds); }
    void set_swap_interval(int32_t interval) override { swap_intervals.push_back(interval); }
    int32_t cursor_mode() const override { return cursor; }
    void set_cursor_mode(int32_t mode) override { cursor = mode; }
    swf::DisplayObject* load_movie(const std::string& path, double) override {
        loaded.push_back(path);
        return art_shell::drawn_demo_swf("swfs/" + path).instantiate_root();
    }
    void unload_movie(const std::string& path) override { unloaded.push_back(path); }
    void reset_atlas_placements() override {}
    int32_t atlas_page_count() const override { return 3; }
    int32_t atlas_duplicate_count() const override { return 1; }
    int32_t write_atlas_pages(const std::string& name) override {
        written.push_back(name);
        return 3;
    }
    std::vector<TextureRecord> textures() override { return texture_list; }
    int64_t tessellate_all_shapes() override { return 42; }
    std::vector<std::string> cached_files() override { return {"data/a.ruk", "textures/b.png", "textures/c.PNG"}; }
    uint64_t sound_bytes() override { return 3 * 1048576 + 5; }
    std::vector<std::string> friend_names() override { return {"Ada", "Bo"}; }

    bool was_restarted = false;
    int restarts = 0;
    std::vector<double> fades;
    std::vector<int32_t> swap_intervals;
    int32_t cursor = 1;
    std::vector<std::string> loaded, unloaded, written;
    std::vector<TextureRecord> texture_list;
};

struct Base {
    // `first_folder`, when given, lies over the demo's files; `stored` are settings from before.
    // The game sounds on the in-memory mixer, which mixes only when a test says so: a device's
    // real time would hold the intro's movie to its soundtrack however fast the test steps, where
    // a soundtrack that stands leaves it at its own pace. `audio_device` false: no device opens.
    explicit Base(bool restarted, const std::string& first_folder = {},
                  std::vector<std::pair<std::string, std::string>> stored = {}, bool audio_device = true) {
        // An engine that an earlier test of the process left running would keep its own device:
        // this test's game is made on the mixer below.
        AudioEngine::shutdown();
        AudioEngine::backend_factory() = [this, audio_device] {
            auto memory = std::make_unique<NullAudioBackend>();
            memory->refuse_device = !audio_device;
            memory->keep_output = false;
            // Without a device the engine is never made, and the mixer goes with it.
            mixer = audio_device ? memory.get() : nullptr;
            return std::unique_ptr<AudioBackend>(std::move(memory));
        };
        ResourceManager::clear();
        reset_file_cache();
        if (first_folder.empty())
            resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        else
            resource_layers().set_folders({first_folder, std::string(QUILL_SOURCE_DIR) + "/demo/"});
        settings.save_enabled = false;
        for (auto& [key, value] : stored) settings.values[key] = value;
        install_widget_services();
        // Widgets made by name (the transitions) come from the test's art, as the game's do from its own.
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return shell.instantiate(name); };
        program.was_restarted = restarted;
        director->context.shell = &shell;
        director->context.settings = &settings;
        set_program_services(*director, &program);
        // The placeholder campaign's save goes to a folder of the test's.
        director::set_saves_user_folder(director->context, saves.folder());
        DebugScene::create_overlay(*director);
        director->update();
        Scene* s = director->CreateScene("Base");
        base = s->AddComponent<GameBase>(s->create_entity());
        for (Scene* sc : director->scenes)
            if (auto* c = static_cast<DebugConsole*>(sc->first_of_type(DebugConsole::kTypeId))) console = c;
    }
    ~Base() {
        director.reset();
        // The campaign's guide started the process's audio engine: the next test starts its own.
        AudioEngine::shutdown();
        AudioEngine::backend_factory() = &make_faudio_backend;
        widget_hooks().instantiate_symbol = {};
        ResourceManager::clear();
        reset_file_cache();
    }
    bool live(const char* scene) const { return director->GetLiveScene(scene) != nullptr; }
    // Steps of the game's loop: the fixed step, then the frame's own update.
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            director->update();
            director->unlocked_update(director->dt);
        }
    }
    MenuPanel* panel_of(const char* scene) const {
        Scene* s = director->GetLiveScene(scene);
        return s != nullptr ? static_cast<MenuPanel*>(s->first_of_type(MenuPanel::kTypeId)) : nullptr;
    }
    // A click on a button of a scene's panel, and the steps that play its answer. A question
    // takes the click once its box has opened and answers once the box has closed.
    void press(const char* scene, const char* button) {
        Scene* s = director->GetLiveScene(scene);
        auto* prompt = s != nullptr ? static_cast<YesNoPrompt*>(s->first_of_type(YesNoPrompt::kTypeId)) : nullptr;
        for (int i = 0; prompt != nullptr && !prompt->waiting() && i < 120; ++i) step(1);
        MenuPanel* panel = panel_of(scene);
        Button* target = panel != nullptr ? panel->get_button(button, false) : nullptr;
        ASSERT_NE(target, nullptr) << scene << " " << button;
        target->since_click = target->cooldown + 1.0;
        target->click(true);
        step(3);
        for (int i = 0; prompt != nullptr && live(scene) && i < 120; ++i) step(1);
    }
    // The save selection opened and standing.
    SaveSelection* open_slots() {
        open_save_selection(*director);
        step(5);
        Scene* screen = director->GetLiveScene("SaveSelectionScreen");
        return screen != nullptr ? static_cast<SaveSelection*>(screen->first_of_type(SaveSelection::kTypeId)) : nullptr;
    }
    SwfCutscene* cutscene() const {
        Scene* s = director->GetLiveScene("Cutscene");
        return s != nullptr ? static_cast<SwfCutscene*>(s->first_of_type(SwfCutscene::kTypeId)) : nullptr;
    }
    // Steps until the title is up (or a limit); the number of steps taken.
    int steps_to_title(int limit) {
        for (int i = 1; i <= limit; ++i) {
            director->update();
            director->unlocked_update(director->dt);
            if (live("MainMenu") && !live("Cutscene")) return i;
        }
        return -1;
    }
    std::vector<std::string> run(const std::string& line) {
        const size_t before = console->output.size();
        console->execute(line);
        std::vector<std::string> printed;
        for (size_t i = before; i < console->output.size(); ++i)
            if (console->output[i].rfind("Executed: ", 0) != 0) printed.push_back(console->output[i]);
        return printed;
    }

    art_shell::SymbolShell shell{[] {
        return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/ui.swf"), &art_shell::drawn_demo_swf("swfs/menus.swf"),
                                      &art_shell::drawn_demo_swf("swfs/cats.swf"), &art_shell::drawn_demo_swf("swfs/inventory.swf"),
                                      &art_shell::drawn_demo_swf("swfs/levelup.swf"), &art_shell::drawn_demo_swf("swfs/prompts.swf")};
    }};
    SettingsFile settings;
    test::TempUserFolder saves;
    TestProgram program;
    NullAudioBackend* mixer = nullptr;
    std::unique_ptr<Director> director = std::make_unique<Director>();
    GameBase* base = nullptr;
    DebugConsole* console = nullptr;
};

TEST(GameBase, TheIntroPlaysOverTheFrozenScenesAndItsEndOpensTheTitleWithItsMusicAndTheLoaderFadesOnlyAtTheFirstStart) {
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "first start");
        Base b(restarted);
        EXPECT_EQ(b.program.fades, restarted ? std::vector<double>{} : std::vector<double>{0.5});
        SwfCutscene* intro = b.cutscene();
        ASSERT_NE(intro, nullptr) << "the intro plays at once";
        EXPECT_EQ(intro->name, "game_intro");
        EXPECT_EQ(b.program.loaded, std::vector<std::string>{"cutscenes/game_intro.swf"});
        ASSERT_NE(intro->movie(), nullptr);
        EXPECT_FALSE(b.live("MainMenu"));
        Scene* base_scene = b.director->GetScene("Base");
        EXPECT_TRUE(base_scene->inactive) << "the scenes below the cutscene wait";
        EXPECT_FALSE(b.director->shared_scene->inactive);
        // The movie's 150 frames, then the fade from black to its switch.
        const int steps = b.steps_to_title(400);
        EXPECT_GE(steps, 150);
        EXPECT_LT(steps, 220);
        EXPECT_FALSE(base_scene->inactive) << "woken at the cutscene's end";
        EXPECT_EQ(b.program.unloaded, std::vector<std::string>{"cutscenes/game_intro.swf"});
        // The title's music on its first layer, whatever played before it.
        auto* music = static_cast<music::QuilsicController*>(b.director->shared_scene->first_of_type(music::QuilsicController::kTypeId));
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->layer, 0);
        EXPECT_EQ(music->current_music.rfind("main_menu", 0), 0u) << music->current_music;
    }
}

// A screen transition stays on the screen after its cue until its clip has played out: the
// campaign's view says so, and unlock popups wait for it.
TEST(GameBase, ATransitionPastItsCueIsOnTheScreenUntilItsClipHasPlayedOut) {
    Base b(false);
    b.steps_to_title(400);
    director::QuilDirector* campaign = director::QuilDirector::live(*b.director);
    ASSERT_NE(campaign, nullptr);
    director::DirectorView& view = *campaign->view();
    // The title's own way in plays out first.
    for (int i = 0; i < 600 && view.transition_on_screen(*campaign); ++i) {
        b.director->update();
        b.director->unlocked_update(b.director->dt);
    }
    ASSERT_FALSE(view.transition_on_screen(*campaign));
    bool cued = false;
    ASSERT_TRUE(begin_screen_transition(*b.director, "QuickSwipeTransition", [&cued] { cued = true; }, 0.0));
    EXPECT_TRUE(view.transition_on_screen(*campaign));
    int steps = 0;
    for (; steps < 600 && !cued; ++steps) {
        b.director->update();
        b.director->unlocked_update(b.director->dt);
    }
    ASSERT_TRUE(cued);
    b.director->update();
    b.director->unlocked_update(b.director->dt);
    EXPECT_FALSE(view.transition_busy(*campaign)) << "another transition may start once the cue has run";
    EXPECT_TRUE(view.transition_on_screen(*campaign)) << "the uncovering half counts as off the screen";
    for (int i = 0; i < 600 && view.transition_on_screen(*campaign); ++i) {
        b.director->update();
        b.director->unlocked_update(b.director->dt);
    }
    EXPECT_FALSE(view.transition_on_screen(*campaign)) << "the transition's clip never went";
}

TEST(GameBase, TheProgramsCommandsPrintItsReportsAndChangeItsSettings) {
    Base b(false);
    ASSERT_NE(b.console, nullptr);
    b.program.texture_list = {
        {2048, 512, 100, true, 100, 7},   // small: one side below 1024
        {1024, 1024, 200, true, 200, 7},  // large, and the same pixels as the first
        {16, 16, 0, false, 0, 0},         // holds nothing
    };
    struct Case {
        const char* line;
        std::vector<std::string> printed;
    };
    const std::vector<Case> cases = {
        {"debug_bitmap_atlas_cpu_memory_use",
         {"2 total textures using:", "    300 bytes (0 mb)", "1 large textures using:", "    200 bytes (0 mb)",
          "2 small textures using:", "    100 bytes (0 mb)", "1 duplicate textures wasting:", "    200 bytes (0 mb)"}},
        {"debug_output_loaded_bitmap_atlas_pages",
         {"There are 3 bitmap layers. If you want to output them please repeat the command with a filename as the parameter.",
          "There are 1 duplicated textures"}},
        {"debug_output_loaded_bitmap_atlas_pages pages_", {"3 bitmap layers outputted"}},
        {"debug_memory_tesselate_everything", {"42 shapes tesselated and loaded"}},
        {"debug_list_loaded_files .png", {"textures/b.png"}},
        {"debug_list_loaded_files", {"data/a.ruk", "textures/b.png", "textures/c.PNG"}},
        {"debug_sfx_memory_use", {"Total loaded sfx: 3145733 bytes (3 mb)"}},
        {"list_steam_friends", {"Ada, Bo"}},
        {"toggle_cursor_mode", {"cursor set to: in game"}},
        {"toggle_cursor_mode", {"cursor set to: device"}},
        {"vsync On", {}},
        {"vsync off", {}},
        {"vsync on", {}},
        {"soft_reset", {}},
        {"set_language xx", {"UNSUPPORTED LANGUAGE: xx"}},
    };
    for (const Case& c : cases) EXPECT_EQ(b.run(c.line), c.printed) << c.line;
    EXPECT_EQ(b.program.written, std::vector<std::string>{"pages_"});
    EXPECT_EQ(b.program.swap_intervals, (std::vector<int32_t>{0, 1})) << "\"On\" is no word the command knows";
    EXPECT_EQ(b.program.restarts, 1);
    EXPECT_EQ(b.program.cursor, 1);
    EXPECT_EQ(strings_database().language(), "en") << "an unknown language leaves the current one";
    const std::vector<std::string>& languages = b.console->argument_options["set_language"];
    ASSERT_FALSE(languages.empty());
    EXPECT_NE(std::find(languages.begin(), languages.end(), "mmm"), languages.end());
    EXPECT_NE(std::find(languages.begin(), languages.end(), "en"), languages.end());
    // The words of the English texts only.
    strings_database().clear();
    CsvTable table;
    parse_csv(table, ",en,de\nA,\"Two words\",Drei Wörter hier\nB,\" and  three more \",x\n");
    strings_database().load_table(table);
    EXPECT_EQ(b.run("english_word_count"), std::vector<std::string>{"5"});
    const std::vector<std::string> loaded = strings_database().table_languages();
    EXPECT_EQ(loaded, (std::vector<std::string>{"de", "en"}));
    strings_database().clear();
    // Once the base scene is gone its commands answer no more.
    b.base->destroy_entity();
    b.director->update();
    b.run("soft_reset");
    EXPECT_EQ(b.program.restarts, 1);
}

// A movie that lags its soundtrack by a second runs twice as fast, one a second ahead half as
// fast; never faster than 1000 times, never backwards, and at its own pace when time is unknown.
TEST(SwfCutscene, AMovieKeepsInStepWithItsSoundtrack) {
    struct Case {
        double audio, movie, speed;
    };
    const Case cases[] = {{3.0, 3.0, 1.0},  {2.0, 1.0, 2.0},  {1.0, 2.0, 0.5},  {4.5, 1.5, 8.0},
                          {30.0, 0.0, 1000.0}, {0.0, 3000.0, 0.0}, {std::nan(""), 1.0, 1.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(soundtrack_speed(c.audio, c.movie), c.speed) << c.audio << " " << c.movie;
}

// The intro's movie may ask for a sound, hide a clip when the setting says so, and show a
// stand-in cat where no cat is shown; each start sets its two text replacements.
TEST(SwfCutscene, TheMoviesScriptFunctionsPlaySoundsHideClipsAndStandInCats) {
    struct Case {
        const char* setting;  // null: never set
        bool hidden;
    };
    // The demo's cats, whose custom cats the stand-ins are.
    ResourceManager::clear();
    reset_file_cache();
    resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
    content::ContentErrors errors;
    cats::set_cat_content(cats::CatContent::load(errors));
    struct ContentBack {
        ~ContentBack() { cats::set_cat_content(nullptr); }
    } content_back;
    for (const Case& c : {Case{nullptr, false}, Case{"off", false}, Case{"on", true}}) {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "no setting");
        std::vector<std::pair<std::string, std::string>> stored;
        if (c.setting != nullptr) stored.emplace_back("pg_interstitials", c.setting);
        Base b(true, {}, stored);
        EXPECT_EQ(b.settings.values["pg_interstitials"], c.setting != nullptr ? c.setting : "off") << "stored when missing";
        SwfCutscene* intro = b.cutscene();
        ASSERT_NE(intro, nullptr);
        auto* object = dynamic_cast<swf::DisplayObjectContainer*>(intro->movie_renderer->display);
        ASSERT_TRUE(object != nullptr && object->bindings != nullptr);
        auto call = [&](const std::string& name, std::vector<Param> args) { return object->bindings->call(name, args, nullptr); };
        swf::MovieClip* clip = intro->movie();
        ASSERT_TRUE(call("SetInvisibleIfHumpingDisabled", {Param::from_pointer(clip)}));
        EXPECT_EQ(clip->drawn(), !c.hidden);
        EXPECT_EQ(intro->entity->GetComponent<AudioSource>(), nullptr);
        ASSERT_TRUE(call("PlaySound", {Param(std::string("Cutscene_Whoosh"))}));
        EXPECT_NE(intro->entity->GetComponent<AudioSource>(), nullptr) << "the cutscene's entity sounds";
        Entity* movie_entity = intro->movie_renderer->entity;
        auto cats_named = [movie_entity](const std::string& name) {
            int n = 0;
            for (cats::CatParts* p : movie_entity->GetComponents<cats::CatParts>()) n += p->name == name ? 1 : 0;
            return n;
        };
        ASSERT_TRUE(call("SetFallbackCatArt", {Param(std::string("cat2")), Param(std::string("old_tom"))}));
        ASSERT_TRUE(call("SetFallbackCatArt", {Param(std::string("cat2")), Param(std::string("old_tom"))}));
        EXPECT_EQ(cats_named("cat2_"), 1) << "one stand-in, and only where none stands";
        cats::CatData custom;
        custom.visuals.Load(cats::cat_content().custom_cats.child("old_tom").child("graphics"));
        ASSERT_EQ(custom.visuals.voice, "old_tom");
        for (cats::CatParts* p : movie_entity->GetComponents<cats::CatParts>()) {
            EXPECT_EQ(p->cat, nullptr) << "the stand-in's record is gone";
            EXPECT_EQ(p->visuals.voice, custom.visuals.voice) << "with the custom cat's looks";
        }
        // Cats the caller shows keep the stand-ins away from their places.
        cats::CatData shown;
        shown.Randomize(3, false);
        auto* art = intro->owning_scene()->AddComponent<CutsceneCatArt>(intro->entity, std::vector<const cats::CatData*>{&shown});
        ASSERT_NE(art, nullptr);
        ASSERT_EQ(art->cat_parts.size(), 1u);
        EXPECT_EQ(art->cat_parts[0]->name, "cat1_");
        ASSERT_TRUE(call("SetFallbackCatArt", {Param(std::string("cat1")), Param(std::string("old_tom"))}));
        EXPECT_EQ(cats_named("cat1_"), 1);
        // The movie's voice call reaches the shown cats by their numbers, no other number.
        for (const int32_t number : {0, 1, 2}) {
            art->cat_parts[0]->sing_block_timer = 0;
            art->cat_parts[0]->visuals.entry(cats::kPartMouth).placed = true;
            art->cat_parts[0]->visuals.entry(cats::kPartMouth).frame = 0;
            ASSERT_TRUE(call("PlayInterstitialCatVoice", {Param(std::string("Happy")), Param::from_int(number)}));
            EXPECT_EQ(art->cat_parts[0]->sing_block_timer > 0, number == 1) << number;
        }
        art->cat_parts[0]->cat = nullptr;
    }
    // The replacements of the movie's texts: a number below a million, and the organ's name kept
    // safe from the text markup.
    Base b(true);
    director::QuilDirector* campaign = director::QuilDirector::live(*b.director);
    ASSERT_TRUE(campaign != nullptr && campaign->progression != nullptr);
    campaign->progression->organ_name = "[Bo]";
    SwfCutscene::PlayCutscene(*b.director, "game_intro", {}, {}, false, false);
    EXPECT_EQ(strings_database().do_replacements(u"{organname}"), u"\\[Bo\\]");
    const std::string number = wide_to_utf8(strings_database().do_replacements(u"{stacy_number}"));
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
    EXPECT_LT(std::stoll(number), 1000000);
}

// A cutscene with a soundtrack of its own (the demo's intro) makes it the music and follows it;
// a skip lets it go at once. Without one (the demo's first ending) the music is left to the caller.
TEST(SwfCutscene, ItsOwnSoundtrackBecomesTheMusicUntilASkip) {
    for (const bool soundtrack : {true, false}) {
        SCOPED_TRACE(soundtrack ? "a soundtrack" : "no soundtrack");
        Base b(true);
        if (!soundtrack) {
            ASSERT_GT(b.steps_to_title(400), 0);
            SwfCutscene::PlayCutscene(*b.director, "game_ending_1", {}, {}, false, false);
        }
        SwfCutscene* shown = b.cutscene();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->has_audio, soundtrack);
        auto* music = static_cast<music::QuilsicController*>(b.director->shared_scene->first_of_type(music::QuilsicController::kTypeId));
        ASSERT_NE(music, nullptr);
        if (soundtrack)
            EXPECT_EQ(music->current_music, "audio/cutscenes/game_intro_music.ogg");
        else
            EXPECT_EQ(music->current_music.rfind("main_menu", 0), 0u) << music->current_music;
        shown->skip_hold = 1.0;
        b.director->update();
        EXPECT_TRUE(shown->skipping);
        EXPECT_FALSE(shown->has_audio);
    }
}

// A tone of the given seconds, mono at 22050 Hz as the silence that the music goes on with.
void write_tone(const std::string& path, double seconds) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    bool ok = false;
    test::run_command("sox -q -n -r 22050 -c 1 -b 16 -t wav - synth " + std::to_string(seconds) +
                          " sine 330 vol 0.3 2>/dev/null | oggenc -Q -o '" + path + "' -",
                      &ok);
    EXPECT_TRUE(ok) << path << " could not be made";
}

// Mixes the given seconds of sound, a tenth of a second at a time, and lets the decoder of the
// first music layer answer each, as a device's pace would.
void mix(Base& b, double seconds) {
    if (b.mixer == nullptr) return;
    auto* music = static_cast<music::QuilsicController*>(b.director->shared_scene->first_of_type(music::QuilsicController::kTypeId));
    for (double left = seconds; left > 1e-9; left -= 0.1) {
        b.mixer->render(static_cast<uint32_t>(std::min(left, 0.1) * 48000.0 + 0.5));
        SoundStream* s = music != nullptr && music->music_player != nullptr ? music->music_player->first_stream() : nullptr;
        for (int k = 0; s != nullptr && k < 5000 && s->busy(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The intro over a soundtrack of the test's, on the mixer of the test, which mixes when the
// test says so: as a device that plays in step with the game, late, never, or not at all.
struct MixedIntro {
    // `soundtrack`: seconds of a soundtrack of the test's, 0 for the demo's own; `device` false:
    // no device opens, and the game runs without audio.
    MixedIntro(double soundtrack, bool device) {
        if (soundtrack > 0.0) write_tone(over.folder() + "audio/cutscenes/game_intro_music.ogg", soundtrack);
        base = std::make_unique<Base>(true, over.folder(), std::vector<std::pair<std::string, std::string>>{}, device);
        intro = base->cutscene();
    }
    SoundStream* soundtrack() const {
        auto* music = static_cast<music::QuilsicController*>(
            base->director->shared_scene->first_of_type(music::QuilsicController::kTypeId));
        return music != nullptr && music->music_player != nullptr ? music->music_player->first_stream() : nullptr;
    }
    double soundtrack_seconds() const {
        SoundStream* s = soundtrack();
        return s != nullptr && s->rate != 0 ? static_cast<double>(s->samples_played()) / s->rate : 0.0;
    }
    double movie_seconds() const { return (intro->movie()->current_frame + intro->movie()->frame_time) / 60.0; }
    void mix(double seconds) { menus::mix(*base, seconds); }

    test::TempUserFolder over;
    std::unique_ptr<Base> base;
    SwfCutscene* intro = nullptr;
};

// The intro's movie (150 frames, two and a half seconds) keeps in step with its soundtrack while
// the soundtrack plays: one a second ahead doubles the movie's speed, one a second behind halves
// it, and one that starts a moment late slows the movie a little, without a jump in its speed.
// A soundtrack that does not play (no device, a position that stands, one played out before the
// movie) leaves the movie at its own speed, so that it ends in about its own length instead of
// slowing towards a standstill that only a skip would end.
TEST(SwfCutscene, TheMovieKeepsInStepWithItsSoundtrackWhileItPlaysAndGoesAtItsOwnPaceWhenItDoesNot) {
    struct Case {
        const char* what;
        double soundtrack;          // seconds; 0: the demo's own
        bool device;
        int mix_from, mix_until;    // the steps after which a step's sound is mixed
        int shift_at;               // after this step the soundtrack (+) or the movie (-) leaps ahead
        double shift;               // by these seconds; the next step's speed is 2 to this power
        int ends_from, ends_by;     // the step at which the movie stops on its last frame
        int own_pace_from;          // from this step on its speed is its own, exactly; -1: not asked
    };
    const Case cases[] = {
        {"in step", 5.0, true, 0, 1000, -1, 0.0, 148, 151, -1},
        {"a second ahead", 5.0, true, 0, 1000, 60, 1.0, 105, 125, -1},
        {"a second behind", 5.0, true, 0, 1000, 60, -1.0, 100, 120, -1},
        {"starts late", 5.0, true, 18, 1000, -1, 0.0, 158, 170, -1},
        {"never moves", 5.0, true, 0, 0, -1, 0.0, 148, 160, 40},
        {"stops midway", 5.0, true, 0, 60, -1, 0.0, 148, 160, 100},
        {"played out before the movie", 0.5, true, 0, 32, -1, 0.0, 148, 151, 33},
        {"no device", 0.0, false, 0, 1000, -1, 0.0, 148, 151, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MixedIntro run(c.soundtrack, c.device);
        ASSERT_NE(run.intro, nullptr);
        ASSERT_TRUE(run.intro->has_audio) << "the intro brings its soundtrack";
        ASSERT_NE(run.intro->movie(), nullptr);
        Director& d = *run.base->director;
        int ended = -1, off_pace = -1;
        double last_speed = 1.0, largest_change = 0.0;
        for (int step = 0; step < 400 && ended < 0; ++step) {
            d.update();
            const double speed = run.intro->movie_renderer->time_scale;
            if (step == c.shift_at + 1) {
                EXPECT_NEAR(speed, std::pow(2.0, c.shift), 0.03) << "after the leap";
            }
            if (c.own_pace_from >= 0 && step >= c.own_pace_from && speed != 1.0 && off_pace < 0) off_pace = step;
            if (step != c.shift_at + 1) largest_change = std::max(largest_change, std::fabs(speed - last_speed));
            last_speed = speed;
            d.unlocked_update(d.dt);
            if (!run.intro->movie()->playing()) ended = step;
            if (step >= c.mix_from && step < c.mix_until) run.mix(1.0 / 60.0);
            if (step == c.shift_at && c.shift > 0.0) run.mix(c.shift);
            if (step == c.shift_at && c.shift < 0.0) {
                swf::MovieClip* movie = run.intro->movie();
                movie->gotoAndPlay(movie->current_frame - static_cast<int32_t>(c.shift * 60.0));
            }
            if (c.device && c.mix_until == 1000 && c.shift == 0.0 && step == 140) {
                EXPECT_NEAR(run.movie_seconds(), run.soundtrack_seconds(), 0.1) << "in step with the soundtrack";
            }
        }
        EXPECT_GE(ended, c.ends_from);
        EXPECT_LE(ended, c.ends_by);
        EXPECT_EQ(off_pace, -1) << "a step off the movie's own pace";
        if (c.own_pace_from < 0 && c.shift == 0.0) {
            EXPECT_LT(largest_change, 0.03) << "the speed changes without a jump";
        }
    }
}

// A cutscene that brings only its sounds and keeps the music goes at its own pace: the music
// that plays on has its own time, which the movie has nothing to keep in step with.
TEST(SwfCutscene, OneWithOnlyItsSoundsUnderTheMusicItKeptGoesAtItsOwnPace) {
    test::TempUserFolder over;
    write_tone(over.folder() + "audio/cutscenes/game_ending_1_sfx.ogg", 1.0);
    Base b(true, over.folder());
    ASSERT_GT(b.steps_to_title(400), 0);
    mix(b, 3.0);
    auto* music = static_cast<music::QuilsicController*>(b.director->shared_scene->first_of_type(music::QuilsicController::kTypeId));
    ASSERT_NE(music, nullptr);
    ASSERT_GT(music->music_player->GetPositionSeconds(), 2.5) << "the title's music has played on";
    SwfCutscene::PlayCutscene(*b.director, "game_ending_1", {}, {}, false, true);
    SwfCutscene* shown = b.cutscene();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->has_audio);
    ASSERT_NE(shown->movie(), nullptr);
    EXPECT_EQ(music->current_music.rfind("main_menu", 0), 0u) << "the music is kept";
    for (int step = 0; step < 30; ++step) {
        b.director->update();
        ASSERT_EQ(shown->movie_renderer->time_scale, 1.0) << "step " << step;
        b.director->unlocked_update(b.director->dt);
        mix(b, 1.0 / 60.0);
    }
    EXPECT_EQ(shown->movie()->current_frame, 30);
}

// The collar grid fits the offer: the smallest square of 3 to 10 columns that holds the free
// collars, rows past the tenth for more than a hundred. Cats that came with a class wear their
// own collar, a free collar clicked on them changes nothing, and the departure needs no question.
TEST(ClassChooserScreen, TheGridFitsTheOfferAndClassedCatsKeepTheirCollarsAndLeaveWithoutAQuestion) {
    struct Case {
        size_t offered;
        int32_t columns;
    };
    for (const Case c : {Case{0, 3}, Case{9, 3}, Case{10, 4}, Case{101, 10}}) {
        SCOPED_TRACE(c.offered);
        Base b(true);
        ASSERT_GT(b.steps_to_title(400), 0);
        director::QuilDirector* campaign = director::QuilDirector::live(*b.director);
        ASSERT_TRUE(campaign != nullptr && campaign->cat_database != nullptr);
        cats::CatData* fighter = campaign->cat_database->CreateCat(0);
        cats::CatData* hunter = campaign->cat_database->CreateCat(1);
        fighter->set_class("Fighter", true);
        hunter->set_class("Hunter", true);
        campaign->party = {fighter->id, hunter->id};
        bool departed = false;
        auto* chooser = static_cast<menus::ClassChooser*>(campaign->OpenPlace(
            director::Place::ClassChooser,
            {.classes = std::vector<std::string>(c.offered, "Mage"), .on_close = [&departed] { departed = true; }}));
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->columns, c.columns);
        EXPECT_EQ(chooser->grid_boxes.size(), static_cast<size_t>(c.columns * c.columns));
        ASSERT_EQ(chooser->collar_boxes.size(), c.offered + 2);
        EXPECT_EQ(chooser->collar_boxes[0]->wearer, fighter->id);
        EXPECT_EQ(chooser->collar_boxes[1]->wearer, hunter->id);
        if (c.offered == 101) {
            // The 101st free collar starts the eleventh row, below the grid's last.
            const menus::ClassTagBox* last = chooser->collar_boxes.back();
            const menus::ClassTagBox* tenth_row = chooser->collar_boxes[2 + 90];
            EXPECT_GT(last->target_y, tenth_row->target_y + chooser->cell_size / 2);
        }
        if (c.offered > 0) {
            chooser->collar_boxes.back()->click();
            EXPECT_EQ(chooser->collar_boxes.back()->wearer, -1);
            EXPECT_EQ(fighter->class_name, "Fighter");
        }
        chooser->try_close();
        EXPECT_FALSE(b.live("YesNoPrompt"));
        for (int i = 0; i < 300 && !departed; ++i) {
            b.director->update();
            b.director->unlocked_update(b.director->dt);
        }
        EXPECT_TRUE(departed);
        EXPECT_FALSE(b.live("ClassChooser"));
        EXPECT_EQ(fighter->class_name, "Fighter");
        EXPECT_EQ(hunter->class_name, "Hunter");
    }
}

// A collar changes the class the carousel's figure stands as: a colourless cat given the mage's
// collar takes the mage's poses in both facings, and gives them up with the collar.
TEST(ClassChooserScreen, ACollarGivesTheShownFigureItsClasssPosesAndTakingItOffTakesThemBack) {
    Base b(true);
    // The classes as the game reads them, with the mage's own way of standing.
    struct DemoClasses {
        DemoClasses() {
            content::ContentErrors errors;
            cats::set_cat_content(cats::CatContent::load(errors));
        }
        ~DemoClasses() { cats::set_cat_content(nullptr); }
    } classes;
    ASSERT_GT(b.steps_to_title(400), 0);
    director::QuilDirector* campaign = director::QuilDirector::live(*b.director);
    ASSERT_TRUE(campaign != nullptr && campaign->cat_database != nullptr);
    cats::CatData* plain = campaign->cat_database->CreateCat(0);
    plain->set_class("Colorless", true);
    campaign->party = {plain->id};
    auto* chooser = static_cast<menus::ClassChooser*>(
        campaign->OpenPlace(director::Place::ClassChooser, {.classes = {"Mage"}, .on_close = [] {}}));
    ASSERT_NE(chooser, nullptr);
    ASSERT_NE(chooser->selector, nullptr);
    ASSERT_EQ(chooser->collar_boxes.size(), 1u);
    Animator* figure = chooser->selector->GetShownAnimator();
    ASSERT_NE(figure, nullptr);
    auto alias = [figure](const char* name) { return figure->aliases.count(name) ? figure->aliases.at(name) : std::string("none"); };
    EXPECT_EQ(alias("idle"), "none");
    chooser->collar_boxes[0]->click();
    ASSERT_EQ(chooser->collar_boxes[0]->wearer, plain->id);
    EXPECT_EQ(alias("idle"), "idleMage");
    EXPECT_EQ(alias("idleF"), "idleMageF");
    EXPECT_EQ(alias("idleB"), "idleMageB");
    chooser->collar_boxes[0]->click();
    EXPECT_EQ(chooser->collar_boxes[0]->wearer, -1);
    EXPECT_EQ(alias("idle"), "none") << "the collar's poses go with it";
}

// Every place the campaign can reach that this build has no screen for says so on screen, and
// its notice leads back to the title: never a blank screen or a wait without end.
// A campaign at home with a party of two and items in the backpack, and the backpack's screen open.
struct BackpackBase : Base {
    explicit BackpackBase(const std::vector<std::string>& items) : Base(true) {
        // The demo's items and classes, read from the folder Base lays out.
        content::ContentErrors errors;
        cats::set_cat_content(cats::CatContent::load(errors));
        steps_to_title(400);
        campaign = director::QuilDirector::live(*director);
        first = campaign->cat_database->CreateCat(0);
        second = campaign->cat_database->CreateCat(1);
        first->set_class("Fighter", true);
        second->set_class("Hunter", true);
        campaign->party = {first->id, second->id};
        for (const std::string& name : items) ids.push_back(campaign->inventory->add_item(name, items::Inventory::kBackpack)->id);
    }
    menus::InventoryScreen2* open(int32_t location) {
        Scene* waiting = director->GetLiveScene("Base");
        if (location == items::Inventory::kBackpack) return menus::open_backpack(*director, waiting, [this] { ++closed; }, false);
        return static_cast<menus::InventoryScreen2*>(
            campaign->OpenPlace(director::Place::StorageItems, {.on_close = [this] { ++closed; }}));
    }
    menus::InventoryItemBox* box_of(menus::InventoryScreen2& screen, int64_t id) {
        for (menus::InventoryItemBox* b : screen.boxes)
            if (b->item_id == id) return b;
        return nullptr;
    }
    // The first cat's level-up screen, opened as the campaign opens it.
    battleui::LevelUpScreen* level_up() {
        Component* place = campaign->OpenPlace(director::Place::LevelUp, {.name = std::to_string(first->id)});
        return dynamic_cast<battleui::LevelUpScreen*>(place);
    }
    // Whether quitting now saves the campaign, over a scene `place` made for it: a save clears
    // the save-scum mark.
    bool quit_saves(const char* place) {
        pause::PauseMenuScene* p = pause::create_pause_layer(*director);
        if (p == nullptr || director->CreateScene(place) == nullptr || pause::pause_campaign(*director) == nullptr) {
            ADD_FAILURE() << "no pause layer, campaign or scene " << place;
            return false;
        }
        EXPECT_TRUE(campaign->open_error.empty()) << campaign->open_error;
        campaign->savescum_location = 3;
        p->SaveBeforeQuit();
        return campaign->savescum_location == 0;
    }
    std::vector<std::string> saved(const char* list) {
        std::vector<std::string> out;
        for (const items::Equipment& item : campaign->save.LoadEquipmentList(list)) out.push_back(item.name);
        return out;
    }
    ~BackpackBase() {
        director.reset();
        cats::set_cat_content(nullptr);
    }
    director::QuilDirector* campaign = nullptr;
    cats::CatData* first = nullptr;
    cats::CatData* second = nullptr;
    std::vector<int64_t> ids;
    int closed = 0;
};

// The grid grows to the smallest square of 4 to 20 columns that holds the items and never shrinks
// while the screen is open; items past 400 continue below it. The sort buttons flip their key's
// direction on a second click, and quest items stay after the others in every order.
TEST(InventoryScreen, TheGridFitsTheBackpackAndTheSortsKeepQuestItemsLast) {
    struct Case {
        size_t items;
        int32_t columns;
        double cell;
    };
    for (const Case c : {Case{0, 4, 120.0}, Case{16, 4, 120.0}, Case{17, 5, 96.0}, Case{401, 20, 24.0}}) {
        SCOPED_TRACE(c.items);
        BackpackBase b(std::vector<std::string>(c.items, "Stick"));
        menus::InventoryScreen2* screen = b.open(items::Inventory::kBackpack);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(b.director->GetLiveScene("Base")->paused);
        EXPECT_EQ(screen->columns, c.columns);
        EXPECT_DOUBLE_EQ(screen->cell_size, c.cell);
        EXPECT_EQ(screen->grid_boxes.size(), size_t(c.columns * c.columns));
        if (c.items == 401) { EXPECT_GT(screen->boxes.back()->target_y, screen->boxes[380]->target_y + screen->cell_size / 2); }
        if (c.items == 17) {
            // Taking items away keeps the grid.
            for (int i = 0; i < 5; ++i) b.campaign->inventory->items.backpack.erase(b.ids[size_t(i)]);
            b.step(4);
            size_t grid = 0;
            for (const menus::InventoryItemBox* box : screen->boxes) grid += screen->owner_of(box->item_id) == -1 ? 1 : 0;
            EXPECT_EQ(grid, 12u);
            EXPECT_EQ(screen->columns, 5);
        }
    }
    BackpackBase b({"SealedLetter", "Stick", "LuckyPenny", "Bandana"});
    b.campaign->act = 1;
    menus::InventoryScreen2* screen = b.open(items::Inventory::kBackpack);
    ASSERT_NE(screen, nullptr);
    auto order = [&] {
        std::vector<std::string> names;
        // The backpack's boxes: the class's collar the cat wears has its own.
        for (const menus::InventoryItemBox* box : screen->boxes)
            if (const items::Equipment* item = b.campaign->inventory->items.find_item(box->item_id)) names.push_back(item->name);
        return names;
    };
    // Opened in the inventory's own order: the quest item first.
    EXPECT_EQ(order(), (std::vector<std::string>{"SealedLetter", "Stick", "LuckyPenny", "Bandana"}));
    Button* rarity = screen->top_panel->get_button("sort_rarity", false);
    ASSERT_NE(rarity, nullptr);
    rarity->on_click();
    EXPECT_EQ(screen->sort_mode, 4);
    EXPECT_EQ(order(), (std::vector<std::string>{"LuckyPenny", "Stick", "Bandana", "SealedLetter"}));
    rarity->on_click();
    EXPECT_EQ(screen->sort_mode, -4);
    EXPECT_EQ(order(), (std::vector<std::string>{"Stick", "Bandana", "LuckyPenny", "SealedLetter"}));
    screen->top_panel->get_button("sort_time", false)->on_click();
    EXPECT_EQ(screen->sort_mode, 5);
    EXPECT_EQ(order(), (std::vector<std::string>{"Stick", "LuckyPenny", "Bandana", "SealedLetter"}));
}

// The board is drawn twice around the item boxes, split at its child "split": the lower panel
// keeps the children up to it live, the upper one "split" and what follows; each other child is
// live in one panel only, and the frames that pass keep it so.
TEST(InventoryScreen, TheBoardIsDrawnUnderAndOverTheBoxesSplitAtItsChildSplit) {
    BackpackBase b({"Stick"});
    menus::InventoryScreen2* screen = b.open(items::Inventory::kBackpack);
    ASSERT_NE(screen, nullptr);
    Renderer* top = screen->top_panel->live_renderer();
    Renderer* bottom = screen->bottom_panel->live_renderer();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_GT(top->layer, bottom->layer);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (Renderer* r : {top, bottom}) {
            swf::DisplayObjectContainer* board = r->get_container();
            ASSERT_NE(board, nullptr);
            const int split = board->slotOf(board->getChildByName("split"));
            ASSERT_GT(split, 0);
            int off = 0;
            for (int i = 0; i < int(board->children.size()); ++i) {
                const swf::DisplayObject* child = board->children[uint32_t(i)];
                if (child == nullptr) continue;
                SCOPED_TRACE(std::to_string(i) + " " + child->name);
                const bool kept = r == top ? i >= split : i <= split;
                EXPECT_EQ(bool(child->display_flags & swf::kLive), kept);
                off += kept ? 0 : 1;
            }
            EXPECT_GT(off, 0) << "the other panel's side is switched off";
        }
        b.step(3);
    }
}

// Every move is saved at once, cats and backpack together; a worn item goes back to the cell of the
// one that displaced it. Closing the backpack with a quest item in it is refused with a notice.
// A worn item comes off into the storage however full it is: the house trims the storage later.
TEST(InventoryScreen, MovesAreSavedAtOnceAndAWornItemComesOffIntoEvenAFullStorage) {
    BackpackBase b({"Stick", "RustyNail", "SealedLetter", "Bandana"});
    menus::InventoryScreen2* screen = b.open(items::Inventory::kBackpack);
    ASSERT_NE(screen, nullptr);
    b.step(2);
    ASSERT_EQ(screen->current_cat, b.first->id);
    // The quest item leads; the stick is in the second cell, the nail in the third, which moves
    // up into the second once the stick is worn, the bandana last.
    const double second_cell = b.box_of(*screen, b.ids[0])->target_x, third_cell = b.box_of(*screen, b.ids[1])->target_x;
    b.box_of(*screen, b.ids[0])->activate();
    EXPECT_EQ(b.first->equipment.slots[items::Equipment::kWeapon].id, b.ids[0]);
    EXPECT_EQ(b.saved("inventory_backpack"), (std::vector<std::string>{"RustyNail", "SealedLetter", "Bandana"}));
    EXPECT_DOUBLE_EQ(b.box_of(*screen, b.ids[1])->target_x, second_cell);
    b.box_of(*screen, b.ids[1])->activate();
    EXPECT_EQ(b.first->equipment.slots[items::Equipment::kWeapon].id, b.ids[1]);
    EXPECT_DOUBLE_EQ(b.box_of(*screen, b.ids[0])->target_x, second_cell) << "the stick takes the nail's cell, not the end";
    EXPECT_NE(second_cell, third_cell);
    EXPECT_EQ(b.saved("inventory_backpack"), (std::vector<std::string>{"Stick", "SealedLetter", "Bandana"}));

    // The quest item left in the backpack holds the screen open.
    screen->close();
    EXPECT_TRUE(b.live("YesNoPrompt"));
    EXPECT_TRUE(b.live("CatStatus"));
    EXPECT_EQ(b.closed, 0);
    b.press("YesNoPrompt", "yes");
    EXPECT_EQ(b.closed, 0) << "the notice's OK leaves the screen open";
    b.box_of(*screen, b.ids[2])->activate();
    EXPECT_EQ(b.first->equipment.slots[items::Equipment::kTrinket].id, b.ids[2]);
    screen->close();
    b.step(2);
    EXPECT_FALSE(b.live("CatStatus"));
    EXPECT_FALSE(b.director->GetLiveScene("Base")->paused);
    EXPECT_EQ(b.closed, 1);
    // The backpack's order as it was shown: the stick's key is 1000 + its place.
    EXPECT_GE(b.campaign->inventory->items.find_item(b.ids[0])->sort_order, 1000);

    // The storage holds as many items as a house without upgrades has room for: the worn nail
    // still comes off into it, with no notice, and the save has it there.
    const int32_t room = items::Inventory::storage_capacity_for(0, 0);
    for (int32_t i = 0; i < room; ++i) b.campaign->inventory->add_item("Bandana", items::Inventory::kStorage);
    b.step(3);
    menus::InventoryScreen2* storage = b.open(items::Inventory::kStorage);
    ASSERT_NE(storage, nullptr);
    b.step(2);
    b.box_of(*storage, b.ids[1])->activate();
    EXPECT_FALSE(b.live("YesNoPrompt"));
    EXPECT_TRUE(b.first->equipment.slots[items::Equipment::kWeapon].empty());
    EXPECT_EQ(b.campaign->inventory->items.storage.size(), size_t(room) + 1);
    std::vector<std::string> stored(size_t(room), "Bandana");
    stored.insert(stored.begin(), "RustyNail");
    EXPECT_EQ(b.saved("inventory_storage"), stored);
}

// An item in the grid shows its rarity ring; put on, only a curse keeps its ring showing.
TEST(InventoryScreen, AGridItemShowsItsRarityRingAndAWornOneOnlyForACurse) {
    BackpackBase b({"Stick", "ThornyCollar"});
    menus::InventoryScreen2* screen = b.open(items::Inventory::kBackpack);
    ASSERT_NE(screen, nullptr);
    b.step(2);
    auto ring = [&](int64_t id) -> std::string {
        menus::InventoryItemBox* box = b.box_of(*screen, id);
        swf::MovieClip* clip = box != nullptr && box->button != nullptr ? box->button->live_movieclip() : nullptr;
        auto* rarity = clip != nullptr ? dynamic_cast<swf::MovieClip*>(clip->findChild("rarity")) : nullptr;
        if (rarity == nullptr) return "no ring";
        return rarity->currentLabel() + ((rarity->display_flags & swf::kVisible) != 0 ? " shown" : " hidden");
    };
    EXPECT_EQ(ring(b.ids[0]), "common shown");
    EXPECT_EQ(ring(b.ids[1]), "cursed shown");
    for (int64_t id : b.ids) {
        b.box_of(*screen, id)->activate();
        if (b.live("YesNoPrompt")) b.press("YesNoPrompt", "yes");
        b.step(2);
    }
    ASSERT_EQ(b.first->equipment.slots[items::Equipment::kWeapon].id, b.ids[0]);
    ASSERT_EQ(b.first->equipment.slots[items::Equipment::kNeck].id, b.ids[1]);
    EXPECT_EQ(ring(b.ids[0]), "common hidden");
    EXPECT_EQ(ring(b.ids[1]), "cursed shown");
}

// Quitting over the storage while a house boss is due keeps the save from before the storage
// opened; with none due, the quit saves at home.
TEST(InventoryScreen, QuittingOverTheStorageBeforeADueHouseBossKeepsTheSaveFromBefore) {
    for (const bool due : {true, false}) {
        SCOPED_TRACE(due ? "a house boss due" : "none due");
        BackpackBase b({"Stick"});
        ASSERT_NE(b.campaign->progression, nullptr);
        b.campaign->progression->house_boss = due ? "RatKing" : "";
        b.campaign->progression->house_boss_countdown = 0;
        ASSERT_NE(b.open(items::Inventory::kStorage), nullptr);
        b.step(90);
        EXPECT_EQ(b.quit_saves("House"), !due);
    }
}

// The storage closed into the way out's transition (the departure's) stays under it until the
// transition covers the screen, rather than the transition sweeping in over an empty screen.
TEST(InventoryScreen, TheStorageClosedIntoATransitionStaysUnderItUntilItCovers) {
    BackpackBase b({"Stick"});
    bool covered = false;
    director::QuilDirector* campaign = b.campaign;
    Component* place = campaign->OpenPlace(director::Place::StorageItems, {.on_close = [campaign, &covered] {
                                                                                campaign->PlayTransition("quickswipe", [&covered] { covered = true; }, 0.0);
                                                                            }});
    auto* screen = dynamic_cast<menus::InventoryScreen2*>(place);
    ASSERT_NE(screen, nullptr);
    const PooledHandle<menus::InventoryScreen2> watched(screen);
    b.step(60);
    screen->close();
    int under = 0;
    for (int i = 0; i < 600 && !covered; ++i) {
        b.step(1);
        if (!covered) {
            EXPECT_NE(watched.get(), nullptr) << "the storage went before the transition covered it";
            ++under;
        }
    }
    ASSERT_TRUE(covered);
    EXPECT_GT(under, 3) << "the transition covered the screen at once";
    b.step(2);
    EXPECT_EQ(watched.get(), nullptr) << "the storage stayed after the transition covered it";
}

// Quitting over the backpack while a quest item is off every cat saves nothing: the item would
// be saved as left behind. With it worn, the quit saves the run.
TEST(InventoryScreen, QuittingOverTheBackpackWithAQuestItemLeftOffSavesNothing) {
    for (const bool worn : {false, true}) {
        SCOPED_TRACE(worn ? "the letter worn" : "the letter left off");
        BackpackBase b({"SealedLetter"});
        menus::InventoryScreen2* screen = b.open(items::Inventory::kBackpack);
        ASSERT_NE(screen, nullptr);
        b.step(90);
        if (worn) {
            b.box_of(*screen, b.ids[0])->activate();
            b.step(2);
            ASSERT_EQ(b.first->equipment.slots[items::Equipment::kTrinket].id, b.ids[0]);
        }
        EXPECT_EQ(b.quit_saves("Map"), worn);
    }
}

// The shown cat's cards: an empty spell slot rests on its "missing" look, and a spell card
// pressed stays lit as under the pointer instead of sinking as a button does.
TEST(InventoryScreen, AnEmptySpellSlotLooksMissingAndAPressedSpellCardStaysLit) {
    BackpackBase b({});
    b.first->abilities.spells = {"Hiss", "None", "None", "None"};
    menus::InventoryScreen2* screen = b.open(items::Inventory::kBackpack);
    ASSERT_NE(screen, nullptr);
    b.step(2);
    ASSERT_NE(screen->selector, nullptr);
    ASSERT_EQ(screen->selector->cat_id, b.first->id);
    MenuPanel* panel = screen->selector->panel;
    Button* spell = panel->get_button("spell0", false);
    Button* empty = panel->get_button("spell1", false);
    ASSERT_NE(spell, nullptr);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->live_movieclip(), nullptr);
    EXPECT_EQ(empty->state, kButtonDisabled);
    EXPECT_EQ(empty->live_movieclip()->currentLabel(), "missing");
    // Held down, as the button's own press leaves it for its next frame.
    spell->state = kButtonDown;
    spell->late_update();
    ASSERT_NE(spell->live_movieclip(), nullptr);
    EXPECT_EQ(spell->live_movieclip()->currentLabel(), "over");
}

// The backpack's carousel lets only the shown cat sing, and turning it passes that on; putting an
// item on the shown cat lets it sing sooner, taking one off takes that back. A cat let go of while
// it still turns into its petting pose turns back from where it had got to.
TEST(InventoryScreen, OnlyTheShownCatMaySingAndAnUnfinishedPettingPoseTurnsBack) {
    BackpackBase b({"Stick"});
    menus::InventoryScreen2* screen = b.open(items::Inventory::kBackpack);
    ASSERT_NE(screen, nullptr);
    b.step(2);
    menus::CatSelector* selector = screen->selector;
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->cats.size(), 2u);
    auto singing = [&] {
        std::string out;
        for (Transform* t : selector->cats) {
            auto* c = t->entity->GetComponent<cats::SingingController>();
            out += c == nullptr ? "none " : c->active ? "shown " : "quiet ";
        }
        return out;
    };
    EXPECT_EQ(singing(), "shown quiet ");
    Button* right = selector->panel->get_button("right", false);
    ASSERT_NE(right, nullptr);
    right->since_click = right->cooldown + 1.0;
    right->click(true);
    b.step(2);
    EXPECT_EQ(selector->cat_id, b.second->id);
    EXPECT_EQ(singing(), "quiet shown ");

    auto* shown = selector->cats[1]->entity->GetComponent<cats::SingingController>();
    EXPECT_FALSE(shown->timer_a_enabled);
    b.box_of(*screen, b.ids[0])->activate();
    ASSERT_EQ(b.second->equipment.slots[items::Equipment::kWeapon].id, b.ids[0]);
    EXPECT_TRUE(shown->timer_a_enabled) << "a cat pleased with what it wears";
    b.box_of(*screen, b.ids[0])->activate();
    ASSERT_TRUE(b.second->equipment.slots[items::Equipment::kWeapon].empty());
    EXPECT_FALSE(shown->timer_a_enabled);

    // The pose asked for between the carousel's update and the animators' (as a held press does),
    // then let go: the carousel asks for the idle pose again while the turn into it still plays.
    Animator* a = selector->animators[1];
    ASSERT_NE(a, nullptr);
    b.step(40);
    b.director->update();
    a->set_state(menus::kPettedState, "_DEFAULT");
    b.director->unlocked_update(b.director->dt);
    ASSERT_EQ(a->running.animation, "ClassToNeutral");
    int32_t reached = 0;
    while (a->running.animation == "ClassToNeutral" && reached < 5) {
        b.director->unlocked_update(b.director->dt);
        reached = a->get_ani_clip()->current_frame;
    }
    ASSERT_GE(reached, 3) << "the turn is under way";
    b.director->update();
    EXPECT_EQ(a->running.animation, "ClassFromNeutral");
    swf::MovieClip* back = a->get_ani_clip();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->current_frame, back->frameCount() - reached) << "from the same point of the turn";
    EXPECT_TRUE(back->playing());
}

// A stat with its base shown reads "total (base+difference)", the base coloured by how good it is;
// hidden, the total alone.
TEST(CatInfoPanel, StatTextsShowTheBaseColouredAndTheDifference) {
    EXPECT_EQ(menus::format_stat_value(7, 6, true), "7 ([c:006600]6[/c]+[c:000000]1[/c])");
    EXPECT_EQ(menus::format_stat_value(3, 4, true), "3 ([c:660000]4[/c][c:000000]-1[/c])");
    EXPECT_EQ(menus::format_stat_value(5, 5, true), "5 ([c:000000]5[/c]+[c:000000]0[/c])");
    EXPECT_EQ(menus::format_stat_value(9, 2, true), "9 ([c:880066]2[/c]+[c:000000]7[/c])");
    EXPECT_EQ(menus::format_stat_value(9, 8, false), "9");
}

// The shown cat's details fill the screen's panel: its name, and its spells as cards whose
// tooltips are the abilities'; turning to the next cat fills them again.
TEST(CatInfoPanel, TheInventoryShowsTheShownCatsNameAndSpells) {
    BackpackBase b({});
    b.first->abilities.spells = {"Hiss", "None", "None", "None"};
    b.second->abilities.spells = {"None", "None", "None", "None"};
    // A passive with a title of its own (a brawler's) would show the title in place of the name.
    for (cats::CatData* cat : {b.first, b.second})
        for (int slot : {cats::CatAbilitySlots::kPassive0, cats::CatAbilitySlots::kPassive1}) cat->abilities.passive_slots[static_cast<size_t>(slot)] = {};
    menus::InventoryScreen2* screen = b.open(items::Inventory::kBackpack);
    ASSERT_NE(screen, nullptr);
    b.step(2);
    auto text_of_child = [&](const char* name) {
        Renderer* r = screen->top_panel->live_renderer();
        auto* box = r != nullptr ? dynamic_cast<swf::TextBoxLayout*>(r->find_child(name)) : nullptr;
        return box != nullptr ? box->text : std::u16string(u"(no box)");
    };
    EXPECT_NE(text_of_child("catname").find(b.first->name), std::u16string::npos) << wide_to_utf8(text_of_child("catname"));
    Button* spell = screen->top_panel->get_button("spell0", false);
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->tooltip_kind, 1001);
    EXPECT_FALSE(spell->label.empty());
    EXPECT_EQ(screen->top_panel->get_button("spell1", false)->state, kButtonDisabled);
    screen->selector->SelectCat(b.second->id);
    b.step(2);
    EXPECT_NE(text_of_child("catname").find(b.second->name), std::u16string::npos);
    EXPECT_EQ(spell->tooltip_kind, 0) << "the second cat has no spell";
}

// A lesson for a cat with every spell slot taken asks which one to give up, over the paused
// backpack: the answer replaces that slot and uses the item up, saved at once; backing out leaves
// the item and the spells as they were. Empty slots are not offered.
TEST(AbilityChooserScreen, ALessonWithoutAFreeSlotAsksWhichSpellToReplace) {
    for (const int32_t answer : {2, -1}) {
        SCOPED_TRACE(answer);
        BackpackBase b({"LearnAbility"});
        b.first->abilities.spells = {"Hiss", "Hiss", "Hiss", "None"};
        b.first->abilities.spells[3] = "Hiss";
        menus::InventoryScreen2* screen = b.open(items::Inventory::kBackpack);
        ASSERT_NE(screen, nullptr);
        b.step(2);
        b.box_of(*screen, b.ids[0])->activate();
        Scene* asking = b.director->GetLiveScene("SelectAbility");
        ASSERT_NE(asking, nullptr);
        EXPECT_TRUE(b.director->GetLiveScene("CatStatus")->paused);
        auto* chooser = static_cast<menus::AbilityChooser*>(asking->first_of_type(menus::AbilityChooser::kTypeId));
        ASSERT_NE(chooser, nullptr);
        Button* slot = chooser->panel->get_button("spell" + std::to_string(answer == -1 ? 0 : answer), false);
        ASSERT_NE(slot, nullptr);
        EXPECT_NE(slot->state, kButtonDisabled);
        chooser->choose(answer);
        chooser->choose(0);
        b.step(1);
        EXPECT_TRUE(b.live("SelectAbility")) << "the closing animation plays first";
        b.step(20);
        EXPECT_FALSE(b.live("SelectAbility"));
        EXPECT_FALSE(b.director->GetLiveScene("CatStatus")->paused);
        if (answer == 2) {
            EXPECT_EQ(b.first->abilities.spells, (std::array<std::string, 4>{"Hiss", "Hiss", "Scratch", "Hiss"}));
            EXPECT_TRUE(b.campaign->inventory->items.backpack.empty());
            EXPECT_TRUE(b.saved("inventory_backpack").empty());
        } else {
            EXPECT_EQ(b.first->abilities.spells, (std::array<std::string, 4>{"Hiss", "Hiss", "Hiss", "Hiss"}));
            EXPECT_EQ(b.campaign->inventory->items.backpack.size(), 1u);
        }
    }
    // A free slot teaches at once, and an empty spell slot is no answer.
    BackpackBase b({"LearnAbility"});
    b.first->abilities.spells = {"Hiss", "None", "None", "None"};
    menus::InventoryScreen2* screen = b.open(items::Inventory::kBackpack);
    ASSERT_NE(screen, nullptr);
    b.step(2);
    b.box_of(*screen, b.ids[0])->activate();
    EXPECT_FALSE(b.live("SelectAbility"));
    EXPECT_EQ(b.first->abilities.spells[1], "Scratch");
    menus::AbilityChooser* chooser =
        menus::open_ability_chooser(*b.director, b.director->GetLiveScene("CatStatus"), b.first, 0, "Scratch", 1, [](int32_t) {});
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->panel->get_button("spell3", false)->state, kButtonDisabled);
    EXPECT_NE(chooser->panel->get_button("spell0", false)->state, kButtonDisabled);
}

// A new ability taken on the level-up screen by a cat with four spells asks which to replace; the
// answer puts it there and closes the screen, backing out leaves the cards to take another.
TEST(AbilityChooserScreen, TheLevelUpsNewAbilityAsksForTheSlotAndTheAnswerClosesTheScreen) {
    for (const int32_t answer : {1, -1}) {
        SCOPED_TRACE(answer);
        BackpackBase b({});
        b.first->abilities.spells = {"Hiss", "Hiss", "Hiss", "Hiss"};
        battleui::LevelUpScreen* screen = b.level_up();
        ASSERT_NE(screen, nullptr);
        Scene* scene = screen->owning_scene();
        cats::LevelUpOption scratch;
        scratch.type = cats::LevelUpOption::NewAbility;
        scratch.key = "Scratch";
        screen->offer.options = {scratch};
        screen->select_option(0);
        Scene* asking = b.director->GetLiveScene("SelectAbility");
        ASSERT_NE(asking, nullptr);
        EXPECT_TRUE(scene->paused);
        static_cast<menus::AbilityChooser*>(asking->first_of_type(menus::AbilityChooser::kTypeId))->choose(answer);
        b.step(20);
        EXPECT_FALSE(b.live("SelectAbility"));
        EXPECT_FALSE(scene->paused);
        EXPECT_EQ(b.first->abilities.spells[1], answer == 1 ? "Scratch" : "Hiss");
        EXPECT_EQ(screen->closing, answer == 1);
        EXPECT_EQ(screen->offer.option_chosen, answer == 1) << "backing out lets another card be taken";
    }
}

// The level-up screen's backpack opens the party's things over the waiting screen, to look at
// and not to move; once it closes, the screen goes on.
TEST(AbilityChooserScreen, TheLevelUpsBackpackShowsThePartysThingsOverTheWaitingScreen) {
    BackpackBase b({"Stick"});
    battleui::LevelUpScreen* screen = b.level_up();
    ASSERT_NE(screen, nullptr);
    Scene* scene = screen->owning_scene();
    ASSERT_NE(screen->pane, nullptr);
    Button* backpack = screen->pane->get_button("backpack", false);
    ASSERT_NE(backpack, nullptr) << "the demo's pane has its backpack";
    EXPECT_EQ(backpack->style, "Map_Backpack");
    auto* controls = screen->FindOrCreateSharedComponent<app::QuilControls>();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(backpack->hotkey, &controls->inventory);
    backpack->since_click = backpack->cooldown + 1.0;
    backpack->click(true);
    Scene* status = b.director->GetLiveScene("CatStatus");
    ASSERT_NE(status, nullptr);
    auto* things = static_cast<menus::InventoryScreen2*>(status->first_of_type(menus::InventoryScreen2::kTypeId));
    ASSERT_NE(things, nullptr);
    EXPECT_TRUE(things->locked) << "looked at, not moved";
    EXPECT_TRUE(scene->paused);
    b.step(90);
    things->close();
    b.step(90);
    EXPECT_FALSE(b.live("CatStatus"));
    EXPECT_FALSE(scene->paused);
}

// The level-up screen's item cards come from the chapter's rare pool by way of the run's troll
// engine: each card first picks one of the five slot kinds, so a pool of mostly trinkets still
// offers the other kinds about as often, and the run remembers every item it was offered.
TEST(AbilityChooserScreen, TheLevelUpsItemCardsSpreadOverTheSlotKindsAndAreRemembered) {
    BackpackBase b({});
    content::ContentErrors errors;
    b.director->context.use_content(content::load_game_content(errors));
    // By its own weights the alley's loot is a trinket about half the time and a face piece
    // hardly ever.
    content::director_pools(b.director->context).SetItemPoolAlias("chapter_rare", "alley_loot");
    battleui::LevelUpScreen* screen = b.level_up();
    ASSERT_NE(screen, nullptr);
    // As the screen's own draws run: inside the director's step, with the campaign's content.
    auto work = b.director->use_streams();
    const RukObject& items = cats::cat_content().items;
    std::map<std::string, int> kinds;
    constexpr int kDraws = 1000;
    for (int i = 0; i < kDraws; ++i) {
        const cats::LevelUpOption card = screen->offer.RollOption(cats::kRollItem);
        ASSERT_EQ(card.type, cats::LevelUpOption::Item);
        ++kinds[items.child(card.key).child("kind").get_string_or("")];
        const std::vector<std::string>& seen = b.campaign->troll_engine->rolled_items;
        ASSERT_NE(std::find(seen.begin(), seen.end(), card.key), seen.end()) << card.key << " is not remembered";
    }
    for (const char* kind : {"weapon", "head", "face", "neck", "trinket"}) {
        const double share = double(kinds[kind]) / kDraws;
        EXPECT_GT(share, 0.12) << kind;
        EXPECT_LT(share, 0.32) << kind;
    }
}

TEST(GameBase, EveryPlaceWithoutAScreenSaysSoAndLeadsBackToTheTitle) {
    CsvTable text;
    {
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/main_menu.csv", std::ios::binary);
        parse_csv(text, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    for (const director::PlaceRow& row : director::kPlaces) {
        using director::Place;
        // The map has its screen (tests/game/map).
        if (row.place == Place::MainMenu || row.place == Place::SaveSelection || row.place == Place::DeveloperLauncher ||
            row.place == Place::HouseBossSaveScum || row.place == Place::Map || row.place == Place::Battle ||
            row.place == Place::ActSelection || row.place == Place::IntroSequence || row.place == Place::ClassChooser)
            continue;
        // The storage has its screen (InventoryScreen below).
        if (row.place == Place::StorageItems) continue;
        // The level-up has its screen (tests/game/app/LevelUpScreenTest.cpp), and so have the shop
        // (tests/game/shops) and the world event (tests/game/app/EventProgramTest.cpp).
        if (row.place == Place::LevelUp || row.place == Place::Shop || row.place == Place::Event) continue;
        // The house has its screen (tests/game/house).
        if (row.place == Place::House) continue;
        // The ending sequence has its screen (EndingSequenceTest).
        if (row.place == Place::EndingSequence) continue;
        SCOPED_TRACE(std::string(row.component));
        Base b(true);
        strings_database().clear();
        strings_database().load_table(text, "main_menu.csv");
        strings_database().set_language("en");
        ASSERT_GT(b.steps_to_title(400), 0);
        director::QuilDirector* campaign = director::QuilDirector::live(*b.director);
        ASSERT_NE(campaign, nullptr);
        EXPECT_EQ(campaign->OpenPlace(row.place, {}), nullptr);
        Scene* notice = b.director->GetLiveScene("Notice");
        ASSERT_NE(notice, nullptr) << "the place says it is missing";
        auto* panel = static_cast<MenuPanel*>(notice->first_of_type(MenuPanel::kTypeId));
        ASSERT_NE(panel, nullptr);
        Renderer* r = panel->live_renderer();
        auto* box = r != nullptr ? dynamic_cast<swf::TextBoxLayout*>(r->find_child("text")) : nullptr;
        ASSERT_NE(box, nullptr);
        EXPECT_NE(box->text.find(u"is not built yet"), std::u16string::npos) << wide_to_utf8(box->text);
        Button* ok = panel->get_button("ok", false);
        ASSERT_NE(ok, nullptr);
        ok->since_click = ok->cooldown + 1.0;
        ok->click(true);
        bool back = false;
        for (int i = 0; i < 300 && !back; ++i) {
            b.director->update();
            b.director->unlocked_update(b.director->dt);
            back = b.live("MainMenu") && !b.live("Notice") && !screen_transition_busy(*b.director);
        }
        EXPECT_TRUE(back) << "the notice leads back to the title";
        EXPECT_EQ(b.director->GetLiveScene(std::string(row.scene)), nullptr) << "nothing of the place is left";
        strings_database().clear();
    }
}

// A level-up of a cat the slot does not hold opens nothing and the run goes on as after one.
TEST(GameBase, ALevelUpOfACatTheSlotLacksIsRefusedAndTheRunGoesOn) {
    Base b(true);
    ASSERT_GT(b.steps_to_title(400), 0);
    director::QuilDirector* campaign = director::QuilDirector::live(*b.director);
    ASSERT_NE(campaign, nullptr);
    for (const char* id : {"987654", "", "12x", "-1"}) {
        SCOPED_TRACE(id);
        int closed = 0;
        EXPECT_EQ(campaign->OpenPlace(director::Place::LevelUp, {.name = id, .on_close = [&closed] { ++closed; }}), nullptr);
        EXPECT_EQ(closed, 1) << "the run goes on";
        b.director->update();
        EXPECT_EQ(b.director->GetLiveScene("LevelUp"), nullptr);
        EXPECT_EQ(b.director->GetLiveScene("Notice"), nullptr);
    }
}

// A slot this build cannot read: choosing it offers its newest good backup, which Yes puts in
// place (the damaged file kept aside) and the slot shows its campaign again; a damaged slot
// without a backup says so with the reason; a damaged slot can be deleted.
// An empty slot's plain cat wears its face where a stored cat would: its eyes and ears on the
// head's own anchors, apart, never both on the middle of the head.
TEST(SaveSelection, AnEmptySlotsCatHasItsFacePlaced) {
    Base b(true);
    ASSERT_GT(b.steps_to_title(400), 0);
    // The face anchors come from the art, as the application installs them.
    cats::install_cat_head_placements(&b.shell);
    struct Uninstall {
        ~Uninstall() { cats::set_cat_head_placement_source({}); }
    } uninstall;
    SaveSelection* slots = b.open_slots();
    ASSERT_NE(slots, nullptr);
    for (int32_t slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_FALSE(slots->summaries[size_t(slot)].has_data);
        const cats::CatVisuals& v = slots->summaries[size_t(slot)].cat.visuals;
        for (cats::CatPartIndex pair_start : {cats::kPartEye1, cats::kPartEar1}) {
            const cats::CatPartEntry& left = v.entry(pair_start);
            const cats::CatPartEntry& right = v.entry(cats::CatPartIndex(pair_start + 1));
            EXPECT_GT(std::abs(left.matrix[4] - right.matrix[4]), 1.0f) << "the pair stands apart, part " << int(pair_start);
        }
    }
}

// The three cats of campaigns in the slots do not move in step: each slot's idle animation starts
// at a frame of its own.
TEST(SaveSelection, TheCatsOfUsedSlotsStartTheirIdleAtFramesOfTheirOwn) {
    Base b(true);
    ASSERT_GT(b.steps_to_title(400), 0);
    for (const char* slot : {"steamcampaign01.sav", "steamcampaign02.sav", "steamcampaign03.sav"}) {
        saves::QuilSaveFile save;
        save.set_user_folder(b.saves.folder());
        save.backup_count = 0;
        ASSERT_EQ(save.Open(slot), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        save.database.BeginSave();
        save.CacheIntProperty("game_began", 1);
        ASSERT_TRUE(save.Commit());
    }
    random_seed(thread_visual_random, 7);
    SaveSelection* slots = b.open_slots();
    ASSERT_NE(slots, nullptr);
    std::vector<int32_t> frames;
    for (Animator* a : slots->slot_animators) {
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->current.state, SaveSelection::kIdle);
        swf::MovieClip* ani = a->get_ani_clip();
        ASSERT_NE(ani, nullptr);
        ASSERT_GT(ani->frameCount(), 3);
        EXPECT_TRUE(ani->playing());
        frames.push_back(ani->current_frame);
    }
    EXPECT_FALSE(frames[0] == frames[1] && frames[1] == frames[2])
        << "all three at frame " << frames[0];
}

// The way back is told where it reads as the screen's, not as a slot's: clear of every slot's
// board, cat and delete button by a line's height, and on the screen.
TEST(SaveSelection, TheHintStandsClearOfEverySlotAndOnTheScreen) {
    Base b(true);
    ASSERT_GT(b.steps_to_title(400), 0);
    SaveSelection* slots = b.open_slots();
    ASSERT_NE(slots, nullptr);
    const std::array<double, 4> hint = slots->panel->child_world_bounds("hint");
    ASSERT_GT(hint[1] - hint[0], 20.0) << "the hint is drawn";
    EXPECT_GE(hint[2], 0.0);
    EXPECT_LE(hint[3], 720.0);
    for (int32_t slot = 0; slot < 3; ++slot)
        for (const std::string& part : {"b" + std::to_string(slot), "b" + std::to_string(slot) + ".terminate", "bounds" + std::to_string(slot)}) {
            const std::array<double, 4> box = slots->panel->child_world_bounds(part);
            ASSERT_GT(box[1] - box[0], 1.0) << part << " is drawn";
            const bool apart = hint[1] <= box[0] || box[1] <= hint[0] || hint[3] + 16.0 <= box[2] || box[3] + 16.0 <= hint[2];
            EXPECT_TRUE(apart) << part << " spans " << box[2] << ".." << box[3] << ", the hint " << hint[2] << ".." << hint[3];
        }
}

TEST(SaveSelection, ADamagedSlotOffersItsNewestGoodBackupAndCanBeDeleted) {
    CsvTable text;
    {
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/main_menu.csv", std::ios::binary);
        parse_csv(text, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    Base b(true);
    strings_database().clear();
    strings_database().load_table(text, "main_menu.csv");
    strings_database().set_language("en");
    ASSERT_GT(b.steps_to_title(400), 0);
    const std::string saves = b.saves.folder() + "saves/";
    std::filesystem::create_directories(saves + "backups");
    {
        saves::QuilSaveFile save;
        save.set_user_folder(b.saves.folder());
        save.backup_count = 0;
        ASSERT_EQ(save.Open("steamcampaign02.sav"), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        save.database.BeginSave();
        save.CacheIntProperty("game_began", 1);
        save.CacheIntProperty("marker", 7);
        ASSERT_TRUE(save.Commit());
        ASSERT_TRUE(save.database.BackupToFile(saves + "backups/steamcampaign02_2026-01-02_10-00.savbackup"));
    }
    for (const char* slot : {"steamcampaign02.sav", "steamcampaign03.sav"})
        std::ofstream(saves + slot, std::ios::binary | std::ios::trunc) << "not a save\n";
    auto shown = [](MenuPanel* panel, const std::string& name) {
        Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
        auto* box = r != nullptr ? dynamic_cast<swf::TextBoxLayout*>(name.find('.') != std::string::npos ? r->get_child_by_path(name)
                                                                                                        : r->find_child(name))
                                 : nullptr;
        return box != nullptr ? wide_to_utf8(box->text) : std::string("(no box)");
    };
    SaveSelection* slots = b.open_slots();
    ASSERT_NE(slots, nullptr);
    ASSERT_TRUE(slots->summaries[1].damaged);
    EXPECT_EQ(shown(slots->panel, "b1.info1"), "This save cannot be read");
    for (int32_t slot : {1, 2})
        EXPECT_NE(slots->panel->get_button("b" + std::to_string(slot) + ".terminate", false)->state, kButtonDisabled) << slot;

    slots->choose(1);
    EXPECT_FALSE(slots->chosen) << "a damaged slot is not entered";
    ASSERT_NE(b.panel_of("YesNoPrompt"), nullptr) << "the backup is offered";
    EXPECT_NE(shown(b.panel_of("YesNoPrompt"), "prompt").find("backup of 2026-01-02 10:00"), std::string::npos)
        << shown(b.panel_of("YesNoPrompt"), "prompt");
    b.press("YesNoPrompt", "yes");
    EXPECT_EQ(test::query(saves + "steamcampaign02.sav", "SELECT data FROM properties WHERE key = 'marker';"), "7");
    EXPECT_EQ(test::read_file(saves + "steamcampaign02.sav.damaged"), "not a save\n");
    EXPECT_TRUE(slots->summaries[1].has_data);
    EXPECT_FALSE(slots->summaries[1].damaged);
    EXPECT_EQ(shown(slots->panel, "b1.info0"), "At home");

    slots->choose(2);
    EXPECT_EQ(b.panel_of("YesNoPrompt"), nullptr);
    ASSERT_NE(b.panel_of("Notice"), nullptr) << "no backup to offer: the player is told";
    EXPECT_NE(shown(b.panel_of("Notice"), "text").find("steamcampaign03.sav"), std::string::npos) << shown(b.panel_of("Notice"), "text");
    b.press("Notice", "ok");
    EXPECT_EQ(test::read_file(saves + "steamcampaign03.sav"), "not a save\n") << "refusing changes nothing";

    slots->EraseFile(2);
    b.press("YesNoPrompt", "yes");
    b.step(60);
    EXPECT_FALSE(std::filesystem::exists(saves + "steamcampaign03.sav"));
    EXPECT_EQ(test::read_file(saves + "steamcampaign03.sav.deleted"), "not a save\n");
    EXPECT_FALSE(slots->summaries[2].damaged);
    EXPECT_EQ(shown(slots->panel, "b2.info1"), "Empty slot");
    EXPECT_EQ(slots->panel->get_button("b2.terminate", false)->state, kButtonDisabled);
    strings_database().clear();
}

// A campaign is begun on disk by its first save, which comes as the tutorial starts: the player
// who closes the game during the opening has written nothing to the slot, which reads as new
// again and plays the opening again (its cats drawn anew from the slot's stored seed).
TEST(SaveSelection, ClosingTheGameDuringTheOpeningSavesNothingAndTheSlotPlaysTheOpeningAgain) {
    Base b(true);
    ASSERT_GT(b.steps_to_title(400), 0);
    ASSERT_NE(pause::create_pause_layer(*b.director), nullptr);
    auto opening = [&b]() -> BeaniesIntroSequence* {
        Scene* s = b.director->GetLiveScene("Cutscene");
        return s != nullptr ? static_cast<BeaniesIntroSequence*>(s->first_of_type(BeaniesIntroSequence::kTypeId)) : nullptr;
    };
    auto enter_first_slot = [&]() -> BeaniesIntroSequence* {
        SaveSelection* slots = b.open_slots();
        if (slots == nullptr) return nullptr;
        EXPECT_FALSE(slots->summaries[0].has_data) << "the slot reads as a begun campaign";
        slots->choose(0);
        for (int i = 0; i < 600 && opening() == nullptr; ++i) b.step(1);
        return opening();
    };
    const std::string slot = b.saves.folder() + "saves/steamcampaign01.sav";
    const std::string properties =
        "SELECT group_concat(key || '=' || quote(data), ' ') FROM (SELECT key, data FROM properties ORDER BY key);";

    BeaniesIntroSequence* first = enter_first_slot();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->cats.size(), 3u);
    const std::string before = test::query(slot, properties);
    ASSERT_FALSE(before.empty()) << "the new slot is on disk";
    EXPECT_EQ(before.find("game_began"), std::string::npos) << before;
    // The window's close, as the program sends it.
    b.director->DispatchEvent(events::OnApplicationRequestQuit);
    b.step(3);
    EXPECT_EQ(test::query(slot, properties), before) << "the quit saved the slot";
    EXPECT_EQ(test::query(slot, "SELECT count(*) FROM cats;"), "0") << "the opening's cats were saved";

    // The next start: the campaign is gone with the program, and the slot is chosen again.
    if (director::QuilDirector* campaign = director::QuilDirector::live(*b.director)) campaign->destroy_entity();
    b.director->DestroyScene("Cutscene");
    b.step(3);
    BeaniesIntroSequence* again = enter_first_slot();
    ASSERT_NE(again, nullptr) << "the slot did not play the opening again";
    ASSERT_EQ(again->cats.size(), 3u);
}

// The pause menu opens only where the game can pause: not under a notice or a question, whose
// scenes take the input; a question the open menu asks over itself leaves the menu open. The
// save selection's cancel control is its own way back, never the pause menu's.
TEST(GameBase, ThePauseMenuOpensUnderNoNoticeOrQuestionAndItsOwnQuestionKeepsItOpen) {
    Base b(true);
    ASSERT_GT(b.steps_to_title(400), 0);
    // The program lays the pause layer over everything, as the application does.
    pause::PauseMenuScene* p = pause::create_pause_layer(*b.director);
    ASSERT_NE(p, nullptr);
    auto toggle = [&] {
        p->toggle_requested = true;
        b.step(90);
    };
    show_notice(*b.director, u"A notice", {});
    toggle();
    EXPECT_FALSE(p->paused) << "not under a notice";
    b.press("Notice", "ok");
    ShowYesNoPrompt(*b.director, "MENU_YES", {}, {});
    toggle();
    EXPECT_FALSE(p->paused) << "not under a question";
    b.press("YesNoPrompt", "no");
    toggle();
    ASSERT_TRUE(p->paused) << "over the title once nothing asks";
    ShowYesNoPrompt(*b.director, "MENU_YES", {}, {});
    b.step(30);
    EXPECT_TRUE(p->paused) << "the menu's own question leaves it open";
    toggle();
    EXPECT_TRUE(p->paused) << "and keeps the toggle back";
    b.press("YesNoPrompt", "no");
    toggle();
    EXPECT_FALSE(p->paused);

    SaveSelection* slots = b.open_slots();
    ASSERT_NE(slots, nullptr);
    pause::cancel_consumed = false;
    slots->update();
    EXPECT_TRUE(pause::cancel_consumed) << "the slots' cancel is their own";
    pause::cancel_consumed = false;
}

// A cutscene the director asks for through the fade waits for the fade's switch and shows the
// campaign's cats it names in its movie's places, in the order named; an id the campaign does not
// have is left out. Asked for without the fade, it starts at once.
TEST(SwfCutscene, TheDirectorsCutsceneComesBehindTheFadeWhenAskedAndShowsTheCatsItNames) {
    for (const bool through_fade : {true, false}) {
        SCOPED_TRACE(through_fade ? "through the fade" : "at once");
        Base b(true);
        ASSERT_GT(b.steps_to_title(400), 0);
        director::QuilDirector* campaign = director::QuilDirector::live(*b.director);
        ASSERT_TRUE(campaign != nullptr && campaign->cat_database != nullptr);
        const int64_t first = campaign->cat_database->CreateCat(0)->id;
        const int64_t second = campaign->cat_database->CreateCat(1)->id;
        campaign->view()->play_cutscene(*campaign, "game_intro",
                                        director::CutscenePlay{.use_transition = through_fade,
                                                               .with_cat_art = true,
                                                               .cats = {second, 987654, first}},
                                        {}, {});
        EXPECT_EQ(b.cutscene() == nullptr, through_fade) << "the fade comes first";
        SwfCutscene* shown = b.cutscene();
        for (int i = 0; i < 240 && shown == nullptr; ++i) {
            b.step(1);
            shown = b.cutscene();
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->name, "game_intro");
        const auto* art = shown->entity != nullptr ? shown->entity->GetComponent<CutsceneCatArt>() : nullptr;
        ASSERT_NE(art, nullptr);
        ASSERT_EQ(art->cat_parts.size(), 2u);
        ASSERT_TRUE(art->cat_parts[0] != nullptr && art->cat_parts[1] != nullptr);
        EXPECT_EQ(art->cat_parts[0]->cat, campaign->cat_database->GetCat(second));
        EXPECT_EQ(art->cat_parts[1]->cat, campaign->cat_database->GetCat(first));
    }
}

// The campaign sounds like the place it is in: the map's reverb of the demo tileset's table, and
// the battle's once a battle opens.
TEST(GameBase, TheMapSoundsWithTheTilesetsMapReverbAndABattleWithItsBattleReverb) {
    Base b(true);
    ASSERT_GT(b.steps_to_title(400), 0);
    director::QuilDirector* campaign = director::QuilDirector::live(*b.director);
    ASSERT_NE(campaign, nullptr);
    std::ifstream file(std::string(QUILL_SOURCE_DIR) + "/demo/data/tilesets.ruk");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    campaign->reverb_presets = RukObject::load_from_text(text).child("alley").child("reverb");
    campaign->SetReverb("map");
    auto* core = static_cast<AudioCore*>(b.director->shared_scene->first_of_type(AudioCore::kTypeId));
    ASSERT_NE(core, nullptr);
    ASSERT_TRUE(core->enabled);
    const AudioBus* environment = core->channel("environment").bus;
    ASSERT_NE(environment, nullptr);
    const auto wet_of = [&](const char* preset) {
        return static_cast<float>(ReverbSettings::read(campaign->reverb_presets.child(preset)).wet);
    };
    ASSERT_GT(wet_of("battle"), 0.0f) << "the demo's tileset has a battle reverb";
    ASSERT_NE(wet_of("battle"), wet_of("map"));
    EXPECT_EQ(campaign->reverb_name, "map");
    EXPECT_FLOAT_EQ(environment->wet, wet_of("map"));

    Scene* battle = b.director->CreateScene("Battle");
    battle->AddComponent<battlescene::TacticsTest>(battle->create_entity(), std::string("levels/alley/easy/alley.lvl"), false, false, false);
    // The battle sets itself up as its scene starts it.
    for (int i = 0; i < 3; ++i) b.director->update();
    EXPECT_EQ(campaign->reverb_name, "battle");
    EXPECT_FLOAT_EQ(environment->wet, wet_of("battle"));
}

// A run lost on the map or given up sounds its defeat from the director itself, under the stinger,
// as the defeat's card begins to cover the screen.
TEST(GameBase, TheDefeatTransitionSoundsTheDefeatFromTheDirectorsOwnSource) {
    Base b(true);
    ASSERT_GT(b.steps_to_title(400), 0);
    director::QuilDirector* campaign = director::QuilDirector::live(*b.director);
    ASSERT_NE(campaign, nullptr);
    auto* core = static_cast<AudioCore*>(b.director->shared_scene->first_of_type(AudioCore::kTypeId));
    ASSERT_NE(core, nullptr);
    ASSERT_TRUE(core->enabled);
    // The game loads its sound sets at its start (the battle's with them), as the title does not here.
    core->LoadSoundEffectSet("combat_sfx.ruk");
    ASSERT_NE(core->FindSoundEvent("CombatMessage_Defeat"), nullptr) << "the demo sounds the defeat";
    for (int i = 0; i < 600 && campaign->view()->transition_on_screen(*campaign); ++i) {
        b.director->update();
        b.director->unlocked_update(b.director->dt);
    }
    core->queue.clear();
    ASSERT_TRUE(campaign->PlayTransition("defeat", [] {}, 0.0));
    const auto played = std::find_if(core->queue.begin(), core->queue.end(),
                                     [](const QueuedSoundEvent& e) { return e.name == "CombatMessage_Defeat"; });
    ASSERT_NE(played, core->queue.end()) << "the defeat made no sound";
    auto* source = static_cast<AudioSource*>(played->source.get());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->entity, campaign->entity) << "the defeat sounded from another entity than the director's";
    EXPECT_DOUBLE_EQ(played->volume, 1.0);
    EXPECT_DOUBLE_EQ(played->pitch, 1.0);
}

// A time-travel clip's frame script sends it to the frame the campaign stored for its name, and
// stops it there.
TEST(GameBase, ATimeTravelClipShowsTheFrameItsNameStores) {
    Base b(true);
    ASSERT_GT(b.steps_to_title(400), 0);
    director::QuilDirector* campaign = director::QuilDirector::live(*b.director);
    ASSERT_NE(campaign, nullptr);
    campaign->save.CacheIntProperty(std::string(director::GlobalProgressionData::kTimeTravelFramePrefix) + "clock", 3);
    swf::DisplayObject* movie = art_shell::drawn_demo_swf("swfs/cutscenes/game_intro.swf").instantiate_root();
    struct Release {
        swf::DisplayObject* object;
        ~Release() { swf::DisplayObject::release(object); }
    } release{movie};
    auto* clip = dynamic_cast<swf::MovieClip*>(movie);
    ASSERT_TRUE(clip != nullptr && clip->frameCount() > 3);
    clip->setPlaying(true);
    for (const auto& [name, frame] : {std::pair{"clock", 3}, std::pair{"lamp", 0}}) {
        std::vector<Param> args{Param::from_pointer(clip), Param(std::string(name))};
        ASSERT_TRUE(swf::ScriptBindings::global().call("SetTimeTravelRandomFrame", args, nullptr));
        EXPECT_EQ(clip->current_frame, frame) << name;
        EXPECT_FALSE(clip->playing());
    }
}

// The pointer that keyboard and gamepad navigation move rests on each board of the title and of
// the slots' screen at a point off the middle of its hit area, measured in the board's own art
// (the meow board is drawn smaller, and its point comes nearer to the middle with it).
TEST(GameBase, NavigationRestsOnEachBoardOfTheTitleAndTheSlotsOffTheMiddleOfItsHitArea) {
    Base b(true);
    ASSERT_GT(b.steps_to_title(400), 0);
    struct Case {
        const char* scene;
        const char* button;
        Vec2D offset;
    };
    const auto check = [&b](const Case& c) {
        MenuPanel* panel = b.panel_of(c.scene);
        Button* button = panel != nullptr ? panel->get_button(c.button, false) : nullptr;
        ASSERT_NE(button, nullptr) << c.button;
        Renderer* r = button->live_renderer();
        ASSERT_NE(r, nullptr) << c.button;
        const Vec2D rest = r->world_to_local(button->center_position(), button->live_clip());
        const Vec2D kept = button->offset;
        button->offset = {};
        const Vec2D middle = r->world_to_local(button->center_position(), button->live_clip());
        button->offset = kept;
        EXPECT_NEAR(rest.x - middle.x, c.offset.x, 1e-3) << c.button;
        EXPECT_NEAR(rest.y - middle.y, c.offset.y, 1e-3) << c.button;
    };
    for (const char* board : {"btn_play", "btn_settings", "btn_quit", "btn_feedback"}) check({"MainMenu", board, {-38.0, 30.0}});
    ASSERT_NE(b.open_slots(), nullptr);
    for (const char* slot : {"bounds0", "bounds1", "bounds2"}) check({"SaveSelectionScreen", slot, {0.0, 39.03903903903904}});
    for (const char* erase : {"b0.terminate", "b1.terminate", "b2.terminate"})
        check({"SaveSelectionScreen", erase, {-110.0, -7.0}});
}

// A clip painted in some languages (a sign with words on it) asks from its own frame script for
// the frame of the language the game shows, and shows its "fallback" frame in any other.
TEST(GameBase, AClipsScriptShowsTheFrameOfTheLanguageOrElseItsFallback) {
    Base b(true);
    strings_database().clear();
    CsvTable table;
    parse_csv(table, ",en,de,sp\nA,a,b,c\n");
    strings_database().load_table(table);
    struct Case {
        const char* language;
        int32_t frame;
    };
    for (const Case& c : {Case{"sp", 3}, Case{"mmm", 3}, Case{"de", 2}, Case{"en", 1}}) {
        strings_database().set_language(c.language);
        abcasm::Abc abc;
        abcasm::Code ask = abcasm::script();
        abcasm::call_void(ask, abc, "SetLocalizedAltFrame", 1, [](abcasm::Code& k) { k.op(abcasm::getlocal_0); })
            .op(abcasm::returnvoid);
        scripttest::ClipClass sign;
        sign.class_name = "Sign";
        sign.frames = scripttest::frames(4, {{1, "en"}, {2, "de"}, {3, "fallback"}});
        sign.scripts = {{0, ask}};
        std::unique_ptr<swf::SWF> file = scripttest::build(abc, {sign});
        ASSERT_TRUE(file->ok()) << file->error;
        auto* clip = static_cast<swf::MovieClip*>(file->dictionary.get_character(2)->instantiate());
        clip->setPlaying(true);
        clip->onParentFrame();
        EXPECT_EQ(clip->current_frame, c.frame) << c.language;
        EXPECT_FALSE(clip->playing()) << c.language;
        swf::DisplayObject::release(clip);
    }
    strings_database().clear();
}

TEST(GameBase, WordsAreTheRunsOfCharactersThatAreNotWhiteSpace) {
    struct Case {
        std::u16string text;
        int64_t words;
    };
    for (const Case& c : std::vector<Case>{{u"", 0}, {u"   ", 0}, {u"one", 1}, {u" two  words ", 2},
                                           {u"tab\tand\nline", 3}, {u"no\u00a0break", 2}, {u"a-b c.d", 2}})
        EXPECT_EQ(count_words(c.text), c.words) << wide_to_utf8(c.text);
}

}  // namespace
}  // namespace brennic::menus
