// The yes/no prompt, the OK prompt and the unlock popup.
#include "game/view/menus/Prompts.h"

#include <algorithm>
#include <utility>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/items/Equipment.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/cats/ItemIcons.h"
#include "game/view/pause/PauseMenuScene.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {

namespace {

// World coordinates are those of the 1280 x 720 screen, y downward; new renderers draw on layer 30.
void prompt_camera(Scene& scene) {
    if (auto* core = scene.AddComponent<RenderCore>(scene.create_entity(), 48)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->default_layer = 30;
    }
    if (auto* camera = scene.AddComponent<Camera>(scene.create_entity())) camera->set_screen_space({1280.0, 720.0});
}

std::u16string prompt_text_of_key(const std::string& key) {
    StringsDatabase& db = strings_database();
    return db.do_replacements(db.lookup(key, true));
}

app::QuilControls* prompt_controls(Component& c) { return c.FindOrCreateSharedComponent<app::QuilControls>(); }

// The press that opened a box, or closed it, counts neither inside it nor under it afterwards.
void settle_controls(Component& c) {
    if (app::QuilControls* controls = prompt_controls(c)) controls->store_previous_values();
}

swf::MovieClip* box_clip(MenuPanel* panel) {
    Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
    return r != nullptr ? r->get_movieclip() : nullptr;
}

// The box's panel on an entity of its own; null (logged) when the art lacks the clip.
MenuPanel* box_panel(Scene& scene, const std::string& clip) {
    Entity* e = scene.create_entity();
    if (e == nullptr) return nullptr;
    scene.AddComponent<Renderer>(e, clip);
    auto* panel = scene.AddComponent<MenuPanel>(e);
    if (panel == nullptr || box_clip(panel) == nullptr) {
        Logger::log("the art has no clip \"" + clip + "\": the scene \"" + scene.name + "\" shows nothing", "Prompts");
        return panel;
    }
    return panel;
}

bool scene_listed(Director* director, Scene* scene) {
    return director != nullptr && std::find(director->scenes.begin(), director->scenes.end(), scene) != director->scenes.end();
}

}  // namespace

// A key, or a text of keys in braces, each replaced by its text; then the replacements.
std::u16string text_of_keys(const std::string& text) {
    if (text.find('{') == std::string::npos) return prompt_text_of_key(text);
    StringsDatabase& db = strings_database();
    std::u16string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        const size_t close = open == std::string::npos ? std::string::npos : text.find('}', open);
        if (close == std::string::npos) {
            out += utf8_to_wide(text.substr(at));
            break;
        }
        out += utf8_to_wide(text.substr(at, open - at));
        const std::string key = text.substr(open + 1, close - open - 1);
        // A braced name that is no key is a replacement ("{count}"), left for the replacements.
        out += db.has_key(key) ? db.lookup(key, true) : utf8_to_wide(text.substr(open, close - open + 1));
        at = close + 1;
    }
    return db.do_replacements(out);
}

// The yes/no prompt.

void ShowYesNoPrompt(Director& director, const std::string& key, std::function<void()> yes, std::function<void()> no) {
    Scene* scene = director.CreateScene("YesNoPrompt");
    if (scene == nullptr || scene->shutting_down) return;
    if (auto* prompt = scene->AddComponent<YesNoPrompt>(scene->create_entity()))
        prompt->init(scene, key, std::move(yes), std::move(no), false);
}

void ShowOkPrompt(Director& director, const std::string& key, std::function<void()> on_ok) {
    Scene* scene = director.CreateScene("YesNoPrompt");
    if (scene == nullptr || scene->shutting_down) return;
    if (auto* prompt = scene->AddComponent<YesNoPrompt>(scene->create_entity()))
        prompt->init(scene, key, std::move(on_ok), {}, true);
}

