// The keys that lead out of the event (into a battle, another event, a shop, a chapter or a
// cutscene) belong to the running event; the weather roll and the next end button's text are
// the rules' own.
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events::outcomes {

namespace {

// Without an event that can leave (a headless run), the key shows in the text like a key no
// handler knows, so that nobody takes the missing way out for a working one.
void leave_by(OutcomeContext& context, const char* key, const RukObject& value) {
    if (context.host && context.host->run_leaving_key(context, key, value)) return;
    report_missing_code(context, key);
}

}  // namespace

void battle(OutcomeContext& c, const RukObject& v) { leave_by(c, "battle", v); }
void ambush(OutcomeContext& c, const RukObject& v) { leave_by(c, "ambush", v); }
void event_now(OutcomeContext& c, const RukObject& v) { leave_by(c, "event_now", v); }
void event_now_same_cat(OutcomeContext& c, const RukObject& v) { leave_by(c, "event_now_same_cat", v); }
void shop_now(OutcomeContext& c, const RukObject& v) { leave_by(c, "shop_now", v); }
void begin_chapter(OutcomeContext& c, const RukObject& v) { leave_by(c, "begin_chapter", v); }
void cutscene(OutcomeContext& c, const RukObject& v) { leave_by(c, "cutscene", v); }
void cutscene_on_exit(OutcomeContext& c, const RukObject& v) { leave_by(c, "cutscene_on_exit", v); }

void override_end_option_prompt(OutcomeContext& context, const RukObject& value) {
    context.end_button_text = context.text("override_end_option_prompt", value, "");
}

void weather_roll(OutcomeContext& context, const RukObject& value) {
    director::QuilDirector* d = context.director;
    // Only a list offers options: a single value would be picked as itself and roll again for
    // good.
    if (!value.is_container()) return;
    // Weights that are all 0 still pick (the first option): only a roll with no options at all
    // comes back empty and tries the outcome weights.
    const RukObject* pick = &value.random_weighted_item_by([d](const RukObject& e) { return weather_weight(e, d); }, thread_random);
    if (pick->type == RukObject::Type::Null)
        pick = &value.random_weighted_item_by([d](const RukObject& e) { return fallback_weather_weight(e, d); }, thread_random);
    if (pick->type != RukObject::Type::Null) run_outcome(context, *pick);
}

}  // namespace brennic::events::outcomes
