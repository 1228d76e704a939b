/*
 * Takes the game from program start into a campaign and serves that campaign's screens.
 * GameBase::init registers the hooks, makes the transition layer and a placeholder QuilDirector,
 * and plays the intro, whose end opens the title; the title leads to the three save slots, and a
 * chosen slot swaps the placeholder for a QuilDirector on its file. From then on the campaign asks
 * for places, transitions, cutscenes and guide lines through GameDirectorView, while the pause
 * menu reads it through CampaignPauseSide. Most screen changes are cues run by one shared
 * transition layer, which refuses a second transition while it is busy.
 */
#include "game/view/menus/Menus.h"
#include "game/view/menus/ActSelection.h"
#include "game/view/menus/BossIntroCutscene.h"
#include "game/view/menus/CatAdventureCutscene.h"
#include "game/view/menus/ChapterIntroCutscene.h"
#include "game/view/menus/ClassChooser.h"
#include "game/view/menus/DevLauncher.h"
#include "game/view/menus/EndingSequence.h"
#include "game/view/menus/IntroSequence.h"
#include "game/view/menus/InventoryScreen.h"
#include "game/view/menus/ProgramServices.h"
#include "game/view/menus/SwfCutscene.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/ApplicationEvents.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/BasicControls.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/UtilComponents/Animation/Tween.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/ItemPools.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battlescene/CampaignBattle.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battleui/LevelUpScreen.h"
#include "game/view/events/WorldEvent.h"
#include "game/view/cats/CatParts.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/map/MapScreen.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseScene.h"
#include "game/view/map/MapTest.h"
#include "game/view/music/MusicCues.h"
#include "game/view/music/MusicVisualizer.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/pause/PauseHost.h"
#include "game/view/shops/Shop.h"
#include "game/view/pause/PauseMenu.h"
#include "game/view/pause/PauseMenuScene.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {

namespace {

constexpr double kVirtualWidth = 1280.0, kVirtualHeight = 720.0;
constexpr int32_t kSlotStateTable = 1659;

void screen_camera(Scene& scene, int32_t layers) {
    if (auto* core = scene.AddComponent<RenderCore>(scene.create_entity(), layers)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
    }
    if (auto* camera = scene.AddComponent<Camera>(scene.create_entity()))
        camera->set_screen_space({kVirtualWidth, kVirtualHeight});
}

// A panel over a new renderer of the clip, on an entity of its own.
MenuPanel* clip_panel(Scene& scene, const std::string& clip) {
    // The renderer goes onto the entity before the panel, because the panel works on the clip of
    // the renderer beside it. Callers get null when the entity or the panel could not be made and
    // have to test for it.
    Entity* e = scene.create_entity();
    if (e == nullptr) return nullptr;
    scene.AddComponent<Renderer>(e, clip);
    return scene.AddComponent<MenuPanel>(e);
}

// Tokens such as "{place}" are filled in at this call with the replacements set at that moment.
// Whoever shows a text with a token must therefore set its replacement first; a later change does
// not reach the returned string.
std::u16string text_of_key(const std::string& key) {
    return strings_database().do_replacements(strings_database().lookup(key, true));
}

QuilControls* controls_of(Component& c) { return c.FindOrCreateSharedComponent<QuilControls>(); }

// Without a sound hook this does nothing, so the screens also run where no audio is installed.
void sound(Component& source, const std::string& event) {
    if (widget_hooks().play_sound_event) widget_hooks().play_sound_event(&source, event);
}

// The places of the campaign that have no screen in this build, as the notice names them.
const char* place_text_key(Place place) {
    switch (place) {
        case Place::House: return "MENU_PLACE_HOUSE";
        case Place::IntroSequence: return "MENU_PLACE_INTRO";
        case Place::Map: return "MENU_PLACE_MAP";
        case Place::DeveloperLauncher: return "MENU_PLACE_LAUNCHER";
        default: return "MENU_PLACE_OTHER";
    }
}

// Leaves whatever the campaign shows for the title screen.
void back_to_title(Director& director) {
    // All the work sits in the cue, so the old screens stay until the transition calls it. If
    // another transition is busy, the request is refused and nothing is torn down.
    begin_screen_transition(director, "QuickSwipeTransition", [&director] {
        // Names without a scene at the moment are skipped, so the same list serves whichever
        // screen the campaign was on. The "Transition" scene is deliberately absent: its
        // transition is running this very cue. The screens go before the campaign does, since they
        // work on its data.
        for (const char* scene : {"House", "Cutscene", "Map", "ClassChooser", "ActSelection", "StorageItems", "Battle",
                                  "Event", "Shop", "LevelUp", "Notice", "YesNoPrompt", "UnlockMessage"})
            if (director.GetScene(scene) != nullptr) director.DestroyScene(scene);
        // The slot is closed on the way out: the title holds the placeholder campaign again, so
        // that the slot can be deleted or opened afresh.
        if (QuilDirector* campaign = QuilDirector::live(director); campaign != nullptr && campaign->real_save) {
            // The open campaign is removed before the placeholder is added, so that
            // QuilDirector::live does not have two to choose from. A campaign that is already the
            // placeholder has real_save false and is kept as it is.
            campaign->destroy_entity();
            if (director.shared_scene != nullptr)
                director.shared_scene->AddComponent<QuilDirector>(director.shared_scene->create_entity(),
                                                                  std::string(QuilDirector::kPlaceholderSave));
        }
        open_main_menu(director);
    }, 0.0);
}

}  // namespace

std::string& title_version_label() {
    static std::string label;
    return label;
}

ContentProblems& content_problems(Director& director) { return director.context.local<ContentProblems>(); }

// An empty string means there is nothing to report, and MainMenu::init relies on that to leave the
// version line alone. One problem gives "1 content problem: listed in ...", two give "2 content
// problems: listed in ...".
std::string content_problems_notice(size_t count) {
    if (count == 0) return {};
    return std::to_string(count) + (count == 1 ? " content problem" : " content problems") +
           ": listed in logs/debug.log and in the console";
}

// Gives one heading, then the first messages up to kShownContentProblems, then a line counting the
// rest. With a limit of 5, for example, 8 messages give 7 lines: the heading, five messages and
// "... and 3 more". No problems give no lines, not a heading with 0.
std::vector<std::string> content_problems_overlay(const ContentProblems& problems) {
    std::vector<std::string> lines;
    const size_t n = problems.messages.size();
    if (n == 0) return lines;
    lines.push_back("content problems: " + std::to_string(n));
    for (size_t i = 0; i < n && i < kShownContentProblems; ++i) lines.push_back(problems.messages[i]);
    if (n > kShownContentProblems)
        lines.push_back("... and " + std::to_string(n - kShownContentProblems) + " more in logs/debug.log");
    return lines;
}

// Without a live layer, or before the layer holds its TransitionScene, the answer is false:
// nothing is in the way. start_screen_transition treats a missing layer separately and runs the
// cue directly.
bool screen_transition_busy(Director& director) {
    Scene* layer = director.GetLiveScene("Transition");
    if (layer == nullptr) return false;
    auto* ts = static_cast<TransitionScene*>(layer->first_of_type(TransitionScene::kTypeId));
    return ts != nullptr && ts->busy;
}

namespace {
// The transition begun on the layer, or null when none could begin; without a layer the cue runs
// at once (`started` then tells).
Transition* start_screen_transition(Director& director, const std::string& name, std::function<void()> cue, double delay,
                                    bool& started) {
    // A null return alone is ambiguous: it stands both for a cue that has already run, without a
    // layer, and for a refusal. `started` tells them apart and is true only in the first of these
    // two cases.
    started = false;
    Scene* layer = director.GetLiveScene("Transition");
    if (layer == nullptr) {
        // The cue runs before this function returns, so a caller must be ready for its own scene
        // to be marked for destruction by the time it gets control back.
        if (cue) cue();
        started = true;
        return nullptr;
    }
    // A refused cue is neither run nor kept for later. This is what makes a second click during a
    // transition harmless: the first cue alone changes the screen.
    if (screen_transition_busy(director)) return nullptr;
    Entity* e = layer->create_entity();
    auto* transition = e != nullptr ? layer->AddComponent<Transition>(e) : nullptr;
    if (transition == nullptr) return nullptr;
    transition->begin(name, std::move(cue), true, true, delay);
    started = true;
    return transition;
}
}  // namespace

