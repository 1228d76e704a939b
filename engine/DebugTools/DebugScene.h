// The component of the scene "DebugOverlay" that the game's start-up creates: it fills that
// scene with the debug text overlay and the debug console, and puts the scene after every other
// so that both are updated and drawn last, over the game.
#pragma once

#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

class Camera;
class DebugConsole;
class DebugDisplay;
class RenderCore;
class Renderer;

class DebugScene : public DeriveComponentWithBoilerplate<DebugScene, Component, 22> {
public:
    static constexpr double kScenePriority = 9999999.0;

    // Called by Scene::AddComponent.
    void init();

    // Creates the scene "DebugOverlay" and its DebugScene; null when the scene cannot be made.
    static DebugScene* create_overlay(Director& director);

    RenderCore* core = nullptr;
    Camera* camera = nullptr;
    DebugDisplay* display = nullptr;
    DebugConsole* console = nullptr;
};

// The Renderer of the owner's entity, or a new one showing the clip. A data folder whose art
// exports no such clip gets a renderer without display object: the tool works but shows nothing,
// and the game still starts.
Renderer* debug_clip_renderer(Component& owner, const std::string& clip);

// Puts the text, as it stands (no string lookup, no markup, no shrinking to fit), into the text
// field named "text" of the renderer's clip; a renderer without such a field is left alone.
void set_debug_clip_text(Renderer* renderer, const std::string& text);

}  // namespace brennic
