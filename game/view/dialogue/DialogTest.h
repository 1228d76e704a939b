// The developer launcher's dialogue test: a talking character alone on its scene, whose line box
// shows a sample of the dialogue markup, letter by letter, each time Space is pressed.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::dialogue {

class DialogController;

class DialogTest : public DeriveComponentWithBoilerplate<DialogTest, Component, 731> {
public:
    static constexpr const char* kCharacterClip = "DialogTestCharacter";
    // The scan code of Space.
    static constexpr int32_t kSpaceScancode = 44;
    static constexpr int32_t kRenderLayers = 48;

    void init();
    void update() override;

    // The sample line, in the markup the lines of the game's scripts use.
    static const char16_t* sample_text();

    DialogController* dialog_controller = nullptr;
};

// The launcher's entry: the scene "DialogTest" with the test in it.
DialogTest* open_dialog_test(Director& director);

}  // namespace brennic::dialogue
