// The adventure map's scene host: the scene's render core, the world and interface cameras and
// the vignette under the interface, made before the map screen; a developer's R (released) throws
// the map away and builds a new one of the same name. `open_map_scene` is the director's
// map-scene set-up: the host first, then the map screen of the map named (or of the run's saved
// map for "continue").
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/director/DirectorView.h"
#include "game/view/map/Uses.h"

namespace brennic {
class ByteStream;
class Camera;
class Scene;
}  // namespace brennic

namespace brennic::director {
class QuilDirector;
}  // namespace brennic::director

namespace brennic::map {

class MapScreen;

class MapTest : public DeriveComponentWithBoilerplate<MapTest, Component, 1260> {
public:
    static constexpr int32_t kLayerCount = 48;
    static constexpr int32_t kSortedLayer = 30;
    static constexpr int32_t kVignetteLayer = 34;
    static constexpr int32_t kFirstInterfaceLayer = 37;

    void init(std::string name);
    void update() override;
    // Every renderer of the scene and the map screen go, and a new map screen of the same name
    // is made (a fresh load and generation).
    void reload();

    std::string map_name;
    Camera* world_camera = nullptr;
    Camera* ui_camera = nullptr;
};

// Opens the map in the scene: the host, then the map screen. `args.flag`: the chapter's music and
// set-up start; `args.name`: the map file, or "continue" for the run's saved map record.
Component* open_map_scene(director::QuilDirector& d, Scene& scene, const director::PlaceArgs& args);
// The map screen of the director's scene "Map", or null.
MapScreen* live_map_screen(director::QuilDirector& d);

}  // namespace brennic::map
