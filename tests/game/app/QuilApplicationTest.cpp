// The game's application object: identity, the language choice at start-up, and whole runs of
// the program (window, loop, close request, settings read and written) in a child process.
#include <gtest/gtest.h>

#include <SDL.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "brennicswf/LoaderHooks.h"
#include "common/WarningCapture.h"
#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/tags/DefineBits.h"
#include "brennicswf/util/ScriptBindings.h"
#include "game/view/app/QuilApplication.h"
#include "game/app/ProgramRun.h"
#include "platform/Platform.h"
#include "platform/layer/PrivateDisplay.h"
#include "rendering/StencilStack.h"
#include "util/core/ProcessHooks.h"
#include "util/diagnostics/LogThreads.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::app;

namespace brennic {
namespace {

namespace fs = std::filesystem;
using program_test::ProgramRun;
using program_test::read_text;
using program_test::run_program;

// The application object lives for the whole process and is never destroyed; its scenes sit in
// pool memory that the leak checker does not scan, so tear them down at exit (before the check).
// The instance is read here, before main: any other application a test makes later takes the
// instance over while it lives and leaves none behind.
ApplicationBase* g_instance_before_main = nullptr;
[[maybe_unused]] const bool g_teardown_registered = [] {
    quil_application();
    g_instance_before_main = ApplicationBase::instance;
    return std::atexit([] { quil_application().director.destroy_all(); }) == 0;
}();

TEST(QuilApplication, ExistsBeforeMainWithTheGamesIdentity) {
    QuilApplication& app = quil_application();
    EXPECT_EQ(g_instance_before_main, &app);
    EXPECT_EQ(app.build_number, 20695);
    EXPECT_EQ(app.version_text, "1.0.b20695");
    EXPECT_EQ(app.version_label, "1.0[s:.5][c:666666].20695");
    EXPECT_EQ(app.product_name, "Quillmoor");
    EXPECT_FALSE(app.maker_name.empty());
    EXPECT_EQ(quil_version_text(-12, ".b"), "1.0.b-12");
}

TEST(QuilApplication, StartsWithTheSkippableStencilModeNestingFourDeep) {
    QuilApplication& app = quil_application();
    stencil_mode = 0;
    stencil_mode_limit = 0;
    app.OnInit();
    EXPECT_EQ(stencil_mode, 2);
    EXPECT_EQ(stencil_mode_limit, 4);
}

// The start-up hook sets up the display list before any SWF file is read.
TEST(QuilApplication, StartUpSetsUpTheDisplayList) {
    QuilApplication& app = quil_application();
    app.settings.set_bool("interpolate_movieclips", false);
    reset_process_hooks();
    swf::ScriptBindings::global().functions.clear();
    app.OnInit();
    EXPECT_FALSE(swf::interpolate_movieclips);
    EXPECT_NE(swf::loader_hooks().make_movie_clip, nullptr);
    EXPECT_EQ(swf::ScriptBindings::global().functions.count("SetPersistentRandomFramep"), 1u);
    EXPECT_EQ(swf::ScriptBindings::global().functions.count("SetPersistentMovieclipp"), 1u);
    app.settings.set_bool("interpolate_movieclips", true);
    app.OnInit();
    EXPECT_TRUE(swf::interpolate_movieclips);
    swf::ScriptBindings::global().functions.clear();
}

// Scene changes let the bitmaps shown so far give way in the atlas, and so does the start-up.
TEST(QuilApplication, SceneChangesLetEarlierBitmapsGiveWayInTheAtlas) {
    QuilApplication& app = quil_application();
    swf::BitmapFillAtlas& atlas = swf::bitmap_fill_atlas();
    swf::DefineBits bitmap(1);
    const int32_t slot = atlas.register_bitmap(bitmap);
    ASSERT_GE(slot, 0);
    app.director.atlas_mark_on_scene_change = false;
    atlas.slot(slot).evictable = false;
    app.OnInit();
    EXPECT_TRUE(atlas.slot(slot).evictable) << "the set-up marks once";
    struct Change {
        const char* name;
        std::function<void()> run;
    };
    const Change changes[] = {
        {"a scene is made", [&] { app.director.CreateScene("AtlasScene"); }},
        {"a scene is destroyed", [&] { app.director.DestroyScene("AtlasScene"); }},
    };
    for (const Change& c : changes) {
        atlas.slot(slot).evictable = false;
        c.run();
        EXPECT_TRUE(atlas.slot(slot).evictable) << c.name;
    }
    app.director.update(); // the destroyed scene goes
    atlas.release_bitmap(slot);
}

std::vector<std::string> no_locales() { return {}; }

struct LanguageCase {
    const char* steam;
    std::map<std::string, std::string> before;
    const char* prev_after;
    const char* current_after;
    const char* database_language;
};

// The text tables know en, de and sp (the game's code for Spanish).
const LanguageCase kLanguageCases[] = {
    // First start: the platform language becomes the game's when a table has it.
    {"german", {}, "de", "de", "de"},
    {"spanish", {}, "sp", "sp", "sp"},
    {"latam", {}, "es-419", "system_default", "en"},
    {"brazilian", {}, "pt-br", "system_default", "en"},
    {"schinese", {}, "zh-cn", "system_default", "en"},
    // A language the player chose stays while the platform language does not change.
    {"german", {{"prev_steam_language", "de"}, {"current_language", "sp"}}, "de", "sp", "sp"},
    // A platform language outside the table counts as English: switches once.
    {"klingon", {{"prev_steam_language", "de"}, {"current_language", "de"}}, "en", "en", "en"},
};

TEST(QuilApplication, LanguageFollowsThePlatformLanguageOnlyWhenItChanges) {
    Logger::set_error_suppression(true, true);
    strings_database().load_table({{"", "en", "de", "sp"}, {"HELLO", "Hello", "Hallo", "Hola"}}, "test");
    QuilApplication& app = quil_application();
    for (const LanguageCase& c : kLanguageCases) {
        app.settings.values = c.before;
        app.settings.overrides.clear();
        app.steam.init(&app.settings);
        app.steam.locales = &no_locales;
        app.settings.values["steam_language"] = c.steam;
        app.choose_language();
        EXPECT_EQ(app.settings.values["prev_steam_language"], c.prev_after) << c.steam;
        EXPECT_EQ(app.settings.values["current_language"], c.current_after) << c.steam;
        EXPECT_EQ(strings_database().language(), c.database_language) << c.steam;
    }
    app.settings.values.clear();
    strings_database().set_language("en");
}

// A language the texts do not have, left in the settings by a translation mod that was taken out,
// ended the game at every start.
TEST(QuilApplication, ALanguageTheTextsLackShowsEnglishNamesTheSettingAndKeepsIt) {
    test::WarningCapture warnings;
    strings_database().load_table({{"", "en", "de"}, {"HELLO", "Hello", "Hallo"}}, "test");
    QuilApplication& app = quil_application();
    app.settings.values = {{"prev_steam_language", "de"}, {"current_language", "fr"}};
    app.settings.overrides.clear();
    app.steam.init(&app.settings);
    app.steam.locales = &no_locales;
    app.settings.values["steam_language"] = "german";
    app.choose_language();
    EXPECT_EQ(strings_database().language(), "en");
    EXPECT_EQ(app.settings.values["current_language"], "fr");
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], "settings.txt: key \"current_language\": \"fr\" is a language the game's texts do not have; the game shows English");
    app.settings.values.clear();
    strings_database().set_language("en");
}

