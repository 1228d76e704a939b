// Set-up of the scene "DebugOverlay".
#include "engine/DebugTools/DebugScene.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugDisplay.h"

namespace brennic {

void DebugScene::init() {
    Scene* s = owning_scene();
    if (s == nullptr)
        return;
    s->priority = kScenePriority;
    display = CreateSceneComponent<DebugDisplay>();
    console = CreateSceneComponent<DebugConsole>(std::string("DebugConsole"));
}

DebugScene* DebugScene::create_overlay(Director& director) {
    Scene* s = director.CreateScene("DebugOverlay");
    if (s == nullptr || s->shutting_down)
        return nullptr;
    return s->AddComponent<DebugScene>(s->create_entity());
}

}  // namespace brennic
