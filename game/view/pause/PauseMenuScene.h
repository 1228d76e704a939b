// The pause: the layer scene "PauseMenu" above every game scene, whose component stops the update
// phases of the scenes below it, opens the pause menu, holds back the per-step write of
// "settings.txt" and undoes all of it on resume, writing the settings and the bindings at once.
// It also owns the way out of the game: the save before quitting and the warning before a quit
// that would replay a fight or an event from the last save.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/Events.h"
#include "game/view/pause/Uses.h"

namespace brennic {
class Director;
class EventListener;
class Scene;
}  // namespace brennic

namespace brennic::app {
class QuilControls;
}  // namespace brennic::app

namespace brennic::pause {

// Sent when the pause menu opens and when it closes, and once its game settings changed the
// language.
namespace events {
inline constexpr EventType<> PauseGame{"PauseGame"};
inline constexpr EventType<> UnpauseGame{"UnpauseGame"};
inline constexpr EventType<> OnChangedLanguage{"OnChangedLanguage"};
}  // namespace events

class PauseMenu;

class PauseMenuScene : public DeriveComponentWithBoilerplate<PauseMenuScene, Component, 1454> {
public:
    static constexpr double kScenePriority = 999990.0;

    PauseMenuScene();
    ~PauseMenuScene() override;
    int32_t update_priority() const override { return 51; }
    // Called by Scene::AddComponent: the quit listener, the scene's priority and the shared
    // scene's controls.
    void init();

    void late_update() override;
    void PauseGame();
    void UnpauseGame();
    void SaveBeforeQuit();
    // Runs quit_action at once and answers true, unless leaving now would be a save-scum that the
    // player is to be warned of: then the prompt is shown and the answer is false.
    bool TryCleanQuit(std::function<void()> quit_action);
    void OnApplicationRequestQuit();

    // The menu is open with a panel in place: its closing animation; else unpause at once.
    void close_menu();

    std::vector<Scene*> paused_scenes;
    PauseMenu* menu = nullptr;
    QuilControls* controls = nullptr;
    bool paused = false;
    bool quit_prompt_pending = false;
    bool toggle_requested = false;

private:
    std::unique_ptr<EventListener> quit_listener_;
};

// While one lives (in a scene not being destroyed) the game cannot be paused, and an open menu
// whose scene still runs closes.
class PausePreventer : public DeriveComponentWithBoilerplate<PausePreventer, Component, 1455> {};

// While one lives the save before quitting is skipped.
class AutoSaveOnQuitPreventer : public DeriveComponentWithBoilerplate<AutoSaveOnQuitPreventer, Component, 302> {};

// Creates the layer scene "PauseMenu" with its PauseMenuScene, a render core of two layers and a
// screen camera; null when the scene cannot be made.
PauseMenuScene* create_pause_layer(Director& director);

// The live pause scene of any scene of the director, or null.
PauseMenuScene* find_pause_scene(Director& director);

// A transition runs, or a Transition component lives in the transition layer or the shared scene.
bool transition_running(Director& director);

// Stores every rebindable group of the controls in the settings.
void store_bindings(QuilControls* controls);

}  // namespace brennic::pause
