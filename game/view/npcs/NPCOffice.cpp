// An NPC's office and Steven's difficulty and rematch panel.
#include "game/view/npcs/NPCOffice.h"

#include <algorithm>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/house/House.h"
#include "game/view/menus/Menus.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/npcs/NpcTable.h"
#include "game/view/pause/PauseHost.h"
#include "game/view/shops/Shop.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::npcs {

namespace {

// An empty list counts as sold out too, because none_of is true when there is nothing to test.
bool sold_out(const std::vector<shops::ShopItem>& stock) {
    return std::none_of(stock.begin(), stock.end(), [](const shops::ShopItem& e) { return e.stock > 0; });
}

// Returns a pointer into the record itself, so a write through it changes the saved stock. Null
// means the NPC keeps no stock. An NPC whose table row names a shop needs a case here, since init
// dereferences the result without a test.
std::vector<shops::ShopItem>* stock_of(GlobalProgressionData& rec, int32_t npc) {
    switch (npc) {
        case NPC::Jack: return &rec.jack_shop_stock;
        case NPC::Tracy: return &rec.tracy_house_shop_stock;
        case NPC::Organ: return &rec.organ_stolen_goods;
        default: return nullptr;
    }
}

// Three bosses to an act, in slot order. rematch_boss computes its index from that layout, so a
// row moved here changes which boss a button calls up.
constexpr RematchBoss kRematchBosses[9] = {
    {"guillotina_1", "POPUP_TRY_RESUMMON_TINA1"}, {"guillotina_2", "POPUP_TRY_RESUMMON_TINA2"},
    {"guillotina_3", "POPUP_TRY_RESUMMON_TINA3"}, {"pyrophina", "POPUP_TRY_RESUMMON_PYRO"},
    {"zaratana", "POPUP_TRY_RESUMMON_ZARA"},      {"pyrophina_vs_zaratana", "POPUP_TRY_RESUMMON_KAIJUFIGHT"},
    {"terminator_1", "POPUP_TRY_RESUMMON_T1"},    {"terminator_2", "POPUP_TRY_RESUMMON_T2"},
    {"terminator_3", "POPUP_TRY_RESUMMON_T3"},
};

// The four labels are set together so that a beaten boss keeps its dead look whatever state its
// button is in. Passing false clears them again, which is needed when the row moves to a
// difficulty where the boss has not been beaten. A null button is ignored.
void set_dead_look(Button* b, bool dead) {
    if (b == nullptr) return;
    b->state_labels[kButtonUp] = dead ? "up_dead" : "";
    b->state_labels[kButtonOver] = dead ? "over_dead" : "";
    b->state_labels[kButtonDown] = dead ? "down_dead" : "";
    b->state_labels[kButtonDisabled] = dead ? "disabled_dead" : "";
}

}  // namespace

// act_index counts from 0 and slot from 1. Act 1, slot 2 gives 3 * 1 + 2 - 1 = 4, which is
// "zaratana". Arguments outside the table are clamped to its first or last boss: act 3, slot 1
// would be 9 and becomes 8.
const RematchBoss& rematch_boss(int32_t act_index, int32_t slot) {
    return kRematchBosses[size_t(std::clamp(3 * act_index + slot - 1, 0, 8))];
}

// Looked up afresh at each call and never kept, so it follows the campaign that is live now. It is
// null without a director or a live campaign, and callers have to test for that.
GlobalProgressionData* NPCOffice::record() const {
    QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
    return d != nullptr ? d->progression : nullptr;
}

void NPCOffice::begin(const std::string& sequence) {
    if (dialog != nullptr) dialog->StartSequence(sequence, nullptr, false);
}

