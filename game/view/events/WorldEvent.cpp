/*
 * Runs one story event of the campaign as a scene of its own, from its first screen to the way
 * out. EventScene sets up drawing and adds a WorldEvent, which settles on the event, its subject
 * cat and its clip. From there the clip leads: its frames call the functions bound in
 * WorldEvent::init, such as setupTitle, setupActionChoice and setupResult, and a button press or a
 * finished roll calls advance() to play the clip on. Rules and results live in the shared member
 * run, which reaches the view through callbacks set in init and leaves the event through
 * DirectorExits. Code that runs later holds a PooledHandle and tests it, since the event or
 * campaign may be gone by then.
 */
#include "game/view/events/WorldEvent.h"

#include <algorithm>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/battlefield/LevelLookup.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NodeContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/map/ChapterMap.h"
#include "game/rules/map/Selection.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/SingingCat.h"
#include "game/view/debug/EventDebugger.h"
#include "game/view/events/WheelOfFate.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"
#include "game/view/map/MapTest.h"
#include "game/view/map/QuestDestinationHints.h"
#include "game/view/menus/AbilityChooser.h"
#include "game/view/menus/CatSelector.h"
#include "game/view/menus/ChapterIntroCutscene.h"
#include "game/view/menus/Prompts.h"
#include "game/view/menus/SwfCutscene.h"
#include "game/view/music/QuilsicController.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events {

namespace {

swf::MovieClip* clip_of(Renderer* r) { return r != nullptr ? r->get_movieclip() : nullptr; }

// The kind test comes before the static_cast and makes it valid; null and other kinds give null,
// so a failed lookup can be passed straight in.
swf::MovieClip* as_event_movie(swf::DisplayObject* o) { return o != nullptr && o->kind() == 2 ? static_cast<swf::MovieClip*>(o) : nullptr; }

// No renderer, no child of that name and a child that is no movie clip all come out as null, so
// callers need a single test.
swf::MovieClip* event_clip_child(Renderer* r, const char* name) { return r != nullptr ? as_event_movie(r->find_child(name)) : nullptr; }

// The last filled slot of a clip's display list: the picture a subject clip holds.
swf::DisplayObject* topmost_event_child(const swf::DisplayObjectContainer& clip) {
    // The unsigned index runs from size down to 1 and the slot read is i - 1, so an empty list
    // skips the loop and the count does not wrap below zero. Slots that hold nothing are passed
    // over.
    for (uint32_t i = clip.children.size(); i > 0; --i)
        if (swf::DisplayObject* child = clip.childAt(int(i - 1))) return child;
    return nullptr;
}

// Data frames count from 1; a label the clip lacks leaves it where it is, stopped all the same.
void stop_event_clip_at(swf::MovieClip& clip, const RukObject& frame) {
    // A data frame of 3 stops the clip at index 2. Both 1 and 0 stop it at index 0, because the
    // clamp keeps a zero or negative number from going below the first frame.
    if (frame.type == RukObject::Type::Number) {
        clip.gotoAndStop(std::max<int32_t>(0, int32_t(frame.int_value) - 1));
        return;
    }
    const std::string label = frame.get_string_or("");
    if (clip.hasLabel(label)) clip.gotoAndStopLabel(label);
    else clip.setPlaying(false);
}

swf::DisplayObjectContainer* as_event_container(swf::DisplayObject* o) {
    return o != nullptr && (o->kind() == 1 || o->kind() == 2) ? static_cast<swf::DisplayObjectContainer*>(o) : nullptr;
}

// "home" leads out of the adventure, not on to a quest's place.
bool is_destination_hint(const std::string& hint) { return !hint.empty() && hint != "home"; }

// Changes the visible bit and leaves the other display flags as they are; a name the clip lacks is
// ignored.
void show_event_child(Renderer* r, const char* name, bool shown) {
    swf::DisplayObject* o = r != nullptr ? r->find_child(name) : nullptr;
    if (o == nullptr) return;
    if (shown) o->display_flags |= swf::kVisible;
    else o->display_flags &= static_cast<uint8_t>(~swf::kVisible);
}

// The end buttons are drawn again whenever the stack changes: the old button of that name goes first.
Button* redraw_event_button(MenuPanel& menu, const std::string& name, std::u16string label, std::function<void()> click) {
    // The entry is erased even when its handle no longer finds a button, so register_button does
    // not meet a stale entry under the same name.
    if (auto it = menu.buttons.find(name); it != menu.buttons.end()) {
        if (Button* old = it->second.get()) old->destroy_entity();
        // The erase comes after the button is destroyed, because it invalidates the iterator the
        // button was reached through.
        menu.buttons.erase(it);
    }
    return menu.register_button(name, std::move(label), std::move(click));
}

// The icon a new item of this kind shows in the result's item clip; empty: none.
const char* new_item_icon_symbol(const std::string& kind) {
    static constexpr std::pair<const char*, const char*> kIcons[] = {
        {"weapon", "Weapon"}, {"neck", "NeckItemIcon"}, {"head", "HeadItemIcon"}, {"face", "FaceItemIcon"}, {"trinket", "TrinketIcon"},
    };
    for (const auto& [k, symbol] : kIcons)
        if (kind == k) return symbol;
    return "";
}

// The ways out through the campaign director: its view's transitions and its places.
class DirectorExits : public EventExits {
public:
    // The campaign is held by handle and looked up on each use. The scene is a bare pointer, so
    // its name is copied here while the scene is known to be alive and later serves to check that
    // the director still has it.
    DirectorExits(QuilDirector& d, Scene& scene) : campaign_(&d), scene_(&scene), scene_name_(scene.name) {}

