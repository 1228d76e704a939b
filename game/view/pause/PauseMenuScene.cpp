// Pausing and resuming the game, and the ways out of it.
#include "game/view/pause/PauseMenuScene.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Events.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/menus/InventoryScreen.h"
#include "game/view/pause/PauseHost.h"
#include "game/view/pause/PauseMenu.h"
#include "util/text/StringsDatabase.h"

namespace brennic::pause {

namespace {

// Scenes on their way out can still be in the director's list, so the searches below pass over
// them; a null entry counts as gone too.
bool scene_counts(const Scene* s) { return s != nullptr && !s->destroy_requested && !s->shutting_down; }

// A live component of the class in any scene that is not being torn down (and, with `below`,
// whose priority is under that scene's; with `holds`, one for which it holds).
Component* any_live(Director& director, int32_t type_id, const Scene* below = nullptr,
                    const std::function<bool(Component&)>& holds = {}) {
    // Returns the first match in the order of the director's scene list, so a caller learns that
    // one exists, not which of several matters. An empty `holds` accepts any live component.
    for (Scene* s : director.scenes) {
        // The comparison is strict: with `below` at priority 999990, a component in a scene at
        // 999990, `below` itself included, is not found.
        if (!scene_counts(s) || (below != nullptr && !(s->priority < below->priority)))
            continue;
        if (ComponentTypeList* list = s->type_list(type_id))
            for (Component* c : *list)
                if (c != nullptr && c->is_live() && (!holds || holds(*c)))
                    return c;
    }
    return nullptr;
}

// The control "cancel" went down in this frame.
bool cancel_pressed(QuilControls* controls) {
    return controls != nullptr && controls->cancel.is_down() && !controls->cancel.was_down();
}

}  // namespace

// Two different tests. A TransitionScene counts just while its busy flag is set, whereas a
// Transition counts by being alive at all, and for that one two scenes alone are searched.
bool transition_running(Director& director) {
    for (Scene* s : director.scenes) {
        if (!scene_counts(s))
            continue;
        if (ComponentTypeList* list = s->type_list(TransitionScene::kTypeId))
            for (Component* c : *list)
                if (c != nullptr && c->is_live() && static_cast<TransitionScene*>(c)->busy)
                    return true;
    }
    for (const char* name : {"Transition", "Shared"}) {
        // The shared scene comes straight from the director, the other by name. Wrapping "Shared"
        // in std::string makes this a comparison of text, not of pointers.
        Scene* s = name == std::string("Shared") ? director.shared_scene : director.GetLiveScene(name);
        if (s == nullptr)
            continue;
        if (ComponentTypeList* list = s->type_list(Transition::kTypeId))
            for (Component* c : *list)
                if (c != nullptr && c->is_live())
                    return true;
    }
    return false;
}

PauseMenuScene* find_pause_scene(Director& director) {
    return static_cast<PauseMenuScene*>(any_live(director, PauseMenuScene::kTypeId));
}

void store_bindings(QuilControls* controls) {
    // Without controls or a director there is no settings store to reach, so nothing is stored.
    // This fills the store but writes no file; UnpauseGame does that afterwards.
    if (controls == nullptr || controls->director == nullptr)
        return;
    Settings* settings = controls->director->context.settings;
    for (BindingGroup* g : controls->rebindable_groups)
        g->save(settings);
}

PauseMenuScene* create_pause_layer(Director& director) {
    Scene* s = director.CreateScene("PauseMenu");
    if (s == nullptr || s->shutting_down)
        return nullptr;
    // Adding the component runs its init, which also gives the scene its priority. From here on
    // the layer is returned even if the render core or the camera cannot be added.
    PauseMenuScene* layer = s->AddComponent<PauseMenuScene>(s->create_entity());
    if (layer == nullptr)
        return nullptr;
    // The menu draws in virtual-screen pixels (1280 by 720, y down).
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 2)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
    }
    if (auto* camera = s->AddComponent<Camera>(s->create_entity()))
        camera->set_screen_space({1280.0, 720.0});
    return layer;
}

PauseMenuScene::PauseMenuScene() = default;
// Destroying the unique_ptr to EventListener needs the complete type, which the header itself just
// forward declares, so the destructor is defined here.
PauseMenuScene::~PauseMenuScene() = default;

void PauseMenuScene::init() {
    Scene* s = owning_scene();
    if (s == nullptr)
        return;
    // The window's close button asks here before the game ends.
    quit_listener_ = std::make_unique<EventListener>(brennic::events::OnApplicationRequestQuit, this,
                                                     [this] { OnApplicationRequestQuit(); });
    // PauseGame pauses scenes whose priority is strictly lower than this one, so the priority has
    // to be in place before the first pause.
    s->priority = kScenePriority;
    controls = FindOrCreateSharedComponent<QuilControls>();
}

void PauseMenuScene::close_menu() {
    // With a panel in place this call leaves `paused` true and the scenes below stopped; the
    // resume itself is UnpauseGame's work. A menu that is null or has no panel yet has nothing to
    // animate.
    if (menu != nullptr && menu->panel_ready)
        menu->TweenOut();
    else
        UnpauseGame();
}

