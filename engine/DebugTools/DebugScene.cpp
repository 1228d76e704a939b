// Set-up of the scene "DebugOverlay".
#include "engine/DebugTools/DebugScene.h"

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/DebugTools/DebugDisplay.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Transform.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

// Builds the overlay scene and supplies the helpers that connect its components to their clips.
// create_overlay() makes the scene and adds a DebugScene, whose init() then adds the render core,
// the camera, the display and the console. DebugDisplay calls debug_clip_renderer() once at set-up
// and set_debug_clip_text() on each prerender.
void DebugScene::init() {
    Scene* s = owning_scene();
    if (s == nullptr)
        return;
    s->priority = kScenePriority;
    // One layer seen by a camera in virtual-screen pixels (1280 by 720, y down): the clips'
    // art coordinates are screen positions.
    core = s->AddComponent<RenderCore>(s->create_entity(), 1);
    if (core != nullptr) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
    }
    camera = s->AddComponent<Camera>(s->create_entity());
    // The middle of the 1280 by 720 screen: 1280 / 2 = 640 and 720 / 2 = 360. Both positions are
    // set so that they do not differ at the start, as a move from elsewhere would.
    if (camera != nullptr && camera->transform != nullptr)
        camera->transform->position = camera->transform->previous_position = {640.0, 360.0, 0.0};
    display = CreateSceneComponent<DebugDisplay>();
    console = CreateSceneComponent<DebugConsole>(std::string("DebugConsole"));
}

DebugScene* DebugScene::create_overlay(Director& director) {
    Scene* s = director.CreateScene("DebugOverlay");
    if (s == nullptr || s->shutting_down)
        return nullptr;
    return s->AddComponent<DebugScene>(s->create_entity());
}

Renderer* debug_clip_renderer(Component& owner, const std::string& clip) {
    // An existing renderer is returned as it is; `clip` is then ignored.
    if (Renderer* existing = owner.GetComponent<Renderer>())
        return existing;
    Entity* e = owner.entity;
    // Callers must cope with a null result, as DebugDisplay does before it touches `visible`.
    if (e == nullptr || e->being_destroyed || e->scene == nullptr)
        return nullptr;
    Shell* shell = owner.director != nullptr ? owner.director->context.shell : nullptr;
    // Without a shell the clip counts as not exported, so the renderer gets "none".
    const bool exported = shell != nullptr && shell->has_symbol(clip);
    if (!exported)
        Logger::log("no loaded file exports the clip " + clip + "; it is not drawn");
    return e->scene->AddComponent<Renderer>(e, exported ? clip : std::string("none"));
}

void set_debug_clip_text(Renderer* renderer, const std::string& text) {
    if (renderer == nullptr || renderer->get_movieclip() == nullptr)
        return;
    // The cast gives null for a missing child and also for a "text" child of another type.
    auto* field = dynamic_cast<swf::DynamicTextBox*>(renderer->find_child("text"));
    if (field == nullptr)
        return;
    field->auto_fit = false;
    field->set_text_from_key(text, false, false);
}

}  // namespace brennic