// True means that the cue has run or will be run by the transition; false means it was dropped.
// Callers that ignore the result, such as the title's buttons, simply stay where they are when
// refused.
bool begin_screen_transition(Director& director, const std::string& name, std::function<void()> cue, double delay) {
    bool started = false;
    start_screen_transition(director, name, std::move(cue), delay, started);
    return started;
}

void open_main_menu(Director& director) {
    if (Scene* s = director.CreateScene("MainMenu")) s->AddComponent<MainMenu>(s->create_entity());
}

void open_save_selection(Director& director) {
    if (Scene* s = director.CreateScene("SaveSelectionScreen")) s->AddComponent<SaveSelection>(s->create_entity());
}

namespace {

// A notice or prompt: above every scene but the transition layer, the pause menu included, and
// the buttons of every other scene wait while it is open (its panel blocks them until it goes).
MenuPanel* panel_scene(Director& director, const char* scene_name, const char* clip, Scene*& out) {
    // `out` is set even when the panel then fails, so the caller has to judge success by the
    // returned panel and not by the scene. The blockers go to the button managers of the scenes
    // that exist now; a scene created while the prompt is open is not covered by this loop.
    out = director.CreateScene(scene_name);
    if (out == nullptr) return nullptr;
    out->priority = pause::PauseMenuScene::kScenePriority + 1.0;
    screen_camera(*out, 2);
    MenuPanel* panel = clip_panel(*out, clip);
    // The question takes the input: the pause menu does not open under it.
    if (panel != nullptr && panel->entity != nullptr) out->AddComponent<pause::PausePreventer>(panel->entity);
    if (panel != nullptr)
        for (Scene* s : director.scenes)
            if (s != out && !s->destroy_requested)
                if (Component* manager = s->first_of_type(ButtonManager::kTypeId))
                    static_cast<ButtonManager*>(manager)->add_blocker(panel);
    return panel;
}

}  // namespace

// `then` runs when the player presses the button, not when this function returns. If the panel
// cannot be made, nothing is shown and `then` is not called.
void show_notice(Director& director, std::u16string text, std::function<void()> then) {
    Scene* scene = nullptr;
    MenuPanel* panel = panel_scene(director, "Notice", "NoticePanel", scene);
    if (panel == nullptr) return;
    panel->set_wtext("text", text);
    Button* ok = panel->register_button("ok", text_of_key("MENU_OK"), [scene, then] {
        // The notice is marked for destruction before `then` runs, because `then` may lead to
        // another screen or a further notice and this one should already count as closed.
        scene->destroy_requested = true;
        if (then) then();
    });
    if (auto* manager = panel->FindSceneComponent<ButtonManager>()) manager->set_selected(ok);
}

// The director's view.

namespace {

// The level-up of the cat the place names by id; a cat the slot does not hold is refused, and
// the run goes on as after a level-up.
Component* open_level_up(QuilDirector& d, Scene& scene, PlaceArgs args) {
    cats::CatData* cat = nullptr;
    int64_t id = -1;
    const char* end = args.name.data() + args.name.size();
    // The whole name must be a number. "12" gives 12; "12a" stops at the letter, so the id falls
    // back to -1. An empty name or a number too large for 64 bits leaves `id` at its initial -1,
    // and a negative one such as "-5" fails the test for id >= 0 below.
    if (std::from_chars(args.name.data(), end, id).ptr != end) id = -1;
    if (d.cat_database != nullptr && id >= 0) cat = d.cat_database->GetCat(id);
    if (cat == nullptr) {
        Logger::log("the level-up of the cat \"" + args.name + "\" of the slot \"" + d.save.database.file_name() +
                        "\" is refused: the slot holds no such cat",
                    "QuilDirector");
        // The close callback is still called on a refusal, since the run is waiting for it to go
        // on. Without the call the campaign would stand still behind a screen that does not exist.
        scene.destroy_requested = true;
        if (args.on_close) args.on_close();
        return nullptr;
    }
    cats::LevelUpRun run;
    run.act = d.act;
    run.boss_node = d.node_kind == director::kNodeBoss;
    run.treat_all_unlocked = d.save.unlock_everything;
    saves::QuilSaveFile* save = &d.save;
    run.ability_unlocked = [save](const std::string& n) { return save->IsAbilityAvailable(n); };
    run.passive_unlocked = [save](const std::string& n) { return save->IsPassiveAvailable(n); };
    // The cards are rolled later, while the level-up is open, so the campaign is held by a handle
    // and looked up at each roll. If it has gone by then, the roll gives an empty item name
    // instead of reaching into a destroyed object.
    const PooledHandle<QuilDirector> campaign(&d);
    // Through the run's troll engine, which spreads the cards over the slot kinds and remembers
    // what the run was offered.
    run.roll_item = [campaign](double bias, Random& r) {
        QuilDirector* c = campaign.get();
        if (c == nullptr) return std::string();
        // Without a troll engine the item comes straight from the same pool, with the same bias
        // and generator, but without the spreading over slot kinds and the memory of past offers.
        if (c->troll_engine == nullptr) return c->item_pools().RollItem("chapter_rare", bias, cats::cat_content().items, r);
        return c->troll_engine->RollItemFromPool("chapter_rare", "any", nullptr, bias, r);
    };
    auto* screen = scene.AddComponent<battleui::LevelUpScreen>(scene.create_entity());
    if (screen != nullptr) screen->init(cat, std::move(args.on_close), std::move(run));
    return screen;
}

}  // namespace

bool GameDirectorView::transition_busy(QuilDirector& d) { return screen_transition_busy(*d.director); }

// Covers a longer time than transition_busy. Once the layer is no longer busy a new transition may
// begin, yet this stays true until the old one's component has left the layer or the shared scene.
// Use this one to wait for a clear picture and the other to ask whether a transition can start.
bool GameDirectorView::transition_on_screen(QuilDirector& d) {
    if (screen_transition_busy(*d.director)) return true;
    // A transition's entity outlives its cue until its clip has played out.
    for (Scene* s : {d.director->GetLiveScene("Transition"), d.director->shared_scene})
        if (s != nullptr && s->first_of_type(Transition::kTypeId) != nullptr) return true;
    return false;
}

bool GameDirectorView::begin_transition(QuilDirector& d, TransitionRequest request, std::function<void()> cue) {
    // Tested here although start_screen_transition tests it again: the sound and the stinger below
    // play before the transition is made, and a refused request must not be heard.
    if (screen_transition_busy(*d.director)) return false;
    if (!request.sound_event.empty())
        if (auto* source = d.GetOrAddComponent<AudioSource>()) source->play_sound_event(request.sound_event, 1.0, 1.0);
    // The stinger plays over the transition (a missing file plays nothing).
    if (!request.stinger.empty())
        if (auto* music = d.FindOrCreateSharedComponent<QuilsicController>()) music->PlayOneShot(request.stinger, "none", false);
    bool started = false;
    // The cue and later the parts of `request` are moved out, so each can be used once. A null
    // transition with `started` true means that there was no layer and the cue has already run;
    // the additions below are then skipped, as there is no clip to carry them. Each addition also
    // tests the entity again, since it must not be attached to one that is on its way out.
    Transition* transition = start_screen_transition(*d.director, request.name, std::move(cue), request.delay, started);
    // The party shown on the transition's clip, on its entity: it goes with the transition.
    if (transition != nullptr && request.party_cutscene && transition->entity != nullptr && !transition->entity->being_destroyed)
        if (Scene* layer = transition->owning_scene())
            layer->AddComponent<CatAdventureCutscene>(transition->entity, std::move(*request.party_cutscene));
    // The boss faces the party on the same clip.
    if (transition != nullptr && !request.boss_intro.empty() && transition->entity != nullptr && !transition->entity->being_destroyed)
        if (Scene* layer = transition->owning_scene())
            layer->AddComponent<BossIntroCutscene>(transition->entity, std::move(request.boss_intro),
                                                   std::move(request.boss_intro_fallback));
    // The next chapter's title card.
    if (transition != nullptr && !request.chapter_map.empty() && transition->entity != nullptr && !transition->entity->being_destroyed)
        if (Scene* layer = transition->owning_scene())
            layer->AddComponent<ChapterIntroCutscene>(transition->entity, std::move(request.chapter_map));
    return started;
}

