// What the pause menu reaches outside its own scene, each behind a small interface that its owner
// fills: the running program (window, picture, frame pacing, the settings file and the main
// loop), the campaign (the open save and where the player stands in it), and the prompts. While
// an owner is missing the menu does without: no window to toggle, no campaign to save, no prompt
// to ask (the quit then goes ahead as it would unasked).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/view/pause/Uses.h"

namespace brennic {
class Director;
class Scene;
}  // namespace brennic

namespace brennic::pause {

// The running program. The application object gives one to its director.
class PauseHost {
public:
    virtual ~PauseHost() = default;
    // Screen mode 0.
    virtual bool windowed() const = 0;
    // Windowed to full screen keeps the window's size for the way back, and back again.
    virtual void toggle_fullscreen() = 0;
    virtual int32_t antialias() const = 0;
    virtual void set_antialias(int32_t samples) = 0;
    // The driver's largest multisample count (GL_MAX_SAMPLES).
    virtual int32_t max_samples() const = 0;
    virtual bool vsync() const = 0;
    // The flag, the swap interval and the setting "vsync".
    virtual void set_vsync(bool on) = 0;
    virtual double framerate_cap() const = 0;
    // The cap (0: none) and the frame interval the loop paces by.
    virtual void set_framerate_cap(double cap) = 0;
    virtual double render_scale() const = 0;
    virtual void set_render_scale(double scale) = 0;
    // 1 the device's cursor, 2 the one the game draws.
    virtual void set_cursor_mode(int32_t mode) = 0;
    virtual bool steam_deck() const = 0;
    // The main loop's once-per-step write of "settings.txt".
    virtual void set_settings_saving(bool enabled) = 0;
    // Writes "settings.txt" now when something changed and saving is on.
    virtual void save_settings() = 0;
    virtual void set_time_scale(double scale) = 0;
    // The main loop destroys every scene at its next pass and sets the game up again.
    virtual void request_restart() = 0;
    virtual bool running() const = 0;
    virtual void set_running(bool on) = 0;
};

// The campaign as the pause menu and the quit flow read and change it. The game director gives
// one to its director; with none the game has no save to keep.
class PauseCampaign {
public:
    virtual ~PauseCampaign() = default;
    // A save slot has been chosen (the director does not sit on the placeholder save).
    virtual bool real_save() const = 0;
    // The developer launcher is home: the main-menu variant of the pause panel does not apply.
    virtual bool launcher_home() const { return false; }
    virtual int64_t save_int_property(const std::string& key, int64_t default_value) = 0;
    virtual void set_save_int_property(const std::string& key, int64_t value) = 0;
    // 0 none, 1 battle, 2 house-boss battle, 3 world event.
    virtual int32_t savescum_location() const = 0;
    virtual bool acted_since_save() const = 0;
    // Save-scums counted so far by the item-rolling engine.
    virtual int32_t savescum_count() const = 0;
    // Writes savescum_location() into the save property "savescumlocation".
    virtual void store_savescum_location() = 0;
    virtual void save_adventure() = 0;
    virtual void save_at_house() = 0;
    virtual bool party_empty() const = 0;
    virtual int32_t act() const = 0;
    virtual bool house_boss_fight() const = 0;
    virtual bool is_tutorial_run() const = 0;
    // A tutorial step that must not be interrupted.
    virtual bool tutorial_blocking() const { return false; }
    virtual void abandon_run() = 0;
    // The open save's period of automatic backups (0: none), at once.
    virtual void set_backup_minutes(int32_t minutes) = 0;
};

// The prompts of the game's interface. Each runs its answer later, from the prompt's buttons.
struct PausePrompts {
    // A yes/no question above `scene` (null: the default prompt scene).
    std::function<void(const std::string& text, std::function<void()> yes, std::function<void()> no, Scene* scene)>
        yes_no;
    // A message with one confirm button.
    std::function<void(const std::string& key, std::function<void()> confirm)> ok;
};

PauseHost* pause_host(Director& director);
void set_pause_host(Director& director, PauseHost* host);
PauseCampaign* pause_campaign(Director& director);
void set_pause_campaign(Director& director, PauseCampaign* campaign);
PausePrompts& pause_prompts(Director& director);

// Set by any interface code that has handled the control "cancel" in the current frame, so that
// the same press does not also toggle the pause; the pause scene clears it at every late update.
extern bool cancel_consumed;

// Set by the developer launcher when it restarts into the normal game, so that the restart opens
// the title although "dev_mode" is on; the pause menu's return to the title clears it.
extern bool skip_dev_launcher;

}  // namespace brennic::pause