void PauseMenuScene::late_update() {
    Director* d = director;
    if (d != nullptr) {
        const bool pressed = controls != nullptr && controls->pause.is_down() && !controls->pause.was_down();
        // A key press and a request from other code are treated alike and pass the same checks;
        // both in one frame still make one toggle.
        bool toggle = pressed || toggle_requested;
        // The same press has already closed something else.
        if (toggle && cancel_consumed && cancel_pressed(controls))
            toggle = false;
        // A preventer in any scene blocks the toggle in both directions, so an open menu cannot be
        // closed by the pause key while one lives.
        if (toggle && (transition_running(*d) || any_live(*d, PausePreventer::kTypeId) != nullptr))
            toggle = false;
        if (toggle) {
            if (!paused)
                PauseGame();
            else
                close_menu();
        }
        // A question the menu itself asks (a prompt over the pause layer) keeps the toggle back but
        // leaves the menu open; a screen below that takes the input closes it.
        Scene* own = owning_scene();
        if (paused && own != nullptr && !own->paused && any_live(*d, PausePreventer::kTypeId, own) != nullptr)
            close_menu();
    }
    // Both flags last for one frame: a toggle refused above is dropped, not kept until the
    // transition or the preventer has gone.
    cancel_consumed = false;
    toggle_requested = false;
}

void PauseMenuScene::PauseGame() {
    // A second call would add another menu and lose the pointer to the first.
    if (paused)
        return;
    Scene* own = owning_scene();
    if (own != nullptr && !own->shutting_down)
        menu = own->AddComponent<PauseMenu>(own->create_entity());
    else
        menu = nullptr;
    // Set before the event goes out, so listeners already see the game as paused. It is set even
    // when no menu could be created; close_menu then resumes at once.
    paused = true;
    if (director == nullptr)
        return;
    Director& d = *director;
    d.DispatchEvent(events::PauseGame);
    if (PauseHost* host = pause_host(d))
        host->set_settings_saving(false);
    for (Scene* s : d.scenes) {
        // Scenes already paused are left out of the list, which is what lets UnpauseGame keep them
        // paused. The shared scene keeps running, and the controls this component reads live
        // there.
        if (s == nullptr || s->paused || s == d.shared_scene || own == nullptr || !(s->priority < own->priority))
            continue;
        s->paused = true;
        paused_scenes.push_back(s);
    }
    if (controls != nullptr) {
        controls->store_previous_values();
        if (VirtualMouse* mouse = controls->virtual_mouse) {
            // Pushed with or without a gamepad; UnpauseGame pops one position in the same way,
            // which keeps the stack balanced.
            mouse->PushPosition(controls->mouse_screen_position());
            if (controls->mouse_override_active && own != nullptr)
                if (auto* manager = static_cast<ButtonManager*>(own->first_of_type(ButtonManager::kTypeId)))
                    if (Button* b = manager->default_button())
                        mouse->SelectButton(b);
        }
    }
}

void PauseMenuScene::UnpauseGame() {
    if (!paused)
        return;
    if (menu != nullptr)
        menu->destroy_entity();
    // The menu's entity has just been told to go, so the pointer must not outlive this call.
    menu = nullptr;
    paused = false;
    if (director == nullptr)
        return;
    Director& d = *director;
    d.DispatchEvent(events::UnpauseGame);
    PauseHost* host = pause_host(d);
    // Saving is allowed again before the bindings are stored and the settings saved at the end of
    // this method.
    if (host != nullptr)
        host->set_settings_saving(true);
    // Only what this pause paused: a scene paused before stays so.
    for (Scene* s : d.scenes)
        if (std::find(paused_scenes.begin(), paused_scenes.end(), s) != paused_scenes.end())
            s->paused = false;
    paused_scenes.clear();
    if (controls != nullptr) {
        controls->store_previous_values();
        if (VirtualMouse* mouse = controls->virtual_mouse) {
            const bool gamepad = controls->mouse_override_active;
            if (gamepad && !mouse->saved_positions.empty()) {
                // The position must be read before PopPosition below takes it off the stack. The
                // selection is cleared because it may name a button of the closed menu.
                const Vec2D p = mouse->saved_positions.back();
                controls->warp_mouse(p.x, p.y);
                if (controls->vmouse_controls != nullptr)
                    controls->vmouse_controls->warp_mouse(p.x, p.y);
                mouse->selected_button = {};
            }
            mouse->PopPosition(false);
        }
    }
    // Must come before save_settings, or the file would be written without bindings changed in the
    // menu.
    store_bindings(controls);
    if (host != nullptr)
        host->save_settings();
}

