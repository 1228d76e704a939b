// The NPC map drawer, its clicks and the way into the offices.
#include "game/view/npcs/NPCMapDrawer.h"

#include <cmath>
#include <limits>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/house/CatStatsDrawer.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/house/StorageDrawers.h"
#include "game/view/menus/ChapterIntroCutscene.h"
#include "game/view/menus/Menus.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/npcs/NPCOffice.h"
#include "game/view/npcs/NpcTable.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"

namespace brennic::npcs {

namespace {

// The ten buttons of the map, in the order their links are made.
constexpr const char* kMapButtons[] = {"home", "tink", "beanies", "butch", "jack", "tracy", "organ", "frank", "steven", "trash"};
// Update accepts a hovered pipe just when its name is in this list, and a button's clip name plus
// "pipe" has to match an entry here.
constexpr const char* kPipes[] = {"tinkpipe",  "beaniespipe", "homepipe",  "butchpipe", "jackpipe",
                                  "tracypipe", "organpipe",   "frankpipe", "trashpipe", "stevenpipe"};

// Placeholders such as {organname} are filled in as the text is fetched, so their replacements
// must be set before this call.
std::u16string text_of(const std::string& key) {
    StringsDatabase& db = strings_database();
    return db.do_replacements(db.lookup(key, true));
}

// A null parent or one that cannot hold children gives null, so lookups can be chained without
// tests between them.
swf::DisplayObject* child_of(swf::DisplayObject* parent, const std::string& name) {
    auto* container = dynamic_cast<swf::DisplayObjectContainer*>(parent);
    return container != nullptr ? container->getChildByName(name) : nullptr;
}

void set_organ_name(GlobalProgressionData* record) {
    // The name is escaped so that characters in it are shown as text and not read as markup.
    if (record != nullptr) strings_database().set_static_replacement_utf8("{organname}", swf::escape_markup(record->organ_name));
}

}  // namespace

// Looked up anew on each call instead of being kept, because the director can go away while the
// drawer lives. Callers must expect null.
GlobalProgressionData* NPCMapDrawer::record() const {
    QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
    return d != nullptr ? d->progression : nullptr;
}

void NPCMapDrawer::play(const std::string& event) {
    if (auto* audio = GetOrAddComponent<AudioSource>()) audio->play_sound_event(event, 1.0, 1.0, 0.0, false);
    // The house also keeps a list of the events played through here.
    if (auto* house = FindSceneComponent<House>()) house->played_sounds.push_back(event);
}

// Flips just the visible bit and leaves the clip's other flags alone. Art without the named clip
// is passed over quietly.
void NPCMapDrawer::show_clip(const std::string& name, bool shown) {
    swf::DisplayObject* c = panel != nullptr && panel->renderer != nullptr ? panel->renderer->find_child(name) : nullptr;
    if (c == nullptr) return;
    if (shown)
        c->display_flags |= swf::kVisible;
    else
        c->display_flags &= static_cast<uint8_t>(~swf::kVisible);
}

void NPCMapDrawer::set_tooltip(const std::string& button, std::u16string text) {
    if (Button* b = panel != nullptr && panel->buttons != nullptr ? panel->buttons->get_button(button, false) : nullptr)
        b->description = std::move(text);
}

void NPCMapDrawer::set_state(const std::string& button, int32_t state) {
    if (Button* b = panel != nullptr && panel->buttons != nullptr ? panel->buttons->get_button(button, false) : nullptr) b->state = state;
}

// Changes the state just when the button is disabled. A button in some other state, for instance
// under the pointer, is not reset, which set_state would do.
void NPCMapDrawer::enable(const std::string& button) {
    if (Button* b = panel != nullptr && panel->buttons != nullptr ? panel->buttons->get_button(button, false) : nullptr;
        b != nullptr && b->state == kButtonDisabled)
        b->state = kButtonEnable;
}

// Makes the drawer panel on an entity of its own, registers the buttons and hooks itself into the
// panel, the art and the house's drawer coordinator. If the scene is closing or the panel cannot
// be made it stops early, so the other methods test panel for null.
void NPCMapDrawer::init() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    if (Entity* e = s->create_entity()) panel = s->AddComponent<HouseDrawerPanel>(e);
    if (panel == nullptr) return;
    panel->init("NPCMenu", "map", nullptr);
    panel->open_position = kOpenPosition;
    // The town map leaves the house framed as it was.
    panel->camera_shift = 0.0;
    panel->cats_locked = true;
    panel->house_picking_off = true;
    panel->sound_suffix = "Map";
    // A click reads the left Shift as it stood the frame before; a key control made at the click
    // itself has no frame before, so the map follows the key from the start.
    if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>()) controls->get_raw_control(kLeftShiftScancode);
    GlobalProgressionData* rec = record();
    // Has to come before the buttons are registered, because their labels are fetched through
    // text_of and one of them may contain the organ's name.
    set_organ_name(rec);
    MenuPanel* buttons = panel->buttons;
    if (buttons == nullptr) return;
    // The callbacks below are stored in other objects and may be called after this component is
    // gone. They hold a handle and look the drawer up at each call instead of keeping a bare
    // pointer.
    const PooledHandle<NPCMapDrawer> self(this);
    const auto add = [&](const char* name, const char* key, std::function<void(NPCMapDrawer&)> act) {
        if (!buttons->has_child(name)) {
            Logger::warning(std::string("the NPC map's art has no button \"") + name + "\"; it cannot be clicked", "NPCMapDrawer");
            return;
        }
        buttons->register_button(name, text_of(key), [self, act] {
            if (NPCMapDrawer* m = self.get()) act(*m);
        });
    };
    add("home", "NPCMAP_NAME_HOME", [](NPCMapDrawer& m) {
        if (m.panel != nullptr) m.panel->CloseIfOpen();
    });
    // An NPC's number is also its index in kNpcScreens, so the table's order has to match the NPC
    // values.
    for (int32_t npc = 0; npc < NPC::NPC_COUNT; ++npc)
        add(kNpcScreens[size_t(npc)].key, kNpcScreens[size_t(npc)].name_key, [npc](NPCMapDrawer& m) { m.click(npc); });
    add("trash", "NPCMAP_NAME_TRASH", [](NPCMapDrawer& m) { m.click_trash(); });
    // Update shows the button and its background again once Steven is unlocked.
    if (rec == nullptr || !rec->npcs[NPC::Steven].unlocked) {
        buttons->hide_button("steven");
        show_clip("steven_bg", false);
    }
    // Opening the panel is what runs refresh, so a donation request has to be recorded before the
    // panel opens.
    panel->on_open = [self] {
        if (NPCMapDrawer* m = self.get()) m->refresh();
    };
    // The game is saved each time the map closes, provided the director is still live.
    panel->on_close = [self] {
        NPCMapDrawer* m = self.get();
        QuilDirector* d = m != nullptr && m->director != nullptr ? QuilDirector::live(*m->director) : nullptr;
        if (d != nullptr) d->SaveAtHouse();
    };
    // Lets the art's script call DonateCat. Click and click_trash start a pipe's "exit" animation
    // and leave the donation pending until this call comes.
    if (swf::MovieClip* root = panel->renderer != nullptr ? panel->renderer->get_movieclip() : nullptr)
        root->ensureBindings().bind_function("DonateCat", [self] {
            if (NPCMapDrawer* m = self.get()) m->DonateCat();
        });
    panel->disabled = rec == nullptr || !rec->npcs[NPC::Frank].unlocked;
    // The developer's shortcut through every NPC's favour levels (or one NPC's), then a new day.
    if (QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr; d != nullptr && d->view() != nullptr)
        d->view()->register_command(*this, "max_npc_favor", 1, [self](std::vector<std::string> args) {
            NPCMapDrawer* m = self.get();
            GlobalProgressionData* r = m != nullptr ? m->record() : nullptr;
            if (r == nullptr || args.empty()) return;
            // An unknown name makes string_to_npc return a value not below NPC_COUNT, and the
            // command then ends without passing the day.
            if (args[0] == "all") {
                for (int32_t npc = 0; npc < NPC::NPC_COUNT; ++npc) r->MaxFavor(npc);
            } else if (const NPC::NPC npc = NPC::string_to_npc(args[0], "max_npc_favor"); npc < NPC::NPC_COUNT) {
                r->MaxFavor(npc);
            } else {
                return;
            }
            if (House* house = m->FindSceneComponent<House>()) house->PassDay();
        }, {"all", "beanies", "butch", "tink", "frank", "jack", "tracy", "organgrinder", "steven"});
    if (HouseDrawerUI* ui = panel->coordinator()) {
        // Returns false when the map cannot take the cat now: no drawer, the map still locked, or
        // a screen transition under way. Otherwise the request is made and true returned.
        ui->on_pipe_cat = [self](HouseCat* cat) {
            NPCMapDrawer* m = self.get();
            if (m == nullptr || m->panel == nullptr || m->panel->disabled || m->director == nullptr ||
                menus::screen_transition_busy(*m->director))
                return false;
            HouseDrawerUI* drawers = m->panel->coordinator();
            const CatStatsDrawer* stats = m->FindSceneComponent<CatStatsDrawer>();
            // Whether the cat's stats drawer is open must be worked out before the request runs,
            // because request_donation closes whichever other drawer is open.
            m->request_donation(cat, drawers != nullptr && stats != nullptr && drawers->open() == stats->panel);
            return true;
        };
        // A map that no longer exists counts as shut, so a caller waiting for it does not wait for
        // ever.
        ui->pipe_map_shut = [self] {
            NPCMapDrawer* m = self.get();
            return m == nullptr || m->panel == nullptr || m->panel->IsClosedAtRest();
        };
    }
}

