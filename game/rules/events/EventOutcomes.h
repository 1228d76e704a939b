// What a world event's outcomes do to the run: the context an outcome runs in (the director, the
// subject cat, the event's file and entry for messages, the result text being built and the
// event's presentation requests), the walk that runs an outcome object key by key through the
// outcome table, and the requirement check of options, events and conditional rewards.
//
// Faulty outcome data never stops an event: a missing value takes its key's default, a value of
// the wrong kind is warned of naming the event's file, the event and the key (and the default is
// used), and a key that no handler knows only adds "MISSING REWARD CODE: " and the key to the
// result text. The event itself (its clip, screens, roll and way out) is the host's: the keys that
// need it call `EventHost`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/events/Uses.h"
#include "game/rules/items/Equipment.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
class CatData;
}  // namespace brennic::cats
namespace brennic::director {
class QuilDirector;
}  // namespace brennic::director
namespace brennic {
class StringReplacements;
}  // namespace brennic

namespace brennic::events {

// The result of a roll (the wheel of fate's results use the same numbers).
enum EventResult : int32_t { kResultIgnored = 0, kResultCritFail = 1, kResultFail = 2, kResultSuccess = 3, kResultCrit = 4 };

// The cat reaction an outcome asks for; a request replaces the current one when its priority is
// at least the current one's (-1: none).
struct OutcomeAnimation {
    std::string name;
    int32_t priority = -1;
    bool defers_visuals = false;
    items::Equipment item;
};

// An extra button of the result screen; the last pushed is shown first.
struct EndButton {
    std::string text_key;
    // The key's text with the placeholders in force when it was pushed.
    std::u16string text;
    std::function<void()> action;
};

struct OutcomeContext;

// What only the running event can do: its clip, its screens and its ways out. Every operation
// has a harmless default so that a headless run (and the tests) can leave what it does not draw.
class EventHost {
public:
    virtual ~EventHost() = default;
    // The keys that lead out of the event or play its cutscenes ("battle", "ambush", "event_now",
    // "event_now_same_cat", "shop_now", "begin_chapter", "cutscene", "cutscene_on_exit",
    // "weather_roll"); false when the host does not handle the key.
    virtual bool run_leaving_key(OutcomeContext&, const std::string& /*key*/, const RukObject& /*value*/) {
        return false;
    }
    // "set_frame" (with its tear when the frame changes) and "set_subject" on the event clip.
    virtual void set_frame(OutcomeContext&, const RukObject& /*value*/) {}
    virtual void set_subject(OutcomeContext&, const RukObject& /*value*/) {}
    // "hide_cat": the clip's cat disappears.
    virtual void hide_cat(OutcomeContext&) {}
    // The try-again button was pressed: the option of that key (or the current one for "again")
    // is rolled anew.
    virtual void try_again(OutcomeContext&, const std::string& /*option_key*/) {}
    // The level-up screen for a cat; `on_close` (which drops the level-up button) runs when it
    // closes, after which the host goes back to the map when no end button is left.
    virtual void open_level_up(OutcomeContext&, cats::CatData& /*cat*/, std::function<void()> on_close) {
        if (on_close) on_close();
    }
    // The chooser of the slot a new spell (or passive) overwrites: `on_choice` gets a spell slot
    // 0..3, a passive slot as 100 + slot, or -1 for skipping.
    virtual void open_replace_chooser(OutcomeContext&, cats::CatData& /*cat*/, bool /*passive*/,
                                      const std::string& /*name*/, const std::string& /*prompt_key*/,
                                      std::function<void(int32_t)> on_choice) {
        if (on_choice) on_choice(-1);
    }
};

// The state an outcome runs against: the event's record as far as outcomes read and write it.
// The event owns one while it runs and shows what the outcomes left in it.
struct OutcomeContext {
    director::QuilDirector* director = nullptr;
    // Null for an event without a subject: the keys that act on the subject then do nothing.
    cats::CatData* subject = nullptr;
    EventHost* host = nullptr;
    // For messages: the event's file and its entry.
    std::string event_file;
    std::string event_name;

    // Outcome lines, one under the other; the result screen shows them.
    std::u16string result_text;
    int32_t result = kResultIgnored;
    // The roll without a wheel: 1 when the option's stat is the cat's highest, -1 the lowest.
    int32_t stat_standing = 0;
    OutcomeAnimation animation;
    // The subject's look changed and must be drawn anew.
    bool cat_visuals_dirty = false;
    bool skip_enabled = false;
    std::string outcome_sound = "Nothing";
    bool outcome_sound_locked = false;
    std::string cat_animation = "none";
    bool cat_animation_locked = false;
    double next_cat_animation_delay = 1.0;
    // The item the clip shows through its item picture (an empty record: none).
    items::Equipment outcome_item;
    std::vector<EndButton> end_buttons;
    // The screen shows the end buttons anew once one is dropped; unset headless.
    std::function<void()> end_buttons_changed;
    // Replaces the text key of the next pushed end button.
    std::string end_button_text;
    // The event spins its set-up outcome, or started at its "goto" frame.
    bool running_setup = false;
    bool goto_started = false;
    // The result the map's console forced on the next event's rewards ("good", "bad",
    // "goodrare", "badrare"; empty: none).
    std::string forced_reward;