void YesNoPrompt::init(Scene* own_scene, const std::string& text, std::function<void()> yes, std::function<void()> no, bool ok) {
    on_yes = std::move(yes);
    on_no = std::move(no);
    ok_mode = ok;
    Scene* own = own_scene != nullptr ? own_scene : owning_scene();
    if (own == nullptr || entity == nullptr || director == nullptr) return;
    own->priority = kScenePriority;
    own->AddComponent<pause::PausePreventer>(entity);
    // Everything below stands still while the question is up; a scene paused already is not ours
    // to let go.
    for (Scene* s : director->scenes)
        if (s != own && s != director->shared_scene && !s->paused && !s->destroy_requested && s->priority < kScenePriority) {
            s->paused = true;
            paused_scenes.push_back(s);
        }
    prompt_camera(*own);
    panel = box_panel(*own, "ConfirmationBox");
    if (panel == nullptr) return;
    const PooledHandle<YesNoPrompt> self(this);
    Button* yes_button = nullptr;
    Button* no_button = nullptr;
    if (panel->has_child("yes")) {
        auto pick_yes = [self] {
            if (YesNoPrompt* p = self.get()) p->choose(true);
        };
        yes_button = ok_mode ? panel->register_button("yes", prompt_text_of_key("POPUP_MODAL_OK"), pick_yes)
                             : panel->register_button_key("yes", "POPUP_MODAL_YES", pick_yes);
    }
    if (panel->has_child("no")) {
        no_button = panel->register_button_key("no", "POPUP_MODAL_NO", [self] {
            if (YesNoPrompt* p = self.get()) p->choose(false);
        });
        if (ok_mode) panel->hide_button("no");
    }
    if (swf::MovieClip* clip = box_clip(panel))
        clip->ensureBindings().bind_function("close", [self] {
            if (YesNoPrompt* p = self.get()) p->close();
        });
    if (panel->has_child("prompt")) panel->set_wtext("prompt", text_of_keys(text));
    ButtonManager* manager = panel->FindSceneComponent<ButtonManager>();
    Button* first = ok_mode ? yes_button : no_button;
    if (manager != nullptr && first != nullptr) manager->set_selected(first);
    // The press that opened the question is not an answer; gamepad play puts the pointer on the
    // button that starts selected, and gets it back where it was once the box closes.
    if (app::QuilControls* controls = prompt_controls(*this)) {
        controls->store_previous_values();
        if (app::VirtualMouse* mouse = controls->virtual_mouse) {
            mouse->PushPosition(controls->mouse_screen_position());
            if (controls->mouse_override_active && manager != nullptr && manager->selected_button() != nullptr)
                mouse->SelectButton(manager->selected_button());
        }
    }
    if (manager != nullptr) manager->auto_link_all();
}

bool YesNoPrompt::waiting() const {
    swf::MovieClip* clip = box_clip(panel);
    return clip != nullptr && !clip->playing() && !closed && !chosen;
}

void YesNoPrompt::update() {
    app::QuilControls* controls = prompt_controls(*this);
    if (controls != nullptr && controls->cancel.just_released()) choose(false);
}

void YesNoPrompt::choose(bool yes) {
    swf::MovieClip* clip = box_clip(panel);
    if (closed || chosen || (clip != nullptr && clip->playing())) return;
    // An OK prompt's cancel closes it without its callback.
    chosen = yes ? on_yes : on_no;
    if (!chosen) chosen = [] {};
    // No second answer while the box closes.
    if (panel != nullptr) panel->clear();
    // Without its art there is no closing to play: the box closes at once.
    if (clip == nullptr) {
        close();
        return;
    }
    clip->setPlaying(true);
}

void YesNoPrompt::end() {
    if (closed) return;
    closed = true;
    release_paused_scenes();
}

void YesNoPrompt::release_paused_scenes() {
    for (Scene* s : paused_scenes)
        if (scene_listed(director, s)) {
            s->paused = false;
            // A pause asked for while the question was up was refused, not put off until now.
            if (auto* layer = static_cast<pause::PauseMenuScene*>(s->first_of_type(pause::PauseMenuScene::kTypeId)))
                layer->toggle_requested = false;
        }
    paused_scenes.clear();
}

