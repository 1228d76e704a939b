// The handlers of the outcome table, one per key, each in the file of its family. A handler
// takes the entry's value; it never fails on faulty data (see EventOutcomes.h).
#pragma once

#include "game/rules/cats/CatVisuals.h"
#include "game/rules/events/EventOutcomes.h"

namespace brennic::events::outcomes {

using OutcomeHandler = void (*)(OutcomeContext&, const RukObject&);

#define OUTCOME_KEY(text, handler) void handler(OutcomeContext& context, const RukObject& value);
#include "game/rules/events/outcomes/OutcomeKeys.inc"
#undef OUTCOME_KEY

// Shared by the families.
// The subject's luck bonus, (effective luck - 5) x 0.1; 0 without a subject.
double subject_luck(const OutcomeContext& context);
// Sets the cat placeholders of the texts for the cat, and back for the subject.
void name_cat_in_texts(const cats::CatData& cat);
void name_subject_in_texts(const OutcomeContext& context);
// The amount of a value that is a number, a [low, high] range (drawn inclusive from the rules
// stream) or "N%" of `whole` (cut toward zero); anything else 0. `percent` (when given) is set to
// the fraction of a percent value.
int32_t amount_of(const OutcomeContext& context, std::string_view key, const RukObject& value, int32_t whole,
                  double* percent = nullptr);
// A value's text, or of its child `child` when it is an object holding one.
std::string name_of(const OutcomeContext& context, std::string_view key, const RukObject& value, std::string_view child);

// A mutation entry of data; an entry naming no body part is warned of and gives false.
bool decode_outcome_mutation(const OutcomeContext& context, std::string_view key, const RukObject& entry,
                             const std::string& tag, cats::MutationKey& out);
// The line of a key the run cannot carry out.
void report_missing_code(OutcomeContext& context, std::string_view key);
// The level-up end buttons of "level_up" with "self" or "all" (the upgrades fall back on it).
void level_up_who(OutcomeContext& context, const std::string& who);

}  // namespace brennic::events::outcomes
