/*
 * Sets up a scene with a render core, a screen-space camera and one clip, then polls a single key
 * in update. A press reads the text tables again and restarts the clip, so the text boxes are
 * built from the new tables. When the clip, the controls or the renderer is missing, the step that
 * needs it does nothing and the program runs on.
 */
#include "game/view/menus/WordWrapTest.h"

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/view/app/QuilControls.h"
#include "game/view/debug/EventDebugger.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {
namespace {

constexpr int32_t kScancodeR = 21;

}  // namespace

void WordWrapTest::init() {
    Scene* s = scene;
    if (s == nullptr || s->shutting_down) return;
    s->AddComponent<RenderCore>(s->create_entity(), 48);
    if (auto* camera = s->AddComponent<Camera>(s->create_entity())) camera->set_screen_space({1280.0, 720.0});
    // A renderer already on the entity ends init here, so a second one is not stacked on it.
    if (GetComponent<Renderer>() != nullptr || entity == nullptr || entity->being_destroyed) return;
    // Art without the clip leaves the scene empty rather than ending the program.
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (shell == nullptr || !shell->has_symbol(kClip)) {
        Logger::warning(std::string("word-wrap test: the art has no clip \"") + kClip + "\"", "swf");
        return;
    }
    AddComponent<Renderer>(std::string(kClip));
}

void WordWrapTest::update() {
    auto* controls = FindSceneComponent<app::QuilControls>();
    if (controls != nullptr && controls->get_raw_control(kScancodeR).just_pressed()) reload_texts();
}

void WordWrapTest::reload_texts() {
    // Copied before the reload: when that fails the texts fall back to "en", and the warning must
    // still name the language that was lost.
    const std::string language = strings_database().language();
    if (!debug::reload_text_tables())
        Logger::warning("word-wrap test: no text table of the language \"" + language + "\" is left: the texts show in \"en\"",
                        "text");
    Renderer* renderer = GetComponent<Renderer>();
    // With no renderer, as when the art lacks the clip, the tables are still reloaded and only the
    // restart is skipped.
    if (swf::MovieClip* clip = renderer != nullptr ? renderer->get_movieclip() : nullptr) clip->restart();
}

void open_word_wrap_test(Director& director) {
    if (Scene* s = director.CreateScene("Test"))
        if (!s->shutting_down) s->AddComponent<WordWrapTest>(s->create_entity());
}

}  // namespace brennic::menus
