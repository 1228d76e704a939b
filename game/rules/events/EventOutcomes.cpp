// The outcome context, the walk of an outcome object and the outcome table.
#include "game/rules/events/EventOutcomes.h"

#include <algorithm>
#include <unordered_map>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/diagnostics/Logger.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events {

namespace {

const char* kind_name(RukObject::Type type) {
    switch (type) {
        case RukObject::Type::Null: return "nothing";
        case RukObject::Type::String: return "a text";
        case RukObject::Type::Number: return "a number";
        case RukObject::Type::Object: return "an object";
        case RukObject::Type::Array: return "a list";
        case RukObject::Type::Bool: return "a bool";
    }
    // Reached only by a value outside the enumeration.
    return "a value";
}

struct KeyEntry {
    const char* text;
    outcomes::OutcomeHandler handler;
};

constexpr KeyEntry kKeys[] = {
#define OUTCOME_KEY(text, handler) {text, &outcomes::handler},
#include "game/rules/events/outcomes/OutcomeKeys.inc"
#undef OUTCOME_KEY
};

// Built on first use. The views point at the table's string literals, which live as long as the
// program; of two equal keys emplace keeps the first.
const std::unordered_map<std::string_view, outcomes::OutcomeHandler>& key_map() {
    static const auto map = [] {
        std::unordered_map<std::string_view, outcomes::OutcomeHandler> m;
        for (const KeyEntry& e : kKeys) m.emplace(e.text, e.handler);
        return m;
    }();
    return map;
}

}  // namespace

// An id the database can't resolve is left out, so the result may be shorter than the director's
// party list.
std::vector<cats::CatData*> OutcomeContext::party() const {
    std::vector<cats::CatData*> out;
    if (director == nullptr || director->cat_database == nullptr) return out;
    for (int64_t id : director->party)
        if (cats::CatData* cat = director->cat_database->GetCat(id)) out.push_back(cat);
    return out;
}

void OutcomeContext::set_outcome_animation(const std::string& name, int32_t priority, bool defers_visuals,
                                           const items::Equipment& item) {
    // Set before the priority test, so a request that loses to a stronger one still gets the cat
    // redrawn.
    if (defers_visuals) cat_visuals_dirty = true;
    // Equal priorities replace: after a request of 5, another 5 takes over and a 3 is ignored. The
    // starting -1 lets any request from -1 up win.
    if (priority < animation.priority) return;
    animation = OutcomeAnimation{name, priority, defers_visuals, item};
    // The item the result's (or its cutscene's) item clip shows: the winning request's.
    outcome_item = item;
}

// The replacement key is cleared as it is used, so it serves one button and the next push takes
// its own key again.
void OutcomeContext::push_end_button(const std::string& text_key, std::function<void()> action) {
    std::string key = text_key;
    if (!end_button_text.empty()) {
        key = end_button_text;
        end_button_text.clear();
    }
    StringsDatabase& db = strings_database();
    // The text is resolved now, because the placeholders may have changed by the time the button
    // is shown.
    end_buttons.push_back(EndButton{key, db.do_replacements(db.lookup(key, true)), std::move(action)});
}

void OutcomeContext::pop_end_button() {
    if (!end_buttons.empty()) end_buttons.pop_back();
    if (end_buttons_changed) end_buttons_changed();
}

void OutcomeContext::new_line_if_text() {
    if (!result_text.empty()) result_text += u'\n';
}

void OutcomeContext::append_text(const std::string& text_key, const StringReplacements* replacements) {
    StringsDatabase& db = strings_database();
    result_text += db.do_replacements(db.lookup(text_key, true), replacements);
}

void OutcomeContext::append_line(const std::string& text_key, const StringReplacements* replacements) {
    new_line_if_text();
    append_text(text_key, replacements);
}

void OutcomeContext::warn(std::string_view key, const std::string& problem) const {
    Logger::warning(event_file + ": event \"" + event_name + "\", outcome \"" + std::string(key) + "\": " + problem);
}

// A missing value takes the fallback silently; only a value of another kind is warned of. The
// other readers below treat the two cases alike.
int32_t OutcomeContext::number(std::string_view key, const RukObject& value, int32_t fallback) const {
    if (value.type == RukObject::Type::Number) return value.int_value;
    if (value.exists()) warn(key, std::string("wants a number, not ") + kind_name(value.type));
    return fallback;
}

// Unlike number, this reader also accepts a text that is_percent recognises.
double OutcomeContext::percent(std::string_view key, const RukObject& value, double fallback) const {
    if (value.type == RukObject::Type::Number || value.is_percent()) return value.get_percent_or(fallback);
    if (value.exists()) warn(key, std::string("wants a number or a percent, not ") + kind_name(value.type));
    return fallback;
}

// A number or bool is accepted too and gives its stored text, so data may leave out the quotes.
std::string OutcomeContext::text(std::string_view key, const RukObject& value, const std::string& fallback) const {
    if (is_scalar_value(value)) return value.string_value;
    if (value.exists()) warn(key, std::string("wants a text, not ") + kind_name(value.type));
    return fallback;
}

bool OutcomeContext::flag(std::string_view key, const RukObject& value, bool fallback) const {
    if (value.type == RukObject::Type::Bool) return value.bool_value;
    if (value.exists()) warn(key, std::string("wants true or false, not ") + kind_name(value.type));
    return fallback;
}

// The handler gets the value unchecked, and it is for the handler to read it through the context's
// readers.
void run_outcome_key(OutcomeContext& context, const std::string& key, const RukObject& value) {
    const auto& map = key_map();
    if (auto it = map.find(key); it != map.end()) {
        it->second(context, value);
        return;
    }
    // The key stays visible in the event's text, so a modder sees which one is wrong.
    StringsDatabase& db = strings_database();
    // The line break is added even when the text is still empty. A key the strings database knows
    // is shown as its localised text, any other as written.
    context.result_text += u"\nMISSING REWARD CODE: ";
    context.result_text += db.has_key(key) ? db.get_text(key) : utf8_to_wide(key);
}

// A scalar has no children, so it runs under its own name as a single entry; an empty container
// runs nothing.
void run_outcome(OutcomeContext& context, const RukObject& outcome) {
    if (!outcome.exists()) return;
    if (!outcome.is_container()) {
        run_outcome_key(context, outcome.name, outcome);
        return;
    }
    // The walk reads the children by position: a handler that grows a list the outcome lives in
    // must not leave this loop on a moved vector.
    for (int i = 0; i < outcome.child_count(); ++i) {
        // The reference is fetched anew on each turn, and the child count is asked again as well,
        // so neither is carried over from before a handler ran.
        const RukObject& entry = outcome.item(i);
        run_outcome_key(context, entry.name, entry);
    }
}

// Read from the array and not from the map, whose order is unspecified. The list is built once, so
// the returned reference stays valid.
const std::vector<std::string>& outcome_key_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const KeyEntry& e : kKeys) out.emplace_back(e.text);
        return out;
    }();
    return names;
}

bool is_outcome_key(std::string_view key) { return key_map().count(key) != 0; }

}  // namespace brennic::events