// Builds the office's scene and chooses the greeting without starting it: the choice goes into
// prompt, and update begins it once prompt_delay has run out. The exit callback is stored for
// finish_exit, which runs it once the swipe has covered the office.
void NPCOffice::init(int32_t who, std::function<void()> exit_callback) {
    npc = who;
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    // One unit is one pixel here, to match the 1280 by 720 screen space given to the camera below.
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 48)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->default_layer = 30;
    }
    if (auto* camera = s->AddComponent<Camera>(s->create_entity())) camera->set_screen_space({1280.0, 720.0});
    FindOrCreateSharedComponent<AudioCore>();
    if (auto* listener = s->AddComponent<AudioListener>(s->create_entity())) listener->spatial = false;
    on_exit = std::move(exit_callback);
    // An id outside the table leaves the office name and script empty and gives the dialogue no
    // reward to cash in, so the table is never read out of range.
    const bool known = npc >= 0 && npc < NPC::NPC_COUNT;
    const NpcScreens* screens = known ? &kNpcScreens[size_t(npc)] : nullptr;
    office_name = screens != nullptr ? screens->office : "";
    // Fades out the filter that finish_exit puts on the music, so the office's theme plays
    // unfiltered.
    if (auto* music = FindOrCreateSharedComponent<music::QuilsicController>()) {
        music->filter_mix_target = 0.0f;
        music->filter_mix_speed = 0.5;
        // The theme's own layer is the last: the house may have left another (its boss's day
        // waits on the map layer), and the office would play that layer of its theme.
        music->SetMusicLayer(3, -1.0);
        music->PlayMusic(office_name, 2.0, false);
    }
    Entity* e = s->create_entity();
    dialog = e != nullptr ? s->AddComponent<dialogue::NPCDialogController>(e, std::string(screens != nullptr ? screens->script : "")) : nullptr;
    if (dialog == nullptr) return;
    // Its "npc_reward" pieces cash in this NPC's reward.
    dialog->reward_kind = known ? npc : dialogue::NPCDialogController::kNoReward;
    panel = s->AddComponent<MenuPanel>(e);
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    // The button callbacks hold this handle and not a bare pointer. If the office is gone when one
    // fires, get() returns null and nothing happens.
    const PooledHandle<NPCOffice> self(this);
    if (panel != nullptr && panel->has_child("exitbutton")) {
        exit_button = panel->register_button_key("exitbutton", "SHOP_EXITBUTTON", [self] {
            if (NPCOffice* o = self.get()) o->exit();
        });
        // The hotkey is a pointer into the shared controls, so those must outlive the button.
        if (exit_button != nullptr && controls != nullptr) exit_button->hotkey = &controls->cancel;
    } else {
        dialog->report("the office's clip has no \"exitbutton\": the office is left with the cancel control only");
    }
    if (panel != nullptr && panel->has_child("tips")) {
        tips_button = panel->register_button_key("tips", "NPC_MORETIPS_BUTTON", [self] {
            if (NPCOffice* o = self.get()) o->open_tips();
        });
        // Starts hidden; update brings it into view once no sequence is playing and the prompt
        // delay is over.
        panel->hide_button("tips");
        if (exit_button != nullptr && tips_button != nullptr) exit_button->set_neighbor(kNavRight, tips_button, true);
    }
    // The greeting is settled by overwriting, weakest first: "unprompted", then "out_of_stock",
    // then what the organ grinder collected, then a sequence that waits for this NPC. The order of
    // these blocks is therefore their priority. An empty shop with a waiting sequence, for
    // example, greets with the sequence.
    prompt = "unprompted";
    GlobalProgressionData* rec = record();
    QuilDirector* campaign = director != nullptr ? QuilDirector::live(*director) : nullptr;
    if (rec != nullptr && screens != nullptr && screens->shop != nullptr) {
        std::string shop = screens->shop;
        // On weekday 6 Tracy's shop is built from another entry of the shop data, but it still
        // sells from the same stock list.
        if (npc == NPC::Tracy && campaign != nullptr && campaign->GetCalendarDate(0).weekday == 6) shop = "TracyHouseShopSpecialDay";
        std::vector<shops::ShopItem>& stock = *stock_of(*rec, npc);
        // Without the shop's data or its slot clips no Shop component is added. The office still
        // opens, and finish_exit then finds no shop and leaves the recorded stock as it was.
        if (!content::spawn_content().shops.child(shop).exists())
            dialog->report("data/shops has no shop \"" + shop + "\": the office sells nothing");
        else if (panel != nullptr && !panel->has_child("i0"))
            dialog->report("the office's clip has no shop slots (\"i0\"): the office sells nothing");
        else
            s->AddComponent<shops::Shop>(e, shop, stock, true);
        if (sold_out(stock)) prompt = "out_of_stock";
        // The flag is cleared as soon as it is read, so the collection is announced on one visit.
        // The exit stays locked until that line has been played.
        if (npc == NPC::Organ && rec->organ_took_goods) {
            prompt = sold_out(stock) ? "collected_nothing" : "collected_new_items";
            rec->organ_took_goods = false;
            exit_locked = true;
        }
    }
    if (npc == NPC::Steven) build_rematch_panel();
    // Something that waits holds the player in the office. If the script lacks the sequence,
    // "unknown" is played in its place; update then finds the same name still waiting, reports it
    // and opens the exit.
    if (rec != nullptr && known)
        if (const std::string waiting = rec->CurrentNPCSequence(npc); !waiting.empty()) {
            prompt = dialog->HasSequence(waiting) ? waiting : "unknown";
            exit_locked = true;
        }
    if (exit_locked && exit_button != nullptr) exit_button->state = kButtonDisabled;
    // Undone by update when the prompt delay ends, so the player can't act before the greeting
    // begins.
    dialog->LockControls();
    // Registers the debug command with the first console found in any scene, and offers the
    // script's sequence names as its argument choices. The type test skips a script that is absent
    // or has no sequence table.
    for (Scene* sc : director->scenes)
        if (auto* console = static_cast<DebugConsole*>(sc->first_of_type(DebugConsole::kTypeId))) {
            console->register_command(this, "sequence", 1, [self](std::vector<std::string> args) {
                if (NPCOffice* o = self.get()) o->debug_sequence(args);
            });
            const RukObject& sequences = dialog->script != nullptr ? dialog->script->child("sequences") : RukObject::shared_null;
            if (sequences.type == RukObject::Type::Object)
                for (const RukObject& sequence : sequences) console->add_argument_option("sequence", sequence.name);
            break;
        }
}

