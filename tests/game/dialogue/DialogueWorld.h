// A director with the demo's dialogue art (drawn: its text boxes are real ones), the game's controls in the shared scene and input
// events sent as the application sends them, for the talking characters' tests. Scripts given by
// the test lie in a folder of its own over the demo's data, so a test can write faulty ones.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "audio/SoundEffect/AudioEngine.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "engine/CoreComponents/InputCore.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/input/InputWorld.h"
#include "game/support/DemoArtShell.h"
#include "game/support/DrawnDemoArt.h"
#include "game/view/app/QuilControls.h"
#include "game/view/dialogue/DialogController.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceTypes.h"
#include "util/text/StringsDatabase.h"
#include "common/TempFolder.h"

namespace brennic::dialogue_test {

using dialogue::NPCDialogController;
using Scripts = std::map<std::string, std::string>;

struct DialogueWorld {
    explicit DialogueWorld(const Scripts& scripts = {}) {
        InputCore::reset_program_state();
        ResourceManager::clear();
        reset_file_cache();
        std::string pattern = brennic::test::temp_name("quill_dialogue_XXXXXX");
        folder = std::string(mkdtemp(pattern.data())) + "/";
        std::filesystem::create_directories(folder + "data/npc_scripts");
        for (const auto& [name, text] : scripts) std::ofstream(folder + "data/npc_scripts/" + name) << text;
        resource_layers().set_folders({folder, std::string(QUILL_SOURCE_DIR) + "/demo/"});
        strings_database().clear();
        for (const auto& table : ResourceManager::load_all_csv("data/text", ".csv", false))
            if (table) strings_database().load_table(table->rows, "data/text");
        strings_database().set_language("en");
        settings.save_enabled = false;
        director->context.settings = &settings;
        director->context.shell = &shell;
        controls = director->shared_scene->AddComponent<app::QuilControls>(director->shared_scene->create_entity());
        scene = director->CreateScene("Talk");
    }
    ~DialogueWorld() {
        director.reset();
        // The guide's audio core started the process's audio engine: the next test starts its own.
        AudioEngine::shutdown();
        ResourceManager::clear();
        reset_file_cache();
        strings_database().clear();
        std::filesystem::remove_all(folder);
    }

    NPCDialogController* talker(const std::string& script, Scene* in = nullptr) {
        Scene* s = in != nullptr ? in : scene;
        auto* c = s->AddComponent<NPCDialogController>(s->create_entity());
        if (c != nullptr) c->init(script);
        return c;
    }

    void send(PlatformEvent e) { director->DispatchEvent(events::OnSystemEvent, e); }
    // A fixed step and a frame, as the main loop runs them at 60 Hz (the clips play in frames).
    void fixed(int n = 1) {
        for (int i = 0; i < n; ++i) {
            director->update();
            director->unlocked_update(1.0 / 60.0);
        }
    }
    // The select control (the left mouse button) pressed for one step and let go.
    void click() {
        send(input_test::mouse_button(1, true));
        fixed();
        send(input_test::mouse_button(1, false));
    }
    // Steps until the controller's line shows whole (at most ten seconds).
    void until_line_shown(NPCDialogController& c) {
        for (int i = 0; i < 600 && c.dialog_controller != nullptr && c.dialog_controller->typing; ++i) fixed();
    }

    FakeInputDevices devices;
    std::string folder;
    SettingsFile settings;
    art_shell::SymbolShell shell{[] {
        std::vector<swf::SWF*> files;
        for (const char* f : {"swfs/dialogue.swf", "swfs/menus.swf", "swfs/ui.swf", "swfs/progression.swf", "swfs/prompts.swf",
                              "swfs/officeshops.swf"}) files.push_back(&art_shell::drawn_demo_swf(f));
        return files;
    }};
    std::unique_ptr<Director> director = std::make_unique<Director>();
    app::QuilControls* controls = nullptr;
    Scene* scene = nullptr;
};

}  // namespace brennic::dialogue_test
