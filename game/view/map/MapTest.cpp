// The map scene's host and the director's map-scene set-up.
#include "game/view/map/MapTest.h"

#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/effects/FilmLook.h"
#include "game/view/map/MapScreen.h"

namespace brennic::map {

namespace {

constexpr int32_t kScancodeR = 21;

// Both ends are inclusive, so callers pass the last layer as count - 1. Indices outside the
// camera's mask are skipped.
void hide_range(Camera& camera, int32_t first, int32_t last) {
    for (int32_t layer = first; layer <= last; ++layer)
        if (layer >= 0 && size_t(layer) < camera.layer_mask.size()) camera.hide_layer(layer);
}

}  // namespace

// The name is stored before the scene check because reload() later rebuilds the map from it.
void MapTest::init(std::string name) {
    map_name = std::move(name);
    if (scene == nullptr) return;
    if (auto* core = scene->AddComponent<RenderCore>(scene->create_entity(), kLayerCount)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->get_layer(kSortedLayer)->sort_by_transform_depth();
    }
    world_camera = scene->AddComponent<Camera>(scene->create_entity());
    if (world_camera != nullptr) {
        world_camera->set_screen_space({1280.0, 720.0});
        // The two cameras split the layers at kFirstInterfaceLayer: this one hides that layer and
        // those above it, the interface camera hides those below. Change both ranges together, or
        // a layer is drawn twice or not at all.
        hide_range(*world_camera, kFirstInterfaceLayer, kLayerCount - 1);
        if (auto* vignette = scene->AddComponent<effects::UnderUIVignette>(scene->create_entity()))
            vignette->init(world_camera, kVignetteLayer);
    }
    ui_camera = scene->AddComponent<Camera>(scene->create_entity());
    if (ui_camera != nullptr) {
        ui_camera->set_screen_space({1280.0, 720.0});
        hide_range(*ui_camera, 0, kFirstInterfaceLayer - 1);
        ui_camera->skip_debug = true;
    }
}

void MapTest::update() {
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    // Reacting to the release gives one reload per key press, however long the key is held.
    if (controls == nullptr || !controls->get_raw_control(kScancodeR).just_released()) return;
    // A new map of the same name is a new roll of the run's map: a developer's key only.
    MapScreen* screen = FindSceneComponent<MapScreen>();
    if (screen == nullptr || !screen->skip_allowed()) return;
    reload();
}

void MapTest::reload() {
    if (scene == nullptr) return;
    ComponentListRef<Renderer> listed = GetSceneComponents<Renderer>();
    // The pointers are copied out first, so the loop below does not walk the scene's component
    // list while entities are being destroyed.
    std::vector<Renderer*> renderers;
    for (uint32_t i = 0; i < listed.size(); ++i) renderers.push_back(listed[i]);
    // The state is tested again at each turn, since destroying one entity may already have taken a
    // later renderer with it.
    for (Renderer* r : renderers)
        if (r != nullptr && !r->destroyed && r->entity != nullptr && !r->entity->being_destroyed) r->destroy_entity();
    if (MapScreen* screen = FindSceneComponent<MapScreen>()) screen->destroy_entity();
    // Tested after the old map is torn down: a scene on its way out gets no new one.
    if (scene->shutting_down) return;
    if (Entity* e = scene->create_entity())
        if (auto* screen = scene->AddComponent<MapScreen>(e)) screen->init(map_name, true);
}

// Null means the host could not be made; without a screen the host is still returned, so a result
// does not prove there is a map.
Component* open_map_scene(director::QuilDirector& d, Scene& scene, const director::PlaceArgs& args) {
    Entity* host_entity = scene.create_entity();
    auto* host = host_entity != nullptr ? scene.AddComponent<MapTest>(host_entity, args.name) : nullptr;
    if (host == nullptr) return nullptr;
    Entity* e = scene.create_entity();
    auto* screen = e != nullptr ? scene.AddComponent<MapScreen>(e) : nullptr;
    if (screen == nullptr) return host;
    if (args.name == "continue") {
        screen->load_state(d.chapter_map_state, args.flag);
        // The host was made with the name "continue", which is no map's name. Taking the loaded
        // one lets reload() generate that map afresh.
        host->map_name = screen->map_name;
    } else {
        screen->init(args.name, args.flag);
    }
    return host;
}

// Null without a director, without a "Map" scene, or once that scene is due to be destroyed. The
// cast relies on the lookup by MapScreen's own type id.
MapScreen* live_map_screen(director::QuilDirector& d) {
    Scene* scene = d.director != nullptr ? d.director->GetScene("Map") : nullptr;
    if (scene == nullptr || scene->destroy_requested) return nullptr;
    return static_cast<MapScreen*>(scene->first_of_type(MapScreen::kTypeId));
}

}  // namespace brennic::map
