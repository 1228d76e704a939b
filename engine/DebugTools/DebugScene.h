// The component of the scene "DebugOverlay" that the game's start-up creates: it fills that
// scene with the debug text overlay and the debug console, and puts the scene after every other
// so that both are updated and drawn last, over the game.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

class DebugConsole;
class DebugDisplay;

class DebugScene : public DeriveComponentWithBoilerplate<DebugScene, Component, 22> {
public:
    static constexpr double kScenePriority = 9999999.0;

    // Called by Scene::AddComponent.
    void init();

    // Creates the scene "DebugOverlay" and its DebugScene; null when the scene cannot be made.
    static DebugScene* create_overlay(Director& director);

    DebugDisplay* display = nullptr;
    DebugConsole* console = nullptr;
};

}  // namespace brennic