// Runs the office as a small state machine: wait out the delay, play the prompt, mark it finished,
// then play whatever waits next. The buttons are brought into line with that state at the end of
// each run. Once leaving is set nothing more is started, so no new line begins under the swipe.
void NPCOffice::update() {
    if (dialog == nullptr || leaving) return;
    GlobalProgressionData* rec = record();
    // prompt_delay has to start above zero for the greeting to play, since this branch is what
    // begins it and unlocks the controls.
    if (prompt_delay > 0.0) {
        dialog->LockControls();
        prompt_delay -= scaled_dt();
        if (prompt_delay <= 0.0) {
            dialog->UnlockControls();
            begin(prompt);
        }
    } else if (dialog->current_sequence == nullptr && rec != nullptr) {
        // Reached on each frame with no sequence running, not just once after a sequence ends, so
        // the record is told the same prompt again while the office is idle. The exit is unlocked
        // first and locked again below if something still waits.
        rec->FinishNPCSequence(npc, prompt);
        exit_locked = false;
        House* house = FindComponentInAnyScene<House>();
        // The organ grinder has nothing more to say at night.
        if (!(npc == NPC::Organ && house != nullptr && house->night)) {
            std::string waiting = rec->CurrentNPCSequence(npc);
            // A sequence the NPC's script does not have could never be played to its end: the
            // office would hold the player in it for good. A queued one leaves the queue as if
            // played, so those behind it come in their turn; a reward or a quest's end stays waiting
            // for a script that has it. Either way the player may go.
            if (!waiting.empty() && !dialog->HasSequence(waiting)) {
                // Keeps the log to one line while the same missing name comes up frame after
                // frame.
                if (reported_missing != waiting)
                    dialog->report("the script has no sequence \"" + waiting + "\" for what waits: the office may be left");
                reported_missing = waiting;
                rec->FinishNPCSequence(npc, waiting);
                waiting.clear();
            }
            // Two steps, told apart by also_played. With A just finished and B waiting, the first
            // pass plays "also" as a bridge; when that ends, the second pass begins B and stores
            // it in prompt, so that B is the one marked finished afterwards. prompt is cleared for
            // the bridge so that its end doesn't finish A a second time.
            if (!waiting.empty()) {
                exit_locked = true;
                if (!also_played) {
                    begin("also");
                    also_played = true;
                    prompt.clear();
                } else {
                    also_played = false;
                    begin(waiting);
                    prompt = waiting;
                }
            } else if (swf::MovieClip* bubble = dialog->bubble(); bubble != nullptr && bubble->currentLabel() != "closed") {
                bubble->setPlaying(true);
            }
        }
    }
    // Until the tips have been opened once, the button is hidden while a sequence plays. After
    // that it stays in view and is merely disabled.
    if (tips_button != nullptr && panel != nullptr) {
        if (dialog->current_sequence == nullptr && prompt_delay <= 0.0) {
            panel->show_button("tips");
        } else {
            tips_button->state = kButtonDisabled;
            if (!tips_opened) panel->hide_button("tips");
        }
    }
    // The state is written only when the lock and the button disagree about being disabled.
    // Setting it to enabled on each frame would wipe out the over and down states.
    if (exit_button != nullptr) {
        if (exit_locked)
            exit_button->state = kButtonDisabled;
        else if (exit_button->state == kButtonDisabled)
            exit_button->state = kButtonEnable;
    }
}