    bool transition_busy() override {
        QuilDirector* d = campaign_.get();
        // A campaign that is gone counts as busy: leave_if_free() then keeps waiting and does not
        // try to leave through nothing.
        return d == nullptr || d->view()->transition_busy(*d);
    }
    void begin_transition(const std::string& name, std::function<void()> cue) override {
        if (QuilDirector* d = campaign_.get()) d->view()->begin_transition(*d, TransitionRequest{.name = name}, std::move(cue));
    }
    // The empty name is turned away before the lookup, so the file search sees real names alone.
    bool level_exists(const std::string& level) override { return !level.empty() && !battlefield::find_level_file(level).path.empty(); }
    bool event_exists(const std::string& event) override { return content::spawn_content().events.child(event).exists(); }
    bool shop_exists(const std::string& shop) override { return content::spawn_content().shops.child(shop).exists(); }
    bool map_exists(const std::string& map) override { return content::spawn_content().maps.count(map) > 0; }
    void start_battle(const std::string& level, bool ambushed) override {
        if (QuilDirector* d = campaign_.get()) d->EnterBattle(level, ambushed, false);
    }
    void start_event(const std::string& event, int64_t same_cat) override {
        QuilDirector* d = campaign_.get();
        if (d == nullptr) return;
        // A negative id means that no cat is forced. Otherwise the id waits on the director until
        // the next event's init reads it for its subject and puts it back to -1.
        if (same_cat >= 0) d->forced_event_cat_id = same_cat;
        // The new event's scene takes the old one's name and place: nothing is left to close.
        replaced_ = true;
        // replaced_ is already set at this point, so a close_event() reached from inside this call
        // or after it does nothing to the new scene.
        d->EnterEvent(event);
    }
    void start_shop(const std::string& shop) override {
        if (QuilDirector* d = campaign_.get()) d->EnterShop(shop);
    }
    // An event that moves the party on, to the next chapter or home, leaves the chapter done.
    void load_next_map(const std::string& map) override {
        QuilDirector* d = campaign_.get();
        if (d == nullptr) return;
        d->CompleteChapterProgress();
        d->LoadNextMap(map);
    }
    void return_home(bool early, std::function<void()> cue) override {
        QuilDirector* d = campaign_.get();
        if (d == nullptr) return;
        // The transition's callback runs later and captures this handle, not the exits object, so
        // it does not depend on either of them still existing.
        const PooledHandle<QuilDirector> self(d);
        d->PlayTransition(early ? "return_early" : "return", [self, cue = std::move(cue)] {
            if (QuilDirector* q = self.get()) {
                q->CompleteChapterProgress();
                q->ReturnToHouseSuccess();
            }
            // The cue comes after the return home, and it runs even when the campaign is gone, so
            // that whoever waits for it is still told.
            if (cue) cue();
        }, 0.0);
    }
    void return_home_at_once() override {
        QuilDirector* d = campaign_.get();
        if (d == nullptr) return;
        d->CompleteChapterProgress();
        d->ReturnToHouseSuccess();
    }
    void return_to_map() override {
        if (QuilDirector* d = campaign_.get()) d->ReturnToMap(false, true);
    }
    void close_event() override {
        QuilDirector* d = campaign_.get();
        if (replaced_ || d == nullptr || d->director == nullptr) return;
        // The scene is fetched by name and compared by address before scene_ is dereferenced. If
        // another scene now has the name, scene_ may point to something already destroyed.
        if (d->director->GetScene(scene_name_) == scene_) scene_->destroy_requested = true;
    }
    void warn(const std::string& message) override { Logger::warning(message, "WorldEvent"); }
    void hold(bool waiting) override {
        if (Scene* s = live_scene()) s->paused = waiting;
    }
    void play_cutscene(const std::string& name, std::function<void()> on_end) override {
        Scene* s = live_scene();
        if (auto* event = s != nullptr ? static_cast<WorldEvent*>(s->first_of_type(WorldEvent::kTypeId)) : nullptr)
            event->play_cutscene(name, std::move(on_end));
    }
    void resume_map_music(int32_t layer) override {
        QuilDirector* d = campaign_.get();
        // The music controller is looked for in the director's shared scene, not in the event's
        // scene.
        Scene* shared = d != nullptr && d->director != nullptr ? d->director->shared_scene : nullptr;
        auto* music = shared != nullptr ? static_cast<music::QuilsicController*>(shared->first_of_type(music::QuilsicController::kTypeId))
                                        : nullptr;
        if (music == nullptr) return;
        // The layer is set whatever the map says; a track is started just when a live map screen
        // has a chapter that names one.
        music->SetMusicLayer(layer, -1.0);
        map::MapScreen* screen = map::live_map_screen(*d);
        const std::string name =
            screen != nullptr && screen->chapter != nullptr ? screen->chapter->map_data.child("music").get_string_or("") : "";
        if (!name.empty()) music->PlayMusic(name, 0.5, false);
    }
    void wake() override {
        // Undoes what the cutscene did to the event: set_up_cutscene() made the scene inactive,
        // and play_cutscene() noted whether the clip was playing. The exchange below uses that
        // note up, so a second wake does not start the clip again.
        Scene* s = live_scene();
        if (s == nullptr) return;
        s->inactive = false;
        // Played on from a frame that stopped it, the clip would start the event over.
        if (auto* event = static_cast<WorldEvent*>(s->first_of_type(WorldEvent::kTypeId)))
            if (std::exchange(event->clip_resumes_after_cutscene, false) && event->clip_renderer != nullptr)
                event->clip_renderer->play();
    }

private:
    // The event's own scene while it is the director's; null once it is gone or replaced.
    Scene* live_scene() const {
        QuilDirector* d = campaign_.get();
        return d != nullptr && d->director != nullptr && d->director->GetScene(scene_name_) == scene_ ? scene_ : nullptr;
    }
    PooledHandle<QuilDirector> campaign_;
    Scene* scene_;
    std::string scene_name_;
    bool replaced_ = false;
};

}  // namespace

// RenderCore and Camera are added before the WorldEvent, because its init adds the clip's Renderer
// to this same scene and may already run steps of the clip. A scene that is shutting down gets
// nothing.
void EventScene::init(std::string event_name, bool debug_start) {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 48)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        // The event clip's layered art goes front to back; the cats and props beside it are
        // ordered by their depth.
        core->get_layer(10)->mode = 1;
        core->get_layer(25)->sort_by_transform_depth();
    }
    // With pixels_per_unit at 1, one unit of the scene is one pixel of a 1280 by 720 screen.
    if (auto* camera = s->AddComponent<Camera>(s->create_entity())) camera->set_screen_space({1280.0, 720.0});
    if (auto* event = s->AddComponent<WorldEvent>(s->create_entity())) event->init(std::move(event_name), debug_start);
    if (director != nullptr)
        if (QuilDirector* d = QuilDirector::live(*director)) d->SetReverb("event");
}

// Looked up anew on each call and not kept, so callers must test for null. The event can run
// without a campaign: the party is then empty and the purse counts as 0.
QuilDirector* WorldEvent::campaign() const { return director != nullptr ? QuilDirector::live(*director) : nullptr; }

// Before a subject is picked this gives default stats. setupActionChoice() therefore tells run
// separately that there is no subject, since the numbers alone would not show it.
CatStats WorldEvent::subject_stats() const {
    return run.context.subject != nullptr ? run.context.subject->GetStats() : CatStats{};
}

int32_t WorldEvent::party_coins() const {
    QuilDirector* d = campaign();
    return d != nullptr && d->inventory != nullptr ? d->inventory->coins : 0;
}

