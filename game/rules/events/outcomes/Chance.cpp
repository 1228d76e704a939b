// Outcomes by chance: a roll, a common or rare reward, a weighted pool (skewed by luck or not),
// and the skip button.
#include "game/rules/cats/CatData.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/core/Random.h"

namespace brennic::events::outcomes {

namespace {

void crit_sound(OutcomeContext& context) {
    if (!context.outcome_sound_locked && (context.outcome_sound == "Good" || context.outcome_sound == "Bad"))
        context.outcome_sound += "_Crit";
}

void run_rare(OutcomeContext& context, const RukObject& value) {
    crit_sound(context);
    run_outcome(context, value.child("rare"));
    if (context.cat_animation_locked) return;
    if (context.result == kResultCritFail || context.result == kResultFail) context.cat_animation = "resultVeryBad";
    else if (context.result == kResultSuccess || context.result == kResultCrit) context.cat_animation = "resultVeryGood";
}

// A scalar given where outcomes are drawn from would be drawn as itself, one entry under the same
// key, and run again without end: it is the data's mistake, said, and nothing runs.
bool holds_outcomes(const OutcomeContext& context, std::string_view key, const RukObject& value) {
    if (!value.exists() || value.is_container()) return true;
    context.warn(key, "wants an object or a list of outcomes, not a single value; nothing is run");
    return false;
}

}  // namespace

void random_chance(OutcomeContext& context, const RukObject& value) {
    if (!holds_outcomes(context, "random_chance", value)) return;
    const double chance = value.contains("chance") ? context.percent("chance", value.child("chance"), 0.5) : 0.5;
    if (chance > random_unit(thread_random)) run_outcome(context, value);
}

void allow(OutcomeContext& context, const RukObject& value) {
    if (context.text("allow", value, "") == "skip") context.skip_enabled = true;
}

void reward(OutcomeContext& context, const RukObject& value) {
    const std::string& forced = context.forced_reward;
    if (forced == "good" || forced == "bad") {
        run_outcome(context, value.child("common"));
        return;
    }
    if (forced == "goodrare" || forced == "badrare") {
        run_rare(context, value);
        return;
    }
    double luck = 0.25 * context.stat_standing + subject_luck(context);
    if (context.result == kResultCritFail || context.result == kResultFail) luck = -luck;
    if (random_luck_roll(-luck, thread_random) < 0.15) run_rare(context, value);
    else run_outcome(context, value.child("common"));
}

void random_pool(OutcomeContext& context, const RukObject& value) {
    if (!holds_outcomes(context, "random_pool", value)) return;
    run_outcome(context, value.random_weighted_item(0.0, "weight", thread_random));
}

void random_pool_consider_luck(OutcomeContext& context, const RukObject& value) {
    if (!holds_outcomes(context, "random_pool_consider_luck", value)) return;
    run_outcome(context, value.random_weighted_item(subject_luck(context), "weight", thread_random));
}

}  // namespace brennic::events::outcomes
