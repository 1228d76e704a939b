// An application without a window whose settings and user folder are a fresh temporary folder,
// with the scene "DebugOverlay" made as the game's start-up makes it. Keys and text reach the
// console as the event pump would send them.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugDisplay.h"
#include "engine/DebugTools/DebugScene.h"
#include "engine/Startup/ApplicationBase.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/core/AppServices.h"
#include "common/TempFolder.h"

namespace brennic::console_test {

class HeadlessApp : public ApplicationBase {};

inline PlatformEvent key(int32_t keycode) {
    PlatformEvent e;
    e.type = PlatformEventType::KeyDown;
    e.keycode = keycode;
    return e;
}

inline PlatformEvent text(const std::string& t) {
    PlatformEvent e;
    e.type = PlatformEventType::TextInput;
    t.copy(e.text, sizeof(e.text) - 1);
    return e;
}

// The folder outlives the worlds made in it, so a test can restart the console on its files.
struct UserFolder {
    UserFolder() {
        std::string pattern = brennic::test::temp_name("quill_console_XXXXXX");
        dir = std::string(mkdtemp(pattern.data())) + "/";
        saved = file_cache().user_folder;
        file_cache().user_folder = dir;
    }
    ~UserFolder() {
        file_cache().user_folder = saved;
        std::filesystem::remove_all(dir);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(dir + name, std::ios::binary) << content;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir + name); }
    std::string dir;
    std::string saved;
};

struct ConsoleWorld {
    // `services` replace the ones the application installs (a test's warning capture).
    explicit ConsoleWorld(const UserFolder& folder, bool enabled = true, AppServices* services = nullptr) {
        if (services)
            set_app_services(services);
        app.settings.folder = folder.dir;
        if (enabled)
            app.settings.set_bool("enable_debugconsole", true);
        scene = DebugScene::create_overlay(app.director);
        console = scene->console;
    }
    ~ConsoleWorld() { app.director.destroy_all(); }

    void send(PlatformEvent e) { app.director.DispatchEvent(events::OnSystemEvent, e); }
    // One text event holds at most 31 bytes, as the window system sends them.
    void type(const std::string& t) {
        for (size_t i = 0; i < t.size(); i += 31) send(text(t.substr(i, 31)));
    }
    // Opens the console when needed, types the line and presses Return.
    void enter(const std::string& line) {
        if (!console->open)
            send(key(console_key::kBackquote));
        type(line);
        send(key(console_key::kReturn));
    }
    void step() { app.director.update(); }
    std::vector<std::string> output_from(size_t first) const {
        return {console->output.begin() + static_cast<std::ptrdiff_t>(first), console->output.end()};
    }

    HeadlessApp app;
    DebugScene* scene = nullptr;
    DebugConsole* console = nullptr;
};

}  // namespace brennic::console_test