// Ignored while a sequence runs, so the tips can't cut off a line that the exit lock is waiting
// for.
void NPCOffice::open_tips() {
    if (dialog == nullptr || dialog->current_sequence != nullptr) return;
    begin("forward_to_tips");
    tips_opened = true;
}

// Leaves in two steps: this starts the swipe, and finish_exit does the real work from the swipe's
// callback. The cancel press is marked as consumed before the early return, so a second press
// during the swipe is taken as well.
void NPCOffice::exit() {
    if (auto* audio = GetOrAddComponent<AudioSource>()) audio->play_sound_event("NPC_Location_Exit", 1.0, 1.0, 0.0, false);
    pause::cancel_consumed = true;
    if (director == nullptr || leaving) return;
    const PooledHandle<NPCOffice> self(this);
    // leaving is set only if the transition was accepted. If it is refused, the office keeps
    // running and the exit can be tried again.
    if (menus::begin_screen_transition(*director, "QuickSwipeTransition", [self] {
            if (NPCOffice* o = self.get()) o->finish_exit();
        }, 0.0))
        leaving = true;
}

// Saves the shop, hands the music back to the house, asks for the scene's destruction and runs the
// exit callback last.
void NPCOffice::finish_exit() {
    GlobalProgressionData* rec = record();
    auto* shop = dialog != nullptr ? dialog->GetComponent<shops::Shop>() : nullptr;
    if (rec != nullptr) {
        // Purchases reach the record here, from the shop's own state. This has to come before
        // Tracy's loop, which reads the record's list.
        if (std::vector<shops::ShopItem>* stock = stock_of(*rec, npc); stock != nullptr && shop != nullptr) *stock = shop->state.stock;
        // A special item bought to its last unit is gone for good.
        if (npc == NPC::Tracy)
            for (const shops::ShopItem& e : rec->tracy_house_shop_stock)
                if (e.serial != 0 && e.stock == 0) {
                    auto& specials = rec->tracy_special_items;
                    auto it = std::find_if(specials.begin(), specials.end(), [&](const shops::ShopItem& s) { return s.serial == e.serial; });
                    if (it != specials.end()) specials.erase(it);
                }
    }
    auto* music = FindOrCreateSharedComponent<music::QuilsicController>();
    // Sets up the filter and fades it in, the reverse of what init does on the way in.
    if (music != nullptr) {
        music->filter_type = 1;
        music->filter_frequency = 1500.0f;
        music->filter_one_over_q = 0.5f;
        music->filter_mix_speed = 2.0;
        music->filter_mix_target = 1.0f;
    }
    House* house = FindComponentInAnyScene<House>();
    // The radio starts only when the house has no boss preparation music to play; that music comes
    // first.
    if (house != nullptr && music != nullptr && !house->PlayHouseBossPrepareMusic()) {
        // The radio's songs are on the last layer only; on any other the radio is silent.
        music->layer = 3;
        music->StartRadio("all", "auto", "begin", 2.0);
    }
    if (Scene* s = owning_scene()) s->destroy_requested = true;
    // The callback is moved out and the member emptied before the call, so it runs once even if it
    // leads back here.
    if (on_exit) {
        std::function<void()> then = std::move(on_exit);
        on_exit = {};
        then();
    }
}

