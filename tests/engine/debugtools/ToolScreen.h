// What a tool scene sets up before its interface: a render core and a camera over the 1280 x 720
// virtual screen, y down, so that the interface is drawn by the scene's render pass.
#pragma once

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"

namespace brennic::test {

inline void add_tool_screen(Component& scene_owner) {
    if (auto* made = scene_owner.CreateSceneComponent<RenderCore>(1)) {
        made->pixels_per_unit = 1.0;
        made->y_sign = 1;
    }
    if (auto* camera = scene_owner.CreateSceneComponent<Camera>())
        camera->set_screen_space({1280.0, 720.0});
}

}  // namespace brennic::test