// Builds the screen of a place in a scene the caller has already made. A null result can mean that
// the scene was marked for destruction here and a notice took over, so the caller must not treat
// the scene as usable then. Callbacks and lists in `args` are moved into the screen, which is
// possible because a single case runs per call.
Component* GameDirectorView::open_place(QuilDirector& d, Place place, Scene& scene, PlaceArgs args) {
    switch (place) {
        case Place::MainMenu: return scene.AddComponent<MainMenu>(scene.create_entity());
        case Place::SaveSelection: return scene.AddComponent<SaveSelection>(scene.create_entity());
        case Place::DeveloperLauncher: return scene.AddComponent<HousePlaceholder>(scene.create_entity());
        case Place::Map: return map::open_map_scene(d, scene, args);
        case Place::House: return house::open_house_scene(d, scene, args);
        case Place::LevelUp: return open_level_up(d, scene, std::move(args));
        case Place::ActSelection: return scene.AddComponent<ActSelectionScreen>(scene.create_entity());
        case Place::Battle: {
            std::string refused;
            Component* battle = battlescene::open_campaign_battle(d, scene, args.name, args.flag, &refused);
            // A level no battle can be fought on is skipped: the player is told and goes back
            // to the map as after a battle.
            if (battle == nullptr && !refused.empty()) {
                // A refusal is recognised by its text: a null battle with an empty `refused` is
                // passed back without a notice. The scene goes at once and the notice stands in a
                // scene of its own, so closing it can lead to the map. The handle covers the time
                // in which the notice is open, when the campaign may be closed.
                scene.destroy_requested = true;
                const PooledHandle<QuilDirector> campaign(&d);
                show_notice(*d.director, text_of_key("MENU_BATTLE_REFUSED") + u"\n" + utf8_to_wide(refused), [campaign] {
                    if (QuilDirector* q = campaign.get()) q->ReturnToMap(false, false);
                });
            }
            return battle;
        }
        case Place::IntroSequence: return scene.AddComponent<BeaniesIntroSequence>(scene.create_entity());
        case Place::EndingSequence: return scene.AddComponent<BeaniesEndingSequence>(scene.create_entity());
        case Place::Event: return events::open_event_scene(d, scene, args);
        case Place::ClassChooser:
            return scene.AddComponent<ClassChooser>(scene.create_entity(), std::move(args.classes), std::move(args.on_close));
        case Place::StorageItems: {
            // These arguments reach InventoryScreen2::init in its order: the storage as location,
            // no scene waiting underneath to resume, the callback for leaving, and not locked, so
            // items can be moved.
            auto* storage = scene.AddComponent<InventoryScreen2>(scene.create_entity(), int32_t{items::Inventory::kStorage},
                                                                 static_cast<Scene*>(nullptr), std::move(args.on_close), false);
            return storage;
        }
        case Place::Shop: return shops::open_shop_scene(d, scene, args.name);
        default: break;
    }
    // No screen for this place yet: say so, and lead back to the title.
    Director& director = *d.director;
    // Has to come before the next line, which fills "{place}" into the text as it looks it up. The
    // other way round, the notice would show the token's previous value or the bare token.
    strings_database().set_static_replacement(std::string("{place}"), wide_to_utf8(text_of_key(place_text_key(place))));
    std::u16string text = text_of_key("MENU_PLACE_NOT_BUILT");
    Logger::log("the " + std::string(place_row(place).component) + " of the scene \"" +
                    std::string(place_row(place).scene) + "\" is not built yet: back to the title screen",
                "QuilDirector");
    scene.destroy_requested = true;
    show_notice(director, std::move(text), [&director] { back_to_title(director); });
    return nullptr;
}

// False tells the caller that there is no live map to write, and the stream is then untouched by
// this function.
bool GameDirectorView::live_map_record(QuilDirector& d, ByteStream& stream) {
    map::MapScreen* screen = map::live_map_screen(d);
    return screen != nullptr && screen->save_state(stream);
}

// A house in the middle of passing a day is not saved: its state is halfway between two days, and
// a save made then would hold that mixture. Without a live house there is nothing to do.
void GameDirectorView::save_live_house(QuilDirector& d) {
    Scene* scene = d.director != nullptr ? d.director->GetLiveScene("House") : nullptr;
    auto* house = scene != nullptr ? static_cast<house::House*>(scene->first_of_type(house::House::kTypeId)) : nullptr;
    if (house != nullptr && !house->passing_day) house->Save();
}

bool GameDirectorView::guide_has_flag(QuilDirector& d, const std::string& flag) {
    dialogue::Tutorial* guide = d.director != nullptr ? dialogue::campaign_guide(*d.director) : nullptr;
    return guide != nullptr && guide->HasFlag(flag);
}

// Without a guide the line is dropped, not queued. guide_has_flag and guide_in_sequence answer
// false in the same situation, so the campaign can ask without first checking that a guide exists.
void GameDirectorView::guide_line(QuilDirector& d, const std::string& sequence, cats::CatData* subject, bool mark) {
    if (dialogue::Tutorial* guide = d.director != nullptr ? dialogue::campaign_guide(*d.director) : nullptr)
        guide->StartSequence(sequence, subject, mark);
}

// The popup of an unlock: its ribbon shows the frame the entry names, its text the entry's key with
// "{item}" the unlocked item's name; the scene whose update showed it waits until it is closed.
bool GameDirectorView::show_unlock_popup(QuilDirector& d, Scene* calling, const std::string& prompt,
                                         const std::string& frame, const std::string& item) {
    // One at a time: the next waits in the campaign's queue until this one is dismissed.
    if (d.director == nullptr || d.director->GetLiveScene("UnlockMessage") != nullptr) return false;
    return UnlockMessage::Show(*d.director, prompt, frame, item, calling) != nullptr;
}

// One cleared boss node anywhere in the chapter is enough, wherever the party stands.
// map_at_final_boss below asks something else: whether the node the party is on now is the final
// boss, cleared or not.
bool GameDirectorView::map_boss_completed(QuilDirector& d) {
    const map::MapScreen* screen = map::live_map_screen(d);
    if (screen == nullptr || screen->chapter == nullptr) return false;
    for (const map::MapNode* node : screen->chapter->nodes)
        if (node != nullptr && node->type == map::MapNodeType::boss && node->cleared) return true;
    return false;
}

// An empty string stands both for no live map and for a map without a chapter, so a caller cannot
// tell these from a chapter that names no music.
std::string GameDirectorView::map_music(QuilDirector& d) {
    const map::MapScreen* screen = map::live_map_screen(d);
    return screen != nullptr && screen->chapter != nullptr ? screen->chapter->music : std::string();
}

void GameDirectorView::map_returned(QuilDirector& d) {
    if (map::MapScreen* screen = map::live_map_screen(d)) screen->OnReturnToMap();
}

void GameDirectorView::map_set_out(QuilDirector& d) {
    if (map::MapScreen* screen = map::live_map_screen(d)) screen->start_map_audio();
}

bool GameDirectorView::map_at_final_boss(QuilDirector& d) {
    const map::MapScreen* screen = map::live_map_screen(d);
    if (screen == nullptr || screen->chapter == nullptr) return false;
    const map::MapNode* node = screen->current_node();
    return node != nullptr && node->is_final_boss;
}

// Ends the transition now on the layer, if there is one. Without a director, a live layer or its
// TransitionScene this does nothing, so it can be called without asking transition_busy first.
void GameDirectorView::finish_transition(QuilDirector& d) {
    if (Scene* layer = d.director != nullptr ? d.director->GetLiveScene("Transition") : nullptr)
        if (auto* ts = static_cast<TransitionScene*>(layer->first_of_type(TransitionScene::kTypeId))) ts->finish_transition();
}

