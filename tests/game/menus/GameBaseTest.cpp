// The base scene's set-up on the demo's art with a program of the test's: the loader fades at the
// first start only, the intro plays over the frozen scenes and its end opens the title, and the
// program's developer commands print its reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugScene.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/support/DrawnDemoArt.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/ProgramServices.h"
#include "game/view/menus/SwfCutscene.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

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
    explicit Base(bool restarted) {
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        settings.save_enabled = false;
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
        widget_hooks().instantiate_symbol = {};
        ResourceManager::clear();
        reset_file_cache();
    }
    bool live(const char* scene) const { return director->GetLiveScene(scene) != nullptr; }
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
        return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/ui.swf"), &art_shell::drawn_demo_swf("swfs/menus.swf")};
    }};
    SettingsFile settings;
    test::TempUserFolder saves;
    TestProgram program;
    std::unique_ptr<Director> director = std::make_unique<Director>();
    GameBase* base = nullptr;
    DebugConsole* console = nullptr;
};

TEST(GameBase, TheIntroPlaysOverTheFrozenScenesAndItsEndOpensTheTitleAndTheLoaderFadesOnlyAtTheFirstStart) {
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
    }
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