// Reads what the art shows, which update set on its last run, and not the progress record. An
// organ alert caused by taken goods is therefore included.
bool NPCMapDrawer::alert_shown(int32_t npc) const {
    if (npc < 0 || npc >= NPC::NPC_COUNT || panel == nullptr || panel->renderer == nullptr) return false;
    swf::DisplayObject* alert = panel->renderer->find_child(std::string(kNpcScreens[size_t(npc)].key) + "_alert");
    return alert != nullptr && (alert->display_flags & swf::kVisible) != 0;
}

// Rebuilds the map's texts, alerts and tooltips from the progress record each frame, so changes
// made elsewhere show without a call. It also lights the hovered pipe during a donation and runs
// the countdown that follows one.
void NPCMapDrawer::update() {
    GlobalProgressionData* rec = record();
    if (panel == nullptr || rec == nullptr) return;
    // The map's tab shows once Frank, who runs the pipe's far end, has moved in.
    panel->disabled = !rec->npcs[NPC::Frank].unlocked;
    MenuPanel* buttons = panel->buttons;
    Renderer* art = panel->renderer;
    if (buttons == nullptr || art == nullptr) return;
    for (int32_t npc = 0; npc < NPC::NPC_COUNT; ++npc) {
        const std::string key = kNpcScreens[size_t(npc)].key;
        // With 3 favour towards a level that needs 5 the text reads "3/5"; a level without a
        // "favor" value counts as needing 0.
        const int32_t needed = NPCFavor::CurrentLevel(*rec, npc).child("favor").get_int_or(0);
        const std::string favour = std::to_string(rec->npcs[size_t(npc)].favor) + "/" + std::to_string(needed);
        set_display_text(child_of(art->find_child(key + "favor"), "favor"), utf8_to_wide(favour), false, false);
        auto* level = dynamic_cast<swf::MovieClip*>(art->find_child(key + "level"));
        // A level of -1 has no number to print, so the clip goes to its other frame and the text
        // is left alone. The number is written after gotoAndStop(0), so that the frame holding the
        // text field is the one in place.
        if (const int32_t shown = NPCFavor::LevelDisplay(*rec, npc); level != nullptr && shown == -1) {
            level->gotoAndStop(1);
        } else if (level != nullptr) {
            level->gotoAndStop(0);
            set_display_text(child_of(level, "level"), utf8_to_wide(std::to_string(shown)), false, false);
        }
    }
    const bool steven = rec->npcs[NPC::Steven].unlocked;
    // During a donation the button is hidden even if Steven is unlocked; a cat reaches him through
    // the trash pipe instead.
    buttons->set_button_visible("steven", steven && !donating);
    show_clip("steven_bg", steven);
    // The pipe under the pointer (or the focused button) plays its hover.
    if (panel->IsOpen() && donating) {
        auto* manager = FindSceneComponent<ButtonManager>();
        // The button chosen by keys or pad comes first, and the one under the mouse counts just
        // when there is none.
        Button* focused = manager != nullptr ? manager->selected_button() : nullptr;
        if (focused == nullptr && manager != nullptr) focused = manager->button_under_mouse(true, false);
        // Starting from the last choice keeps a pipe lit while no button is focused. A focused
        // clip named "tink" gives "tinkpipe"; a name not in kPipes, including the "none" that
        // refresh sets, falls back to "homepipe".
        std::string candidate = selected_pipe;
        if (focused != nullptr)
            if (swf::DisplayObject* clip = focused->live_clip()) candidate = std::string(clip->name) + "pipe";
        bool known = false;
        for (const char* pipe : kPipes) known = known || candidate == pipe;
        if (!known) candidate = "homepipe";
        // Once the cat has gone down a pipe there is no choice left to show, and the loop below is
        // skipped as well.
        if (donated_cat.get() == nullptr) candidate = "none";
        selected_pipe = candidate;
        if (donated_cat.get() != nullptr)
            for (const char* pipe : kPipes)
                if (auto* clip = dynamic_cast<swf::MovieClip*>(art->find_child(pipe))) {
                    const std::string label = clip->currentLabel();
                    // A pipe is set playing just when its label disagrees with the choice: chosen
                    // but still "active", or not chosen but still "hovered". One that already
                    // agrees is not started again each frame, and an "inactive" pipe matches
                    // neither test.
                    if ((selected_pipe == pipe && label == "active") || (selected_pipe != pipe && label == "hovered")) clip->setPlaying(true);
                }
    }
    bool any = false;
    for (int32_t npc = 0; npc < NPC::NPC_COUNT; ++npc) {
        const bool alert = rec->npcs[size_t(npc)].unlocked && !rec->CurrentNPCSequence(npc).empty();
        show_clip(std::string(kNpcScreens[size_t(npc)].key) + "_alert", alert);
        any = any || alert;
    }
    // Must follow the loop, which would otherwise hide the organ's alert again when no sequence
    // waits for that NPC.
    if (rec->organ_took_goods) {
        show_clip("organ_alert", true);
        any = true;
    }
    // The shared alert stands for all the single ones and shows just while the drawer is shut,
    // when they cannot be seen.
    show_clip("npc_alert", panel->IsClosedAtRest() && any);
    // DonateCat starts this countdown. When it runs out, a reward that is ready leads straight to
    // that NPC's office; otherwise the map closes and, if the donation came from there, the stats
    // drawer is given a cat again.
    if (office_delay > 0.0) {
        office_delay -= scaled_dt();
        if (office_delay <= 0.0) {
            // The kNobody test comes first because it guards the index. Donations through the
            // trash pipe leave donation_npc at kNobody and so take the other branch.
            if (donation_npc < kNobody && rec->npcs[size_t(donation_npc)].reward_ready) {
                play("NPC_Location_Open");
                const int32_t npc = donation_npc;
                const PooledHandle<NPCMapDrawer> self(this);
                // No sound is passed, because it was just played above.
                start_transition(nullptr, [self, npc] {
                    NPCMapDrawer* m = self.get();
                    GlobalProgressionData* r = m != nullptr ? m->record() : nullptr;
                    if (m == nullptr || r == nullptr) return;
                    // No donation is requested at this point, so this puts the art back from the
                    // pipe view to the plain map before the house goes to sleep.
                    m->refresh();
                    // These two NPCs are normally entered through their shortcuts, which mark the
                    // shop as visited. This path goes round them and has to set the same flags.
                    if (npc == NPC::Jack) {
                        r->jack_shop_restocked = false;
                        r->jack_shop_visited = true;
                    } else if (npc == NPC::Tracy) {
                        r->tracy_shop_restocked = false;
                        r->tracy_shop_visited = true;
                    }
                    m->GoToNPCOffice(npc);
                });
            } else {
                panel->CloseIfOpen();
                auto* stats = FindSceneComponent<CatStatsDrawer>();
                if (return_to_cat_stats && stats != nullptr) {
                    // The donated cat may have been the one on show, so its handle can be empty by
                    // now; next is tried after it, and with both empty no cat is selected.
                    HouseCat* shown = stats->current.get() != nullptr ? stats->current.get() : stats->next.get();
                    if (shown != nullptr) stats->SelectCat(shown);
                }
            }
        }
        // A map closed before the time is up cancels the countdown, so no office opens later by
        // itself.
        if (!panel->IsOpen()) office_delay = 0.0;
    }
    for (int32_t npc = 0; npc < NPC::NPC_COUNT; ++npc) {
        const auto& progress = rec->npcs[size_t(npc)];
        const std::string key = kNpcScreens[size_t(npc)].key;
        show_clip(key + "favor", progress.unlocked && progress.accepting_cats);
        // During a donation the tooltips stay as refresh wrote them for the cat in the pipe.
        if (!donating) set_tooltip(key, progress.unlocked ? NPCFavor::MapTooltip(*rec, npc) : std::u16string());
    }
    // Repeated each frame, so that a changed organ name reaches the texts fetched below.
    set_organ_name(rec);
    for (int32_t npc = 0; npc < NPC::NPC_COUNT; ++npc) {
        const std::string key = kNpcScreens[size_t(npc)].key;
        const std::u16string name = text_of(kNpcScreens[size_t(npc)].name_key);
        set_display_text(art->find_child(key + "name"), name, false, false);
        // The label was fixed when the button was registered, so the organ's button needs the
        // current name put in again.
        if (npc == NPC::Organ)
            if (Button* b = buttons->get_button("organ", false)) b->label = name;
    }
}