// `on_started` runs once the cutscene is set up and `on_end` when it is over. Without a director
// neither runs, so a caller must not count on them there.
void GameDirectorView::play_cutscene(QuilDirector& d, const std::string& name, director::CutscenePlay how,
                                     std::function<void()> on_started, std::function<void()> on_end) {
    if (d.director == nullptr) return;
    const PooledHandle<QuilDirector> campaign(&d);
    // Copied out before the call, because `how` is moved into the lambda in the same argument
    // list. The order in which arguments are evaluated is not fixed, so reading `how` directly in
    // the last two arguments could read it after the move.
    const bool use_transition = how.use_transition, keep_music = how.keep_music;
    SwfCutscene::PlayCutscene(
        *d.director, name, std::move(on_end),
        [campaign, how = std::move(how), on_started = std::move(on_started)](SwfCutscene* cutscene) {
            if (how.with_cat_art && cutscene != nullptr && cutscene->entity != nullptr && !cutscene->entity->being_destroyed)
                if (Scene* scene = cutscene->owning_scene()) {
                    // Behind a fade the cats are looked up only now: one may have left the
                    // campaign meanwhile.
                    std::vector<const cats::CatData*> shown;
                    // The ids are resolved through the campaign at this moment; without a campaign
                    // or its database no cat is found. An id with no cat is left out, so of three
                    // ids with one gone two cats are shown, in their given order. The art
                    // component is added even for an empty list.
                    QuilDirector* q = campaign.get();
                    for (int64_t id : how.cats)
                        if (const cats::CatData* cat = q && q->cat_database ? q->cat_database->GetCat(id) : nullptr)
                            shown.push_back(cat);
                    scene->AddComponent<CutsceneCatArt>(cutscene->entity, std::move(shown));
                }
            // Outside the test above on purpose: the caller is told of the start even if no cats
            // were asked for or there is no cutscene to put them on.
            if (on_started) on_started();
        },
        use_transition, keep_music);
}

// Shown when a slot's campaign cannot be entered. The reason is set under the general text, and
// the notice's button leads to the title. The lambda keeps the director and not `d`, which
// back_to_title may destroy.
void GameDirectorView::campaign_refused(QuilDirector& d, const std::string& why) {
    Director& director = *d.director;
    std::u16string text = text_of_key("MENU_SAVE_REFUSED") + u"\n" + utf8_to_wide(why);
    show_notice(director, std::move(text), [&director] { back_to_title(director); });
}

void GameDirectorView::create_guide(QuilDirector&, Scene& tutorial) { dialogue::create_guide(tutorial); }

void GameDirectorView::dismiss_guide(QuilDirector& d) {
    if (dialogue::Tutorial* guide = d.director != nullptr ? dialogue::campaign_guide(*d.director) : nullptr) guide->Dismiss();
}

bool GameDirectorView::guide_in_sequence(QuilDirector& d) {
    dialogue::Tutorial* guide = d.director != nullptr ? dialogue::campaign_guide(*d.director) : nullptr;
    return guide != nullptr && guide->current_sequence != nullptr;
}

bool GameDirectorView::guide_tokens(QuilDirector& d, ByteStream& stream) {
    dialogue::Tutorial* guide = d.director != nullptr ? dialogue::campaign_guide(*d.director) : nullptr;
    if (guide == nullptr) return false;
    guide->SerializeFlags(stream);
    return true;
}

namespace {
// Takes the first console in the director's scene order and passes over scenes already marked for
// destruction, whose console is about to go. The methods below that use it do nothing when there
// is none, so commands registered before a console exists are not kept for it.
DebugConsole* find_console(Director* director) {
    if (director == nullptr) return nullptr;
    for (Scene* s : director->scenes)
        if (!s->destroy_requested)
            if (Component* c = s->first_of_type(DebugConsole::kTypeId)) return static_cast<DebugConsole*>(c);
    return nullptr;
}
}  // namespace

void GameDirectorView::register_command(Component& owner, std::string name, int min_args,
                                        std::function<void(std::vector<std::string>)> handler,
                                        std::vector<std::string> completions) {
    if (DebugConsole* console = find_console(owner.director))
        console->register_command(&owner, std::move(name), min_args, std::move(handler), std::move(completions));
}

void GameDirectorView::print(std::string line) {
    if (DebugConsole* console = find_console(engine)) console->print(std::move(line));
}

// Raises the number of visible lines and does not lower it. With 10 lines showing, a request for 6
// leaves 10 and a request for 20 gives 20, so a smaller request cannot hide what a larger one made
// room for.
void GameDirectorView::show_console_lines(int32_t lines) {
    if (DebugConsole* console = find_console(engine)) console->visible_lines = std::max(console->visible_lines, lines);
}

void GameDirectorView::set_reverb(QuilDirector& director, const std::string& preset) {
    // The table's entry of that name; without a table, or without the name, the plain default.
    if (auto* core = director.FindOrCreateSharedComponent<AudioCore>()) core->SetReverb(director.reverb_presets.child(preset));
}

void GameDirectorView::set_ambience(QuilDirector& director, const std::string& name) { music::play_ambience(director, name); }

void GameDirectorView::music_cue(QuilDirector& director, const std::string& what) { music::play_music_cue(director, what); }

// The campaign as the pause menu sees it.

QuilDirector* CampaignPauseSide::live() const { return engine != nullptr ? QuilDirector::live(*engine) : nullptr; }

// The campaign if its save opened without an error. Methods that read or write the save go through
// this one, so a file that failed to open is not touched from the pause menu. Those that need just
// the run's own fields, such as the act or the party, use live() and answer for a failed campaign
// too.
QuilDirector* CampaignPauseSide::open() const {
    QuilDirector* d = live();
    return d != nullptr && d->open_error.empty() ? d : nullptr;
}

bool CampaignPauseSide::real_save() const {
    QuilDirector* d = open();
    return d != nullptr && d->real_save;
}
bool CampaignPauseSide::launcher_home() const {
    QuilDirector* d = live();
    return d != nullptr && d->dev_launcher_home;
}
// Gives back the caller's default when no campaign is open, the same value as for a property the
// save does not hold. set_save_int_property drops the value in that case.
int64_t CampaignPauseSide::save_int_property(const std::string& key, int64_t default_value) {
    QuilDirector* d = open();
    return d != nullptr ? d->save.GetIntProperty(key, default_value) : default_value;
}
void CampaignPauseSide::set_save_int_property(const std::string& key, int64_t value) {
    if (QuilDirector* d = open()) d->save.SetIntProperty(key, value);
}
int32_t CampaignPauseSide::savescum_location() const {
    QuilDirector* d = open();
    return d != nullptr ? d->savescum_location : 0;
}
bool CampaignPauseSide::acted_since_save() const {
    QuilDirector* d = open();
    return d != nullptr && d->acted_since_save;
}
int32_t CampaignPauseSide::savescum_count() const {
    QuilDirector* d = open();
    return d != nullptr && d->troll_engine != nullptr ? d->troll_engine->savescum_count : 0;
}
void CampaignPauseSide::store_savescum_location() {
    if (QuilDirector* d = open()) d->StoreSavescumLocation();
}
void CampaignPauseSide::save_adventure() {
    if (QuilDirector* d = open()) d->SaveAdventure();
}
void CampaignPauseSide::save_at_house() {
    if (QuilDirector* d = open()) d->SaveAtHouse();
}
// No campaign counts as an empty party, so the answer is true where the other questions here
// answer false or 0. Code that acts on a party can rely on false meaning that there is one with at
// least one cat.
bool CampaignPauseSide::party_empty() const {
    QuilDirector* d = live();
    return d == nullptr || d->party.empty();
}
int32_t CampaignPauseSide::act() const {
    QuilDirector* d = live();
    return d != nullptr ? d->act : 0;
}
bool CampaignPauseSide::house_boss_fight() const {
    QuilDirector* d = live();
    return d != nullptr && d->house_boss_fight;
}
bool CampaignPauseSide::is_tutorial_run() const {
    QuilDirector* d = open();
    return d != nullptr && d->IsTutorialRun();
}
void CampaignPauseSide::abandon_run() {
    if (QuilDirector* d = open()) d->AbandonRun();
}
void CampaignPauseSide::set_backup_minutes(int32_t minutes) {
    if (QuilDirector* d = open()) d->save.backup_minutes = minutes;
}

// The base scene.

