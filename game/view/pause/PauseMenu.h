// The pause menu: one movie clip ("PauseMenu2") with a sidebar of buttons and a content area,
// switched between named panels (each also a frame label of the clip). The pause panel shows the
// main sidebar; the settings panels show the settings sidebar and the game, video, audio and
// control settings. Every panel is built from the settings store when it is switched to, and
// every change is written to the store at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/pause/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Button;
class MenuPanel;
}  // namespace brennic

namespace brennic::pause {

class ControlRebindingButton;

class PauseMenu : public DeriveComponentWithBoilerplate<PauseMenu, Component, 1453> {
public:
    static constexpr const char* kClip = "PauseMenu2";

    // Called by Scene::AddComponent: the panel, the clip's "close" function and the first panel.
    void init();
    void update() override;

    // "pause" picks the pause panel that fits where the game stands.
    void SwitchPanel(std::string name);
    void TweenOut();
    void SetupMainSidebar(bool main_menu);
    void SetupSettingsSidebar();
    void SetupGameSettings();
    void SetupVideoSettings();
    void SubSetupUIScaleOptions();
    void SetupAudioSettings();
    void SetupKeyboardControls();
    void SetupGamepadControls();
    void TryAbandonRun();
    // The campaign's progress beside the main sidebar at home and on a run.
    void SetupHouseCompletionHints();
    void SetupAdventureCompletionHints();

    MenuPanel* panel = nullptr;
    std::string current_panel;
    std::vector<ControlRebindingButton*> binding_buttons;
    PooledHandle<Button> first_focus;
    bool panel_ready = false;
    bool opened_from_main_menu = false;
    std::string language_snapshot;

private:
    void switch_step(const std::string& name);
    void close_step();
    // The in-game language warning is due (the language changed while a campaign runs).
    bool language_warning_due() const;
    void show_completion_hints(const std::vector<std::string>& collar_classes, bool adventure);
};

// Links a column of a panel's selectors and buttons (top to bottom) for keyboard and gamepad
// navigation; every row's way out to the left is the side button.
void LinkWidgetRows(MenuPanel& panel, const std::vector<std::string>& names, Button* side);
void LinkWidgetPair(MenuPanel& panel, const std::string& upper, const std::string& lower, Button* side);

// "%f" of a number: six decimals.
std::string fixed_text(double value);

}  // namespace brennic::pause