// Sets the whole map up for one of two views, chosen by donation_requested: the pipe view for a
// waiting cat or the plain town map. A second pass then applies what holds in both, such as hiding
// the details of locked NPCs. It runs when the panel opens, and directly when a request arrives
// while the map is already open.
void NPCMapDrawer::refresh() {
    GlobalProgressionData* rec = record();
    if (panel == nullptr || panel->renderer == nullptr || rec == nullptr) return;
    auto* map = dynamic_cast<swf::MovieClip*>(panel->renderer->find_child("map"));
    if (donation_requested) {
        // Clears the receiver of an earlier donation; otherwise a cat sent down the trash pipe
        // could lead update to that NPC's office.
        donation_npc = kNobody;
        if (map != nullptr) map->gotoAndStopLabel("pipe");
        donating = true;
        selected_pipe = "none";
        QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
        HouseCat* in_pipe = donated_cat.get();
        const cats::CatData* cat = in_pipe != nullptr && d != nullptr && d->cat_database != nullptr ? d->cat_database->GetCat(in_pipe->cat_id) : nullptr;
        // The header and tooltips below name the cat through text replacements, so these have to
        // be set before the texts are fetched.
        if (cat != nullptr) cats::set_cat_text_replacements(*cat, "");
        set_display_text(panel->renderer->find_child("header"), text_of("NPC_PIPEMAP_HEADER"), false, false);
        for (int32_t npc = 0; npc < NPC::NPC_COUNT; ++npc) {
            const std::string key = kNpcScreens[size_t(npc)].key;
            // Without the cat's data nobody accepts it: the NPC buttons are disabled and their
            // pipes set to "inactive".
            const bool takes = cat != nullptr && NPCFavor::AcceptsCat(*rec, npc, *cat);
            if (takes)
                enable(key);
            else
                set_state(key, kButtonDisabled);
            if (auto* pipe = dynamic_cast<swf::MovieClip*>(panel->renderer->find_child(key + "pipe")))
                pipe->gotoAndStopLabel(takes ? "active" : "inactive");
            show_clip(key + "face", takes);
            set_tooltip(key, NPCFavor::MapTooltip(*rec, npc));
        }
        set_tooltip("trash", text_of("NPC_PIPEMAP_TOOLTIP_TRASH"));
        // Comes after the loop so that it wins even if Steven accepts the cat. The trash button is
        // the way to him here.
        set_state("steven", kButtonDisabled);
        panel->buttons->set_button_visible("trash", true);
    } else {
        // Leaving the pipe view also forgets the cat, so a stale handle cannot be donated from the
        // plain map.
        if (map != nullptr) map->gotoAndStopLabel("map");
        donating = false;
        donated_cat = {};
        for (int32_t npc = 0; npc < NPC::NPC_COUNT; ++npc) {
            const std::string key = kNpcScreens[size_t(npc)].key;
            // Undoes the disabling done by the pipe view. Locked NPCs are disabled again in the
            // loop further down.
            enable(key);
            set_tooltip(key, NPCFavor::MapTooltip(*rec, npc));
            show_clip(key + "face", rec->npcs[size_t(npc)].unlocked);
        }
        panel->buttons->hide_button("trash");
    }
    for (int32_t npc = 0; npc < NPC::NPC_COUNT; ++npc) {
        const auto& progress = rec->npcs[size_t(npc)];
        const std::string key = kNpcScreens[size_t(npc)].key;
        if (progress.unlocked) {
            show_clip(key + "favor", true);
        } else {
            // Only its state: the art draws a locked NPC's button dimmed, and a clip left visible
            // is what lets an NPC who moves in during the day show on the map when it opens again.
            set_state(key, kButtonDisabled);
            set_tooltip(key, {});
            show_clip(key + "favor", false);
            if (!donation_requested) show_clip(key + "_alert", false);
            show_clip(key + "name", false);
            show_clip(key + "level", false);
        }
        // Takes back the favour clip shown above for an NPC who is unlocked but not accepting cats
        // at present.
        if (!progress.unlocked || !progress.accepting_cats) show_clip(key + "favor", false);
        if (progress.unlocked) {
            show_clip(key + "name", true);
            show_clip(key + "level", true);
        }
    }
    // The request is used up here, so the next opening shows the plain map unless a new cat is
    // sent.
    donation_requested = false;
    // Has to be last, because the links take in just the buttons that are enabled and selectable
    // after the changes above.
    link_buttons();
}