namespace {
// The time-travel event's clips show the frame the campaign's last butterfly effect stored.
void bind_time_travel_frames(Director& d) {
    // Bound once in the global table while slots come and go, so the campaign is looked up each
    // time a clip calls the function. Without a campaign the clip stays on its frame.
    swf::ScriptBindings::global().bind_function("SetTimeTravelRandomFrame", [&d](swf::MovieClip* clip, std::string name) {
        QuilDirector* campaign = QuilDirector::live(d);
        if (clip == nullptr || campaign == nullptr) return;
        const int64_t frame = campaign->save.GetIntProperty(director::GlobalProgressionData::kTimeTravelFramePrefix + name, 0);
        // The stored number has 64 bits and the frame 32. The clamp keeps the conversion from
        // wrapping: -3 becomes 0, and 3000000000 becomes 2147483647 instead of a negative frame.
        // An effect that has stored nothing gives 0.
        clip->gotoAndStop(int32_t(std::clamp<int64_t>(frame, 0, INT32_MAX)));
    });
}

// A clip with a frame of its own for some languages (a sign with words painted on) shows the
// frame labelled with the language's code, and its "fallback" frame in every other language.
void bind_localized_frames() {
    swf::ScriptBindings::global().bind_function("SetLocalizedAltFrame", [](swf::MovieClip* clip) {
        if (clip == nullptr) return;
        const std::string& language = strings_database().language();
        clip->gotoAndStopLabel(clip->hasLabel(language) ? language : std::string("fallback"));
    });
}
}  // namespace

// The order matters. The view, the pause side and the prompts are registered first, then the
// transition layer and the controls are made, and then the placeholder campaign, which thus finds
// its view in place from the start. What the player sees first is chosen last, because the title,
// the launcher and the intro rest on all of these.
void GameBase::init() {
    Director* d = director;
    if (d == nullptr) return;
    bind_time_travel_frames(*d);
    bind_localized_frames();
    view.engine = d;
    // The context keeps the bare address of this object's member, and so does the pause campaign
    // below. The destructor has to take both back, or they would point into a destroyed GameBase.
    set_director_view(d->context, &view);
    // The pause menu and the quit flow read the campaign and ask their questions through the
    // director's side and the front end's prompts.
    pause_side.engine = d;
    pause::set_pause_campaign(*d, &pause_side);
    pause::PausePrompts& prompts = pause::pause_prompts(*d);
    prompts.yes_no = [d](const std::string& text, std::function<void()> yes, std::function<void()> no, Scene*) {
        ShowYesNoPrompt(*d, text, std::move(yes), std::move(no));
    };
    prompts.ok = [d](const std::string& key, std::function<void()> confirm) { ShowOkPrompt(*d, key, std::move(confirm)); };
    // The loader still on screen fades to black, at the first start only.
    if (ProgramServices* program = program_services(*d); program != nullptr && !program->restarted())
        program->fade_loader(0.5);
    // An existing layer is kept together with its cursor, so neither is made twice. The controls
    // below are guarded in the same way.
    if (d->GetLiveScene("Transition") == nullptr)
        if (TransitionScene* transitions = TransitionScene::create_layer(*d)) transitions->CreateSceneComponent<Cursor>();
    if (d->shared_scene && !d->shared_scene->first_of_type(QuilControls::kTypeId))
        d->shared_scene->AddComponent<QuilControls>(d->shared_scene->create_entity());
    if (d->shared_scene) d->shared_scene->AddComponent<QuilDirector>(d->shared_scene->create_entity(), std::string(QuilDirector::kPlaceholderSave));
    QuilDirector* campaign = QuilDirector::live(*d);
    Settings* settings = d->context.settings;
    // Radio mode is tested before developer mode, so with both set the visualizer opens. Both need
    // a settings object; without one the game takes the normal way through the intro.
    if (settings != nullptr && settings->get_bool("radiomode", false, false)) {
        random_reseed(thread_random);
        // The pause menu then offers the way back to the title, where the game goes on as usual.
        if (campaign != nullptr) campaign->dev_launcher_home = true;
        if (Scene* test = d->CreateScene("Test")) test->AddComponent<music::MusicVisualizer>(test->create_entity());
        // For this run only: a restart (the pause menu's return to the title, "soft_reset")
        // comes back to the intro, and the settings file keeps what it holds.
        if (auto* file = dynamic_cast<SettingsFile*>(settings)) file->overrides["radiomode"] = "false";
    } else if (campaign != nullptr && settings != nullptr && settings->get_bool("dev_mode", false, false) &&
               !pause::skip_dev_launcher)
        // The developer's start opens the launcher instead of the title, unless the launcher
        // itself restarted into the normal game.
        campaign->OpenDeveloperLauncher();
    else {
        // Both generators are reseeded before the intro: one drives the game's rolls, the other
        // visual choices such as the frame a slot's cat starts on. The launcher's branch above
        // leaves them as they are.
        random_reseed(thread_random);
        random_reseed(thread_visual_random);
        SwfCutscene::PlayCutscene(*d, "game_intro", [d] { open_main_menu(*d); }, {}, false, false);
    }
    RegisterConsoleCommands();
}

// The overlay lines are posted before the tests below, so content problems show even when there
// are no controls or settings. Muting needs both.
void GameBase::update() {
    constexpr int32_t kScancodeM = 16;
    // Posted every step, as the overlay keeps only the lines of the last one.
    if (director != nullptr)
        for (std::string& line : content_problems_overlay(content_problems(*director)))
            director->DispatchEvent(events::OnDebugDisplayEvent, std::move(line));
    auto* controls = FindOrCreateSharedComponent<BasicControls>();
    if (controls == nullptr || director == nullptr || director->context.settings == nullptr) return;
    if (!controls->get_raw_control(kScancodeM).just_pressed()) return;
    Settings& settings = *director->context.settings;
    // Switches between silence and 70 and does not remember a level in between: from 35 one press
    // gives 0 and the next gives 70. A setting that was not stored counts as 70, so the first
    // press mutes.
    settings.set_int("MasterVolume", settings.get_int("MasterVolume", 70) == 0 ? 70 : 0);
    for (Scene* s : director->scenes)
        if (s != nullptr && !s->destroy_requested)
            if (auto* core = static_cast<AudioCore*>(s->first_of_type(AudioCore::kTypeId))) {
                // The setting alone changes nothing audible; the audio core has to be told to take
                // it over. The first one found in a live scene gets the call and the search ends
                // there.
                core->ApplyVolumes();
                return;
            }
}

GameBase::~GameBase() {
    if (director == nullptr) return;
    // Each registration is withdrawn only if it still points at this object. If a newer GameBase
    // has registered itself in the meantime, clearing without the test would cut off its view, its
    // pause side and its prompts.
    if (director_view(director->context) == &view) set_director_view(director->context, nullptr);
    if (pause::pause_campaign(*director) == &pause_side) {
        pause::set_pause_campaign(*director, nullptr);
        pause::pause_prompts(*director) = {};
    }
}

// The title screen.

// The boards' captions, each a text box named by its key.
constexpr const char* kTitleCaptions[] = {"MAIN_MENU_PLAY", "MAIN_MENU_SETTINGS", "MAIN_MENU_QUIT", "MAIN_MENU_MEOW"};

MainMenu::MainMenu() = default;
MainMenu::~MainMenu() = default;

// Called by the listener that init makes before the panel, so the event can arrive while there is
// no panel yet. The captions are text boxes named by their own keys, which is why one key serves
// as both the box and the text.
void MainMenu::OnChangedLanguage() {
    if (panel == nullptr) return;
    for (const char* key : kTitleCaptions) panel->set_wtext(key, text_of_keys(key));
}

