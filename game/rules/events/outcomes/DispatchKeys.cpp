// The outcome keys of the walk itself: the "prompt" paragraph, the known key without effect, the
// run's counters, the outcome animation requests, the subject picture, the re-roll button and the
// keys that only the choosers read.
#include <cmath>

#include "game/rules/cats/CatData.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/core/HeldInt.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events::outcomes {

// Each handler here reads the value under its key through the running context and puts the effect
// in one of two places: the context itself (result text, animation request, end buttons) or the
// director's counters and campaign components. The director and the host may both be null, and an
// effect that needs one of them is then skipped. The animation handlers share one request in the
// context and compete in it by priority. The choosers' keys have empty bodies, so meeting them
// changes nothing.
void prompt(OutcomeContext& context, const RukObject& value) {
    context.new_line_if_text();
    StringsDatabase& db = strings_database();
    const std::u16string text = db.do_replacements(db.lookup(context.text("prompt", value, "ERR NO PROMPT"), true));
    context.result_text += text;
    // The paragraph ends in one line break of its own: "Hi" gets one, a text that already ends in
    // one gets no second, and an empty text still adds one.
    if (text.empty() || text.back() != u'\n') context.result_text += u'\n';
}

void unlock(OutcomeContext&, const RukObject&) {}

void ambush_next_basic_fights(OutcomeContext& context, const RukObject& value) {
    const int32_t n = context.number("ambush_next_basic_fights", value, 1);
    // The count goes on top of what is already waiting instead of replacing it; a key without a
    // number falls back to 1.
    if (context.director) hold_add(context.director->enemy_ambush_fights, n);
}

void ally_ambush_next_fights(OutcomeContext& context, const RukObject& value) {
    const int32_t n = context.number("ally_ambush_next_fights", value, 1);
    if (context.director) hold_add(context.director->party_ambush_fights, n);
}

void next_event_bonus(OutcomeContext& context, const RukObject& value) {
    const int32_t n = context.number("next_event_bonus", value, 0);
    if (context.director) hold_add(context.director->next_event_bonus, n);
}

void report_luck(OutcomeContext& context, const RukObject& value) {
    double n = 0;
    // Taken as a double, so fractions survive. A missing value adds 0 silently, while any other
    // type warns and also adds 0.
    if (value.type == RukObject::Type::Number) n = value.number_value;
    else if (value.exists()) context.warn("report_luck", "wants a number");
    if (context.director && context.director->troll_engine) context.director->troll_engine->luck_report += n;
}

void complete_item_quest(OutcomeContext& context, const RukObject& value) {
    const std::string quest = context.text("complete_item_quest", value, "");
    if (context.director && context.director->progression) context.director->progression->CompleteItemQuest(quest);
}

void clear_surviving_kaiju(OutcomeContext& context, const RukObject&) {
    if (context.director && context.director->progression) context.director->progression->winning_kaiju.clear();
}

void play_result_animation(OutcomeContext& context, const RukObject& value) {
    std::string name;
    bool defers = false;
    // Two forms are accepted: a list of name and deferral flag, or the bare name, which never
    // defers.
    if (value.is_container()) {
        name = context.text("play_result_animation", value.item(0), "");
        defers = context.flag("play_result_animation", value.item(1), false);
    } else {
        name = context.text("play_result_animation", value, "");
    }
    // Priority 7 lies above the 3 to 6 that the item, mutation and ageing handlers pass.
    context.set_outcome_animation(name, 7, defers);
}

// Only the priority is reset; -1 lies below each priority the handlers pass, so a later key can
// make its own request.
void clear_result_animation(OutcomeContext& context, const RukObject&) { context.animation.priority = -1; }

// Also drops the redraw mark that lose_item may have set, so the order of keys matters: a key that
// runs after this one can set both again.
void hide_appearance_changes(OutcomeContext& context, const RukObject&) {
    context.cat_visuals_dirty = false;
    context.animation.priority = -1;
}

void set_subject(OutcomeContext& context, const RukObject& value) {
    if (context.host) context.host->set_subject(context, value);
}

void spin(OutcomeContext& context, const RukObject& value) {
    const std::string option = context.text("spin", value, "again");
    EventHost* host = context.host;
    OutcomeContext* event = &context;
    // The action keeps plain pointers to the context and the host, so both must still exist when
    // the button is pressed.
    context.push_end_button("WORLDEVENT_ENDBUTTON_TRYAGAIN", [event, host, option] {
        // Dropping the button destroys this action: what it still needs is copied first.
        OutcomeContext* const e = event;
        EventHost* const h = host;
        const std::string key = option;
        // Popped before the re-roll, so that the pop does not take a button that the re-roll
        // pushes.
        e->pop_end_button();
        if (h) h->try_again(*e, key);
    });
}

// Read by whoever chooses among outcomes; nothing happens when the walk meets them.
void chance(OutcomeContext&, const RukObject&) {}
void weight(OutcomeContext&, const RukObject&) {}
void requires_flag(OutcomeContext&, const RukObject&) {}
void requires_counter(OutcomeContext&, const RukObject&) {}
void probability(OutcomeContext&, const RukObject&) {}

}  // namespace brennic::events::outcomes