// Works out, for each usable button and each of four directions, which button the focus moves to.
// Old links are cleared first, so none leads to a button that has since been disabled.
void NPCMapDrawer::link_buttons() {
    if (panel == nullptr || panel->buttons == nullptr) return;
    struct Candidate {
        Button* button;
        Vec2D centre;
    };
    std::vector<Candidate> candidates;
    Button* home = panel->buttons->get_button("home", false);
    for (const char* name : kMapButtons)
        if (Button* b = panel->buttons->get_button(name, false); b != nullptr && b->state != kButtonDisabled && b->can_select(-1, false))
            candidates.push_back({b, b->center_position()});
    auto* manager = FindSceneComponent<ButtonManager>();
    if (manager != nullptr) manager->clear_all_links();
    if (manager != nullptr && home != nullptr) manager->set_default_focus(home);
    // Right, up, left, down, with y growing downwards. The row number is also the direction number
    // passed to set_neighbor, so the order matters.
    static constexpr double kDirections[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    static constexpr double kDegrees = 57.29577951308232;
    for (int32_t d = 0; d < 4; ++d)
        for (const Candidate& a : candidates) {
            Button* best = nullptr;
            int32_t best_class = 0;
            double best_distance = std::numeric_limits<double>::infinity();
            for (const Candidate& b : candidates) {
                if (b.button == a.button) continue;
                const double dx = b.centre.x - a.centre.x, dy = b.centre.y - a.centre.y;
                // How far b lies from a along the direction. Divided by the straight distance it
                // gives the cosine of the angle between them.
                const double projection = dx * kDirections[d][0] + dy * kDirections[d][1];
                double angle = std::acos(projection / std::sqrt(dx * dx + dy * dy)) * kDegrees;
                // Rounding can push the cosine just past 1, and two equal centres give 0/0; acos
                // then yields NaN, which is taken as straight ahead.
                if (std::isnan(angle)) angle = 0.0;
                // Direction counts before distance. Going right from (0,0), a button at (100,20)
                // is about 11 degrees off and gets class 2; one at (50,40) is about 39 degrees off
                // and gets class 1. The first wins although the second is nearer. Within a class
                // the smaller projection wins.
                const int32_t cls = angle <= 25.0 ? 2 : angle <= 45.0 ? 1 : 0;
                // The best class starts at 0, so a button more than 45 degrees off must have a
                // positive projection to be taken. This keeps buttons that lie behind from being
                // chosen.
                if (cls > best_class || (cls == best_class && projection > 0.0 && projection < best_distance)) {
                    best = b.button;
                    best_class = cls;
                    best_distance = projection;
                }
            }
            // When nothing lies that way best is null, and the direction is set to no neighbour.
            a.button->set_neighbor(d, best, false);
        }
}

// Without a director the follow-up is dropped, not run at once, so callers must not count on it
// happening.
void NPCMapDrawer::start_transition(const char* sound, std::function<void()> then) {
    if (sound != nullptr) play(sound);
    if (director == nullptr) return;
    menus::begin_screen_transition(*director, "QuickSwipeTransition", std::move(then), 0.0);
}

// Does one of three things: in the pipe view it sends the cat to the NPC, with the left Shift it
// adds a point of favour, and otherwise it goes to the NPC's office.
void NPCMapDrawer::click(int32_t npc) {
    GlobalProgressionData* rec = record();
    if (rec == nullptr || npc < 0 || npc >= NPC::NPC_COUNT) return;
    if (donating) {
        if (donated_cat.get() == nullptr) return;
        // Input stays locked while the cat travels, so no second click can replace the pending
        // donation. DonateCat unlocks it.
        lock_input(this);
        play("Cat_Donated_To_NPC");
        const PooledHandle<NPCMapDrawer> self(this);
        if (npc == NPC::Steven)
            pending_donation = [self] {
                if (NPCMapDrawer* m = self.get()) m->donate_to_steven();
            };
        else
            pending_donation = [self, npc] {
                if (NPCMapDrawer* m = self.get()) m->donate_to(npc);
            };
        // The donation waits for the art to call DonateCat at the end of the pipe's animation. If
        // the art has no such pipe that call would not come and the input would stay locked, so it
        // is made here directly.
        if (auto* pipe = dynamic_cast<swf::MovieClip*>(panel->renderer->find_child(kNpcScreens[size_t(npc)].pipe)))
            pipe->gotoAndPlayLabel("exit");
        else
            DonateCat();
        return;
    }
    auto* controls = FindOrCreateSharedComponent<app::QuilControls>();
    if (controls != nullptr && controls->get_raw_control(kLeftShiftScancode).was_down()) {
        // Adds 1 favour without a cat and stays on the map.
        rec->AddFavor(npc, nullptr, 1);
        return;
    }
    // Both have a shop whose flags must be set on entry, so they use their own way in.
    if (npc == NPC::Jack) return jackshop_shortcut();
    if (npc == NPC::Tracy) return tracyshop_shortcut();
    const PooledHandle<NPCMapDrawer> self(this);
    start_transition("NPC_Location_Open", [self, npc] {
        if (NPCMapDrawer* m = self.get()) m->GoToNPCOffice(npc);
    });
}

void NPCMapDrawer::click_trash() {
    // Unlike an NPC's button, this one does nothing outside the pipe view.
    if (!donating || donated_cat.get() == nullptr) return;
    lock_input(this);
    play("Cat_Trashed");
    const PooledHandle<NPCMapDrawer> self(this);
    // A trashed cat goes to Steven, so its favour counts for him.
    pending_donation = [self] {
        if (NPCMapDrawer* m = self.get()) m->donate_to_steven();
    };
    if (auto* pipe = dynamic_cast<swf::MovieClip*>(panel->renderer->find_child("trashpipe")))
        pipe->gotoAndPlayLabel("exit");
    else
        DonateCat();
}

void NPCMapDrawer::jackshop_shortcut() {
    const PooledHandle<NPCMapDrawer> self(this);
    start_transition("NPC_Location_Open", [self] {
        NPCMapDrawer* m = self.get();
        GlobalProgressionData* r = m != nullptr ? m->record() : nullptr;
        // The record is null whenever the drawer is gone, so this one test covers both pointers.
        // The shop flags are set here, inside the callback, so they change just when the visit
        // really goes ahead.
        if (r == nullptr) return;
        r->jack_shop_restocked = false;
        r->jack_shop_visited = true;
        m->GoToNPCOffice(NPC::Jack);
    });
}

// Works like jackshop_shortcut, but with the shop flags and the opening sound of Tracy.
void NPCMapDrawer::tracyshop_shortcut() {
    const PooledHandle<NPCMapDrawer> self(this);
    start_transition("NPC_Location_Tracy_Open", [self] {
        NPCMapDrawer* m = self.get();
        GlobalProgressionData* r = m != nullptr ? m->record() : nullptr;
        if (r == nullptr) return;
        r->tracy_shop_restocked = false;
        r->tracy_shop_visited = true;
        m->GoToNPCOffice(NPC::Tracy);
    });
}

// Runs from DonateCat through pending_donation. The number must be a valid NPC, since it indexes
// the table; click has checked it before storing the call.
void NPCMapDrawer::donate_to(int32_t npc) {
    HouseCat* cat = donated_cat.get();
    QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
    GlobalProgressionData* rec = record();
    if (cat == nullptr || d == nullptr || rec == nullptr) return;
    cats::CatData* data = d->cat_database != nullptr ? d->cat_database->GetCat(cat->cat_id) : nullptr;
    // Favour and flags are settled while the cat is still in the house; afterwards its handle is
    // cleared. Missing cat data passes null, as the Shift click does, and still adds 1.
    rec->AddFavor(npc, data, 1);
    // Tells the countdown in update whose office to open if this donation made a reward ready.
    donation_npc = npc;
    if (data != nullptr) data->flags |= kNpcScreens[size_t(npc)].cat_bits;
    // The cat stays on record with the NPC it went to, and leaves the house.
    cat->LeaveHouseKeepingRecord();
    donated_cat = {};
}

// Leaves donation_npc as refresh set it, at kNobody, so the map closes after the countdown and no
// office opens.
void NPCMapDrawer::donate_to_steven() {
    HouseCat* cat = donated_cat.get();
    QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr;
    GlobalProgressionData* rec = record();
    if (cat == nullptr || d == nullptr || rec == nullptr) return;
    rec->AddFavor(NPC::Steven, d->cat_database != nullptr ? d->cat_database->GetCat(cat->cat_id) : nullptr, 1);
    // Only a record that has to outlive the cat stays.
    cat->RemoveFromHouse();
    donated_cat = {};
}

// Finishes a donation once the pipe's animation is over, or at once when there is no pipe to play.
// It unlocks the input first, so the player regains control even if nothing is pending.
void NPCMapDrawer::DonateCat() {
    unlock_input(this);
    if (pending_donation) {
        // The call is moved out and the member emptied before it runs, so a second DonateCat from
        // the art finds nothing and cannot give the cat twice.
        std::function<void()> run = std::move(pending_donation);
        pending_donation = {};
        run();
    }
    office_delay = kOfficeDelay;
}

void NPCMapDrawer::request_donation(HouseCat* cat, bool cat_stats_open) {
    if (panel == nullptr || cat == nullptr) return;
    HouseDrawerUI* ui = panel->coordinator();
    if (ui == nullptr) return;
    // The three fields are set before a drawer is touched, because refresh reads them, either from
    // the direct call below or through on_open when the panel opens.
    donated_cat = PooledHandle<HouseCat>(cat);
    return_to_cat_stats = cat_stats_open;
    donation_requested = true;
    // Closes another open drawer first. If the map itself is open, opening it again would not
    // bring the new cat in, so it is refreshed in place.
    if (ui->open() != nullptr && ui->open() != panel) ui->CloseOpenDrawer();
    if (ui->open() == panel)
        refresh();
    else
        ui->Open(panel);
}

// Puts the house scene to sleep and opens the office, either directly or behind an intro card when
// something waits there. The house wakes again in office_closed.
void NPCMapDrawer::GoToNPCOffice(int32_t npc) {
    Scene* house_scene = owning_scene();
    if (house_scene == nullptr || director == nullptr) return;
    house_scene->inactive = true;
    last_office = npc;
    if (!alert_shown(npc)) return open_office(npc);
    // Something waits in the office: its intro card names it and starts its music first.
    const NpcScreens* screens = npc >= 0 && npc < NPC::NPC_COUNT ? &kNpcScreens[size_t(npc)] : nullptr;
    if (auto* music = FindOrCreateSharedComponent<music::QuilsicController>()) {
        // Takes the muffling off the music: at speed 0.5 a full mix of 1 reaches 0 after 2
        // seconds.
        music->filter_mix_target = 0.0f;
        music->filter_mix_speed = 0.5;
        // The office's theme is on the last layer; a house boss's day leaves the house on another.
        music->layer = 3;
        music->PlayMusic(screens != nullptr ? screens->office : "", 2.0, false);
    }
    Scene* layer = director->GetLiveScene("Transition");
    // A swipe may still be running in the same scene, so it is finished before the card is added
    // there.
    if (layer != nullptr)
        if (Component* ts = layer->first_of_type(TransitionScene::kTypeId)) static_cast<TransitionScene*>(ts)->finish_transition();
    const PooledHandle<NPCMapDrawer> self(this);
    // Used both as the card's follow-up and as the way out when no card can be made. The house is
    // already asleep, so the office has to open in either case.
    auto enter = [self, npc] {
        if (NPCMapDrawer* m = self.get()) m->open_office(npc);
    };
    if (layer == nullptr || layer->shutting_down) return enter();
    Entity* e = layer->create_entity();
    auto* card = e != nullptr ? layer->AddComponent<Transition>(e) : nullptr;
    if (card == nullptr) return enter();
    card->begin("NPCIntro", enter, true, true, 0.0);
    layer->AddComponent<menus::CutsceneMouseHider>(e);
    Renderer* art = card->renderer.get();
    // The card already holds its follow-up, so without art just the decoration below is skipped.
    if (art == nullptr) return;
    const std::string tileset = screens != nullptr ? screens->tileset_label : "";
    // The card's script passes in a clip to set to the office's tileset. The label is tested
    // first, so a clip without it keeps its frame. The name is captured by value because the call
    // comes after this method has returned.
    if (swf::MovieClip* root = art->get_movieclip())
        root->ensureBindings().bind_function("SetTilesetFrame", [tileset](swf::MovieClip* clip) {
            if (clip != nullptr && clip->hasLabel(tileset)) clip->gotoAndStopLabel(tileset);
        });
    set_organ_name(record());
    set_display_text(art->find_child("areaname"), screens != nullptr ? text_of(screens->office_name_key) : u"", false, false);
}

// Makes a fresh scene for the office and gives it the callback that brings the player back to the
// house.
void NPCMapDrawer::open_office(int32_t npc) {
    if (director == nullptr) return;
    Scene* s = director->CreateScene("NPCOffice");
    if (s == nullptr || s->shutting_down) return;
    Entity* e = s->create_entity();
    auto* office = e != nullptr ? s->AddComponent<NPCOffice>(e) : nullptr;
    if (office == nullptr) return;
    const PooledHandle<NPCMapDrawer> self(this);
    office->init(npc, [self] {
        if (NPCMapDrawer* m = self.get()) m->office_closed();
    });
}

// Wakes the house, saves, and has the views that may be out of date rebuild themselves.
void NPCMapDrawer::office_closed() {
    if (Scene* s = owning_scene()) s->inactive = false;
    if (QuilDirector* d = director != nullptr ? QuilDirector::live(*director) : nullptr) d->SaveAtHouse();
    // An office may have sold, handed in or given items while the house slept.
    if (auto* drawers = FindSceneComponent<InventoryTrashDrawers>()) drawers->refresh_items();
    if (auto* stats = FindSceneComponent<CatStatsDrawer>()) stats->refresh = true;
}

}  // namespace brennic::npcs