void MainMenu::init() {
    Scene* s = owning_scene();
    if (s == nullptr) return;
    language_listener_ = std::make_unique<EventListener>(pause::events::OnChangedLanguage, this, [this] { OnChangedLanguage(); });
    screen_camera(*s, 48);
    panel = clip_panel(*s, "TitleScreen");
    if (panel == nullptr) return;
    panel->set_text("version", title_version_label());
    // Art without a field of its own for the notice shows it after the version.
    if (const std::string notice = content_problems_notice(director ? content_problems(*director).messages.size() : 0);
        !notice.empty()) {
        // The notice gets its own field if the art has one. Otherwise the version field set above
        // is written again with label, three spaces and notice, so the version remains readable.
        // Without problems the notice is empty and this is skipped.
        if (panel->has_child("content_notice"))
            panel->set_wtext("content_notice", utf8_to_wide(notice));
        else
            panel->set_wtext("version", utf8_to_wide(title_version_label() + "   " + notice));
    }
    // The boards carry the captions of their keys in the title's art.
    const PooledHandle<MainMenu> self(this);
    struct Row {
        const char* clip;
        const char* style;
        void (MainMenu::*click)();
    };
    const Row rows[] = {{"btn_play", "MainMenu_Button_Play", &MainMenu::Play},
                        {"btn_settings", "MainMenu_Button_Settings", &MainMenu::Settings},
                        {"btn_quit", "MainMenu_Button_Quit", &MainMenu::Quit},
                        {"btn_feedback", "MainMenu_Button_Meow", &MainMenu::Meow}};
    Button* play = nullptr;
    for (const Row& row : rows) {
        // The member pointer is copied out of the row, because `rows` lives on init's stack and is
        // gone when a button is clicked. The handle does the same job for the menu: a click that
        // comes after its end finds null and does nothing.
        auto click = row.click;
        Button* b = panel->register_button(row.clip, u"", [self, click] {
            if (MainMenu* m = self.get(); m && click) (m->*click)();
        });
        // A board missing from the art is passed over and the rest still work. `play` takes the
        // first board that was registered, so if the play board is missing the next one becomes
        // the selected one.
        if (b == nullptr) continue;
        b->style = row.style;
        // The title's boards rise quickly and smoothly when highlighted.
        b->ease_in = &ease_in_out_sine;
        b->ease_in_time = 0.1;
        // Where the pointer that keyboard and gamepad navigation move comes to rest on a board:
        // off the middle of its hit area, as the title's art wants it.
        b->offset = {-38.0, 30.0};
        if (play == nullptr) play = b;
    }
    if (auto* manager = panel->FindSceneComponent<ButtonManager>()) {
        // Linking comes after the last button is registered, since it can only connect the boards
        // the manager already knows.
        manager->auto_link_all();
        if (play) manager->set_selected(play);
    }
    if (resource_file_exists("data/particles2D.ruk"))
        if (auto* particles = s->AddComponent<ParticleCore>(s->create_entity())) {
            particles->init("data/particles2D.ruk");
            if (panel->entity) s->AddComponent<ParticleActionscriptHooks>(panel->entity);
        }
    // The title plays its first layer, whatever the intro or a campaign left playing.
    if (auto* music = FindOrCreateSharedComponent<QuilsicController>()) {
        // The layer is set before the music starts, so the title does not begin on a layer chosen
        // by an earlier screen.
        music->layer = 0;
        music->PlayMusic("main_menu", 0.5, false);
    }
}

void MainMenu::Play() {
    Director* d = director;
    Scene* own = owning_scene();
    // The title is marked for destruction and the slots are opened in the same cue, so one follows
    // the other without an empty step. The lambda holds the scene and the director and not this
    // component, which goes with its scene.
    begin_screen_transition(*d, "QuickSwipeTransition", [d, own] {
        if (own) own->destroy_requested = true;
        open_save_selection(*d);
    }, 0.0);
}

void MainMenu::Settings() {
    // The pause menu opens over the title on its game settings; its back button closes it.
    pause::PauseMenuScene* pause_scene = director != nullptr ? pause::find_pause_scene(*director) : nullptr;
    if (pause_scene == nullptr) return;
    pause_scene->PauseGame();
    // The menu is read after PauseGame and may still be null. The mark that it was opened from the
    // title is set before the panel is switched, so that the settings panel already knows where
    // its back button leads.
    if (pause::PauseMenu* menu = pause_scene->menu) {
        menu->opened_from_main_menu = true;
        menu->SwitchPanel("settings_game");
    }
}

void MainMenu::Quit() {
    Director* d = director;
    begin_screen_transition(*d, "QuitToMenuTransition", [] {
        if (quit_game()) quit_game()();
    }, 0.0);
}

void MainMenu::Meow() {
    const cats::CatContent& content = cats::cat_content();
    // The filter accepts each voice set, so the title's cat can speak with any voice of the
    // content. An empty name means that there are no sets, and the button stays silent.
    const std::string set = content.RandomVoiceSet([](const VoiceMetaInfo&) { return true; });
    if (set.empty()) return;
    Random& r = thread_random;
    // Pitches cluster near 1, down to 1 - low and up to 1 / (1 - high).
    const double u = random_unit(r);
    const double roll = random_luck_roll(-1.0, r);
    // One draw picks the direction and the other the distance from 1. With both ranges at 0.2, a
    // roll of 0.5 gives 1 - 0.1 = 0.9 on the lower side and 1 / 0.9, about 1.11, on the upper. A
    // roll of 0 gives exactly 1 on either side.
    const double pitch = u >= 0.5 ? 1.0 - roll * content.catgen.voice_pitch_range_low
                                  : 1.0 / (1.0 - roll * content.catgen.voice_pitch_range_high);
    static const char* kEmotions[] = {"Angry", "Happy", "Sad", "Normal"};
    const std::string emotion = kEmotions[random_index(4, r)];
    const content::SpawnDatabase* db = content::SpawnDatabase::of(*this);
    const double volume = (db != nullptr ? db->meow_volume : 1.0) * 1.5;
    if (auto* source = GetOrAddComponent<AudioSource>()) source->play_sound_event(set + "/" + emotion, volume, pitch);
}

// Holds the program's way to quit and starts empty, so Quit tests it before calling. In
// `quit_game()()` the first call fetches the function and the second runs it. Being a static
// inside the function, it exists from its first use on, whichever source file asks first.
std::function<void()>& quit_game() {
    static std::function<void()> quit;
    return quit;
}

// The save slots.

