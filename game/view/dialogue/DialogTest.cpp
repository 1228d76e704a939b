/*
 * Builds a small scene by hand and makes a character speak a marked-up sample line in it.
 * open_dialog_test creates the scene and adds the component; init then sets up drawing, camera,
 * sound and controls before it looks for the character's clip. The DialogController made last is
 * what update talks to. Until that pointer is set, key presses do nothing.
 */
#include "game/view/dialogue/DialogTest.h"
#include "game/view/dialogue/Uses.h"

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/BasicControls.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/dialogue/DialogController.h"
#include "util/diagnostics/Logger.h"

namespace brennic::dialogue {

const char16_t* DialogTest::sample_text() {
    return u"[b]Hello there![/b] This line arrives [c:red]one letter at a time[/c], "
           u"[a:wave]these words wave[/a], [a:shake]these shiver[/a] and [i]this one leans[/i].";
}

void DialogTest::init() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), kRenderLayers)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
    }
    if (Camera* camera = s->AddComponent<Camera>(s->create_entity())) camera->set_screen_space({1280.0, 720.0});
    if (entity != nullptr && !entity->being_destroyed) GetOrAddComponent<Transform>();
    if (entity != nullptr && !entity->being_destroyed) AddComponent<AudioListener>();
    FindOrCreateSharedComponent<BasicControls>();
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (shell == nullptr || !shell->has_symbol(kCharacterClip)) {
        // Returning here leaves dialog_controller null, which update checks, so the scene stays
        // open without a character.
        Logger::warning(std::string("the dialogue test's character \"") + kCharacterClip + "\" is not in the game's art");
        return;
    }
    Entity* e = s->create_entity();
    Renderer* renderer = s->AddComponent<Renderer>(e, std::string(kCharacterClip));
    if (renderer == nullptr || e->being_destroyed) return;
    // Either cast gives null when the child is absent or of another type, and the controller is
    // still made with what was found.
    auto* box = dynamic_cast<swf::DynamicTextBox*>(renderer->find_child("dialog"));
    auto* character = dynamic_cast<swf::MovieClip*>(renderer->find_child("character"));
    dialog_controller = s->AddComponent<DialogController>(e, box, character);
}

void DialogTest::update() {
    BasicControls* keys = FindSceneComponent<BasicControls>();
    if (keys == nullptr || dialog_controller == nullptr) return;
    // just_pressed makes one press start the line once; a held key does not restart it on each
    // frame.
    if (keys->get_raw_control(kSpaceScancode).just_pressed()) dialog_controller->Say(sample_text(), "");
}

DialogTest* open_dialog_test(Director& director) {
    // A null result means that no scene could be made or that it is already closing, so callers
    // have to check it.
    Scene* test = director.CreateScene("DialogTest");
    if (test == nullptr || test->shutting_down) return nullptr;
    return test->AddComponent<DialogTest>(test->create_entity());
}

}  // namespace brennic::dialogue
