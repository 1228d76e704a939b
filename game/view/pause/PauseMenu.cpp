// The pause menu's panels, its two sidebars, its closing animation and the row links of the
// settings panels.
#include "game/view/pause/PauseMenu.h"

#include <cstdio>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/pause/ControlRebinding.h"
#include "game/view/pause/PauseHost.h"
#include "game/view/pause/PauseMenuScene.h"
#include "util/text/StringsDatabase.h"

namespace brennic::pause {

namespace {

// Builds the pause menu one named panel at a time: SwitchPanel resolves the name and puts a due
// language warning first, then switch_step empties the panel, sends the clip to the label of that
// name and registers the buttons anew through the Setup methods. Button actions hold pooled
// handles to the menu and test them when they run. Closing lets the clip play on until its script
// calls "close", which unpauses the scene. Both quit buttons pass TryCleanQuit and then a
// transition whose last action saves. The link functions at the end wire directional focus between
// widget rows.
std::u16string localized(const std::string& key) {
    StringsDatabase& db = strings_database();
    return db.do_replacements(db.lookup(key, true));
}

// The component's own scene is tried first, then the director; null when neither has a pause
// scene, so callers test the result.
PauseMenuScene* pause_scene_of(const Component& c) {
    if (PauseMenuScene* p = c.FindSceneComponent<PauseMenuScene>())
        return p;
    return c.director != nullptr ? find_pause_scene(*c.director) : nullptr;
}

QuilControls* shared_controls(Component& c) { return c.FindOrCreateSharedComponent<QuilControls>(); }

// Prefers the manager the button already belongs to and falls back to the one in its scene. A null
// button is ignored, so the result of a failed registration can be passed in.
void set_default(Button* b) {
    if (b == nullptr)
        return;
    if (ButtonManager* m = b->live_manager())
        m->set_default_focus(b);
    else if (auto* m2 = b->FindSceneComponent<ButtonManager>())
        m2->set_default_focus(b);
}

void hide(MenuPanel& panel, const std::string& name) {
    panel.hide_button(name);
}

// The way out of the game that both quit buttons take: the settings and bindings written,
// then the save where it is safe, then `finish`.
void begin_quit_transition(Component& from, const char* transition, std::function<void()> finish) {
    Director* d = from.director;
    // While one transition runs, a further quit request is dropped, so `finish` is not queued
    // twice.
    if (d == nullptr || transition_running(*d))
        return;
    Scene* layer = d->GetLiveScene("Transition");
    Transition* t = layer != nullptr && !layer->shutting_down ? layer->AddComponent<Transition>(layer->create_entity())
                                                              : nullptr;
    // Captures the director and not `from`, because the action may run at the end of the
    // transition; host and pause scene are looked up again then, and each may be missing.
    auto final_action = [d, finish] {
        PauseHost* host = pause_host(*d);
        // Saving is switched on first because save_settings() writes only while it is on. The
        // bindings are stored before that write and the campaign save follows it; `finish` comes
        // last since it restarts or stops the program.
        if (host != nullptr)
            host->set_settings_saving(true);
        PauseMenuScene* p = find_pause_scene(*d);
        if (p != nullptr)
            store_bindings(p->controls);
        if (host != nullptr)
            host->save_settings();
        if (p != nullptr)
            p->SaveBeforeQuit();
        finish();
    };
    // Without a live "Transition" scene there is nothing to animate, and the same action runs at
    // once, so quitting still saves.
    if (t != nullptr)
        t->begin(transition, final_action, true, true, 0.0);
    else
        final_action();
}

}  // namespace

// Fixed notation with six decimals: 0.5 gives "0.500000". Text beyond 63 characters is cut to fit
// the buffer.
std::string fixed_text(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

void PauseMenu::init() {
    // A panel already on the entity is reused; otherwise one is made, unless the entity is being
    // destroyed. In that case `panel` stays null, which the methods below have to allow for.
    panel = GetComponent<MenuPanel>();
    if (panel == nullptr && entity != nullptr && !entity->being_destroyed) {
        // The renderer is made with its clip, so that it draws through the scene's render core.
        Shell* shell = director != nullptr ? director->context.shell : nullptr;
        if (GetComponent<Renderer>() == nullptr && shell != nullptr && shell->has_symbol(kClip))
            AddComponent<Renderer>(std::string(kClip));
        panel = AddComponent<MenuPanel>(std::string(kClip));
    }
    // The language to compare with later: language_warning_due() reports a change only against
    // this snapshot.
    language_snapshot = strings_database().language();
    Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
    if (swf::MovieClip* root = r != nullptr ? r->get_movieclip() : nullptr) {
        const PooledHandle<PauseMenu> self(this);
        // The clip's script calls this when its closing frames are done. The handle makes a call
        // after the menu's end do nothing.
        root->ensureBindings().bind_function("close", [self] {
            if (PauseMenu* m = self.get())
                if (PauseMenuScene* p = pause_scene_of(*m))
                    p->UnpauseGame();
        });
    }
    SwitchPanel("pause");
    play_sound_event(this, "PauseMenu_Open");
}

void PauseMenu::update() {
    PauseHost* host = director != nullptr ? pause_host(*director) : nullptr;
    // Repeated at every update, so a time scale set elsewhere while the menu is open lasts no
    // longer than until the next one.
    if (host != nullptr)
        host->set_time_scale(1.0);
    Settings* settings = director != nullptr ? director->context.settings : nullptr;
    if (panel == nullptr)
        return;
    // The selectors are set from the stored settings each time, so the settings decide what is
    // shown. Values are matched as text, with "70" for the master volume and "100" for the other
    // two when nothing is stored.
    if (settings != nullptr) {
        const std::string master = settings->get_string("MasterVolume", "70", true);
        const std::string music = settings->get_string("MusicVolume", "100", true);
        const std::string sfx = settings->get_string("SFXVolume", "100", true);
        for (const auto& [name, value] : {std::pair{"mastervol", &master}, std::pair{"musicvol", &music},
                                          std::pair{"sfxvol", &sfx}})
            if (SelectorWidget* w = panel->get_selector(name))
                w->select(*value, u"");
    }
    if (auto found = panel->toggles.find("fullscreen"); found != panel->toggles.end() && host != nullptr)
        if (ToggleButton* t = found->second.get()) {
            // Full screen can also change outside this panel, so the toggle follows the host. It
            // is touched only on a difference, such as a toggle that is on while the host reports
            // windowed.
            const bool full = !host->windowed();
            if ((t->on != 0) != full)
                t->set_state(full);
        }
    QuilControls* controls = shared_controls(*this);
    // Looked up at every update, so the text changes as soon as the player moves between gamepad
    // and mouse.
    panel->set_text("doubleclick_label", controls != nullptr && controls->IsGamepadMode()
                                             ? "SETTINGS_DOUBLECLICK_LABEL_GAMEPAD"
                                             : "SETTINGS_DOUBLECLICK_LABEL");
}

// Due only when the language differs from the snapshot, a real save is open and the warning has a
// text. At the title, without a real save, the language can change with no warning.
bool PauseMenu::language_warning_due() const {
    PauseCampaign* campaign = director != nullptr ? pause_campaign(*director) : nullptr;
    StringsDatabase& db = strings_database();
    return language_snapshot != db.language() && campaign != nullptr && campaign->real_save() &&
           db.has_text("POPUP_SWITCH_LANGUAGE_INGAME_WARNING");
}

void PauseMenu::SwitchPanel(std::string name) {
    PauseCampaign* campaign = director != nullptr ? pause_campaign(*director) : nullptr;
    // "pause" stands for one of three panels. No campaign or no real save gives "pause_mainmenu";
    // with a save, "on_adventure" at 1 gives "pause_adventure" and at 0 "pause_house".
    if (name == "pause") {
        if (campaign == nullptr || !campaign->real_save())
            name = "pause_mainmenu";
        else if (campaign->save_int_property("on_adventure", 0) != 0)
            name = "pause_adventure";
        else
            name = "pause_house";
    }
    // Compared after the name is resolved: asking for "pause" while "pause_house" is up does
    // nothing, and the panel is not rebuilt.
    if (name == current_panel)
        return;
    PausePrompts* prompts = director != nullptr ? &pause_prompts(*director) : nullptr;
    // The snapshot is renewed before asking, so one language change warns once. The switch itself
    // waits for the confirm button, and until then current_panel keeps its old value. Without an
    // `ok` prompt the switch goes ahead directly.
    if (name != "settings_game" && language_warning_due() && prompts != nullptr && prompts->ok) {
        language_snapshot = strings_database().language();
        const PooledHandle<PauseMenu> self(this);
        prompts->ok("POPUP_SWITCH_LANGUAGE_INGAME_WARNING", [self, name] {
            if (PauseMenu* m = self.get())
                m->switch_step(name);
        });
        return;
    }
    switch_step(name);
}

void PauseMenu::switch_step(const std::string& name) {
    current_panel = name;
    if (panel == nullptr)
        return;
    // The old panel's buttons go before the clip moves and the new ones are registered.
    // binding_buttons and first_focus refer to the old panel too, so they are emptied along with
    // it.
    panel->clear();
    binding_buttons.clear();
    first_focus = {};
    Renderer* r = panel->live_renderer();
    if (swf::MovieClip* root = r != nullptr ? r->get_movieclip() : nullptr)
        root->restartAtLabel(name);
    // A name without a branch below still becomes current_panel but gets no buttons, and
    // panel_ready is left as it was.
    bool known = true;
    if (name == "pause_mainmenu") {
        SetupMainSidebar(true);
    } else if (name == "pause_house") {
        SetupMainSidebar(false);
        SetupHouseCompletionHints();
    } else if (name == "pause_adventure") {
        SetupMainSidebar(false);
        SetupAdventureCompletionHints();
    } else if (name == "settings_game") {
        SetupSettingsSidebar();
        SetupGameSettings();
    } else if (name == "settings_video") {
        SetupSettingsSidebar();
        SetupVideoSettings();
    } else if (name == "settings_audio") {
        SetupSettingsSidebar();
        SetupAudioSettings();
    } else if (name == "settings_kcontrols") {
        SetupSettingsSidebar();
        SetupKeyboardControls();
    } else if (name == "settings_gcontrols") {
        SetupSettingsSidebar();
        SetupGamepadControls();
    } else {
        known = false;
    }
    if (known)
        panel_ready = true;
    // This has to follow the Setup calls, which register the sidebar and may choose first_focus.
    // Right from a sidebar button then leads into the panel's content; names without a button are
    // skipped.
    for (const char* side : {"pb_back", "pb_gamesettings", "pb_videosettings", "pb_audiosettings", "pb_controlsettings"})
        if (Button* b = panel->get_button(side, false))
            b->set_neighbor(kNavRight, first_focus.get(), false);
}

// Closing does not pass through SwitchPanel, so the language warning is asked here as well when
// the menu is closed straight from the game settings.
void PauseMenu::TweenOut() {
    PausePrompts* prompts = director != nullptr ? &pause_prompts(*director) : nullptr;
    if (current_panel == "settings_game" && language_warning_due() && prompts != nullptr && prompts->ok) {
        language_snapshot = strings_database().language();
        const PooledHandle<PauseMenu> self(this);
        prompts->ok("POPUP_SWITCH_LANGUAGE_INGAME_WARNING", [self] {
            if (PauseMenu* m = self.get())
                m->close_step();
        });
        return;
    }
    close_step();
}

void PauseMenu::close_step() {
    Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
    swf::MovieClip* root = r != nullptr ? r->get_movieclip() : nullptr;
    // A clip that is already playing is not started again, so a second request during the
    // animation neither repeats the sound nor clears anything.
    if (root != nullptr && root->playing())
        return;
    play_sound_event(this, "PauseMenu_Close");
    // Emptied before the closing frames run, so that no button can be used during them.
    if (panel != nullptr)
        panel->clear();
    binding_buttons.clear();
    if (root != nullptr) {
        // Playing on from the panel's label leads to the closing frames, whose script calls the
        // "close" bound in init().
        root->setPlaying(true);
    } else if (PauseMenuScene* p = pause_scene_of(*this)) {
        // No movie to play the closing frames: nothing would ever call "close".
        p->UnpauseGame();
    }
}

void PauseMenu::SetupMainSidebar(bool main_menu) {
    PauseCampaign* campaign = director != nullptr ? pause_campaign(*director) : nullptr;
    // With the developer launcher as home the title also gets the quit-to-menu button: main_menu
    // true and launcher_home() true give false here.
    const bool main_variant = main_menu && !(campaign != nullptr && campaign->launcher_home());
    QuilControls* controls = shared_controls(*this);
    const PooledHandle<PauseMenu> self(this);
    std::vector<Button*> chain;

    Button* resume = panel->register_button("pb_resume", localized("PAUSE_MENU_BUTTON_RESUME"), [self] {
        PauseMenu* m = self.get();
        PauseMenuScene* p = m != nullptr ? pause_scene_of(*m) : nullptr;
        // `paused` is tested so that a press arriving after the game has resumed does not close
        // the menu again.
        if (p != nullptr && p->paused)
            p->close_menu();
    });
    Button* settings = panel->register_button("pb_settings", localized("PAUSE_MENU_BUTTON_SETTINGS"), [self] {
        if (PauseMenu* m = self.get()) {
            // Entering the settings starts a new comparison: only a language change made from here
            // on counts for the warning.
            m->language_snapshot = strings_database().language();
            m->SwitchPanel("settings_game");
        }
    });
    if (resume != nullptr) {
        resume->style = "Button_PauseMenu_Resume";
        // On these panels "cancel" resumes the game; in the settings the same control belongs to
        // pb_back instead.
        resume->hotkey = controls != nullptr ? &controls->cancel : nullptr;
    }
    if (settings != nullptr)
        settings->style = "Button_PauseMenu_Settings";
    // The chain holds the sidebar from top to bottom for the links made at the end. It may contain
    // nulls, which the linking loop tests for.
    chain.push_back(resume);
    chain.push_back(settings);

    if (main_variant) {
        // Registered without label or action just to be hidden. It is left out of the chain, so
        // down from settings leads straight to quit.
        panel->register_button("pb_menu", u"", {});
        hide(*panel, "pb_menu");
    } else {
        Button* menu = panel->register_button("pb_menu", localized("PAUSE_MENU_BUTTON_QUITTOMENU"), [self] {
            PauseMenu* m = self.get();
            PauseMenuScene* p = m != nullptr ? pause_scene_of(*m) : nullptr;
            if (p == nullptr)
                return;
            Director* d = p->director;
            // The callback may run later, from a prompt's button, so it keeps only the director
            // and finds the pause scene again instead of relying on this menu.
            p->TryCleanQuit([d] {
                if (d == nullptr)
                    return;
                // Back at the title the developer's start counts again.
                skip_dev_launcher = false;
                PauseMenuScene* pause_scene = find_pause_scene(*d);
                if (pause_scene == nullptr)
                    return;
                if (auto* music = pause_scene->FindComponentInAnyScene<QuilsicController>()) {
                    music->StopMusic(2.0);
                    music->SetAmbience("none", 2.0);
                }
                begin_quit_transition(*pause_scene, "QuitToMenuTransition", [d] {
                    // The restart destroys every scene at the main loop's next pass, so it is
                    // requested only after the transition's last action has saved.
                    if (PauseHost* host = pause_host(*d))
                        host->request_restart();
                });
            });
        });
        if (menu != nullptr)
            menu->style = "Button_PauseMenu_QuitToMenu";
        chain.push_back(menu);
    }
    Button* quit = panel->register_button("pb_quit", localized("PAUSE_MENU_BUTTON_QUITTODESKTOP"), [self] {
        PauseMenu* m = self.get();
        PauseMenuScene* p = m != nullptr ? pause_scene_of(*m) : nullptr;
        if (p == nullptr)
            return;
        Director* d = p->director;
        p->TryCleanQuit([d] {
            PauseMenuScene* pause_scene = d != nullptr ? find_pause_scene(*d) : nullptr;
            if (pause_scene == nullptr)
                return;
            begin_quit_transition(*pause_scene, "QuitToDesktopTransition", [d] {
                if (PauseHost* host = pause_host(*d))
                    host->set_running(false);
            });
        });
    });
    if (quit != nullptr)
        quit->style = "Button_PauseMenu_QuitToDesktop";
    chain.push_back(quit);
    set_default(resume);

    Button* abandon = panel->register_button("pb_abandon", localized("PAUSE_MENU_BUTTON_ABANDONRUN"), [self] {
        if (PauseMenu* m = self.get())
            m->TryAbandonRun();
    });
    if (abandon != nullptr)
        abandon->style = "Button_PauseMenu_GiveUp";
    chain.push_back(abandon);
    // Giving up needs a party and an act other than 0, and no tutorial step that must not be
    // interrupted. Any of the four scenes below also hides the button.
    bool shown = campaign != nullptr && !campaign->party_empty() && campaign->act() != 0 &&
                 !campaign->tutorial_blocking();
    if (director != nullptr)
        for (const char* scene_name : {"StorageItems", "ClassChooser", "Cutscene", "ActSelection"})
            if (director->GetScene(scene_name) != nullptr)
                shown = false;
    if (!shown)
        hide(*panel, "pb_abandon");
    if (campaign != nullptr && campaign->house_boss_fight() && abandon != nullptr)
        abandon->label = localized("PAUSE_MENU_BUTTON_ABANDONFIGHT");
    // Tested last so that it wins: a tutorial run replaces the boss-fight label and shows the
    // button even if the conditions above have hidden it.
    if (campaign != nullptr && campaign->is_tutorial_run() && abandon != nullptr) {
        abandon->label = localized("PAUSE_MENU_BUTTON_SKIPTUTORIAL");
        panel->show_button("pb_abandon");
        if (abandon->state == kButtonEnable)
            abandon->state = kButtonUp;
    }
    // The label may have been assigned directly above, after registration, so the shown text has
    // to be brought up to date.
    if (abandon != nullptr)
        abandon->refresh_label();
    // Links neighbours both ways. A null entry breaks the chain there: the buttons on either side
    // of it are not joined to each other.
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        if (chain[i] != nullptr && chain[i + 1] != nullptr) {
            chain[i]->set_neighbor(kNavDown, chain[i + 1], false);
            chain[i + 1]->set_neighbor(kNavUp, chain[i], false);
        }
}

void PauseMenu::SetupSettingsSidebar() {
    const PooledHandle<PauseMenu> self(this);
    QuilControls* controls = shared_controls(*this);
    // `target` also selects the kind of action: null is the back button, an empty string the
    // controls button, and anything else the panel to open.
    struct Row {
        const char* name;
        const char* label;
        const char* sound;
        const char* target;
    };
    static const Row kRows[] = {
        {"pb_back", "PAUSE_MENU_BUTTON_BACK", "Button_Settings_Back", nullptr},
        {"pb_gamesettings", "PAUSE_MENU_BUTTON_GAMESETTINGS", "Button_Settings_Game", "settings_game"},
        {"pb_videosettings", "PAUSE_MENU_BUTTON_VIDEOSETTINGS", "Button_Settings_Video", "settings_video"},
        {"pb_audiosettings", "PAUSE_MENU_BUTTON_AUDIOSETTINGS", "Button_Settings_Audio", "settings_audio"},
        {"pb_controlsettings", "PAUSE_MENU_BUTTON_CONTROLS", "Button_Settings_Controls", ""},
    };
    for (const Row& row : kRows) {
        std::function<void()> action;
        if (row.target == nullptr) {
            action = [self] {
                PauseMenu* m = self.get();
                if (m == nullptr)
                    return;
                // Settings opened from the main menu have no pause panel to return to, so back
                // closes the whole menu.
                if (m->opened_from_main_menu) {
                    cancel_consumed = true;
                    PauseMenuScene* p = pause_scene_of(*m);
                    if (p != nullptr && p->paused)
                        p->close_menu();
                    return;
                }
                QuilControls* c = shared_controls(*m);
                // True only in the frame the control goes down, which tells the hotkey from a
                // click on the button. Only then is the virtual mouse moved to pb_settings; after
                // a click the pointer stays where it is.
                const bool by_cancel = c != nullptr && c->cancel.is_down() && !c->cancel.was_down();
                m->SwitchPanel("pause");
                // The press has been used here; without this flag the same "cancel" could also
                // toggle the pause in this frame.
                cancel_consumed = true;
                if (c != nullptr && c->mouse_override_active && by_cancel && c->virtual_mouse != nullptr)
                    if (Button* settings = m->panel->get_button("pb_settings", true))
                        c->virtual_mouse->SelectButton(settings);
            };
        } else if (*row.target == '\0') {
            action = [self] {
                if (PauseMenu* m = self.get()) {
                    QuilControls* c = shared_controls(*m);
                    // The device is checked when the button is pressed, not when the sidebar is
                    // built, so the panel matches what the player is using at that moment.
                    m->SwitchPanel(c != nullptr && c->IsGamepadMode() ? "settings_gcontrols" : "settings_kcontrols");
                }
            };
        } else {
            const std::string target = row.target;
            action = [self, target] {
                if (PauseMenu* m = self.get())
                    m->SwitchPanel(target);
            };
        }
        Button* b = panel->register_button(row.name, localized(row.label), action);
        if (b == nullptr)
            continue;
        b->style = row.sound;
        if (row.target == nullptr) {
            b->hotkey = controls != nullptr ? &controls->cancel : nullptr;
            set_default(b);
        }
    }
    // Runs once all five buttons exist. switch_step sets their right neighbours afterwards, so
    // those links are not lost to this call.
    if (auto* manager = FindSceneComponent<ButtonManager>())
        manager->auto_link_all();
}

void PauseMenu::TryAbandonRun() {
    Director* d = director;
    PauseCampaign* campaign = d != nullptr ? pause_campaign(*d) : nullptr;
    // Without a yes/no prompt nothing is abandoned: a run is never given up unasked.
    if (campaign == nullptr || !pause_prompts(*d).yes_no)
        return;
    std::string key = "POPUP_TRY_ABANDON_RUN";
    // The tutorial is tested after the boss fight and so takes precedence, in the same order as
    // the button's label.
    if (campaign->house_boss_fight())
        key = "POPUP_TRY_ABANDON_HOUSEBOSS";
    if (campaign->is_tutorial_run())
        key = "POPUP_TRY_SKIP_TUTORIAL";
    const PooledHandle<PauseMenu> self(this);
    // The answer works through the director, so the run is abandoned even if the menu has gone by
    // then; in that case the pause scene to close is found through the director. "No" has no
    // action, and the null scene means the default prompt scene.
    pause_prompts(*d).yes_no(key, [d, self] {
        if (PauseCampaign* c = pause_campaign(*d))
            c->abandon_run();
        PauseMenu* m = self.get();
        PauseMenuScene* p = m != nullptr ? pause_scene_of(*m) : find_pause_scene(*d);
        if (p != nullptr && p->paused)
            p->close_menu();
    }, {}, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Row links

namespace {

struct Arrows {
    Button* left = nullptr;
    Button* right = nullptr;
};

// False means there is no selector of that name, which tells the caller to try a plain button.
// With true, either arrow may still be null.
bool arrows_of(MenuPanel& panel, const std::string& name, Arrows& out) {
    SelectorWidget* w = panel.get_selector(name);
    if (w == nullptr)
        return false;
    out.left = w->left.get();
    out.right = w->right.get();
    return true;
}

void link_inside(Arrows& a) {
    if (a.left != nullptr) {
        a.left->set_neighbor(kNavRight, a.right, false);
        // An arrow stays focusable while locked, so the focus path through the row does not break
        // when one side cannot be pressed.
        a.left->focusable_when_locked = 1;
    }
    if (a.right != nullptr) {
        a.right->set_neighbor(kNavLeft, a.left, false);
        a.right->focusable_when_locked = 1;
    }
}

// If either end is missing, the neighbour `from` already has is left alone.
void link(Button* from, int32_t direction, Button* to) {
    if (from != nullptr && to != nullptr)
        from->set_neighbor(direction, to, false);
}

}  // namespace

// Each name may be a selector with two arrows or a plain button, giving four cases. A name that is
// neither leaves the two rows unlinked, though a selector's own arrows are still joined. `side` is
// only a target here: left from the row leads to it, and nothing is set on `side` itself.
void LinkWidgetPair(MenuPanel& panel, const std::string& upper, const std::string& lower, Button* side) {
    Arrows up, down;
    const bool up_selector = arrows_of(panel, upper, up);
    const bool down_selector = arrows_of(panel, lower, down);
    if (up_selector)
        link_inside(up);
    if (down_selector)
        link_inside(down);
    Button* up_button = up_selector ? nullptr : panel.get_button(upper, false);
    Button* down_button = down_selector ? nullptr : panel.get_button(lower, false);
    if (up_selector && down_selector) {
        // Two selectors keep their columns: left arrow to left arrow and right to right, both
        // ways. Only the left arrows lead on to `side`.
        link(up.left, kNavDown, down.left);
        link(down.left, kNavUp, up.left);
        link(up.right, kNavDown, down.right);
        link(down.right, kNavUp, up.right);
        link(up.left, kNavLeft, side);
        link(down.left, kNavLeft, side);
    } else if (up_selector && down_button != nullptr) {
        // Both arrows lead down to the one button, which can lead back up to only one of them: the
        // right arrow.
        link(up.left, kNavDown, down_button);
        link(up.right, kNavDown, down_button);
        link(down_button, kNavUp, up.right);
        link(up.left, kNavLeft, side);
        link(down_button, kNavLeft, side);
    } else if (up_button != nullptr && down_selector) {
        // The mirror case: both arrows lead up to the button, and down from it lands on the right
        // arrow.
        link(down.left, kNavUp, up_button);
        link(down.right, kNavUp, up_button);
        link(up_button, kNavDown, down.right);
        link(up_button, kNavLeft, side);
        link(down.left, kNavLeft, side);
    } else if (up_button != nullptr && down_button != nullptr) {
        link(up_button, kNavDown, down_button);
        link(down_button, kNavUp, up_button);
        link(up_button, kNavLeft, side);
        link(down_button, kNavLeft, side);
    }
}

// Links overlapping pairs: rows a, b and c give (a, b) and (b, c). With fewer than two names
// nothing is linked, not even the arrows inside a single selector; `i + 1 < size` also keeps an
// empty list from wrapping round.
void LinkWidgetRows(MenuPanel& panel, const std::vector<std::string>& names, Button* side) {
    for (size_t i = 0; i + 1 < names.size(); ++i)
        LinkWidgetPair(panel, names[i], names[i + 1], side);
}

}  // namespace brennic::pause