// The event's name is settled in a fixed order: the debugger may replace it, a forced next event
// overrides that, the map resolves "random", and a draw from all the events takes what is still
// "random". The rules data is then read into run before the clip is made, because the bound steps
// and the early start at a label use it.
void WorldEvent::init(std::string event_name, bool debug) {
    debug_start = debug;
    Scene* s = owning_scene();
    QuilDirector* d = campaign();
    if (s == nullptr || entity == nullptr || entity->being_destroyed) return;
    if (d != nullptr) {
        // Taken and set to zero in one step, so the bonus counts for this event and not for the
        // one after it.
        run.stat_bonus = std::exchange(d->next_event_bonus, 0);
        // Both sources add to the difficulty already there: a modifier of 1 and a tag counted
        // twice raise it by 3.
        run.difficulty += d->GetRewardModifiers().event_difficulty + d->CountGlobalTag("increase_event_difficulty");
        run.exits = std::make_shared<DirectorExits>(*d, *s);
        run.context.director = d;
    }
    // The developer's event debugger reads the texts and events again, and may choose the event.
    auto* debugger = FindComponentInAnyScene<brennic::debug::DebugMapUI>();
    if (debugger != nullptr) {
        debugger->reload_event_data();
        // Comes after the reload, so a name forced here is looked up in the freshly read events.
        event_name = debugger->take_forced_event(event_name);
    }
    ForcedNextEvent* forced_next = director != nullptr ? &forced_next_event(*director) : nullptr;
    // The stored name is emptied as it is taken, so it forces one event. The rest of the record
    // stays for use_forced_next() further down.
    if (forced_next != nullptr && !forced_next->event.empty()) event_name = std::exchange(forced_next->event, std::string());
    // The subject's ability and passive cards on the choice explain themselves when hovered.
    if (FindComponentInAnyScene<battleui::AbilityTooltip>() == nullptr) s->AddComponent<battleui::AbilityTooltip>(s->create_entity());
    // A random event on the map is the map's: its chapter's events, by their requirements.
    if (event_name == "random" && d != nullptr)
        if (map::MapScreen* screen = map::live_map_screen(*d); screen != nullptr && screen->chapter != nullptr) {
            content::ContentErrors errors;
            // The node comes from the screen's marker when there is one and from the chapter's own
            // record when there is not.
            const map::MapNode* at = screen->marker != nullptr ? screen->marker->node : screen->chapter->marker;
            std::string picked = map::select_event(*screen->chapter, selection_services(*d), "normal", at, thread_random, errors,
                                                   d->forced_event_cat_id);
            for (const std::string& message : errors.messages()) Logger::log(message, "WorldEvent");
            // An empty pick leaves the name at "random", and the draw from all the events below
            // then steps in.
            if (!picked.empty()) event_name = std::move(picked);
        }
    const RukObject& events = content::spawn_content().events;
    const RukObject* event = &events.child(event_name);
    // Reached when there was no map to ask or it had nothing to offer. The drawn event's own name
    // replaces "random", because the texts, the file lookup and the warnings below go by it.
    if (event_name == "random" && events.child_count() > 0) {
        event = &events.random_item(thread_random);
        event_name = event->name;
    }

    // Modes 1 and 2 know their subject before the first screen; the player's choice comes later.
    std::vector<CatData*> party;
    // Ids the database does not know are left out, so the list holds no null cats.
    if (d != nullptr && d->cat_database != nullptr)
        for (int64_t cat_id : d->party)
            if (CatData* c = d->cat_database->GetCat(cat_id)) party.push_back(c);
    run.read_intro(event_name, *event);
    run.choose_random_subject(party, d != nullptr ? d->forced_event_cat_id : -1, thread_random);
    if (run.context.subject != nullptr) {
        // Noted before any outcome runs, so later code can compare against the intelligence the
        // cat came in with.
        run.subject_intelligence_before = run.context.subject->GetStats().int_;
        cats::set_cat_text_replacements(*run.context.subject, "");
    }
    const auto& files = content::spawn_content().event_files;
    const auto file = files.find(event_name);
    run.context.event_file = file != files.end() ? file->second : "data/events";
    // The subject is handed in here, so this has to follow the random choice. In mode 0 it is
    // still null at this point; the cat the player picks comes in later through take_subject().
    run.read_options(run.context.subject, thread_random);
    // Cleared once both the map's selection and the subject choice above have read it. Left set,
    // it would bind the next event to the same cat.
    if (d != nullptr) d->forced_event_cat_id = -1;
    if (debugger != nullptr) {
        const brennic::debug::ForcedOutcome forced = brennic::debug::forced_outcome_of(debugger->forced_outcome);
        // A result of 0 means that nothing is forced, so it must not overwrite a value already in
        // run.
        if (forced.result != 0) run.forced_result = forced.result;
        run.context.forced_reward = forced.reward;
    }
    if (forced_next != nullptr) run.use_forced_next(*forced_next, d != nullptr && d->save.unlock_everything);

    if (d != nullptr) {
        const PooledHandle<WorldEvent> me(this);
        // The command can be called after the event has ended, hence the handle. It reads args[0]
        // at once and so must be run with an argument; a word other than the four listed leaves
        // the forced result as it was.
        d->view()->register_command(*this, "force_result", 1, [me](std::vector<std::string> args) {
            WorldEvent* w = me.get();
            if (w == nullptr) return;
            const std::string& a = args[0];
            if (a == "success") w->run.forced_result = kResultSuccess;
            else if (a == "fail") w->run.forced_result = kResultFail;
            else if (a == "crit_success") w->run.forced_result = kResultCrit;
            else if (a == "crit_fail") w->run.forced_result = kResultCritFail;
        }, {"success", "fail", "crit_success", "crit_fail"});
        d->view()->register_command(*this, "show_all_options", 0, [me](std::vector<std::string>) {
            WorldEvent* w = me.get();
            if (w == nullptr) return;
            w->run.show_all_options = true;
            // The choices are redrawn now if they are on screen. Otherwise the flag waits for the
            // clip to reach setupActionChoice().
            if (w->choices_shown) w->setupActionChoice();
        }, {});
    }
    // A clip the art lacks is named with the event's file and entry; the event falls back to the
    // plain clip, and without that too the party goes back to the map.
    std::string clip_name = event->child("intro").child("event_clip").get_string_or("WorldEvent");
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    auto has_clip = [shell](const std::string& name) { return shell != nullptr && shell->has_symbol(name); };
    if (!has_clip(clip_name)) {
        Logger::warning(run.context.event_file + ": key \"" + event_name + ".intro.event_clip\": the art has no clip \"" +
                            clip_name + "\"; the event shows \"WorldEvent\"",
                        "WorldEvent");
        clip_name = "WorldEvent";
    }
    if (has_clip(clip_name)) s->AddComponent<Renderer>(entity, clip_name);
    // With neither clip in the art no Renderer is added. The null test below catches that case
    // together with a symbol that is no movie clip.
    clip_renderer = GetComponent<Renderer>();
    swf::MovieClip* clip = clip_of(clip_renderer);
    if (clip == nullptr) {
        // No panel either: a panel needs a clip to show its texts on.
        Logger::warning("event \"" + event_name + "\": its clip \"" + clip_name +
                            "\" is no movie clip; the party returns to the map",
                        "WorldEvent");
        // The way in may still be playing, and a way out cannot begin over it: the event leaves
        // from its update once the screen is free.
        leave_when_free = true;
        leave_if_free();
        // Leaving here means menu stays null and neither the clip's functions nor run's callbacks
        // are set. The menu test in update() keeps it from making an animator in that state.
        return;
    }
    menu = s->AddComponent<MenuPanel>(entity);
    show_subject();
    const PooledHandle<WorldEvent> self(this);
    swf::ScriptBindings& b = clip->ensureBindings();
    // Ties a name the clip's script calls to a method without parameters. The stored function
    // copies the handle and the member pointer; the reference to b is used just while binding, so
    // it need not outlive this method.
    auto bind = [&b, self](const char* name, void (WorldEvent::*step)()) {
        b.bind_function(name, [self, step] {
            if (WorldEvent* w = self.get()) (w->*step)();
        });
    };
    bind("setupTitle", &WorldEvent::setupTitle);
    bind("setupCatChoice", &WorldEvent::setupCatChoice);
    bind("setupActionChoice", &WorldEvent::setupActionChoice);
    bind("setupSpinWheel", &WorldEvent::setupSpinWheel);
    bind("setupResult", &WorldEvent::setupResult);
    bind("setupNonWheelRoll", &WorldEvent::setupNonWheelRoll);
    bind("initializeWheel", &WorldEvent::initializeWheel);
    bind("initializeSubject", &WorldEvent::initializeSubject);
    bind("initializeCatWheel", &WorldEvent::initializeCatWheel);
    bind("EnableTears", &WorldEvent::EnableTears);
    bind("UpdateCatVisuals", &WorldEvent::UpdateCatVisuals);
    // The clip's pieces of scenery show the place the party is in.
    b.bind_function("SetTilesetFrame", [self](swf::MovieClip* target) {
        WorldEvent* w = self.get();
        if (w == nullptr || target == nullptr || w->director == nullptr) return;
        target->gotoAndStopLabel(menus::tileset_frame_label(content::current_tileset(w->director->context)));
    });
    b.bind_function("SetupNewItem", [self](swf::MovieClip* target) {
        if (WorldEvent* w = self.get()) w->SetupNewItem(target);
    });
    // From here on run is given its ways back to the view: it decides the rules and calls these to
    // ask the player, change the picture or replay the roll. With the event gone, each of them
    // does nothing.
    run.choose_slot = [self](cats::CatData& cat, bool passive, const std::string& name, const std::string& prompt_key,
                             std::function<void(int32_t)> on_choice) {
        if (WorldEvent* w = self.get()) w->open_replace_chooser(cat, passive, name, prompt_key, std::move(on_choice));
    };
    run.show_frame = [self](const RukObject& value) {
        if (WorldEvent* w = self.get()) w->set_frame(value);
    };
    run.show_subject = [self](const RukObject& value) {
        if (WorldEvent* w = self.get()) w->set_subject(value);
    };
    run.hide_clip_cat = [self] {
        if (WorldEvent* w = self.get(); w != nullptr && w->clip_renderer != nullptr)
            swf::set_visible(w->clip_renderer->find_child("catc"), false);
    };
    b.bind_function("PlaySound", [self](std::string sound) {
        if (WorldEvent* w = self.get()) play_sound_event(w, sound);
    });
    b.bind_function("PlayVoice", [self](std::string voice) {
        WorldEvent* w = self.get();
        if (cats::CatParts* parts = w != nullptr ? w->GetComponent<cats::CatParts>() : nullptr) parts->play_voice(voice, false, 1.0, 1.0);
    });
    b.bind_function("EnableCatSinging", [self] {
        WorldEvent* w = self.get();
        cats::CatParts* parts = w != nullptr ? w->GetComponent<cats::CatParts>() : nullptr;
        if (parts != nullptr && parts->singing != nullptr) parts->singing->singing_enabled = true;
    });
    // A dropped end button (a level-up taken, a try again) shows the next one.
    run.context.end_buttons_changed = [self] {
        WorldEvent* w = self.get();
        // On the first roll the headline is empty until setupResult() stores it, so buttons that
        // change while the result is being worked out draw nothing. setupResult() draws them
        // itself when it is done.
        if (w != nullptr && !w->headline.empty()) w->setup_end_button();
    };
    // Trying again goes back to the clip's roll, whose steps roll the chosen option anew.
    run.replay_roll = [self] {
        WorldEvent* w = self.get();
        if (w == nullptr) return;
        w->advance();
        swf::MovieClip* root = clip_of(w->clip_renderer);
        if (root != nullptr && root->hasLabel("roll")) {
            // advance() sets this when the clip was still playing. The jump to "roll" already
            // plays the clip, and a flag left over would make update() run it on past its next
            // stop.
            w->resume_pending = false;
            root->gotoAndPlayLabel("roll");
        }
        // The cat leaves the last result's pose to wait for the new roll.
        if (w->animator != nullptr) w->animator->set_state(0, "_DEFAULT");
    };
    // An event that starts at a frame of its clip has chosen and succeeded already.
    if (const std::string label = run.start_at_label(); !label.empty()) {
        if (menu != nullptr) menu->clear();
        choices_shown = false;
        if (clip->hasLabel(label)) clip->gotoAndPlayLabel(label);
        else
            Logger::warning(run.context.event_file + ": key \"" + event_name + ".main.goto\": the clip \"" + clip_name +
                                "\" has no frame \"" + label + "\"; the event plays from its start",
                            "WorldEvent");
        if (label == "end") setupResult();
        // Starts the countdown in play_reactions() for any start label, also for one where
        // setupResult() has not run yet.
        outcome_animation_delay = 0.5;
    }
}