void YesNoPrompt::close() {
    if (closed) return;
    closed = true;
    if (Scene* own = owning_scene()) own->destroy_requested = true;
    release_paused_scenes();
    if (app::QuilControls* controls = prompt_controls(*this)) {
        controls->store_previous_values();
        if (controls->virtual_mouse != nullptr) controls->virtual_mouse->PopPosition(true);
    }
    // Last, with every scene running again: the answer may open another prompt or change scenes.
    if (std::function<void()> answer = std::exchange(chosen, {})) answer();
}

// The unlock popup.

UnlockMessage* UnlockMessage::Show(Director& director, const std::string& text, const std::string& frame,
                                   const std::string& item, Scene* parent) {
    if (parent == nullptr) parent = current_scene;
    Scene* scene = director.CreateScene("UnlockMessage");
    if (scene == nullptr || scene->shutting_down) return nullptr;
    auto* message = scene->AddComponent<UnlockMessage>(scene->create_entity());
    if (message != nullptr) message->init(parent, text, frame, item);
    return message;
}

void UnlockMessage::init(Scene* opener, const std::string& text, const std::string& frame, const std::string& item) {
    Scene* own = owning_scene();
    if (own == nullptr || entity == nullptr || director == nullptr) return;
    // The shared scene holds the controls and the campaign: it never waits under a popup.
    if (opener != nullptr && opener != director->shared_scene && opener != own) {
        parent = opener;
        parent_name = opener->name;
        parent->paused = true;
    }
    own->AddComponent<pause::PausePreventer>(entity);
    own->priority = (opener != nullptr ? opener->priority : 0.0) + 1.0;
    prompt_camera(*own);
    panel = box_panel(*own, "UnlockPopup");
    if (panel == nullptr) return;
    panel->gotoAndStopLabel("shell", frame);
    StringsDatabase& db = strings_database();
    if (!item.empty()) {
        const RukObject& name = cats::item_definition(item).child("name");
        const std::string shown = name.get_string_or("Unknown Item");
        db.set_static_replacement(std::u16string(u"{item}"), db.do_replacements(db.lookup(shown, true)));
        Shell* shell = director->context.shell;
        if (swf::DisplayObject* spot = panel->has_child("item") ? panel->live_renderer()->find_child("item") : nullptr;
            spot != nullptr && shell != nullptr) {
            const items::Equipment record(item);
            cats::BuildItemIcon(*shell, item, &record, spot);
        }
    }
    if (panel->has_child("prompt")) panel->set_wtext("prompt", db.get_text(text));
    // The name was for this popup's text only: left set, "{item}" would name it in every later text.
    db.remove_static_replacement(u"{item}");
    const PooledHandle<UnlockMessage> self(this);
    if (swf::MovieClip* clip = box_clip(panel)) {
        clip->ensureBindings().bind_function("enable_input", [self] {
            if (UnlockMessage* m = self.get()) m->input_enabled = true;
        });
        clip->ensureBindings().bind_function("complete_popup", [self] {
            if (UnlockMessage* m = self.get()) m->complete();
        });
    }
    settle_controls(*this);
    play_sound_event(this, "Paper_Appear");
}

void UnlockMessage::update() {
    if (completed) return;
    app::QuilControls* controls = prompt_controls(*this);
    if (controls == nullptr) return;
    if ((controls->select.just_released() && input_enabled) || controls->cancel.just_released()) dismissed = true;
    if (!dismissed) return;
    swf::MovieClip* clip = box_clip(panel);
    if (clip == nullptr) {
        // Without its art the popup has nothing to play: it ends at once.
        complete();
        return;
    }
    // Dismissed while it still opens, the paper flies away as soon as it has landed.
    if (clip->playing()) return;
    if (!flying_away) play_sound_event(this, "Paper_Away");
    flying_away = true;
    clip->setPlaying(true);
}

void UnlockMessage::complete() {
    if (completed) return;
    completed = true;
    if (Scene* own = owning_scene()) own->destroy_requested = true;
    release_parent();
    settle_controls(*this);
}

void UnlockMessage::end() {
    if (completed) return;
    completed = true;
    release_parent();
}

void UnlockMessage::release_parent() {
    if (parent != nullptr && scene_listed(director, parent) && parent->name == parent_name) parent->paused = false;
    parent = nullptr;
}

}  // namespace brennic::menus
