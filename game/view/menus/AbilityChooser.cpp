/*
 * Runs the board on which the player picks one of a cat's abilities or passives, in a scene of its
 * own while the calling scene is paused. The opener creates the scene and init builds the cameras,
 * the panel and its buttons. A button or the cancel control leads to choose, which records a
 * single answer and plays the closing animation. The art's "close" call then reaches finish, which
 * wakes the caller and reports the answer: 0 to 3 for a spell, 100 to 103 for a passive, -1 for
 * none.
 */
#include "game/view/menus/AbilityChooser.h"

#include <utility>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/menus/CatSelector.h"
#include "game/view/pause/PauseMenuScene.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {

void AbilityChooser::init(Scene* resume, cats::CatData* cat, int32_t mode, std::string new_name, int32_t level,
                          std::string prompt_key, std::function<void(int32_t)> done, std::function<bool(int32_t)> spell_filter,
                          bool skip) {
    Scene* own = owning_scene();
    if (own == nullptr || director == nullptr) return;
    if (RenderCore* core = own->AddComponent<RenderCore>(own->create_entity(), 48)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->default_layer = 30;
    }
    if (auto* camera = own->AddComponent<Camera>(own->create_entity())) camera->set_screen_space({1280.0, 720.0});
    own->AddComponent<pause::PausePreventer>(entity);
    // Stored before the panel is built, since finish needs both to wake the caller and report
    // back.
    resume_scene = resume;
    on_chosen = std::move(done);
    Entity* e = own->create_entity();
    panel = e != nullptr ? own->AddComponent<MenuPanel>(e, std::string("AbilityChooser")) : nullptr;
    Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
    swf::MovieClip* root = r != nullptr ? r->get_movieclip() : nullptr;
    // Every callback below holds this handle, not the bare pointer, so a late click or script call
    // after the component is gone does nothing.
    const PooledHandle<AbilityChooser> self(this);
    if (root != nullptr)
        root->ensureBindings().bind_function("close", [self] {
            if (AbilityChooser* c = self.get()) c->finish();
        });
    static constexpr const char* kLabels[] = {"ability", "passive", "disorder", "both"};
    // The labels are in the order of the mode numbers; any other mode leaves the board on the
    // frame it is on.
    if (root != nullptr && mode >= 0 && mode < 4) root->gotoAndStopLabel(kLabels[mode]);
    if (panel == nullptr) return;
    CatSelector::FillCatInfoPanel(cat, panel, CatInfoFlags{.name_with_gender = true},
                                  {AbilityChooserEntry{mode == kAbility, "newthing", new_name, level}});
    if (!entity->being_destroyed) AddComponent<battleui::AbilityTooltip>();
    Button* cancel = panel->register_button_key("cancelbtn", skip ? "POPUP_MODAL_SKIP" : "POPUP_MODAL_CANCEL", [self] {
        if (AbilityChooser* c = self.get()) c->choose(-1);
    });
    ButtonManager* buttons = FindSceneComponent<ButtonManager>();
    if (buttons != nullptr && cancel != nullptr) buttons->set_default_focus(cancel);
    // Ends up as the last usable choice, a passive if there is one, and becomes the button reached
    // by going up from cancel.
    Button* last = nullptr;
    for (int32_t i = 0; i < 4; ++i) {
        const std::string name = "spell" + std::to_string(i);
        // A slot the art does not have is skipped, so one loop serves boards with different sets
        // of slots.
        if (!panel->has_child(name)) continue;
        Button* b = panel->get_button(name, true);
        if (b == nullptr) continue;
        b->on_click = [self, i] {
            if (AbilityChooser* c = self.get()) c->choose(i);
        };
        const bool empty = cat == nullptr || cat->abilities.spells[static_cast<size_t>(i)] == "None";
        // An empty slot is disabled without asking the filter, so the filter sees only slots that
        // hold a spell. Without a cat every slot counts as empty.
        if (empty || (spell_filter && !spell_filter(i)))
            b->state = kButtonDisabled;
        else
            last = b;
    }
    for (int32_t i = 0; i < 4; ++i) {
        const std::string name = "passive" + std::to_string(i);
        if (!panel->has_child(name)) continue;
        Button* b = panel->get_button(name, true);
        if (b == nullptr) continue;
        b->on_click = [self, i] {
            // The offset keeps passives apart from spells in the one number that is reported: the
            // third passive gives 102, the third spell 2.
            if (AbilityChooser* c = self.get()) c->choose(100 + i);
        };
        last = b;
    }
    if (panel->has_child("prompt"))
        panel->set_wtext("prompt", strings_database().do_replacements(strings_database().lookup(prompt_key, true)));
    if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>()) {
        controls->store_previous_values();
        if (controls->virtual_mouse != nullptr) {
            // The pointer's position is pushed before it moves to the default button; finish pops
            // it again, so the two calls must stay paired.
            controls->virtual_mouse->PushPosition(controls->mouse_screen_position());
            if (controls->IsGamepadMode() && buttons != nullptr) controls->virtual_mouse->SelectButton(buttons->default_button());
        }
    }
    // Automatic linking comes first, so that the links set by hand below have the last word.
    if (buttons != nullptr) buttons->auto_link_all();
    if (cancel != nullptr && last != nullptr) {
        cancel->set_neighbor(kNavUp, last, false);
        last->set_neighbor(kNavDown, cancel, false);
    }
    // Only buttons still without a neighbour below are led to cancel; links already found between
    // the choices are kept.
    if (buttons != nullptr && cancel != nullptr)
        for (const auto& [name, handle] : panel->buttons)
            if (Button* b = handle.get(); b != nullptr && b != cancel && b->neighbor(kNavDown) == nullptr) b->set_neighbor(kNavDown, cancel, false);
}