// Called from init and again once the player has picked a cat. It does nothing without a subject,
// and the test on cat_parts keeps a second call from adding a second cat.
void WorldEvent::show_subject() {
    Scene* s = owning_scene();
    if (s == nullptr || run.context.subject == nullptr || entity == nullptr || entity->being_destroyed || cat_parts != nullptr) return;
    cat_parts = s->AddComponent<cats::CatParts>(entity, run.context.subject, std::string("cat"), false);
    if (cat_parts != nullptr) cat_parts->size_scale = run.context.subject->GetSizeScale(false);
}

// update() calls this while there is no animator, so a clip whose "cat" child appears on a later
// frame still gets one.
void WorldEvent::make_animator() {
    Scene* s = owning_scene();
    // Looked for once the clip runs: a look before its scripts are bound would run its first
    // frame without them. A cat clip of one frame has no reactions to play.
    swf::MovieClip* cat_clip = event_clip_child(clip_renderer, "cat");
    if (s == nullptr || cat_clip == nullptr || cat_clip->frameCount() <= 1 || entity == nullptr || entity->being_destroyed) return;
    animator = s->AddComponent<Animator>(entity);
    if (animator == nullptr) return;
    // The target is set before the states are set up and state 0 is chosen, so the animator
    // already has the cat clip when its first state begins.
    animator->set_target(cat_clip);
    // The cat beside the wheel takes the wheel's poses; at rest it idles.
    WheelOfFate::SetupAnimator(animator);
    animator->set_state(0);
    // The frames of the cat's animations may carry sounds of their own ("Ani_EventCat_" + label +
    // "_Frame" + n); the event's "Event_CatAni_" sound marks only an animation's start.
    if (animator->entity != nullptr && !animator->entity->being_destroyed)
        s->AddComponent<AnimationAudioEvents>(animator->entity, std::string("EventCat"));
}

// Each of the two delays is a countdown in which a negative value means idle. An animation
// priority of 0 or more means that an outcome's animation is waiting or playing; its end sets the
// priority to -1, which lets the cat's reaction follow.
void WorldEvent::play_reactions() {
    const double step = director != nullptr ? director->dt * (entity != nullptr ? entity->time_scale : 1.0) : 0.0;
    OutcomeContext& c = run.context;
    if (cat_animation_delay >= 0.0 && !run.cutscene_pending) {
        cat_animation_delay -= step;
        // Never over the outcome's own animation: the reaction waits for it to end.
        if (cat_animation_delay >= 0.0 || c.animation.priority >= 0) {
            cat_animation_delay = 0.0;
        } else {
            if (animator != nullptr) animator->play(c.cat_animation);
            play_sound_event(this, "Event_CatAni_" + c.cat_animation);
        }
    }
    if (outcome_animation_delay >= 0.0) {
        // The animation starts on the update that takes the delay below zero, not the one that
        // reaches it. From 0.5 with steps of 0.25 the values are 0.25, 0.0 and -0.25, so it starts
        // on the third. Being negative then, the delay stays idle until it is set again.
        outcome_animation_delay -= step;
        if (outcome_animation_delay < 0.0) {
            const bool pending = c.animation.priority >= 0;
            if (pending) {
                const PooledHandle<WorldEvent> self(this);
                auto over = [self] {
                    if (WorldEvent* w = self.get()) w->run.context.animation.priority = -1;
                };
                // Without an animator nothing would report an end, so over() runs at once. The
                // priority would otherwise stay at 0 or more and hold back the reaction for good.
                if (animator != nullptr) animator->play(c.animation.name, over, false);
                else over();
                play_sound_event(this, "Event_CatAni_" + c.animation.name);
            }
            // A look that changes under the animation is drawn anew when the clip asks.
            if (!(pending && c.animation.defers_visuals) && c.cat_visuals_dirty && cat_parts != nullptr && c.subject != nullptr) {
                // The size is set along with the redraw, since an outcome may have changed the
                // cat's size as well as its look.
                cat_parts->refresh();
                cat_parts->size_scale = c.subject->GetSizeScale(false);
            }
        }
    }
}

// Called from init and from each update: it waits until no transition is running and then leaves.
// Without exits, as in an event with no campaign, it does nothing.
void WorldEvent::leave_if_free() {
    if (!leave_when_free || run.exits == nullptr || run.exits->transition_busy()) return;
    // Cleared before leaving, so later updates do not leave a second time.
    leave_when_free = false;
    run.leave();
}

