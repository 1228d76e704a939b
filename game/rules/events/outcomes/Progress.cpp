// Progress outside the party: adventure and legacy tokens and counters, rewards that depend on
// requirements, item quests, progression unlocks, and the death of the event's cat.
#include <algorithm>

#include "game/rules/cats/CatData.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"

namespace brennic::events::outcomes {

void set_adventure_token(OutcomeContext& context, const RukObject& value) {
    const std::string token = context.text("set_adventure_token", value, "");
    if (context.director) context.director->adventure_tokens.push_back(token);
}

void set_legacy_token(OutcomeContext& context, const RukObject& value) {
    const std::string token = context.text("set_legacy_token", value, "");
    if (context.director && !token.empty()) context.director->save.CacheIntProperty(token, 1);
}

void increment_legacy_counter(OutcomeContext& context, const RukObject& value) {
    const std::string counter = context.text("increment_legacy_counter", value, "");
    if (context.director == nullptr || counter.empty()) return;
    context.director->save.CacheIntProperty(counter, context.director->save.GetIntProperty(counter, 0) + 1);
}

void decrement_legacy_counter(OutcomeContext& context, const RukObject& value) {
    const std::string counter = context.text("decrement_legacy_counter", value, "");
    if (context.director == nullptr || counter.empty()) return;
    const int64_t now = context.director->save.GetIntProperty(counter, 0);
    context.director->save.CacheIntProperty(counter, std::max<int64_t>(0, now - 1));
}

void conditional_reward(OutcomeContext& context, const RukObject& value) {
    const bool met =
        check_requirements(value.child("requirements"), context.subject, context.director);
    run_outcome(context, value.child(met ? "reward" : "else"));
}

void legacy_token_conditional_reward(OutcomeContext& context, const RukObject& value) {
    conditional_reward(context, value);
}

void unlock_item_quest(OutcomeContext& context, const RukObject& value) {
    const std::string quest = context.text("unlock_item_quest", value, "");
    if (context.director == nullptr || context.director->progression == nullptr) return;
    auto& quests = context.director->progression->active_item_quests;
    if (std::find(quests.begin(), quests.end(), quest) == quests.end()) quests.push_back(quest);
}

void trigger_adventure_unlock(OutcomeContext& context, const RukObject& value) {
    const std::string entry = context.text("trigger_adventure_unlock", value, "");
    if (context.director == nullptr || context.director->progression == nullptr) return;
    director::GlobalProgressionData& progression = *context.director->progression;
    progression.RunUnlockEntry(progression.progression_unlocks.child(entry), false);
}

void trigger_butterfly_effect(OutcomeContext& context, const RukObject&) {
    if (context.director != nullptr && context.director->progression != nullptr) context.director->progression->PickTimeTravelFrame();
}

void kill(OutcomeContext& context, const RukObject& value) {
    // An event without a subject has no cat to lose.
    if (context.subject == nullptr || context.text("kill", value, "") != "cat") return;
    cats::CatData& cat = *context.subject;
    // What stays on the fallen cat is what would stay at the run's end: its sticky items, but
    // never a quest item the party still needs.
    cat.equipment.UnequipRemovable(&cat);
    cat.carried_state.dead = true;
}

}  // namespace brennic::events::outcomes