void PauseMenuScene::SaveBeforeQuit() {
    if (director == nullptr)
        return;
    Director& d = *director;
    // One of these scenes being live is enough to skip the save, even with "Map" or "House" live
    // beneath it.
    for (const char* name : {"Battle", "Event", "Shop", "Cutscene"})
        if (d.GetLiveScene(name) != nullptr)
            return;
    if (transition_running(d))
        return;
    if (any_live(d, AutoSaveOnQuitPreventer::kTypeId) != nullptr)
        return;
    // A quest item left off every cat in the open backpack would be saved as left behind.
    if (any_live(d, menus::InventoryScreen2::kTypeId, nullptr,
                 [](Component& c) { return static_cast<menus::InventoryScreen2&>(c).quest_items_left_behind(); }) != nullptr)
        return;
    PauseCampaign* campaign = pause_campaign(d);
    if (campaign == nullptr || campaign->tutorial_blocking())
        return;
    // The map wins if both scenes are live. At the house an open class chooser prevents the save,
    // and with neither scene nothing is saved.
    if (d.GetLiveScene("Map") != nullptr)
        campaign->save_adventure();
    else if (d.GetLiveScene("House") != nullptr && d.GetLiveScene("ClassChooser") == nullptr)
        campaign->save_at_house();
}

bool PauseMenuScene::TryCleanQuit(std::function<void()> quit_action) {
    PauseCampaign* campaign = director != nullptr ? pause_campaign(*director) : nullptr;
    // Any one of these lets the quit through unasked: no campaign, location 0, or nothing done
    // since the last save.
    if (campaign == nullptr || campaign->savescum_location() == 0 || !campaign->acted_since_save()) {
        if (quit_action)
            quit_action();
        return true;
    }
    const int32_t location = campaign->savescum_location();
    // Location 3 with count 2 gives the event text, WARNING_2 and, on a new line, the plural text
    // with {count} set to "2". Count 1 gives WARNING_2 and the singular line, count 0 just
    // WARNING_1. Another nonzero location has no opening text but still warns.
    std::string text = location == 1   ? "{POPUP_TRY_SAVESCUM_BATTLE}"
                       : location == 2 ? "{POPUP_TRY_SAVESCUM_HOUSEBOSS}"
                       : location == 3 ? "{POPUP_TRY_SAVESCUM_EVENT}"
                                       : "";
    const int32_t count = campaign->savescum_count();
    text += count != 0 ? "{POPUP_TRY_SAVESCUM_WARNING_2}" : "{POPUP_TRY_SAVESCUM_WARNING_1}";
    if (count == 1) {
        text += "\n{POPUP_TRY_SAVESCUM_COUNT}";
    } else if (count >= 2) {
        strings_database().set_static_replacement_utf8("{count}", std::to_string(count));
        text += "\n{POPUP_TRY_SAVESCUM_COUNT_PLURAL}";
    }
    PausePrompts& prompts = pause_prompts(*director);
    // Before the save-scum character is met, or with no prompt to ask, the quit goes ahead and
    // the place is still recorded.
    if (campaign->save_int_property("PlotFlag_StevenMet", 0) == 0 || !prompts.yes_no) {
        campaign->store_savescum_location();
        if (quit_action)
            quit_action();
        return true;
    }
    Director* d = director;
    // The answer comes through a callback, by which time this component may be gone. The callbacks
    // therefore reach it through the handle and fetch the campaign afresh from the director.
    const PooledHandle<PauseMenuScene> self(this);
    auto yes = [d, self, quit_action] {
        if (PauseCampaign* c = pause_campaign(*d))
            c->store_savescum_location();
        if (quit_action)
            quit_action();
        if (PauseMenuScene* p = self.get())
            p->quit_prompt_pending = false;
    };
    auto no = [d, self] {
        // Staying clears the recorded place, including the one OnApplicationRequestQuit stores
        // while the prompt is up.
        if (PauseCampaign* c = pause_campaign(*d))
            c->set_save_int_property("savescumlocation", 0);
        if (PauseMenuScene* p = self.get())
            p->quit_prompt_pending = false;
    };
    prompts.yes_no(text, yes, no, owning_scene());
    quit_prompt_pending = true;
    return false;
}

void PauseMenuScene::OnApplicationRequestQuit() {
    if (director == nullptr)
        return;
    Director& d = *director;
    PauseHost* host = pause_host(d);
    const bool deck = host != nullptr && host->steam_deck();
    // A second request while the prompt is open, or any request on a Steam Deck, skips the
    // question and quits through the lines at the end.
    if (!quit_prompt_pending && !deck) {
        const PooledHandle<PauseMenuScene> self(this);
        // This may run now or later from the prompt's yes. If the component is gone by then, the
        // save is skipped but the game still stops.
        const bool quit = TryCleanQuit([self, host] {
            if (PauseMenuScene* p = self.get())
                p->SaveBeforeQuit();
            if (host != nullptr)
                host->set_running(false);
        });
        if (!quit) {
            // Recorded now, so that a process killed while the prompt is up still counts.
            if (PauseCampaign* c = pause_campaign(d))
                c->store_savescum_location();
            // Keeps the game running until the prompt is answered; the yes answer then sets it to
            // false.
            if (host != nullptr)
                host->set_running(true);
        }
        return;
    }
    // The place is recorded before the save, the same order as in the yes answer of the prompt.
    if (PauseCampaign* c = pause_campaign(d))
        c->store_savescum_location();
    SaveBeforeQuit();
    if (host != nullptr)
        host->set_running(false);
}

}  // namespace brennic::pause