// Finds the stat of the choice being pointed at and lets that stat's shell grow while the others
// go back to rest. It looks at the state anew on each update and keeps no record of the last
// hover; the shells' own frames hold that.
void WorldEvent::highlight_hovered_stat() {
    if (clip_renderer == nullptr) return;
    std::string hovered;
    if (auto* buttons = FindSceneComponent<ButtonManager>()) {
        // The selected button comes first, and the mouse is asked only when nothing is selected.
        Button* b = buttons->selected_button();
        if (b == nullptr) b = buttons->button_under_mouse(false, false);
        swf::DisplayObject* clip = b != nullptr ? b->live_clip() : nullptr;
        if (clip != nullptr)
            for (size_t i = 0; i < choice_stats.size(); ++i)
                if (clip->name == "choice" + std::to_string(i)) hovered = choice_stats[i];
    }
    static constexpr const char* kShells[] = {"coins", "str", "dex", "con", "int", "cha", "spd", "lck"};
    // An option without a stat leaves hovered empty, which makes this false. A shell that is still
    // growing then plays on and does not jump to its top.
    const bool some_shell = std::find(std::begin(kShells), std::end(kShells), hovered) != std::end(kShells);
    for (const char* stat : kShells) {
        swf::MovieClip* shell = event_clip_child(clip_renderer, ("shell" + std::string(stat)).c_str());
        if (shell == nullptr) continue;
        // This frame divides the shell's timeline: below it the shell grows, above it it shrinks.
        // With "highlighted" at frame 10, a shell at frame 4 whose label is not "normal" jumps to
        // 10 when another stat takes the pointer, and shrinks from there.
        const int32_t highlighted = shell->labelFrame("highlighted");
        const std::string label = shell->currentLabel();
        if (hovered == stat) {
            if (label == "highlighted") continue;
            // Shrinking back: it grows again from its rest.
            if (shell->current_frame > highlighted) shell->gotoAndPlayLabel("normal");
            shell->setPlaying(true);
            // Drawn over its neighbours while it is the big one.
            if (swf::DisplayObjectContainer* parent = shell->parent;
                parent != nullptr && parent->slotOf(topmost_event_child(*parent)) != parent->slotOf(shell))
                parent->addChild(shell, shell->owned());
        } else if (label != "normal") {
            // Still growing when another stat took the pointer: it shrinks from its top at once.
            if (some_shell && shell->current_frame < highlighted) shell->gotoAndPlayLabel("highlighted");
            shell->setPlaying(true);
        }
    }
}

// Runs each frame and does the work that has to wait for the clip: leaving, making the animator,
// dropping the cat selector and playing on after an early press.
void WorldEvent::update() {
    leave_if_free();
    if (animator == nullptr && menu != nullptr) make_animator();
    // The selector belongs to the frames that hold the "cats" child. Once the child or the
    // renderer is gone it is destroyed and the pointer cleared, so that setupCatChoice() and its
    // button see that there is none.
    if (cat_selector != nullptr && (clip_renderer == nullptr || clip_renderer->find_child("cats") == nullptr)) {
        cat_selector->destroy();
        cat_selector = nullptr;
    }
    highlight_hovered_stat();
    play_reactions();
    // Finishes an advance() that came while the clip was still playing: the clip first reaches its
    // own stop and is then played on from it.
    if (resume_pending)
        if (swf::MovieClip* clip = clip_of(clip_renderer); clip != nullptr && !clip->playing()) {
            resume_pending = false;
            clip_renderer->play();
        }
}

// Ends the current step. The menu and the wheel go first, so that nothing of the old step can be
// pressed, and choices_shown turns false so that a late press or a late answer to the prompt is
// ignored.
void WorldEvent::advance() {
    if (menu != nullptr) menu->clear();
    if (wheel != nullptr) {
        wheel->destroy_entity();
        wheel = nullptr;
    }
    choices_shown = false;
    swf::MovieClip* clip = clip_of(clip_renderer);
    // A press can come before the clip has reached its stop frame. Playing it now would change
    // nothing and the clip would then halt there, so the wish is kept in resume_pending for
    // update().
    if (clip != nullptr && clip->playing()) resume_pending = true;
    else if (clip_renderer != nullptr) clip_renderer->play();
}

void WorldEvent::link_buttons() {
    // Each step's buttons are new: the pad reaches them only along links made for them.
    if (auto* buttons = FindSceneComponent<ButtonManager>()) buttons->auto_link_all();
}

void WorldEvent::setupTitle() {
    if (menu == nullptr) return;
    const PooledHandle<WorldEvent> self(this);
    menu->register_button("ok", u"", [self] {
        if (WorldEvent* w = self.get()) w->advance();
    });
    menu->set_wtext("title", run.localised(run.title_key));
    menu->set_wtext("prompt", run.localised(run.intro_prompt_key));
    link_buttons();
}

// Sets the subject picture to the frames the event's data asks for, once for each instance of the
// clip. subject_clip_seen makes repeated calls return early, so they do not undo a picture that
// set_subject() or set_frame() has changed since.
void WorldEvent::initializeSubject() {
    if (menu != nullptr && run.context.subject != nullptr) menu->set_wtext("subject_name", run.context.subject->name);
    swf::MovieClip* subject = event_clip_child(clip_renderer, "subject");
    if (subject == nullptr || subject == subject_clip_seen.get()) return;
    const RukObject& intro = run.event_data->child("intro");
    if (intro.contains("subject_frame")) stop_event_clip_at(*subject, intro.child("subject_frame"));
    else subject->gotoAndStop(0);
    // Looked up after the outer clip has moved, because its frame decides which picture it holds.
    // The handle reads as null once that picture is gone.
    subject_frame_clip = swf::DisplayObjectHandle(topmost_event_child(*subject));
    if (swf::MovieClip* inner = subject_frame()) {
        inner->setPlaying(false);
        if (intro.contains("subject_frame_inner")) stop_event_clip_at(*inner, intro.child("subject_frame_inner"));
    }
    show_event_child(clip_renderer, "tears", false);
    subject_clip_seen = swf::DisplayObjectHandle(subject);
}

swf::MovieClip* WorldEvent::subject_frame() const { return as_event_movie(subject_frame_clip.get()); }

void WorldEvent::EnableTears() { show_event_child(clip_renderer, "tears", true); }

// Called by the clip at the frame where a changed look is to be seen. This is the way the new look
// appears when the outcome's animation defers it and play_reactions() leaves the cat alone.
void WorldEvent::UpdateCatVisuals() {
    if (!run.context.cat_visuals_dirty || cat_parts == nullptr || run.context.subject == nullptr) return;
    cat_parts->refresh();
    cat_parts->size_scale = run.context.subject->GetSizeScale(false);
}

void WorldEvent::SetupNewItem(swf::MovieClip* clip) {
    // Visibility doubles as the mark for work already done: a hidden clip is shown and filled on
    // the first call, and later calls return here without building the icon again.
    if (clip == nullptr || (clip->display_flags & swf::kVisible) != 0) return;
    clip->display_flags |= swf::kVisible;
    clip->removeAllChildren();
    const items::Equipment& item = run.context.outcome_item;
    // Without an item the clip stays visible but empty, since its placeholder children were
    // removed above.
    if (item.id == -1 || item.name.empty()) return;
    const RukObject& definition = cats::item_definition(item.name);
    const std::string symbol = new_item_icon_symbol(definition.child("kind").get_string_or("none"));
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    if (symbol.empty() || shell == nullptr || !shell->has_symbol(symbol)) return;
    swf::DisplayObject* icon = shell->instantiate(symbol);
    if (icon == nullptr) return;
    clip->addChildInFreeSlot(icon, true);
    if (swf::MovieClip* shown = as_event_movie(icon)) {
        // Item frames count from 1 in the data: 7 shows index 6. A missing frame reads as 0,
        // becomes -1 and is clamped to the first frame.
        shown->gotoAndStop(std::max<int32_t>(0, definition.child("frame").get_int_or(0) - 1));
        if (swf::MovieClip* slot = as_event_movie(shown->findChild("sloticon"))) slot->setPlaying(false);
        if (swf::DisplayObject* rarity = shown->findChild("rarity"))
            rarity->clip_flags &= static_cast<uint8_t>(~(swf::kInterpolate | swf::kInterpolateLoop));
    }
}

