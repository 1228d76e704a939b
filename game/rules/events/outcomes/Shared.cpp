// What several outcome families read the same way: the subject's luck, the cat placeholders of
// the texts, amounts and names.
#include "game/rules/cats/CatData.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/core/HeldInt.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events::outcomes {

// Luck 8 gives 0.3 and luck 3 gives -0.2, so callers must expect a negative bonus.
double subject_luck(const OutcomeContext& context) {
    return context.subject ? (context.subject->GetStats().lck - 5.0) * 0.1 : 0.0;
}

// The placeholders are shared by all texts, so a caller that names another cat must call
// name_subject_in_texts when done.
void name_cat_in_texts(const cats::CatData& cat) { cats::set_cat_text_replacements(cat, ""); }

void name_subject_in_texts(const OutcomeContext& context) {
    if (context.subject) cats::set_cat_text_replacements(*context.subject, "");
    else cats::set_unknown_cat_text_replacements();
}

// `percent` is written only for a percent value, so the caller has to initialise it.
int32_t amount_of(const OutcomeContext& context, std::string_view key, const RukObject& value, int32_t whole,
                  double* percent) {
    if (value.type == RukObject::Type::Number) return value.int_value;
    if (value.is_container()) {
        if (value.child_count() != 2) {
            context.warn(key, "wants a number, a range of two numbers or a percent");
            return 0;
        }
        const int32_t lo = context.number(key, value.item(0), 0), hi = context.number(key, value.item(1), 0);
        // A reversed range gives its first number without a draw: [4, 2] is 4.
        if (hi < lo) return lo;
        return random_int_inclusive(lo, hi, thread_random);
    }
    if (value.is_percent()) {
        const double f = value.get_percent_or(0.0);
        if (percent) *percent = f;
        // 25% of 30 is 7.5 and gives 7.
        return held_from_double(f * whole);
    }
    // A missing value is a quiet 0; only one that is present but of the wrong kind is warned of.
    if (value.exists()) context.warn(key, "wants a number, a range of two numbers or a percent");
    return 0;
}

// Lets an entry be written short or long: "x" and an object whose `child` is "x" both give "x".
std::string name_of(const OutcomeContext& context, std::string_view key, const RukObject& value, std::string_view child) {
    if (value.type == RukObject::Type::Object && value.contains(child)) return context.text(key, value.child(child), "");
    return context.text(key, value, "");
}

// Goes into the event's result text, so the gap shows up on screen with the key's name.
void report_missing_code(OutcomeContext& context, std::string_view key) {
    context.result_text += u"\nMISSING REWARD CODE: ";
    context.result_text += utf8_to_wide(key);
}

}  // namespace brennic::events::outcomes
