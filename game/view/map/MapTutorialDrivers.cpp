/*
 * Starts the guide's lines on the map and answers the map screen's questions about blocked input
 * and refused walks. Each driver takes the campaign guide in init and loses its entity when there
 * is none. From then on update compares the screen, the marker's node and the save with the
 * conditions of each line and starts the one that fits. The free functions at the end look up the
 * live driver in the screen's scene, so map code holds no pointer to it. The guide's flags are the
 * shared memory: a walk is refused until the flag of a due line is set.
 */
#include "game/view/map/MapTutorialDrivers.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/map/MapNode.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"

namespace brennic::map {

namespace {

// These names are matched against the guide's awaited_event and handed to TryCompleteWait, so a
// changed name here would no longer end the wait it belongs to.
constexpr const char* kNodeSelected = "mapnode_selected";
constexpr const char* kInventorySelected = "inventory_selected";

bool speaking(const dialogue::Tutorial* guide) { return guide != nullptr && guide->current_sequence != nullptr; }
bool awaits(const dialogue::Tutorial* guide, const char* event) { return guide != nullptr && guide->awaited_event == event; }

// Each line once per save: it starts only while the guide is silent and has not said it before.
bool say(dialogue::Tutorial* guide, const char* sequence) {
    // True means the line was started by this very call; CanWalkTo and the hard path introduction
    // both act on that result.
    return guide != nullptr && guide->StartSequence(sequence, nullptr, true);
}

MapNode* party_node(const MapScreen* screen) {
    return screen != nullptr && screen->marker != nullptr ? screen->marker->node : nullptr;
}

bool on_cleared(const MapScreen* screen, MapNodeType type) {
    const MapNode* at = party_node(screen);
    return at != nullptr && at->cleared && at->type == type;
}

// A missing marker counts as not standing still, so no line for an idle player starts before the
// party is on the map.
bool standing_still(const MapScreen* screen) {
    return screen != nullptr && screen->marker != nullptr && screen->marker->next_node == nullptr &&
           screen->marker->destination == nullptr;
}

director::QuilDirector* campaign_of(const Component& c) {
    return c.director != nullptr ? director::QuilDirector::live(*c.director) : nullptr;
}

template <class Driver> Driver* live_driver(const MapScreen& screen) {
    if (screen.scene == nullptr) return nullptr;
    auto* driver = static_cast<Driver*>(screen.scene->first_of_type(Driver::kTypeId));
    // A driver that is being destroyed or has lost its guide counts as absent, which makes the
    // questions below fall back to their permissive answers. The cast is sound because the lookup
    // used the same type id.
    return driver != nullptr && !driver->destroyed && driver->tutorial.get() != nullptr ? driver : nullptr;
}

template <class Driver> void take_guide(Driver& driver) {
    dialogue::Tutorial* guide = driver.director != nullptr ? dialogue::campaign_guide(*driver.director) : nullptr;
    driver.tutorial = PooledHandle<dialogue::Tutorial>(guide);
    // The whole entity goes, not just the component, so nothing else should share an entity with a
    // driver.
    if (guide == nullptr) driver.destroy_entity();
}

bool hard_path_unlocked(const Component& c) {
    director::QuilDirector* d = campaign_of(c);
    // The save is read only when the campaign opened without an error.
    return d != nullptr && d->open_error.empty() && d->save.GetBoolProperty("mapflag_HardPathUnlocked");
}

}  // namespace

// The tutorial map.

void MapTutorialDriver::init() { take_guide(*this); }

bool MapTutorialDriver::IsBlocking() const {
    const dialogue::Tutorial* guide = tutorial.get();
    // A line that waits for a node or the backpack must leave the input free, since the awaited
    // act is the player's own. While "mapnode_selected" is awaited, for example, the guide is
    // speaking but this returns false.
    return speaking(guide) && !awaits(guide, kNodeSelected) && !awaits(guide, kInventorySelected);
}

void MapTutorialDriver::update() {
    dialogue::Tutorial* guide = tutorial.get();
    MapScreen* screen = FindSceneComponent<MapScreen>();
    if (guide == nullptr || screen == nullptr) return;
    // The backpack waits while the guide speaks of anything else.
    if (screen->hud_panel != nullptr)
        if (Button* backpack = screen->hud_panel->get_button("backpack", false)) {
            // Only the disabled state is turned back to enabled, so any other state the button is
            // in survives this check on each update.
            if (speaking(guide) && !awaits(guide, kInventorySelected))
                backpack->state = kButtonDisabled;
            else if (backpack->state == kButtonDisabled)
                backpack->state = kButtonEnable;
        }
    // The timer starts at kIdleSeconds, runs on scaled time and is not reset here. After ten such
    // seconds it stays at or below zero, and the line then depends on the party standing still on
    // the entrance node.
    idle_timer -= scaled_dt();
    const MapNode* at = party_node(screen);
    if (idle_timer <= 0.0 && standing_still(screen) && at != nullptr && at->type == MapNodeType::enter)
        say(guide, "map_click_node");
    if (!screen->IsInputBlocked(true) && on_cleared(screen, MapNodeType::boss)) say(guide, "finish_adventure");
    if (screen->IsInputBlocked(true)) return;
    if (!on_cleared(screen, MapNodeType::battle)) return;
    // One cat with the spell is enough to choose the first of the two level-up lines.
    bool sunburn = false;
    if (director::QuilDirector* d = campaign_of(*this))
        for (const cats::CatData* cat : d->GetAdventureCats())
            for (const std::string& spell : cat->abilities.spells) sunburn = sunburn || spell == "Sunburn";
    say(guide, sunburn ? "level_up_selected_sunburn" : "level_up_didnt_select_sunburn");
}

bool MapTutorialDriver::CanWalkTo(const MapNode* target) {
    dialogue::Tutorial* guide = tutorial.get();
    MapScreen* screen = FindSceneComponent<MapScreen>();
    if (guide == nullptr || screen == nullptr) return true;
    const bool blocked = screen->IsInputBlocked(true);
    // The walk is refused as long as the homecoming line is due but its flag is not set. Without
    // this the player could leave the cleared boss node before update has started the line. The
    // battle node below is treated the same way, where either of the two level-up flags is enough.
    if (!guide->HasFlag("finish_adventure") && !blocked && on_cleared(screen, MapNodeType::boss)) return false;
    if (!guide->HasFlag("level_up_selected_sunburn") && !guide->HasFlag("level_up_didnt_select_sunburn") && !blocked &&
        on_cleared(screen, MapNodeType::battle))
        return false;
    if (IsBlocking()) return false;
    if (target == nullptr || target->type != MapNodeType::boss) return true;
    director::QuilDirector* d = campaign_of(*this);
    if (d == nullptr || d->inventory == nullptr || d->inventory->items.backpack.empty()) return true;
    // The lesson's boss is met with the party's items worn: two reminders, then only the refusal.
    if (!say(guide, "map_equip_items")) say(guide, "map_equip_items2");
    return false;
}

// The other maps.

void MapTutorialDriverLingering::init() { take_guide(*this); }

void MapTutorialDriverLingering::update() {
    dialogue::Tutorial* guide = tutorial.get();
    MapScreen* screen = FindSceneComponent<MapScreen>();
    if (guide == nullptr || screen == nullptr) return;
    // This must be set before the first IsInputBlocked call. The hard path line is itself a reason
    // for tutorial_blocks_input to report blocked input, so without the flag the line would wait
    // for an input that only the line can free.
    updating = true;
    if (!screen->IsInputBlocked(true) && on_cleared(screen, MapNodeType::miniboss) && hard_path_unlocked(*this) &&
        say(guide, "introduce_hard_path")) {
        hard_path_intro_started = true;
        // The party is held in place for the introduction and let go further down, once the guide
        // has fallen silent.
        if (screen->marker != nullptr) screen->marker->frozen = true;
    }
    if (!screen->IsInputBlocked(true))
        if (director::QuilDirector* d = campaign_of(*this)) {
            if (d->chapter_id == "dimensionx") say(guide, "beanies_rift_intro");
            if (d->chapter_id == "endoftime") say(guide, "beanies_infinite_intro");
        }
    if (hard_path_intro_started && !speaking(guide) && screen->marker != nullptr) screen->marker->frozen = false;
    updating = false;
}

// What the map asks.

bool tutorial_blocks_input(const MapScreen& screen) {
    if (const MapTutorialDriver* driver = live_driver<MapTutorialDriver>(screen); driver != nullptr && driver->IsBlocking())
        return true;
    const MapTutorialDriverLingering* lingering = live_driver<MapTutorialDriverLingering>(screen);
    // The driver's own update asks with updating set and gets false here, even if the guide is
    // speaking.
    if (lingering == nullptr || lingering->updating) return false;
    const dialogue::Tutorial* guide = lingering->tutorial.get();
    if (speaking(guide)) return true;
    // Covers the time between clearing the miniboss and the start of the introduction, so that the
    // player cannot act first.
    return on_cleared(&screen, MapNodeType::miniboss) && hard_path_unlocked(screen) && !guide->HasFlag("introduce_hard_path");
}

bool tutorial_allows_walk(const MapScreen& screen, const MapNode* target) {
    // Where the tutorial map's driver lives its answer is final, and the chapter rules below are
    // not consulted.
    if (MapTutorialDriver* driver = live_driver<MapTutorialDriver>(screen)) return driver->CanWalkTo(target);
    // The odd chapters hold the party until their guide has introduced them.
    const MapTutorialDriverLingering* lingering = live_driver<MapTutorialDriverLingering>(screen);
    const director::QuilDirector* d = lingering != nullptr ? campaign_of(*lingering) : nullptr;
    if (d == nullptr) return true;
    const dialogue::Tutorial* guide = lingering->tutorial.get();
    if (guide == nullptr) return true;
    if (d->chapter_id == "dimensionx" && !guide->HasFlag("beanies_rift_intro")) return false;
    if (d->chapter_id == "endoftime" && !guide->HasFlag("beanies_infinite_intro")) return false;
    return true;
}

void tutorial_node_selected(const MapScreen& screen) {
    if (MapTutorialDriver* driver = live_driver<MapTutorialDriver>(screen))
        if (dialogue::Tutorial* guide = driver->tutorial.get()) guide->TryCompleteWait(kNodeSelected);
}

void tutorial_backpack_opened(const MapScreen& screen) {
    if (live_driver<MapTutorialDriver>(screen) == nullptr || screen.director == nullptr) return;
    // The driver only proves that this is the tutorial map; the guide itself is fetched again from
    // the director.
    if (dialogue::Tutorial* guide = dialogue::campaign_guide(*screen.director)) guide->TryCompleteWait(kInventorySelected);
}

}  // namespace brennic::map