// A sequence that can't be cancelled is not ended first, but the requested one is started either
// way. Only the first argument is used.
void NPCOffice::debug_sequence(const std::vector<std::string>& args) {
    if (dialog == nullptr || args.empty()) return;
    if (dialog->current_sequence != nullptr && dialog->cancelable) dialog->EndSequence();
    begin(args[0]);
}

// Steven's panel.

void NPCOffice::build_rematch_panel() {
    GlobalProgressionData* rec = record();
    if (rec == nullptr || panel == nullptr) return;
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    std::vector<Button*> navigation;
    const PooledHandle<NPCOffice> self(this);
    for (int32_t i = 0; i < 3; ++i) {
        const DifficultyRow row{i, this, "a" + std::to_string(i + 1)};
        // A button missing from the clip is reported and skipped, so the rest of the panel still
        // works. Those registered are gathered in navigation for the automatic linking below.
        const auto add = [&](const std::string& name, std::function<void(NPCOffice&)> act, const std::string& style) -> Button* {
            if (!panel->has_child(name)) {
                if (dialog != nullptr) dialog->report("Steven's office has no button \"" + name + "\"");
                return nullptr;
            }
            Button* b = panel->register_button(name, u"", [self, act] {
                if (NPCOffice* o = self.get()) act(*o);
            });
            if (b != nullptr) {
                b->style = style;
                navigation.push_back(b);
            }
            return b;
        };
        const int32_t act_index = i;
        if (Button* left = add(row.prefix + "_left", [act_index](NPCOffice& o) { o.rows[size_t(act_index)].step(-1); }, "Button_LowerDifficulty");
            left != nullptr && controls != nullptr)
            left->hotkey = &controls->nbackward;
        if (Button* right = add(row.prefix + "_right", [act_index](NPCOffice& o) { o.rows[size_t(act_index)].step(1); }, "Button_RaiseDifficulty");
            right != nullptr && controls != nullptr)
            right->hotkey = &controls->nforward;
        for (int32_t slot = 1; slot <= 3; ++slot) {
            const std::string name = row.prefix + "h" + std::to_string(slot);
            add(name, [act_index, slot](NPCOffice& o) { o.try_resummon(act_index, slot); }, "Button_HouseBossResummon_" + name);
        }
        rows.push_back(row);
    }
    // The saved difficulty goes through the same clamp as a click, so a value above what is
    // unlocked is lowered and written back when the panel opens.
    for (const DifficultyRow& row : rows) row.set_difficulty(rec->act_difficulty[size_t(row.act_index)]);
    auto* manager = FindSceneComponent<ButtonManager>();
    if (manager != nullptr && !navigation.empty()) manager->auto_link(navigation);
    // The override comes after auto_link because steer_navigation starts from the links made
    // there. It holds handles to both the office and the button manager, as either may be gone
    // when the pad moves.
    if (manager != nullptr && controls != nullptr && controls->virtual_mouse != nullptr) {
        const PooledHandle<ButtonManager> buttons(manager);
        controls->virtual_mouse->SetNavigationOverride(this, [self, buttons](int32_t direction, Button* from) -> Button* {
            NPCOffice* o = self.get();
            return o != nullptr ? o->steer_navigation(direction, from, buttons.get()) : nullptr;
        });
    }
}