void SaveSelection::init() {
    Scene* s = owning_scene();
    if (s == nullptr) return;
    screen_camera(*s, 48);
    panel = clip_panel(*s, "SaveFileSelectionScreen");
    if (panel == nullptr) return;
    for (size_t i = 0; i < 3; ++i) slot_files[i] = QuilDirector::kSlotFiles[i];
    if (director) user_folder = saves_user_folder(director->context);
    for (size_t i = 0; i < 3; ++i) {
        // The `false` reads a slot without creating a file for an empty one; choose passes true
        // for that when a new campaign is really started. The summaries must be filled before the
        // loop below, which hands out pointers to their cats.
        summaries[i] = QuilSaveFile::GetSlotSummary(slot_files[i], false, user_folder);
        // A slot without a cat of its own shows the plain cat on its cushion: its face is placed
        // on its head as a stored cat's is, or both eyes would sit on the head's middle.
        if (!summaries[i].has_data) cats::load_cat_head_placements(summaries[i].cat.visuals);
    }
    Renderer* r = panel->live_renderer();
    for (int32_t i = 0; i < 3; ++i) {
        const std::string cat_name = "cat" + std::to_string(i);
        Animator* a = panel->entity != nullptr ? s->AddComponent<Animator>(panel->entity) : nullptr;
        slot_animators[i] = a;
        if (a != nullptr) {
            // Through the renderer, which lays the screen's first frame out before it looks: the
            // screen is new, and its slots' cats are not there yet.
            auto* cat_clip = r != nullptr ? dynamic_cast<swf::MovieClip*>(r->find_child(cat_name)) : nullptr;
            a->set_target(cat_clip != nullptr ? dynamic_cast<swf::MovieClip*>(cat_clip->getChildByName("catani")) : nullptr);
            // When the state table is not available, the four states the screen uses are named by
            // hand, so set_state works either way.
            if (!a->use_state_table(kSlotStateTable) && a->state_table) {
                a->state_table->set_state_animation(kIdle, "idle");
                a->state_table->set_state_animation(kHovered, "hovered");
                a->state_table->set_state_animation(kEmpty, "empty");
                a->state_table->set_state_animation(kChosen, "chosen");
            }
            // Idle is set first so that there is a playing clip whose start frame can be
            // scattered. Empty slots are then moved on to their own state. The frame comes from
            // the visual generator, so showing this screen does not advance the game's own random
            // sequence.
            a->set_state(kIdle);
            // The three cats do not move in step.
            if (swf::MovieClip* ani = a->get_ani_clip(); ani != nullptr && ani->playing())
                ani->gotoAndPlay(random_index(ani->frameCount(), thread_visual_random));
            if (!summaries[i].has_data) a->set_state(kEmpty);
        }
        if (panel->entity != nullptr) {
            // CatParts gets the address of the cat inside `summaries`. The array has to stay in
            // place while the screen is open; a slot is read again by assigning into the same
            // element and calling init on its parts, not by replacing the array.
            auto* parts = s->AddComponent<CatParts>(panel->entity, &summaries[i].cat, cat_name, false);
            if (parts != nullptr) {
                // A slot's cat grows with its completion: 0 percent gives 0.75, 40 gives 1.15 and
                // 100 gives 1.75. Unknown completion is negative and counts as 0, and values above
                // 100 are held at 1.75.
                const double percent = summaries[i].completion < 0 ? 0.0 : double(summaries[i].completion) / 100.0;
                parts->size_scale = 0.75 + std::clamp(percent, 0.0, 1.0);
            }
            slot_cats[i] = parts;
        }
        show_slot_texts(i);
    }
    // Where the pointer that keyboard and gamepad navigation move comes to rest on a slot and on
    // a delete button: off the middle of their hit areas, as the screen's art wants it.
    for (int32_t i = 0; i < 3; ++i)
        if (Button* b = panel->register_button("bounds" + std::to_string(i), u"", {})) {
            // The buttons over the slots have no click callback. They give keyboard and gamepad
            // navigation a place to go; the choice itself is made in update, from the pointer's
            // position and the select control.
            b->style = "GenericButton";
            b->offset = {0.0, 39.03903903903904};
        }
    const PooledHandle<SaveSelection> self(this);
    for (int32_t i = 0; i < 3; ++i) {
        Button* b = panel->register_button("b" + std::to_string(i) + ".terminate", text_of_key("MAIN_MENU_DELETEFILE"),
                                           [self, i] {
                                               if (SaveSelection* ss = self.get()) ss->EraseFile(i);
                                           });
        if (b != nullptr) {
            b->style = "SaveFile_TerminateButton";
            b->offset = {-110.0, -7.0};
            if (!erasable(i)) b->state = kButtonDisabled;
        }
    }
    if (auto* manager = panel->FindSceneComponent<ButtonManager>()) manager->auto_link_all();
    // Over the probed links: each delete button leads up to its slot and sideways to the next
    // slots, each slot down to its own delete button.
    auto button = [this](const std::string& name) { return panel->get_button(name, false); };
    // These links come after auto_link_all so that they stand over the ones it found. A button the
    // art does not have is skipped, and the other links are still made.
    auto link = [&](const std::string& from, int32_t direction, const std::string& to) {
        if (Button* a = button(from))
            if (Button* b = button(to)) a->set_neighbor(direction, b, false);
    };
    link("b0.terminate", kNavRight, "bounds1");
    link("b0.terminate", kNavUp, "bounds0");
    link("b1.terminate", kNavLeft, "bounds0");
    link("b1.terminate", kNavRight, "bounds2");
    link("b1.terminate", kNavUp, "bounds1");
    link("b2.terminate", kNavLeft, "bounds1");
    link("b2.terminate", kNavUp, "bounds2");
    for (int32_t i = 0; i < 3; ++i) link("bounds" + std::to_string(i), kNavDown, "b" + std::to_string(i) + ".terminate");
}

// The later test wins: a slot marked both damaged and impossible to open shows the second message.
// Both put their text on the middle of the three lines and blank the outer ones, so no old
// completion text stays beside them. If the summary gives fewer than three lines, the remaining
// boxes are not written.
void SaveSelection::show_slot_texts(int32_t slot) {
    std::vector<std::u16string> lines = summaries[slot].GetCompletionText();
    if (summaries[slot].damaged) lines = {u"", text_of_key("SAVE_FILE_DAMAGED"), u""};
    if (summaries[slot].unopenable) lines = {u"", text_of_key("SAVE_FILE_CANNOT_OPEN"), u""};
    for (size_t j = 0; j < 3 && j < lines.size(); ++j)
        panel->set_wtext("b" + std::to_string(slot) + ".info" + std::to_string(j), lines[j]);
}

// A queued animation counts as much as a running one, so there is no gap between two animations in
// which a click could slip through. While this is true, hovering, choosing, deleting and going
// back are all off.
bool SaveSelection::busy() const {
    for (Animator* a : slot_animators)
        if (a != nullptr && (a->running.active || a->queued.active)) return true;
    return false;
}

void SaveSelection::update() {
    if (panel == nullptr || director == nullptr) return;
    // A question or a notice over the slots takes the input until it closes.
    if (director->GetLiveScene("YesNoPrompt") != nullptr || director->GetLiveScene("Notice") != nullptr) return;
    QuilControls* controls = controls_of(*this);
    Component* camera = widget_hooks().main_camera ? widget_hooks().main_camera(this) : nullptr;
    const Vec2D mouse = camera != nullptr && widget_hooks().mouse_position ? widget_hooks().mouse_position(camera) : Vec2D{};
    // Starts at -1 on each step and stays there once a slot is chosen or an animation plays. The
    // bounds come as left, right, top and bottom limits, that is two x values followed by two y
    // values; where two slots overlap, the later one wins.
    int8_t hovered = -1;
    if (!chosen && !busy())
        for (int32_t i = 0; i < 3; ++i) {
            const auto b = panel->child_world_bounds("bounds" + std::to_string(i));
            if (mouse.x >= b[0] && mouse.x <= b[1] && mouse.y >= b[2] && mouse.y <= b[3]) hovered = static_cast<int8_t>(i);
        }
    // Compared with the last step, so the hover sound plays once on entering a slot and not on
    // each step the pointer rests there. Leaving a slot is silent but is recorded, so returning to
    // it sounds again.
    if (hovered != hovered_slot) {
        if (hovered != -1) sound(*this, "SaveFile_Hover" + std::to_string(hovered));
        hovered_slot = hovered;
    }
    for (int32_t i = 0; i < 3; ++i) {
        // Hovered slots go back to idle first, and the one under the pointer is raised again just
        // below. Testing the requested state leaves empty and chosen slots alone, which would
        // otherwise lose their animation. The lights are left on after a choice, so the chosen
        // slot stays lit on the way out.
        if (slot_animators[i] && slot_animators[i]->requested.state == kHovered) slot_animators[i]->set_state(kIdle);
        if (!chosen) panel->hide_button("light" + std::to_string(i));
    }
    if (hovered != -1) {
        Animator* a = slot_animators[hovered];
        if (a && a->requested.state == kIdle) a->set_state(kHovered);
        request_cursor("btn_over", 1);
        panel->show_button("light" + std::to_string(hovered));
        // Asked again although hovering already required it, because the state change just above
        // may have set the animator going.
        if (controls != nullptr && controls->select.just_pressed() && !chosen && !busy()) choose(hovered);
    }
    // Repeated on each step, so a slot that has just been erased loses its delete button without
    // further work in EraseFile.
    for (int32_t i = 0; i < 3; ++i)
        if (!erasable(i))
            if (Button* b = panel->get_button("b" + std::to_string(i) + ".terminate", false)) b->state = kButtonDisabled;
    // The cancel control is this screen's way back to the title: it never opens the pause menu here.
    pause::cancel_consumed = true;
    // choose may have run a few lines above in the same step; testing `chosen` here keeps one step
    // from both entering a campaign and returning to the title.
    if (!chosen && !busy() && controls != nullptr && controls->cancel.just_pressed() && !screen_transition_busy(*director)) {
        Director* d = director;
        Scene* own = owning_scene();
        begin_screen_transition(*d, "QuickSwipeTransition", [d, own] {
            if (own) own->destroy_requested = true;
            open_main_menu(*d);
        }, 0.0);
    }
}

bool SaveSelection::erasable(int32_t slot) const {
    return summaries[slot].has_data || summaries[slot].damaged || summaries[slot].unopenable;
}