    // The adventure cats in party order (the subject among them); empty without a director.
    std::vector<cats::CatData*> party() const;
    // A request for the cat's reaction (see OutcomeAnimation); one with defers-visuals also marks
    // the look for refreshing.
    void set_outcome_animation(const std::string& name, int32_t priority, bool defers_visuals,
                               const items::Equipment& item = {});
    // Pushes an end button; `end_button_text`, when set, replaces the key once.
    void push_end_button(const std::string& text_key, std::function<void()> action);
    // Drops the end button shown first (the last pushed).
    void pop_end_button();
    // A line under the lines so far: the localised text of the key with its tokens replaced by
    // `replacements` and the global ones.
    void append_line(const std::string& text_key, const StringReplacements* replacements = nullptr);
    // The same text without the line break before it.
    void append_text(const std::string& text_key, const StringReplacements* replacements = nullptr);
    void new_line_if_text();
    // A faulty value: a warning that names the event's file, the event and the key.
    void warn(std::string_view key, const std::string& problem) const;

    // The value readers of the outcomes, each warning of a value of the wrong kind: a number's
    // whole value, a number or "N%" as a fraction, a scalar's text, a bool.
    int32_t number(std::string_view key, const RukObject& value, int32_t fallback) const;
    double percent(std::string_view key, const RukObject& value, double fallback) const;
    std::string text(std::string_view key, const RukObject& value, const std::string& fallback) const;
    bool flag(std::string_view key, const RukObject& value, bool fallback) const;
};

// A text, number or bool: a value whose stored text outcomes read.
inline bool is_scalar_value(const RukObject& value) {
    return value.type == RukObject::Type::String || value.type == RukObject::Type::Number ||
           value.type == RukObject::Type::Bool;
}

// Runs an outcome object: its entries in data order, each through the outcome table. An object or
// array gives its children; a single scalar is one entry under its own key; null gives none.
void run_outcome(OutcomeContext& context, const RukObject& outcome);
// Runs one entry (key and value) as the walk does.
void run_outcome_key(OutcomeContext& context, const std::string& key, const RukObject& value);

// The requirement language of events, options and conditional rewards. Null passes. Without a
// cat, the cat-free entries must pass and at least one party cat must pass the cat entries (an
// empty party fails). Without a director, tokens and counters read as unset and the party is
// empty. A developer with everything unlocked holds every "mapflag_" token of an unlock.
bool check_requirements(const RukObject& requirements, const cats::CatData* cat, director::QuilDirector* director);
// What the requirements and the subject's filters ask of a cat: a list value's names (a single
// name is a list of one), whether the cat wears an item of one of the names, has an item in one
// of the slots ("head", "face", "neck", "weapon", "trinket"; any other name holds none), or wears
// an item whose definition says "parasite".
std::vector<std::string> requirement_names(const RukObject& value);
bool cat_wears_item(const cats::CatData& cat, const std::vector<std::string>& names);
bool cat_fills_slot(const cats::CatData& cat, const std::vector<std::string>& slots);
bool cat_wears_parasite(const cats::CatData& cat);
// Whether the map may open the event now: the "requirements" of the event of that name (the
// content's events) hold without a cat. An event the content lacks has none.
bool event_requirements_hold(const std::string& event, director::QuilDirector* director);
// Whether an option of the event is offered: its "requirements" for the subject cat.
bool option_allowed(const OutcomeContext& context, const RukObject& option);

// The weights of a weather entry in a weather roll: the first pass (0 for a weather already
// active, a flag or counter the save lacks), and the fallback pass (only the flag).
double weather_weight(const RukObject& entry, director::QuilDirector* director);
double fallback_weather_weight(const RukObject& entry, director::QuilDirector* director);

// The slot counts of the wheel of fate (20 slots) for an option: success, failure (-1: the rest),
// critical and critical failure.
struct WheelSlots {
    int32_t success = 0;
    int32_t failure = -1;
    int32_t critical = 0;
    int32_t critical_failure = 0;
};
struct WheelOption {
    int32_t probability_reference_min = 0;
    int32_t probability_reference_max = 10;
    int32_t probability_min = 0;
    int32_t probability_max = 18;
    const RukObject* on_success = nullptr;
    const RukObject* on_fail = nullptr;
    const RukObject* on_crit = nullptr;
    const RukObject* on_critfail = nullptr;
};
// `stat_value` is the subject's effective stat that the option names (5 for none), `stat_bonus`
// the event's one-shot bonus.
WheelSlots wheel_slot_counts(const WheelOption& option, int32_t stat_value, int32_t stat_bonus,
                             const OutcomeContext* context = nullptr);

// The outcome table: every key an outcome may hold, in the table's order.
const std::vector<std::string>& outcome_key_names();
bool is_outcome_key(std::string_view key);
// The keys whose handler still waits on a part of the game not built yet (their other effects run).
const std::vector<std::string>& outcome_keys_to_come();

}  // namespace brennic::events