// Clamps the wanted difficulty to 0 up to the act's unlocked one, stores it, and redraws the row
// from it. With 2 unlocked, a wanted 3 becomes 2 and disables the right arrow, -1 becomes 0 and
// disables the left, and 1 leaves both usable. With nothing above 0 unlocked, both arrows are
// disabled.
void DifficultyRow::set_difficulty(int32_t wanted) const {
    GlobalProgressionData* rec = office != nullptr ? office->record() : nullptr;
    MenuPanel* panel = office != nullptr ? office->panel : nullptr;
    if (rec == nullptr || panel == nullptr) return;
    const size_t a = size_t(act_index);
    const int32_t most = rec->unlocked_difficulty[a];
    int32_t d = wanted;
    Button* left = panel->get_button(prefix + "_left", false);
    Button* right = panel->get_button(prefix + "_right", false);
    if (d > 0) {
        // As with the exit button, only a disabled arrow is enabled, so one that is being hovered
        // or pressed keeps its state.
        if (left != nullptr && left->state == kButtonDisabled) left->state = kButtonEnable;
    } else {
        d = 0;
        if (left != nullptr) left->state = kButtonDisabled;
    }
    if (d < most) {
        if (right != nullptr && right->state == kButtonDisabled) right->state = kButtonEnable;
    } else {
        d = std::max(most, 0);
        if (right != nullptr) right->state = kButtonDisabled;
    }
    rec->act_difficulty[a] = d;
    // The row's clip has its frames numbered by difficulty, so the clamped value is what is shown.
    panel->gotoAndStop(prefix, d);
    const std::string h1 = prefix + "h1", h2 = prefix + "h2", h3 = prefix + "h3";
    // The pad walks over a row's disabled bosses only while the row shows all three of them.
    const auto pad_walks_over = [&](bool h3_shown) {
        for (const std::string& h : {h1, h2, h3})
            if (Button* b = panel->get_button(h, false)) b->focusable_when_locked = h3_shown ? 1 : 0;
    };
    // Bosses can be called back only at a difficulty where the act's final chapter has been
    // beaten. With a best of 1, choosing 2 hides all three. They are hidden as well while the act
    // has nothing above 0 unlocked.
    if (rec->final_chapter_best_difficulty[a] < d || most < 1) {
        for (const std::string& h : {h1, h2, h3}) panel->hide_button(h);
        pad_walks_over(false);
        return;
    }
    const auto& best = rec->house_boss_results[a];
    // The third boss needs the first two beaten at this difficulty or higher. The second needs the
    // first, except in the middle act, where both are open from the start. With results of 2 and
    // 1, difficulty 1 shows all three and difficulty 2 hides the third.
    const bool h3_shown = best[0] >= d && best[1] >= d;
    panel->show_button(h1);
    panel->set_button_visible(h2, best[0] >= d || act_index == 1);
    panel->set_button_visible(h3, h3_shown);
    // While a house boss is already set, the buttons stay in view but can't be pressed;
    // try_resummon refuses in that case too.
    if (!rec->house_boss.empty())
        for (const std::string& h : {h1, h2, h3})
            if (Button* b = panel->get_button(h, false)) b->state = kButtonDisabled;
    for (int32_t k = 0; k < 3; ++k) set_dead_look(panel->get_button(prefix + "h" + std::to_string(k + 1), false), best[size_t(k)] >= d);
    pad_walks_over(h3_shown);
}