void AbilityChooser::update() {
    if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>(); controls != nullptr && controls->cancel.just_released())
        choose(-1);
}

void AbilityChooser::choose(int32_t value) {
    Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
    swf::MovieClip* root = r != nullptr ? r->get_movieclip() : nullptr;
    // Input is dropped, not queued, while the board's clip is playing, and after the first answer
    // nothing can change it. This also makes repeated calls from update harmless.
    if (answered || (root != nullptr && root->playing())) return;
    answered = true;
    chosen = value;
    if (panel != nullptr) panel->clear();
    // A board without its closing animation answers at once.
    if (root == nullptr || root->frameCount() <= 1) {
        finish();
        return;
    }
    // From here the answer waits in chosen until the art calls "close".
    root->setPlaying(true);
}

void AbilityChooser::finish() {
    if (Scene* own = owning_scene()) {
        // The destroy request doubles as the mark that finish has already run, so the caller is
        // told only once.
        if (own->destroy_requested) return;
        own->destroy_requested = true;
    }
    // The caller is woken before the callback runs, so a callback that pauses it again is not
    // undone.
    if (resume_scene != nullptr) resume_scene->paused = false;
    if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>()) {
        controls->store_previous_values();
        if (controls->virtual_mouse != nullptr) controls->virtual_mouse->PopPosition(true);
    }
    if (on_chosen) {
        // The callback is moved to a local, so it outlives the call even if it brings this
        // component to an end.
        std::function<void(int32_t)> done = std::move(on_chosen);
        done(chosen);
    }
}

AbilityChooser* open_ability_chooser(Director& d, Scene* caller, cats::CatData* cat, int32_t mode, const std::string& new_name,
                                     int32_t level, std::function<void(int32_t)> on_chosen) {
    // Only one board may be open. The caller gets null and its callback is not run, so it must not
    // wait for an answer then.
    if (d.GetLiveScene("SelectAbility") != nullptr) return nullptr;
    Scene* scene = d.CreateScene("SelectAbility");
    if (scene == nullptr) return nullptr;
    // The caller is paused only once the new scene exists, so a failed creation does not leave it
    // standing still.
    if (caller != nullptr) caller->paused = true;
    static constexpr const char* kPrompts[] = {"LEVELUP_REPLACE_ABILITY", "LEVELUP_REPLACE_PASSIVE", "LEVELUP_REPLACE_DISORDER"};
    return scene->AddComponent<AbilityChooser>(scene->create_entity(), caller, cat, mode, new_name, level,
                                               std::string(kPrompts[mode >= 0 && mode < 3 ? mode : 0]), std::move(on_chosen),
                                               std::function<bool(int32_t)>{}, false);
}

}  // namespace brennic::menus
