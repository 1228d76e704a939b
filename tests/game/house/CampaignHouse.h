// A house scene of a campaign without the game's program: the director's view and save folder,
// the campaign director on the shared scene and an empty "House" scene. Given the demo's art
// files, the scene's clips are made from them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "util/geometry/Vec.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/dialogue/DialogueWorld.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/house/House.h"
#include "game/view/menus/Menus.h"

namespace brennic::house_test {

struct CampaignHouse : dialogue_test::DialogueWorld {
    explicit CampaignHouse(std::vector<const char*> art_files = {})
        : has_art(!art_files.empty()), house_art{[files = std::move(art_files)] {
              std::vector<swf::SWF*> swfs;
              for (const char* f : files) swfs.push_back(&art_shell::drawn_demo_swf(f));
              return swfs;
          }} {
        if (has_art) director->context.shell = &house_art;
        install_widget_services();
        view.engine = director.get();
        director::set_director_view(director->context, &view);
        director::set_saves_user_folder(director->context, saves.folder());
        campaign = director->shared_scene->AddComponent<director::QuilDirector>(
            director->shared_scene->create_entity(), std::string(director::QuilDirector::kPlaceholderSave));
        house = director->CreateScene("House");
    }

    // The house seen as the game draws it (30 pixels a world unit) through the main camera;
    // the house's component on the scene. Returns the camera.
    Camera* view_the_house(house::House*& home) {
        if (auto* core = house->AddComponent<RenderCore>(house->create_entity(), 48)) {
            core->pixels_per_unit = 30.0;
            core->y_sign = -1;
        }
        Camera* camera = house->AddComponent<Camera>(house->create_entity());
        camera->pixels_per_unit = 30.0;
        camera->set_main();
        home = house->AddComponent<house::House>(house->create_entity());
        return camera;
    }

    // The pointer onto a world point as the camera reads it back: a few rounds of correction
    // for where the mouse lands between the camera's pixels.
    void point_at(Camera& camera, Vec2D world) {
        Vec2D screen = camera.world_to_screen(world);
        for (int i = 0; i < 3; ++i) {
            devices.mouse_x = float(screen.x);
            devices.mouse_y = float(screen.y);
            const Vec2D seen = camera.world_to_screen(camera.mouse_position());
            const Vec2D wanted = camera.world_to_screen(world);
            screen = {screen.x + (wanted.x - seen.x), screen.y + (wanted.y - seen.y)};
        }
        devices.mouse_x = float(screen.x);
        devices.mouse_y = float(screen.y);
    }
    // The mouse onto a world point, as the game's control set is told of it.
    void warp_to(Camera& camera, Vec2D world) {
        const Vec2D screen = camera.world_to_screen(world);
        controls->warp_mouse(screen.x, screen.y);
    }

    bool has_art;
    art_shell::SymbolShell house_art;
    test::TempUserFolder saves;
    menus::GameDirectorView view;
    director::QuilDirector* campaign = nullptr;
    Scene* house = nullptr;
};

}  // namespace brennic::house_test
