// A whole run of the game's program in the child of a death test: its own start-up, loop and
// shutdown on a data folder and a user folder of the test's, ended by a close request.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/DebugTools/DebugConsole.h"
#include "game/view/app/QuilApplication.h"
#include "util/diagnostics/LogThreads.h"
#include "util/diagnostics/Logger.h"
#include "common/TempFolder.h"

using namespace brennic::app;

namespace brennic::program_test {

namespace fs = std::filesystem;

// The demo folder of the source tree the tests run from.
inline std::string demo_folder() {
    const char* source_dir = std::getenv("QUILL_SOURCE_DIR");
    return std::string(source_dir ? source_dir : QUILL_SOURCE_DIR) + "/demo";
}

inline std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The "name: value" lines a run's probe wrote into its report file, by name.
inline std::map<std::string, std::string> read_report(const std::string& path) {
    std::map<std::string, std::string> found;
    std::istringstream lines(read_text(path));
    for (std::string line; std::getline(lines, line);)
        if (const size_t colon = line.find(": "); colon != std::string::npos)
            found[line.substr(0, colon)] = line.substr(colon + 2);
    return found;
}

// The running program's console, in the first scene not being destroyed that holds one.
inline DebugConsole* live_console(Director& d) {
    for (Scene* s : d.scenes)
        if (!s->destroy_requested)
            if (Component* c = s->first_of_type(DebugConsole::kTypeId)) return static_cast<DebugConsole*>(c);
    return nullptr;
}

// Asked every frame, runs the game one fixed step a frame however long the frames take: a script
// that steers something frame by frame, or times a press or a picture by frames, then plays alike
// on a loaded machine, whose long frames would otherwise take several steps each.
inline void one_fixed_step_this_frame(QuilApplication& app) {
    app.frame_step_mode = true;
    app.step_once = true;
}

// Set by a test of the frame rate's own setting: its run is not held to 60 frames a second.
inline bool uncapped_frame_rate = false;

// A whole run of the program in a fresh process: a data folder, a user folder, and a close
// request after a number of frames. Ends the child with appmain's exit code.
inline void run_program(const std::string& data, const std::string& xdg, std::vector<std::string> args,
                        int close_after_frames, const std::function<void(QuilApplication&)>& extra = {}) {
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Warnings go to the error stream: a message box would wait for a click that never comes, and
    // the helper process that shows it, forked from a process with threads, can deadlock.
    Logger::set_unattended(true);
    if (chdir(data.c_str()) != 0)
        std::_Exit(90);
    QuilApplication& app = quil_application();
    int calls = 0;
    app.event_source = [&app, &calls, close_after_frames](PlatformEvent& e) {
        // One call ends each event pass; count passes by the frames presented.
        if (app.frames_presented >= close_after_frames && calls++ == 0) {
            e = PlatformEvent{};
            e.type = PlatformEventType::WindowCloseRequested;
            return true;
        }
        return false;
    };
    if (extra)
        extra(app);
    // The software GL driver of the test machines spends a third of a drawn run's time on the
    // window's four samples a pixel; a run draws one unless its test asks for more. Fades and
    // tweens last seconds while scripts count frames: uncapped, a quiet fast machine drew several
    // times the frames of a loaded one through each, and a script's press fell where the other's
    // did not; at most 60 frames a second, the two see the same. The test's own arguments come
    // after and win.
    if (!uncapped_frame_rate) args.insert(args.begin(), {"-framerate_cap", "60"});
    args.insert(args.begin(), {"-antialias", "0"});
    args.insert(args.begin(), "Quillmoor");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // Leaves without the exit-time leak check: the GL driver's unloaded libraries keep blocks
    // that no one can free.
    const int code = app.appmain(static_cast<int>(argv.size()), argv.data());
    log_threads().stop();  // the log file is complete before the process ends
    std::_Exit(code);
}

// The folders of one run: the data folder (with a text table and font aliases) and the user
// folder, made by the test and found again by its death-test child.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        uncapped_frame_rate = false;
        // The child of a death test runs this again from the start: it finds the parent's folder
        // in the environment instead of making its own.
        if (const char* inherited = std::getenv("QUILL_RUN_ROOT")) {
            root = inherited;
            child = true;
        } else {
            std::string pattern = brennic::test::temp_name("quill_run_XXXXXX");
            ASSERT_NE(mkdtemp(pattern.data()), nullptr);
            root = pattern;
            setenv("QUILL_RUN_ROOT", root.c_str(), 1);
        }
        data = root + "/data";
        xdg = root + "/xdg";
        fs::create_directories(data + "/data/text");
        fs::create_directories(xdg);
        std::ofstream(data + "/data/text/strings.csv") << ",en,de\nHELLO,Hello,Hallo\n";
        std::ofstream(data + "/data/font_remap.ruk") << "NotoSans QuillSans\nTitle NotoSans\nTitle Other\n";
        user = xdg + "/Brennic/Quillmoor/local/";
    }
    void TearDown() override {
        if (!root.empty() && !child) {
            unsetenv("QUILL_RUN_ROOT");
            fs::remove_all(root);
        }
    }
    std::string root, data, xdg, user;
    bool child = false;
};

}  // namespace brennic::program_test
