/*
 * Holds the developer's choice of the next world event and its outcome, and hands it to the event
 * code on request. The settings fill the choices once at init if they were kept; after that each
 * live frame draws the window, which edits the members directly, and copies them back to the
 * settings. The lists on offer come from the loaded spawn content, so reloading that content also
 * rebuilds the event names. The event and the outcome are reset separately, and neither reset does
 * anything while the choices are persistent.
 */
#include "game/view/debug/EventDebugger.h"

#include <imgui.h>

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/events/EventOutcomes.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceTypes.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::debug {

namespace {

constexpr const char* kTextFolder = "data/text";
constexpr const char* kPersistentKey = "eventdebug_persistent";
constexpr const char* kEventKey = "eventdebug_force_event";
constexpr const char* kOutcomeKey = "eventdebug_force_outcome";

Settings* debugger_settings(const Component& c) { return c.director != nullptr ? c.director->context.settings : nullptr; }

// A combo box over `items` that shows and sets `chosen`.
void choice_box(const char* id, const std::vector<std::string>& items, std::string& chosen) {
    // ImGui wants EndCombo only after a BeginCombo that returned true, hence the early return
    // while the box is closed. The preview is the chosen text itself, so a choice that is not
    // among the items still shows.
    if (!ImGui::BeginCombo(id, chosen.c_str())) return;
    for (const std::string& item : items)
        if (ImGui::Selectable(item.c_str(), item == chosen)) chosen = item;
    ImGui::EndCombo();
}

}  // namespace

// The texts must match those of outcome_items exactly. "good - rare", for example, forces a
// success and the reward side "goodrare", while "crit" forces only the kind. The placeholder or an
// unknown text falls through to the default, which forces nothing.
ForcedOutcome forced_outcome_of(const std::string& item) {
    using namespace brennic::events;
    if (item == "success") return {kResultSuccess, ""};
    if (item == "fail") return {kResultFail, ""};
    if (item == "crit") return {kResultCrit, ""};
    if (item == "crit fail") return {kResultCritFail, ""};
    if (item == "good - common") return {kResultSuccess, "good"};
    if (item == "good - rare") return {kResultSuccess, "goodrare"};
    if (item == "bad - common") return {kResultFail, "bad"};
    if (item == "bad - rare") return {kResultFail, "badrare"};
    return {};
}

void DebugMapUI::init() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    s->AddComponent<RenderCore>(s->create_entity(), 48);
    s->AddComponent<Camera>(s->create_entity());
    if (entity != nullptr && !entity->being_destroyed && GetComponent<Transform>() == nullptr) AddComponent<Transform>();
    init_imgui();
    // pre_update runs the ImGui frame itself, so that it can skip the frame while the window is
    // not live.
    run_frame_in_update = false;
    s->priority = 10.0;
    // Comes before the settings are looked up, so the event box has its names even when there are
    // no settings.
    list_event_names();
    Settings* settings = debugger_settings(*this);
    if (settings == nullptr) return;
    persistent = settings->get_bool(kPersistentKey, false, true);
    // Stored names count only together with the stored flag: pre_update saves the choices even
    // when they are not persistent, and those must not come back in the next run.
    if (!persistent) return;
    forced_event = settings->get_string(kEventKey, kNoEvent, true);
    forced_outcome = settings->get_string(kOutcomeKey, kNoOutcome, true);
}

void DebugMapUI::list_event_names() {
    event_names.clear();
    for (const RukObject& event : spawn_content().events) event_names.push_back(event.name);
    std::sort(event_names.begin(), event_names.end());
}

bool DebugMapUI::window_live() const {
    if (director == nullptr) return false;
    if (Scene* map = director->GetScene("Map"); map != nullptr && !map->inactive) return true;
    return director->GetScene("Event") != nullptr;
}