TEST_F(ProgramRun, StartsRunsClosesAndWritesItsSettings) {
    program_test::uncapped_frame_rate = true;  // the frame rate's default is among what it checks
    EXPECT_EXIT(run_program(data, xdg,
                            {"-screen_mode", "windowed", "-window__width", "640", "-window_height", "360",
                             "-steam_language", "german"},
                            20,
                            [](QuilApplication& app) {
                                // Checked inside the run, at the close request; a wrong answer
                                // ends the child with its own code.
                                auto close = app.event_source;
                                app.event_source = [&app, close](PlatformEvent& e) {
                                    if (app.font_aliases.size() != 2 || app.font_aliases["NotoSans"] != "QuillSans" ||
                                        app.font_aliases["Title"] != "Other")
                                        std::_Exit(4);
                                    if (std::string(SDL_GetWindowTitle(app.window)) != "Quillmoor!")
                                        std::_Exit(5);
                                    if (strings_database().language() != "de")
                                        std::_Exit(6);
                                    return close(e);
                                };
                            }),
                ::testing::ExitedWithCode(0), "");
    const std::string settings = read_text(user + "settings.txt");
    for (const char* line : {"update_rate 60\n", "update_multiplicity 1\n", "unlock_framerate true\n",
                             "framerate_cap 0\n", "vsync true\n", "render_scale 1\n", "curve_resolution 5\n",
                             "interpolate_movieclips true\n", "prev_steam_language de\n",
                             "current_language de\n", "prevent_steam_sdl_rebind false\n"})
        EXPECT_NE(settings.find(line), std::string::npos) << line << "in\n" << settings;
    // Overrides are for this run only.
    const std::string lines = "\n" + settings;
    for (const char* key : {"\nscreen_mode ", "\nwindow__width ", "\nwindow_height ", "\nsteam_language "})
        EXPECT_EQ(lines.find(key), std::string::npos) << key << settings;
    const std::string log = read_text(user + "logs/debug.log");
    // ("Initiating Steam..." comes before the log exists and is not in the file.)
    for (const char* line : {"Initiating SDL...", "Initiating Window...",
                             "Initiating Graphics...", "OpenGL Version: ", "Starting Game..."})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(ProgramRun, ReadsTheSettingsFileAndKeepsWhatItDoesNotKnow) {
    fs::create_directories(user);
    std::ofstream(user + "settings.txt") << "favourite_cat Sir%20Pounce\nupdate_rate 30\nscreen_mode Windowed\n"
                                            "window__width 500\nwindow_height 300\n";
    // Inside the run: the window has the size from the file.
    EXPECT_EXIT(run_program(data, xdg, {}, 10,
                            [](QuilApplication& app) {
                                app.event_source = [&app](PlatformEvent& e) {
                                    if (app.frames_presented < 10 || !app.running)
                                        return false;
                                    if (app.window_settings.width != 500 || app.window_settings.height != 300)
                                        std::_Exit(3);
                                    e = PlatformEvent{};
                                    e.type = PlatformEventType::WindowCloseRequested;
                                    return true;
                                };
                            }),
                ::testing::ExitedWithCode(0), "");
    const std::string settings = read_text(user + "settings.txt");
    EXPECT_NE(settings.find("favourite_cat Sir%20Pounce\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("update_rate 30\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("screen_mode Windowed\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("window__width 500\n"), std::string::npos) << settings;
}

TEST_F(ProgramRun, ASettingThatIsNotANumberFallsBackToItsDefault) {
    fs::create_directories(user);
    std::ofstream(user + "settings.txt") << "update_rate fast\nupdate_multiplicity 0\nscreen_mode windowed\n"
                                            "window__width 320\nwindow_height 200\n";
    // Inside the run: the loop uses the defaults, one step of 1/60 s, and pays its debt.
    EXPECT_EXIT(run_program(data, xdg, {}, 10,
                            [](QuilApplication& app) {
                                auto close = app.event_source;
                                app.event_source = [&app, close](PlatformEvent& e) {
                                    if (app.update_rate != 60.0 ||
                                        std::llabs(app.ticks_per_step - app.perf_frequency / 60) > 1)
                                        std::_Exit(3);
                                    return close(e);
                                };
                            }),
                ::testing::ExitedWithCode(0), "");
    const std::string log = read_text(user + "logs/debug.log");
    EXPECT_NE(log.find(";] setting update_rate holds \"fast\", not a number: using 60\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Starting Game..."), std::string::npos);
}

// A user folder that cannot be written ended the game with a bare abort (exit 134), and a HOME
// that cannot be written sent the settings and logs into the data folder. Now the start stops
// with one message naming the folder, and the data folder stays as it was.
TEST_F(ProgramRun, UnwritableUserFolderStopsWithAMessageAndWritesNothing) {
    const std::string before = [&] {
        std::string names;
        for (const auto& e : fs::recursive_directory_iterator(data))
            names += e.path().string() + "\n";
        return names;
    }();
    const std::string unwritable = "/proc/self/quill_xdg";
    EXPECT_EXIT(
        {
            setenv("QUILL_UNATTENDED", "1", 1);
            run_program(data, unwritable, {}, 10);
        },
        ::testing::ExitedWithCode(1),
        "ERROR: Quillmoor cannot keep its settings and logs: no user folder could be made");
    std::string after;
    for (const auto& e : fs::recursive_directory_iterator(data))
        after += e.path().string() + "\n";
    EXPECT_EQ(after, before);

    // A folder whose logs cannot be made (a file stands where they go): named in the message.
    if (!child) {
        fs::create_directories(user);
        std::ofstream(user + "logs") << "not a folder";
    }
    EXPECT_EXIT(
        {
            setenv("QUILL_UNATTENDED", "1", 1);
            run_program(data, xdg, {}, 10);
        },
        ::testing::ExitedWithCode(1), "ERROR: Quillmoor cannot keep its settings and logs: the folder " + user +
                                          "logs cannot be made \\(Not a directory\\)");
}

// The display's server killed under the running game: the window system's library called exit()
// inside the frame, which ran the exit handlers and destructors while the sound, decoder and log
// threads still ran, and the log never said why. Now the game says why on stderr and in its log,
// whose lines all reach the file, and ends with the display-lost code.
TEST_F(ProgramRun, ALostDisplayEndsTheRunWithItsLineInTheLog) {
    EXPECT_EXIT(
        {
            pid_t server = -1;
            const std::string display = test::start_private_display(server);
            if (display.empty())
                std::_Exit(90);
            setenv("DISPLAY", display.c_str(), 1);
            run_program(data, xdg, {}, 1 << 30, [server](QuilApplication& app) {
                app.event_source = [&app, server](PlatformEvent&) {
                    if (app.frames_presented == 5) {
                        kill(server, SIGTERM);
                        waitpid(server, nullptr, 0);
                    }
                    if (app.frames_presented > 10000)
                        std::_Exit(91);
                    return false;
                };
            });
        },
        ::testing::ExitedWithCode(kDisplayLostExitCode), kDisplayLostMessage);
    const std::string log = read_text(user + "logs/debug.log");
    EXPECT_NE(log.find("Starting Game..."), std::string::npos) << log;
    EXPECT_NE(log.find(std::string(";] ") + kDisplayLostMessage + "\n"), std::string::npos) << log;
}

TEST_F(ProgramRun, ARunThatChangesNothingLeavesTheFileAlone) {
    fs::create_directories(user);
    const std::string settings =
        "antialias 4\ncurrent_language en\ncurve_resolution 5\nframerate_cap 0\ninterpolate_movieclips true\n"
        "prev_steam_language en\nprevent_steam_sdl_rebind false\nrender_scale 1\nscreen_mode windowed\n"
        "unlock_framerate true\nupdate_multiplicity 1\nupdate_rate 60\nvsync true\nwindow__width 640\n"
        "window_height 360\n";
    // Written by the parent only: the child runs this body again and must find the file as it is.
    if (!child)
        std::ofstream(user + "settings.txt") << settings;
    // The first run adds what it stores besides these settings (every control binding); the
    // file it leaves is complete.
    EXPECT_EXIT(run_program(data, xdg, {"-steam_language", "english"}, 10), ::testing::ExitedWithCode(0), "");
    std::string complete;
    if (!child) {
        complete = read_text(user + "settings.txt");
        EXPECT_NE(complete.find("zcontrolbinding_pause_numbindings 2\n"), std::string::npos) << complete;
        for (size_t start = 0, end; (end = settings.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_NE(complete.find(settings.substr(start, end - start + 1)), std::string::npos);
        fs::last_write_time(user + "settings.txt", fs::file_time_type::clock::now() - std::chrono::hours(24));
    }
    const auto old_time = fs::last_write_time(user + "settings.txt");
    EXPECT_EXIT(run_program(data, xdg, {"-steam_language", "english"}, 10), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_text(user + "settings.txt"), complete);
    EXPECT_EQ(fs::last_write_time(user + "settings.txt"), old_time);
}

// A content file that does not parse is left out and the game runs on; that it was left out
// was only a log line, so the player met "no ability named ..." or a character without art and
// never the file to blame. Now the file is named as a warning.
TEST_F(ProgramRun, AContentFileLeftOutIsNamedToThePlayer) {
    fs::create_directories(data + "/data/abilities");
    std::ofstream(data + "/data/abilities/abilities.ruk") << "Scratch {\n    damage 2\n    range [ 1 1\n";
    EXPECT_EXIT(
        {
            // Warnings print on stderr instead of waiting in a box.
            Logger::set_unattended(true);
            run_program(data, xdg, {"-screen_mode", "windowed", "-window__width", "320", "-window_height", "200"}, 5);
        },
        ::testing::ExitedWithCode(0), "WARNING: data/abilities/abilities.ruk: .*; the file is left out");
    const std::string log = read_text(user + "logs/debug.log");
    EXPECT_NE(log.find("data/abilities/abilities.ruk: "), std::string::npos) << log;
}

// The program cannot run without a window: it stops with a fatal error, never with the exit code
// of success.
TEST_F(ProgramRun, NoWindowMeansAFailedExit) {
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            run_program(data, xdg, {"-screen_mode", "windowed"}, 10);
        },
        [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }, "");
    const std::string log = read_text(user + "logs/debug.log");
    EXPECT_NE(log.find("Could not create window: "), std::string::npos) << log;
}

}  // namespace
}  // namespace brennic