// Sorts out the slot's condition before committing to it. A slot that cannot be opened is read
// again and may then turn out to be usable, empty or damaged, so the test for damage has to follow
// that reading and not precede it.
void SaveSelection::choose(int32_t slot) {
    if (summaries[slot].unopenable) {
        // Read again: the space may have been freed since the screen opened.
        read_slot_again(slot);
        if (summaries[slot].unopenable) {
            show_notice(*director, text_of_key("SAVE_FILE_CANNOT_OPEN_NOW") + u"\n" + utf8_to_wide(summaries[slot].damage_message), {});
            return;
        }
    }
    if (summaries[slot].damaged) {
        offer_backup(slot);
        return;
    }
    // Set after the refusals above. It switches off hovering, deleting and the way back for the
    // rest of the screen's life, so setting it before a notice or a backup offer would leave the
    // player stuck on the slots.
    chosen = true;
    Animator* a = slot_animators[slot];
    if (!summaries[slot].has_data && !summaries[slot].damaged) {
        // A new campaign: its file is made at once, then the cat appears.
        summaries[slot] = QuilSaveFile::GetSlotSummary(slot_files[slot], true, user_folder);
        if (CatParts* parts = slot_cats[slot]) {
            // The summary was just replaced in its place, so the parts are set up anew for the
            // campaign's cat before the "create" animation shows it.
            parts->init(&summaries[slot].cat, "cat" + std::to_string(slot), false);
            parts->refresh();
        }
        sound(*this, "SaveFile_New");
        const PooledHandle<SaveSelection> self(this);
        if (a != nullptr) {
            a->set_state(kChosen);
            // When the animation starts, its end continues into the campaign. When there is no
            // animator or the clip cannot play, control falls through to the direct call below;
            // without it the chosen slot would wait for an end that does not come.
            if (a->play("create", [self, slot] {
                    if (SaveSelection* s = self.get()) {
                        sound(*s, "SaveFile_Continue");
                        s->ContinueFile(slot, true);
                    }
                }))
                return;
        }
        ContinueFile(slot, true);
        return;
    }
    sound(*this, "SaveFile_Continue");
    if (a != nullptr) a->set_state(kChosen);
    ContinueFile(slot, false);
}

// A slot this build cannot read is no campaign to enter: its newest good backup is offered in its
// place, and without one the player is told why and that the slot can be deleted.
void SaveSelection::offer_backup(int32_t slot) {
    // `chosen` is still false here, so refusing the offer, or closing the notice that there is no
    // backup, returns the player to working slots.
    if (director == nullptr) return;
    const std::string backup = QuilSaveFile::NewestGoodBackup(slot_files[slot], user_folder);
    if (backup.empty()) {
        show_notice(*director, text_of_key("SAVE_FILE_NO_BACKUP") + u"\n" + utf8_to_wide(summaries[slot].damage_message), {});
        return;
    }
    // Set before the prompt looks up its text, which names the backup's time. The backup's name is
    // copied into the lambda, so the file restored is the one the question was about.
    strings_database().set_static_replacement(std::string("{backuptime}"), QuilSaveFile::BackupTimeText(backup));
    const PooledHandle<SaveSelection> self(this);
    ShowYesNoPrompt(*director, "SAVE_FILE_RESTORE_BACKUP", [self, slot, backup] {
        if (SaveSelection* s = self.get()) s->restore_backup(slot, backup);
    }, {});
}

// A failed restore shows the reason and leaves the slot's summary as it was, still damaged, so the
// offer can be made again. After a successful one the slot is merely shown anew; entering the
// campaign takes another choice by the player.
void SaveSelection::restore_backup(int32_t slot, const std::string& backup) {
    std::string error;
    if (!QuilSaveFile::RestoreBackup(slot_files[slot], backup, &error, user_folder)) {
        show_notice(*director, text_of_key("SAVE_FILE_RESTORE_FAILED") + u"\n" + utf8_to_wide(error), {});
        return;
    }
    read_slot_again(slot);
}

// Brings the whole slot in line with its file: summary, cat, animation and texts. A new part of a
// slot that depends on the summary has to be refreshed here too, or it would show the old state
// after a restore.
void SaveSelection::read_slot_again(int32_t slot) {
    summaries[slot] = QuilSaveFile::GetSlotSummary(slot_files[slot], false, user_folder);
    if (CatParts* parts = slot_cats[slot]) {
        parts->init(&summaries[slot].cat, "cat" + std::to_string(slot), false);
        parts->refresh();
    }
    if (Animator* a = slot_animators[slot]) a->set_state(summaries[slot].has_data ? kIdle : kEmpty);
    show_slot_texts(slot);
}

void SaveSelection::ContinueFile(int32_t slot, bool new_game) {
    Director* d = director;
    if (d == nullptr) return;
    if (new_game)
        if (auto* music = FindOrCreateSharedComponent<QuilsicController>()) {
            music->StopMusic(1.0);
            // The ambience is started only if its file is there. The music fades out for a new
            // game either way, while an existing campaign keeps the title's music until its own
            // screen changes it.
            if (resource_file_exists("audio/ambience/amb_beanies_lab.ogg")) music->SetAmbience("amb_beanies_lab.ogg", 0.5);
        }
    Scene* own = owning_scene();
    const std::string file = slot_files[slot];
    // The transition's names count from 1 and the slots from 0, so slot 0 uses
    // "CircleTransition_SaveFile1". The file name is copied and `this` is not captured, since the
    // cue itself marks this screen's scene for destruction.
    begin_screen_transition(*d, "CircleTransition_SaveFile" + std::to_string(slot + 1), [d, own, file] {
        if (own) own->destroy_requested = true;
        // The old campaign, normally the placeholder, goes before the new one is added, so that
        // QuilDirector::live finds the new one. EnterCampaign comes last and leads to the
        // campaign's own first screen.
        if (QuilDirector* old = QuilDirector::live(*d)) old->destroy_entity();
        if (d->shared_scene == nullptr) return;
        auto* campaign = d->shared_scene->AddComponent<QuilDirector>(d->shared_scene->create_entity(), file);
        if (campaign != nullptr) campaign->EnterCampaign();
    }, 0.35);
}

void SaveSelection::EraseFile(int32_t slot) {
    // Damaged slots and those that cannot be opened may be deleted as well, which is the way out
    // for a slot without a good backup. The tests hold when the question is asked; the answer
    // comes later, hence the handle in the lambda.
    if (chosen || busy() || !erasable(slot) || director == nullptr) return;
    // The player sees the slots numbered from 1: slot 2 appears as 3 in the question. It has to be
    // set before the prompt looks up its text.
    strings_database().set_static_replacement(std::string("{savefilenumber}"), std::to_string(slot + 1));
    const PooledHandle<SaveSelection> self(this);
    ShowYesNoPrompt(*director, "MAIN_MENU_DELETECONFIRMATION", [self, slot] {
        SaveSelection* s = self.get();
        if (s == nullptr) return;
        sound(*s, "SaveFile_Delete");
        auto empty_texts = [self, slot] {
            if (SaveSelection* ss = self.get()) {
                ss->panel->set_wtext("b" + std::to_string(slot) + ".info0", u"");
                ss->panel->set_wtext("b" + std::to_string(slot) + ".info1", text_of_key("SAVE_FILE_NO_DATA"));
                ss->panel->set_wtext("b" + std::to_string(slot) + ".info2", u"");
            }
        };
        Animator* a = s->slot_animators[slot];
        if (a != nullptr) a->set_state(kEmpty);
        // The texts are cleared when the "destroy" animation ends, or right away if there is no
        // animator or the clip cannot play, so they change in both cases. The file does not wait
        // for this: it is deleted at once below.
        if (a == nullptr || !a->play("destroy", empty_texts)) empty_texts();
        QuilSaveFile::DeleteSlot(s->slot_files[slot], s->user_folder);
        // With the three flags cleared the slot is no longer erasable, so update disables its
        // delete button, and choosing it takes the path for a new campaign.
        s->summaries[slot].has_data = false;
        s->summaries[slot].damaged = false;
        s->summaries[slot].unopenable = false;
    }, {});
}

}  // namespace brennic::menus
