/*
 * Builds the act selection screen and then drives it frame by frame. init makes the scene's
 * camera, panel and buttons and records in act_of_button which act each button belongs to;
 * focused_act searches that list, and update uses the answer to pick the board that zooms and the
 * arrows that get the shoulder controls. The chosen difficulties live in the campaign's
 * progression, not in the screen, and both init and the arrows write them through SetDifficulty,
 * which clamps them. SelectAct checks the map first and leaves the start of the run and the
 * closing of the scene to the transition's callback.
 */
#include "game/view/menus/ActSelection.h"
#include "game/view/app/QuilControls.h"

#include <algorithm>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/map/QuestDestinationHints.h"
#include "game/view/menus/CatAdventureCutscene.h"
#include "game/view/menus/Menus.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/diagnostics/Logger.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {

namespace {

// Takes the 0-based act index, while the clip's names count from 1: index 0 gives "a1", the stem
// of "a1_left", "a1_right" and "a1blocker".
std::string prefix_of(int32_t act_index) { return "a" + std::to_string(act_index + 1); }

swf::MovieClip* root_of(const MenuPanel* panel) {
    Renderer* r = panel != nullptr ? panel->live_renderer() : nullptr;
    return r != nullptr ? r->get_movieclip() : nullptr;
}

void play_on(Component& c, const std::string& event) {
    if (auto* source = c.GetOrAddComponent<AudioSource>()) source->play_sound_event(event);
}

}  // namespace

void ActSelectionScreen::init() {
    Scene* s = owning_scene();
    if (s == nullptr || director == nullptr) return;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 48)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->default_layer = 30;
    }
    if (auto* camera = s->AddComponent<Camera>(s->create_entity())) camera->set_screen_space({1280.0, 720.0});
    QuilDirector* campaign = QuilDirector::live(*director);
    // Without a live campaign, or with one that reported an error on opening, the screen falls
    // back to two acts; the save is read only after both checks.
    third_act = campaign != nullptr && campaign->open_error.empty() &&
                (campaign->save.GetIntProperty("mapflag_LabUnlocked", 0) != 0 || campaign->save.unlock_everything);
    Entity* e = s->create_entity();
    if (e == nullptr) return;
    s->AddComponent<Renderer>(e, std::string(third_act ? "ActSelection3" : "ActSelection2"));
    panel = s->AddComponent<MenuPanel>(e);
    if (panel == nullptr) return;
    // The party walks in front, seen from behind.
    if (!e->being_destroyed && !s->shutting_down) {
        CatAdventureCutsceneConfig party;
        party.facing = "B";
        // The cutscene would otherwise add its mouse hider, and this screen is worked by pointing.
        party.hide_mouse = false;
        // Has to come after the Renderer is on the entity: the cutscene's init looks for it there
        // and shows nothing without it.
        s->AddComponent<CatAdventureCutscene>(e, std::move(party));
    }
    // The button callbacks hold a handle instead of `this`, so a press that arrives after the
    // screen is gone finds null and does nothing.
    const PooledHandle<ActSelectionScreen> self(this);
    std::array<Button*, 3> acts{};
    // With two acts the third entry of `acts` stays null, and the neighbour loop below skips it.
    for (int32_t n = 1; n <= (third_act ? 3 : 2); ++n) {
        const Act& act = kActs[size_t(n - 1)];
        acts[size_t(n - 1)] = panel->register_button(act.button, utf8_to_wide(act.label), [self, n] {
            if (ActSelectionScreen* screen = self.get()) screen->SelectAct(n);
        });
        if (acts[size_t(n - 1)] != nullptr) act_of_button.emplace_back(PooledHandle<Button>(acts[size_t(n - 1)]), n);
    }
    for (size_t i = 0; i + 1 < acts.size(); ++i)
        if (acts[i] != nullptr && acts[i + 1] != nullptr) {
            acts[i]->set_neighbor(kNavRight, acts[i + 1], false);
            acts[i + 1]->set_neighbor(kNavLeft, acts[i], false);
        }
    if (auto* manager = panel->FindSceneComponent<ButtonManager>(); manager != nullptr && acts[0] != nullptr)
        manager->set_default_focus(acts[0]);
    // Runs for all three acts even when the third is not offered. The callbacks below capture the
    // 0-based `i`, whereas act_of_button stores the act number, i + 1.
    for (int32_t i = 0; i < 3; ++i) {
        const std::string prefix = prefix_of(i);
        if (Button* blocker = panel->register_button(prefix + "blocker", u"", [] {}))
            act_of_button.emplace_back(PooledHandle<Button>(blocker), i + 1);
        for (const int32_t step : {-1, 1}) {
            Button* arrow = panel->register_button(prefix + (step < 0 ? "_left" : "_right"), u"", [self, i, step] {
                ActSelectionScreen* screen = self.get();
                if (screen == nullptr || screen->director == nullptr) return;
                QuilDirector* d = QuilDirector::live(*screen->director);
                if (d == nullptr || d->progression == nullptr) return;
                // The sum may leave the allowed range by one; SetDifficulty clamps and stores it.
                // The sound below therefore reads the stored value back: at 2 with 2 unlocked, the
                // raise arrow asks for 3, 2 is kept and "SetDifficulty_2" plays.
                screen->SetDifficulty(i, d->progression->act_difficulty[size_t(i)] + step);
                play_on(*screen, "SetDifficulty_" + std::to_string(d->progression->act_difficulty[size_t(i)]));
            });
            if (arrow != nullptr) {
                arrow->style = step < 0 ? "Button_LowerDifficulty" : "Button_RaiseDifficulty";
                act_of_button.emplace_back(PooledHandle<Button>(arrow), i + 1);
            }
        }
        const int32_t chosen = campaign != nullptr && campaign->progression != nullptr ? campaign->progression->act_difficulty[size_t(i)] : 0;
        // Passing the stored choice through SetDifficulty also sets the arrows' states and cuts a
        // choice that exceeds what is unlocked. It must follow the registration of this act's
        // buttons, which SetDifficulty looks up by name.
        SetDifficulty(i, chosen);
    }
    if (swf::MovieClip* root = root_of(panel)) root->gotoAndStop(0);
    // The acts' pictures show where the quest items the party carries are going.
    if (QuilDirector* d = QuilDirector::live(*director)) map::SetupQuestItemDestinationHints(*d, panel->live_renderer());
}

