// The world-event debugger: a small tool window, "Event Debug", in which a developer chooses the
// world event the adventure map starts next and the outcome its roll gets. The world event asks it
// at its start (and takes the choices), and while it exists every event start reads the texts and
// the event files again, so that edited events play without a restart. Its window runs only while
// an adventure map or a world event is on screen; "persistent" keeps the choices after an event and
// across runs, through the settings "eventdebug_persistent", "eventdebug_force_event" and
// "eventdebug_force_outcome".
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/DebugTools/IMGUISceneBase.h"
#include "game/view/debug/Uses.h"

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::debug {

class DebugMapUI : public DeriveComponentWithBoilerplate<DebugMapUI, IMGUISceneBase, 691> {
public:
    static constexpr const char* kNoEvent = "force event";
    static constexpr const char* kNoOutcome = "force outcome";
    // The intro clip of the events that roll without the wheel.
    static constexpr const char* kNonWheelClip = "NonWheelEvent";

    int32_t update_priority() const override { return 0; }
    void init();
    void pre_update() override;
    void build_gui() override;

    // The texts and the event files read again, and the list of names with them.
    void reload_event_data();
    // Not persistent: the next event is random again.
    void reset_forced_event();
    // The event a world event asked for `requested` starts: the forced one, which is then reset,
    // or the requested one when none is forced. A forced name the event files no longer hold is
    // passed over with a warning and stays chosen, so a stale choice never opens an empty event.
    std::string take_forced_event(const std::string& requested);
    // Not persistent: the next roll is random again.
    void reset_forced_outcome();
    // The outcomes the window offers for the forced event: the wheel's four kinds, or the good and
    // bad sides with their common and rare results (also for no event or one without an intro clip).
    std::vector<std::string> outcome_items() const;
    // Whether a "Map" scene is active or an "Event" scene exists.
    bool window_live() const;

    std::string forced_event = kNoEvent;
    std::string forced_outcome = kNoOutcome;
    bool persistent = false;
    // Every event of the content, sorted by byte value.
    std::vector<std::string> event_names;

private:
    void list_event_names();
};

// What a forced outcome does to an event's roll: the result kind it forces (0: none) and the
// reward side ("good", "goodrare", "bad", "badrare"; empty: none).
struct ForcedOutcome {
    int32_t result = 0;
    std::string reward;
};
ForcedOutcome forced_outcome_of(const std::string& item);

// Every text table under "data/text" read again from the data folders, dropping cached copies. The
// language stays while a table of it is left ("mmm" always); false when it fell back to none.
bool reload_text_tables();

// Opens the debugger in a scene "DebugMapUI" of its own; null when none can be made.
DebugMapUI* open_event_debugger(Director& director);

}  // namespace brennic::debug
