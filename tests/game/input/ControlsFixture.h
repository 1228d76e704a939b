// An application without a window for the game's control tests, with its settings in a
// temporary folder of the test's own.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Startup/ApplicationBase.h"
#include "engine/input/InputWorld.h"
#include "game/view/app/QuilControls.h"
#include "common/TempFolder.h"

using namespace brennic::app;

namespace brennic {

class ControlsApp : public ApplicationBase {
public:
    explicit ControlsApp(const std::string& folder, bool steam_deck = false) {
        InputCore::reset_program_state();
        settings.folder = folder;
        settings.read("settings.txt");
        steam.init(&settings);
        if (steam_deck)
            settings.overrides["steam_deck"] = "true";
    }
    QuilControls* start_controls() {
        return shared_scene->AddComponent<QuilControls>(shared_scene->create_entity());
    }
    void send(PlatformEvent e) { director.DispatchEvent(events::OnSystemEvent, e); }
    void fixed() { director.update(); }
};

// A pad of this kind connected and pressed, so that prompts show its glyphs.
inline void use_pad(ControlsApp& app, FakeInputDevices& devices, GamepadKind kind) {
    devices.pads = {{1, "pad", kind, true}};
    app.send(input_test::pad_device(PlatformEventType::GamepadAdded, 1));
    app.send(input_test::pad_button(1, 0, true));
    app.fixed();
}

struct Folder {
    Folder() {
        std::string pattern = brennic::test::temp_name("quill_controls_XXXXXX");
        path = std::string(mkdtemp(pattern.data())) + "/";
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

}  // namespace brennic