// Opens the chooser in a scene of its own and returns at once; the chosen slot comes back later
// through on_choice.
void WorldEvent::open_replace_chooser(cats::CatData& cat, bool passive, const std::string& name, const std::string& prompt_key,
                                      std::function<void(int32_t)> on_choice) {
    Scene* own = owning_scene();
    // One question at a time; the end button stays for another press.
    if (director == nullptr || own == nullptr || director->GetLiveScene("SelectAbility") != nullptr) return;
    Scene* picker_scene = director->CreateScene("SelectAbility");
    if (picker_scene == nullptr || picker_scene->shutting_down) return;
    // Paused only when the picker's scene is known to be usable, or the event would stand still
    // with no chooser in front of it. The chooser is given this scene as its second argument.
    own->paused = true;
    const PooledHandle<WorldEvent> self(this);
    picker_scene->AddComponent<menus::AbilityChooser>(picker_scene->create_entity(), own, &cat,
                                               int32_t(passive ? menus::AbilityChooser::kPassive : menus::AbilityChooser::kAbility),
                                               name, 1, prompt_key,
                                               std::function<void(int32_t)>([self, on_choice = std::move(on_choice)](int32_t slot) {
                                                   // The choice is passed on just while the event still
                                                   // exists, because the callback works on the event's
                                                   // own run.
                                                   if (self.get() != nullptr && on_choice) on_choice(slot);
                                               }),
                                               std::function<bool(int32_t)>{}, true);
}

// The counterpart of initializeSubject() for a change in the middle of the event: it moves the
// outer clip, not the picture within it.
void WorldEvent::set_subject(const RukObject& value) {
    swf::MovieClip* subject = event_clip_child(clip_renderer, "subject");
    if (subject == nullptr) return;
    stop_event_clip_at(*subject, value);
    swf::DisplayObject* top = topmost_event_child(*subject);
    // The handle must follow the move, so that a later set_frame() turns the new picture and not
    // the one that was there before.
    subject_frame_clip = swf::DisplayObjectHandle(top);
    if (swf::MovieClip* inner = as_event_movie(top)) inner->setPlaying(false);
}

// Turns the picture inside the subject clip and, if that changes what is seen, plays the tearing
// of the old one. With the picture at index 3, a value of 6 goes to index 5 and tears, while a
// value of 4 is index 3 again and does not.
void WorldEvent::set_frame(const RukObject& value) {
    swf::MovieClip* picture = subject_frame();
    if (picture == nullptr) return;
    const int32_t before = picture->current_frame;
    stop_event_clip_at(*picture, value);
    // The exchange stands first so that goto_started is cleared by each call that gets this far,
    // whatever the other two tests say. A change made by the setup outcome happens as the screen
    // is drawn and is not torn either.
    if (std::exchange(run.context.goto_started, false) || run.context.running_setup || picture->current_frame == before) return;
    // The old picture is torn off over the new one.
    swf::MovieClip* tear = event_clip_child(clip_renderer, "thing");
    if (tear == nullptr) return;
    tear->gotoAndPlay(2);
    play_sound_event(this, "Event_PaperTear");
    swf::MovieClip* old = event_clip_child(clip_renderer, "subject_old");
    if (old == nullptr) return;
    // The outer clip has to be on the subject's frame before its topmost picture is looked up and
    // set to the earlier index. The other way round, the index would go to a picture of a
    // different frame.
    if (swf::MovieClip* subject = event_clip_child(clip_renderer, "subject")) old->gotoAndStop(subject->current_frame);
    if (swf::MovieClip* old_picture = as_event_movie(topmost_event_child(*old))) old_picture->gotoAndStop(before);
}

// Offers the cat selector when the choice is the player's, which is mode 0 with no subject yet.
// Any earlier selector is removed first, so the clip may call this more than once.
void WorldEvent::initializeCatWheel() {
    if (run.context.subject != nullptr || run.cat_choice_mode != 0) return;
    if (cat_selector != nullptr) cat_selector->destroy();
    cat_selector = nullptr;
    QuilDirector* d = campaign();
    Scene* s = owning_scene();
    if (d == nullptr || d->party.empty() || s == nullptr || entity == nullptr || entity->being_destroyed) return;
    // The selector opens on a random cat of the party. The index is valid because an empty party
    // has returned above.
    const int64_t first = d->party[size_t(random_index(int(d->party.size()), thread_random))];
    cat_selector = s->AddComponent<menus::CatSelector>(entity, first);
}

void WorldEvent::setupCatChoice() {
    // A subject chosen at random, or none at all: nothing to pick.
    if (run.context.subject != nullptr || cat_selector == nullptr || menu == nullptr) {
        advance();
        return;
    }
    cat_selector->SelectCat(cat_selector->cat_id);
    menu->set_wtext("prompt", run.localised(run.intro_prompt_key));
    const PooledHandle<WorldEvent> self(this);
    menu->register_button("ok", u"", [self] {
        WorldEvent* w = self.get();
        QuilDirector* d = w != nullptr ? w->campaign() : nullptr;
        if (w == nullptr || d == nullptr || d->cat_database == nullptr || w->cat_selector == nullptr) return;
        CatData* picked = d->cat_database->GetCat(w->cat_selector->cat_id);
        if (picked == nullptr) return;
        // The subject is taken first because show_subject() does nothing while there is none. The
        // selector is gone before the cat is shown, and advance() comes last because it plays the
        // clip on.
        w->run.take_subject(picked);
        cats::set_cat_text_replacements(*picked, "");
        w->cat_selector->destroy();
        w->cat_selector = nullptr;
        w->show_subject();
        w->initializeSubject();
        w->advance();
    });
    link_buttons();
}