// Gives 0 without a campaign or progression, which SetDifficulty treats as an act with nothing to
// choose. The index is not checked here; SetDifficulty rejects anything outside 0 to 2 before it
// calls this.
int32_t ActSelectionScreen::max_difficulty(int32_t act_index) const {
    QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
    return d != nullptr && d->progression != nullptr ? std::max(0, d->progression->unlocked_difficulty[size_t(act_index)]) : 0;
}

void ActSelectionScreen::SetDifficulty(int32_t act_index, int32_t difficulty) {
    if (panel == nullptr || act_index < 0 || act_index > 2) return;
    const int32_t most = max_difficulty(act_index);
    const std::string prefix = prefix_of(act_index);
    Button* lower = panel->get_button(prefix + "_left", true);
    Button* raise = panel->get_button(prefix + "_right", true);
    Button* blocker = panel->get_button(prefix + "blocker", true);
    // The blocker only keeps the act in view while the pointer is over its selector; it has no
    // sounds of its own.
    if (blocker != nullptr) blocker->style.clear();
    // An arrow is only changed from disabled to enabled, so one that is already in some other
    // state keeps it.
    if (difficulty > 0) {
        if (lower != nullptr && lower->state == kButtonDisabled) lower->state = kButtonEnable;
    } else {
        if (lower != nullptr) lower->state = kButtonDisabled;
        difficulty = 0;
    }
    // The upper limit comes second and is never negative, so the result lies between 0 and `most`.
    // With `most` at 0 both arrows end up disabled and the difficulty is 0.
    if (difficulty < most) {
        if (raise != nullptr && raise->state == kButtonDisabled) raise->state = kButtonEnable;
    } else {
        if (raise != nullptr) raise->state = kButtonDisabled;
        difficulty = most;
    }
    if (QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr; d != nullptr && d->progression != nullptr)
        d->progression->act_difficulty[size_t(act_index)] = difficulty;
    // The selector's frame number is the difficulty itself, so the clamped value has to be used
    // here.
    panel->gotoAndStop(prefix, difficulty);
    // An act with nothing to choose shows no selector at all.
    if (most == 0) {
        for (const char* part : {"", "b", "_left", "_right", "blocker"}) panel->hide_button(prefix + part);
        if (blocker != nullptr) blocker->state = kButtonDisabled;
    }
}

// Returns 1 to 3, or 0 when no act is pointed at. The selected button goes first and the mouse
// counts only when nothing is selected.
int32_t ActSelectionScreen::focused_act() const {
    auto* manager = panel != nullptr ? panel->FindSceneComponent<ButtonManager>() : nullptr;
    if (manager == nullptr) return 0;
    Button* at = manager->selected_button();
    if (at == nullptr) at = manager->button_under_mouse(false, false);
    // The handle of a destroyed button gives null, which would equal an empty `at`; the null test
    // keeps that from counting as a match.
    for (const auto& [button, act] : act_of_button)
        if (button.get() == at && at != nullptr) return act;
    return 0;
}

