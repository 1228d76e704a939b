// A house scene on the demo's furniture art, without a window: a render core, a screen-space
// camera and the game's controls, for the tests of the drawers and of the builder's view.
#pragma once

#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "tests/game/input/ControlsFixture.h"
#include "tests/game/support/DemoArtShell.h"

namespace brennic::house_test {

class FurnitureArtScene : public ::testing::Test {
protected:
    FurnitureArtScene() {
        install_widget_services();
        app.director.context.shell = &shell;
        scene = app.director.CreateScene("House");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        if (auto* camera = scene->AddComponent<Camera>(scene->create_entity())) camera->set_screen_space({1280.0, 720.0});
    }
    ~FurnitureArtScene() override { app.director.destroy_all(); }

    FakeInputDevices devices;
    Folder folder;
    ControlsApp app{folder.path};
    QuilControls* controls = app.start_controls();
    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&art_shell::undrawn_demo_swf("swfs/furniture.swf")}; }};
    Scene* scene = nullptr;
};

}  // namespace brennic::house_test