// Also called again while the choices are on screen, when the command to show all options is used.
// It therefore starts by clearing the menu and fills in every button anew.
void WorldEvent::setupActionChoice() {
    if (menu == nullptr) return;
    menu->clear();
    choices_shown = true;
    menu->set_wtext("title", run.localised(run.title_key));
    menu->set_wtext("prompt", run.localised(run.main_prompt_key));
    if (run.setup_outcome->exists()) {
        // Emptied before and after the setup outcome: before, so that the prompt shows its text
        // alone, and after, so that this text does not turn up again in the result.
        run.context.result_text.clear();
        // While this is set, set_frame() changes the picture without the tearing effect.
        run.context.running_setup = true;
        if (run.spin) run.spin(*run.setup_outcome);
        else run_outcome(run.context, *run.setup_outcome);
        run.context.running_setup = false;
        if (!run.context.result_text.empty()) {
            // Takes off one closing line break: "a\nb\n" becomes "a\nb", and the break in the
            // middle stays.
            if (run.context.result_text.back() == u'\n') run.context.result_text.pop_back();
            menu->set_wtext("prompt", run.garble_text(run.context.result_text));
        }
        run.context.result_text.clear();
    }
    // Holds the options to show, which may be fewer than run.options. Each entry carries its index
    // in run.options, and that index, not the button's number, is what a pick passes on.
    const std::vector<ChoiceButton> shown = run.action_choice(subject_stats(), party_coins(), run.context.subject == nullptr, thread_random);
    const PooledHandle<WorldEvent> self(this);
    bool after_destination_hint = false;
    for (size_t i = 0; i < 4; ++i) {
        const std::string name = "choice" + std::to_string(i);
        // A button's stat is its own option's: a hidden option before it moves it along the buttons.
        choice_stats[i] = i < shown.size() ? run.options[shown[i].option].stat : std::string();
        // A slot without an option still gets a button, which is then hidden, so that all four
        // names exist in the menu.
        if (i >= shown.size()) {
            menu->register_button(name, u"", [self] {
                if (WorldEvent* w = self.get()) w->advance();
            });
            menu->hide_button(name);
            continue;
        }
        // Copied out because the button's function runs long after the local list shown is gone.
        const size_t option = shown[i].option;
        const std::string hint = shown[i].hint;
        // Read before this option's own hint is counted, so it tells of earlier buttons alone.
        // With the hints "castle" then "home", going home asks first; with "home" then "castle" it
        // does not.
        const bool after_hint = after_destination_hint;
        if (Button* b = menu->register_button(name, shown[i].label, [self, option, hint, after_hint] {
                WorldEvent* w = self.get();
                // The first pick turns choices_shown off through advance(), so a second press
                // before the screen changes is ignored.
                if (w == nullptr || !w->choices_shown) return;
                // Home while another shown way leads on to a quest's place: the player is asked first.
                if (hint == "home" && after_hint && w->director != nullptr) {
                    menus::ShowYesNoPrompt(*w->director, "POPUP_TRY_RETURN_HOME_EARLY", [self, option] {
                        WorldEvent* e = self.get();
                        // The answer comes later than the press, so the event and the choices are
                        // checked once more before the early return is recorded.
                        if (e == nullptr || !e->choices_shown) return;
                        e->run.returning_home_early = true;
                        if (auto* screen = e->FindComponentInAnyScene<map::MapScreen>(); screen != nullptr && screen->chapter != nullptr)
                            screen->chapter->return_early = true;
                        e->pick_option(option);
                    }, nullptr);
                    return;
                }
                w->pick_option(option);
            })) {
            b->style = "Event_ChoiceButton";
            b->offset = {-30.0, 0.0};
            if (swf::DisplayObjectContainer* art = as_event_container(b->live_clip()))
                if (swf::DisplayObject* destination = art->findChild("questdestination")) {
                    if (is_destination_hint(hint)) {
                        if (QuilDirector* d = campaign()) map::SetupQuestDestinationHint(*d, destination, hint);
                    } else {
                        // The hint of another option this button showed before goes with it.
                        destination->display_flags &= static_cast<uint8_t>(~swf::kVisible);
                    }
                }
            if (is_destination_hint(hint)) after_destination_hint = true;
            // Drawn as it is now at once, not a frame late.
            b->late_update();
            b->prerender();
        }
        menu->gotoAndStop(name + ".stat", shown[i].icon_frame);
        menu->gotoAndStopLabel(name + ".difficulty", shown[i].difficulty);
    }
    if (run.context.subject != nullptr)
        menus::CatSelector::FillCatInfoPanel(run.context.subject, menu, menus::CatInfoFlags{.name_with_gender = true}, {});
    menu->set_text("coins", std::to_string(party_coins()));
    link_buttons();
}

// Takes an index into run.options. If option 1 is hidden, button 1 stands for option 2, and 2 is
// what arrives here.
void WorldEvent::pick_option(size_t option) {
    // The quit warning reads this flag: reloading would undo the choice.
    if (QuilDirector* d = campaign()) d->acted_since_save = true;
    run.chosen_option = int32_t(option);
    advance();
}

// The roll is settled before the cat moves: run returns the name of the animation that goes with
// it, and the clip plays on when that animation ends.
void WorldEvent::setupNonWheelRoll() {
    QuilDirector* d = campaign();
    const std::string animation =
        run.roll_without_wheel(subject_stats(), party_coins(), d != nullptr && d->HasGlobalTag("fail_all_events"), thread_random);
    play_sound_event(this, "Event_CatAni_" + animation);
    // The cat acts out its try before the result shows; whatever it was doing gives way at once,
    // and a pose its art lacks leads on at once too.
    if (animator != nullptr) {
        animator->restart(true);
        const PooledHandle<WorldEvent> self(this);
        animator->play(animation, [self] {
            if (WorldEvent* w = self.get()) w->advance();
        });
    } else {
        advance();
    }
}

// Makes the wheel on an entity of its own, so that advance() can destroy it without touching the
// event's entity. The clip may call this more than once; the old wheel goes first.
void WorldEvent::initializeWheel() {
    if (wheel != nullptr) wheel->destroy_entity();
    wheel = nullptr;
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    const WheelSlots counts = run.wheel_counts(subject_stats());
    wheel = s->AddComponent<WheelOfFate>(s->create_entity());
    if (wheel != nullptr) wheel->animator = PooledHandle<Animator>(animator);
    if (wheel != nullptr)
        wheel->init(counts.success, clip_renderer != nullptr ? clip_renderer->find_child("wheel") : nullptr, counts.failure,
                    counts.critical, counts.critical_failure);
}

// Luck is measured from a stat of 5: a cat with 5 spins at 0, one with 8 at about 0.3 and one with
// 3 at about -0.2. Without a subject the default stats are used.
void WorldEvent::setupSpinWheel() {
    const double luck = (subject_stats().lck - 5) * 0.1;
    if (wheel == nullptr) initializeWheel();
    if (wheel == nullptr) return;
    const PooledHandle<WorldEvent> self(this);
    auto done = [self](int32_t result) {
        if (WorldEvent* w = self.get()) {
            // The result must be in place before the clip plays on, because the result step reads
            // it.
            w->run.context.result = result;
            w->advance();
        }
    };
    // A forced success lands on segment 1, a forced critical failure on segment 0.
    if (run.forced_result != 0) {
        // Taken and cleared together, so a forced result holds for one spin and trying again rolls
        // freely.
        const int32_t forced = std::exchange(run.forced_result, 0);
        wheel->roll_to(forced == kResultCritFail ? 0 : forced == kResultCrit ? wheel->first_segment_of(kResultCrit)
                                                    : forced == kResultFail           ? wheel->first_segment_of(kResultFail)
                                                                                   : 1,
                       done, thread_random);
        return;
    }
    wheel->spin(done, luck, thread_random);
}

// The clip's last step: it runs the outcome, shows its texts and coins, draws the end buttons and
// starts the reactions or the cutscene. Trying again brings the clip back here, so it has to work
// on a second call.
void WorldEvent::setupResult() {
    if (menu == nullptr) return;
    QuilDirector* d = campaign();
    if (d != nullptr && d->event_extra_count > 0) {
        // The callback runs later, so it finds the campaign through its handle and tests the count
        // again, which keeps it from dropping below zero.
        const PooledHandle<QuilDirector> campaign_handle(d);
        run.offer_additional_random_event([campaign_handle] {
            if (QuilDirector* q = campaign_handle.get(); q != nullptr && q->event_extra_count > 0) q->event_extra_count -= 1;
        });
    }
    // The price is paid from the purse itself before the outcome runs, so that the outcome's own
    // gains and losses count from what is left: a hoard above the run's wallet is first cut to it.
    int32_t no_purse = 0;
    // Both arms name a variable, so the purse itself is handed over when there is one. Without an
    // inventory the payment falls on a local zero and goes no further.
    headline = run.setup_result(d != nullptr && d->inventory != nullptr ? d->inventory->coins : no_purse);
    if (auto* debugger = FindComponentInAnyScene<brennic::debug::DebugMapUI>()) debugger->reset_forced_outcome();
    menu->set_wtext("title", run.localised(run.title_key));
    menu->set_wtext("outcome", headline);
    menu->set_wtext("prompt", run.garble_text(run.context.result_text));
    // Read after the outcome has run, so the number shown includes the price paid and any coins
    // won or lost.
    menu->set_text("coins", std::to_string(party_coins()));
    setup_end_button();
    link_buttons();
    if (run.context.cat_animation != "none") {
        cat_animation_delay = run.context.next_cat_animation_delay;
        run.context.next_cat_animation_delay = 1.0;
    }
    // A countdown already running, such as the one init starts for an event that begins at a
    // label, is not started over.
    if (outcome_animation_delay < 0.0) outcome_animation_delay = 0.5;
    // The result's cutscene plays over the stopped clip; its end decides what follows.
    if (run.start_pending_cutscene()) {
        // Stopped after the cutscene has been started and not before, because play_cutscene()
        // notes whether the clip was playing and wake() goes by that note.
        if (swf::MovieClip* clip = clip_of(clip_renderer)) clip->setPlaying(false);
    } else {
        play_sound_event(this, "EventOutcome_" + run.context.outcome_sound);
    }
}