void DebugMapUI::pre_update() {
    // Stands before the early return, so it happens in each update, with or without a live window.
    unlock_input(this);
    if (!window_live()) return;
    run_imgui_frame();
    if (Settings* settings = debugger_settings(*this)) {
        // The settings file marks itself changed only when a value differs.
        settings->set_bool(kPersistentKey, persistent);
        // Saved after the frame, so a choice made in the window reaches the settings in the same
        // update.
        settings->set_string(kEventKey, forced_event);
        settings->set_string(kOutcomeKey, forced_outcome);
    }
}

std::vector<std::string> DebugMapUI::outcome_items() const {
    const RukObject& clip_node = spawn_content().events.child(forced_event).child("intro").child("event_clip");
    const bool scalar = clip_node.type == RukObject::Type::String || clip_node.type == RukObject::Type::Number ||
                        clip_node.type == RukObject::Type::Bool;
    // A missing or container clip node counts as an event without the wheel. A plain value is
    // compared as text: "NonWheelEvent" offers the good and bad sides, and another clip name
    // offers the wheel's four kinds.
    const std::string clip = scalar ? clip_node.get_string() : kNonWheelClip;
    if (clip == kNonWheelClip) return {kNoOutcome, "good - common", "good - rare", "bad - common", "bad - rare"};
    return {kNoOutcome, "success", "fail", "crit", "crit fail"};
}

void DebugMapUI::build_gui() {
    ImGui::SetNextWindowSize(ImVec2(200, 100), ImGuiCond_FirstUseEver);
    ImGui::Begin("Event Debug");
    // The placeholder goes first in the list, so a forced event can be taken back by hand.
    std::vector<std::string> events{kNoEvent};
    events.insert(events.end(), event_names.begin(), event_names.end());
    choice_box("##combo", events, forced_event);
    // The outcome list is worked out after the event box has run, so it already fits an event
    // picked in this frame.
    choice_box("##combo2", outcome_items(), forced_outcome);
    ImGui::Checkbox("persistent", &persistent);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("should force event and force outcome reset back to random after doing an event");
    ImGui::End();
}

bool reload_text_tables() {
    StringsDatabase& db = strings_database();
    // Taken as a copy before the clear, which would otherwise leave nothing to restore.
    const std::string language = db.language();
    db.clear();
    for (const auto& table : ResourceManager::load_all_csv(kTextFolder, ".csv", true))
        if (table) db.load_table(table->rows, kTextFolder);
    // Emptying the tables forgets the language too; it comes back while a table of it is left.
    const std::vector<std::string> tables = db.table_languages();
    if (language != "mmm" && std::find(tables.begin(), tables.end(), language) == tables.end()) return false;
    db.set_language(language);
    return true;
}

void DebugMapUI::reload_event_data() {
    reload_text_tables();
    if (director != nullptr) {
        ContentErrors errors;
        hot_reload_events(*director, errors);
        // Errors in the event files are only logged, so a typo made while editing does not stop
        // the game.
        for (const std::string& message : errors.messages()) Logger::warning(message, "content");
    }
    list_event_names();
}

void DebugMapUI::reset_forced_event() {
    if (!persistent) forced_event = kNoEvent;
}

std::string DebugMapUI::take_forced_event(const std::string& requested) {
    if (forced_event == kNoEvent) return requested;
    if (!spawn_content().events.child(forced_event).exists()) {
        Logger::warning("Event Debug: the chosen event \"" + forced_event + "\" is in none of the event files of data/events: \"" +
                            requested + "\" plays instead",
                        "WorldEvent");
        return requested;
    }
    // Copied before the reset, which overwrites the member. Without persistence, the first call
    // returns the forced event and the next one returns whatever is requested.
    std::string forced = forced_event;
    reset_forced_event();
    return forced;
}

// take_forced_event leaves the outcome alone, so a forced outcome stays until this is called.
void DebugMapUI::reset_forced_outcome() {
    if (!persistent) forced_outcome = kNoOutcome;
}

DebugMapUI* open_event_debugger(Director& director) {
    Scene* s = director.CreateScene("DebugMapUI");
    if (s == nullptr || s->shutting_down) return nullptr;
    return s->AddComponent<DebugMapUI>(s->create_entity());
}

}  // namespace brennic::debug