void ActSelectionScreen::update() {
    swf::MovieClip* root = root_of(panel);
    if (root == nullptr) return;
    const int32_t focused = focused_act();
    // Frame 0 is the screen with no act focused and frames 1 to 3 belong to the acts, so
    // focused_act's answer serves directly as the frame.
    root->gotoAndStop(focused);
    // The shoulders change the difficulty of the act the player points at, and of no other.
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    for (int32_t n = 1; n <= 3 && controls != nullptr; ++n) {
        const std::string prefix = "a" + std::to_string(n);
        // The hotkeys are assigned anew each frame, so an act that loses the focus also loses its
        // shoulder control.
        if (Button* lower = panel->get_button(prefix + "_left", false)) lower->hotkey = n == focused ? &controls->nbackward : nullptr;
        if (Button* raise = panel->get_button(prefix + "_right", false)) raise->hotkey = n == focused ? &controls->nforward : nullptr;
    }
    for (int32_t n = 1; n <= 3; ++n) {
        auto* zoomer = dynamic_cast<swf::MovieClip*>(root->getChildByName("act" + std::to_string(n) + "zoomer"));
        if (zoomer == nullptr) continue;
        // The zoomer's timeline zooms in up to frame h, "hovered", and zooms out after it. The two
        // halves mirror each other around h, so 2 * h - c is the matching frame in the other half:
        // with h at 10, frame 14 on the way out becomes 6 on the way in, and frame 4 on the way in
        // becomes 16.
        const int32_t h = zoomer->labelFrame("hovered");
        const int32_t c = std::max(zoomer->current_frame, 0);
        if (h <= 0) continue;
        const std::string hover = "ActSelect_Hover_" + std::to_string(n);
        if (n == focused) {
            // Zooming in, or turned back from zooming out at the matching frame.
            if (c == 0 && !zoomer->playing()) {
                zoomer->gotoAndPlay(0);
                play_on(*this, hover);
            } else if (c > h) {
                zoomer->gotoAndPlay(2 * h - c);
                play_on(*this, hover);
            }
        } else if (c == h) {
            // Only a fully zoomed board starts the way out from its beginning. One already past h
            // is left to run on, since restarting it each frame would hold it in place.
            zoomer->gotoAndPlay(h + 1);
        } else if (c > 0 && c < h) {
            zoomer->gotoAndPlay(2 * h - c);
        }
    }
}

void ActSelectionScreen::SelectAct(int32_t act) {
    if (director == nullptr) return;
    QuilDirector* campaign = QuilDirector::live(*director);
    if (campaign == nullptr) return;
    // A number outside 1 to 3 skips the map check; the card still plays and the scene closes, but
    // no run starts.
    if (act >= 1 && act <= 3) {
        const std::string file = kActs[size_t(act - 1)].map_file;
        // An act whose map the data lacks cannot be set out for: said, and the choice stays.
        if (!resource_file_exists("data/maps/" + file)) {
            Logger::warning("act " + std::to_string(act) + " has no map \"data/maps/" + file + "\": the run does not start",
                            "ActSelection");
            // The replacement must be set before do_replacements fills "{map}" into the notice.
            strings_database().set_static_replacement(std::string("{map}"), "data/maps/" + file);
            show_notice(*director, strings_database().do_replacements(strings_database().lookup("MENU_ACT_MAP_MISSING", true)), {});
            return;
        }
    }
    const PooledHandle<ActSelectionScreen> self(this);
    // The callback runs later, when either the screen or the campaign may be gone, so each has its
    // own handle and is tested separately.
    const PooledHandle<QuilDirector> run(campaign);
    campaign->PlayTransition("embark", [self, run, act] {
        ActSelectionScreen* screen = self.get();
        QuilDirector* d = run.get();
        if (d != nullptr && act >= 1 && act <= 3) {
            d->StartAdventure(kActs[size_t(act - 1)].map_file);
            if (screen != nullptr) play_on(*screen, kActs[size_t(act - 1)].choice_sound);
        }
        // Closes the screen even if the campaign is gone. The scene is only marked for removal, as
        // this callback still uses the screen.
        if (screen != nullptr)
            if (Scene* own = screen->owning_scene()) own->destroy_requested = true;
    }, 0.0);
}

}  // namespace brennic::menus