// Draws the buttons for the top of the end-button stack. It is called by setupResult() and again
// by end_buttons_changed whenever an entry is dropped.
void WorldEvent::setup_end_button() {
    if (menu == nullptr) return;
    const WorldEventRun::EndButtonView view = run.end_button_view();
    const PooledHandle<WorldEvent> self(this);
    // The buttons call back into the event's record through its handle, never through a copy
    // of an action that could outlive it.
    const size_t depth = run.context.end_buttons.size();
    // The depth of the stack is kept with the button. One drawn at depth 2 does nothing once the
    // stack is down to 1, so a second press cannot set off the action of the next entry.
    auto press = [self, depth](bool ok_slot) {
        WorldEvent* w = self.get();
        if (w == nullptr) return;
        const WorldEventRun::EndButtonView now = w->run.end_button_view();
        if (w->run.context.end_buttons.size() != depth) return;
        // The action is copied before it is called, so it stays valid even if it drops its own
        // entry from the stack while it runs.
        std::function<void()> action = ok_slot ? now.ok.action : now.end.action;
        if (action) action();
    };
    // The way on sounds as the way out: "ok" while a skip is offered beside it, else "skip".
    if (view.ok_shown) {
        if (Button* b = redraw_event_button(*menu, "ok", view.ok.text, [press] { press(true); })) b->style = "Event_ExitButton";
        menu->show_button("ok");
    } else if (menu->has_child("ok")) {
        // The unused button is redrawn empty before it is hidden, so neither its old label nor its
        // old action stays behind.
        redraw_event_button(*menu, "ok", u"", [] {});
        menu->hide_button("ok");
    }
    Button* skip = redraw_event_button(*menu, "skip", view.end.text, [press] { press(false); });
    if (skip != nullptr && !view.ok_shown) skip->style = "Event_ExitButton";
}

// Starts the named movie and passes on_end to it. The last callback lets the event dress the movie
// with its cats through set_up_cutscene(), provided the event still exists.
void WorldEvent::play_cutscene(const std::string& name, std::function<void()> on_end) {
    if (director == nullptr) return;
    // The result stops the clip for the cutscene: whether it was playing is the art's own.
    const swf::MovieClip* clip = clip_of(clip_renderer);
    clip_resumes_after_cutscene = clip != nullptr && clip->playing();
    const PooledHandle<WorldEvent> self(this);
    menus::SwfCutscene::PlayCutscene(
        *director, name, std::move(on_end),
        [self](menus::SwfCutscene* cutscene) {
            if (WorldEvent* w = self.get(); w != nullptr && cutscene != nullptr) w->set_up_cutscene(*cutscene);
        },
        true, false);
}

void WorldEvent::set_up_cutscene(menus::SwfCutscene& cutscene) {
    // The event's scene is set inactive while the movie plays; wake() makes it active again.
    if (Scene* own = owning_scene()) own->inactive = true;
    cutscene_cat_parts.clear();
    Renderer* movie = cutscene.movie_renderer;
    Entity* movie_entity = movie != nullptr ? movie->entity : nullptr;
    if (movie_entity == nullptr || movie_entity->being_destroyed || movie_entity->scene == nullptr) return;
    // The copies, not the live cats: the movie shows the change when it calls for it.
    for (size_t i = 0; i < run.cutscene_cat_copies.size(); ++i) {
        // The parts are given the address of this element, so run.cutscene_cat_copies must neither
        // grow nor be emptied while the movie uses it. end() clears those pointers before the
        // copies go.
        const cats::CatData& copy = run.cutscene_cat_copies[i];
        // The movie counts its cats from 1: the copy at index 0 goes to the child named "cat1".
        auto* parts = movie_entity->scene->AddComponent<cats::CatParts>(movie_entity, &copy, "cat" + std::to_string(i + 1), false);
        if (parts != nullptr) parts->size_scale = copy.GetSizeScaleModifiers();
        // A part that could not be made is stored as well, which keeps the positions in step with
        // run.cutscene_cats and with the numbers the movie uses for voices.
        cutscene_cat_parts.emplace_back(parts);
    }
    // The bindings go on the movie's own object, apart from those of the event's clip. If that
    // object is no container, the cats are in place but the movie's calls are left unbound.
    auto* object = dynamic_cast<swf::DisplayObjectContainer*>(movie->display);
    if (object == nullptr) return;
    const PooledHandle<WorldEvent> self(this);
    swf::ScriptBindings& b = object->ensureBindings();
    b.bind_function("UpdateCatVisuals", [self] {
        if (WorldEvent* w = self.get()) w->show_live_cutscene_cats();
    });
    b.bind_function("SetupNewItem", [self](swf::MovieClip* target) {
        if (WorldEvent* w = self.get()) w->SetupNewItem(target);
    });
    b.bind_function("PlayInterstitialCatVoice", [self](std::string voice, int32_t number) {
        if (WorldEvent* w = self.get()) w->play_cutscene_cat_voice(voice, number);
    });
}

// Called by the movie at the moment the change should be seen: each picture switches from the copy
// made earlier to the cat as it is now. The two lists go by the same index, and the loop ends with
// the shorter one.
void WorldEvent::show_live_cutscene_cats() {
    QuilDirector* d = campaign();
    if (d == nullptr || d->cat_database == nullptr) return;
    for (size_t i = 0; i < cutscene_cat_parts.size() && i < run.cutscene_cats.size(); ++i) {
        cats::CatParts* parts = cutscene_cat_parts[i].get();
        cats::CatData* live = run.cutscene_cats[i];
        // A cat no longer in the game keeps the picture of its copy.
        if (parts == nullptr || live == nullptr || d->cat_database->GetCat(live->id) != live) continue;
        // The switch has to come before the refresh, which draws from whatever cat the part points
        // to.
        parts->cat = live;
        parts->refresh();
        parts->size_scale = live->GetSizeScaleModifiers();
    }
}

void WorldEvent::play_cutscene_cat_voice(const std::string& voice, int32_t number) {
    // The number counts from 1, so 1 means index 0. Testing it before the cast keeps zero and
    // negative numbers from turning into huge indexes.
    if (number < 1 || size_t(number) > cutscene_cat_parts.size()) return;
    if (cats::CatParts* parts = cutscene_cat_parts[size_t(number) - 1].get()) parts->play_voice(voice, false, 1.0, 1.0);
}

void WorldEvent::end() {
    // The cutscene's art may outlast the event by a frame: it forgets the copies the event held.
    for (const PooledHandle<cats::CatParts>& handle : cutscene_cat_parts)
        if (cats::CatParts* parts = handle.get()) parts->cat = nullptr;
    cutscene_cat_parts.clear();
}

// Opens an event in a scene the caller has already made, with the place's name as the event's
// name. The campaign argument goes unused because the event finds it through its own director, and
// the result is null if the component could not be added.
Component* open_event_scene(QuilDirector&, Scene& scene, const director::PlaceArgs& args) {
    auto* event_scene = scene.AddComponent<EventScene>(scene.create_entity());
    if (event_scene != nullptr) event_scene->init(args.name, false);
    return event_scene;
}

}  // namespace brennic::events