// Changes up and down moves only. A null result leaves the move to the ordinary link, while a
// button returned here takes the link's place.
Button* NPCOffice::steer_navigation(int32_t direction, Button* from, ButtonManager* manager) {
    if (from == nullptr || manager == nullptr || (direction != kNavDown && direction != kNavUp)) return nullptr;
    Button* next = from->neighbor(direction);
    // Where the link lands on a button the pad may take, the link is followed as it stands.
    if (next == nullptr || next->can_select(-1, true)) return nullptr;
    // Otherwise the nearest button of the row it lands in, leftwards first.
    if (Button* left = manager->find_neighbor(kNavLeft, next, true)) return left;
    return manager->find_neighbor(kNavRight, next, true);
}

// Called for a click on an arrow and for its shortcut key alike. A click goes straight to the
// change, whereas a key press must first be matched to a row.
void DifficultyRow::step(int32_t by) const {
    GlobalProgressionData* rec = office != nullptr ? office->record() : nullptr;
    if (rec == nullptr) return;
    auto* controls = office->FindOrCreateSharedComponent<app::QuilControls>();
    // The arrows' keys are the same in every row: a key press changes the row under the pointer.
    // A button fires its shortcut in the frame the key goes down, so that is the frame to ask about.
    if (controls != nullptr && (by < 0 ? controls->nbackward : controls->nforward).just_pressed()) {
        auto* manager = office->FindSceneComponent<ButtonManager>();
        Button* under = manager != nullptr ? manager->button_under_mouse(false, false) : nullptr;
        // A clip belongs to the row if its name begins with the row's prefix: over "a2h1" the key
        // moves row "a2" and the other two rows return here. With no button under the pointer, the
        // key changes nothing.
        swf::DisplayObject* clip = under != nullptr ? under->live_clip() : nullptr;
        if (clip == nullptr || std::string(clip->name).rfind(prefix, 0) != 0) return;
    }
    // The sound is chosen from the record after the change, so it names the clamped difficulty and
    // not the one asked for.
    set_difficulty(rec->act_difficulty[size_t(act_index)] + by);
    if (auto* audio = office->GetOrAddComponent<AudioSource>())
        audio->play_sound_event("SetDifficulty_" + std::to_string(rec->act_difficulty[size_t(act_index)]), 1.0, 1.0, 0.0, false);
}

// Only asks the question; nothing is scheduled until the player says yes. The boss's name is
// copied into the callback, which may run long after this returns, and a no does nothing.
void NPCOffice::try_resummon(int32_t act_index, int32_t slot) {
    GlobalProgressionData* rec = record();
    if (rec == nullptr || !rec->house_boss.empty() || director == nullptr) return;
    const RematchBoss& boss = rematch_boss(act_index, slot);
    const PooledHandle<NPCOffice> self(this);
    const std::string name = boss.boss;
    menus::ShowYesNoPrompt(*director, boss.question, [self, name, act_index] {
        if (NPCOffice* o = self.get()) o->confirm_resummon(name, act_index);
    }, {});
}

void NPCOffice::confirm_resummon(const std::string& boss, int32_t act_index) {
    GlobalProgressionData* rec = record();
    if (rec == nullptr || panel == nullptr) return;
    // The difficulty is read when the player confirms, from the row as it stands then.
    rec->ScheduleHouseBossRematch(boss, rec->act_difficulty[size_t(std::clamp(act_index, 0, 2))]);
    // A winning kaiju who is called back no longer counts as the winner. The joint fight clears
    // the winner whichever of the two it was.
    if (rec->winning_kaiju == boss || boss == "pyrophina_vs_zaratana") rec->winning_kaiju.clear();
    // The buttons of every row are disabled at once, not just the chosen one, because a single
    // house boss can be pending at a time.
    for (const char* row : {"a1", "a2", "a3"})
        for (const char* h : {"h1", "h2", "h3"})
            if (Button* b = panel->get_button(std::string(row) + h, panel->has_child(std::string(row) + h))) b->state = kButtonDisabled;
}

}  // namespace brennic::npcs
