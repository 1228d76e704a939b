// What the next fights bring: lingering effects on cats, battle-wide effects, weathers, and cats
// that sit fights out.
#include "game/rules/cats/CatData.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/core/HeldInt.h"
#include "util/core/Random.h"

namespace brennic::events::outcomes {

namespace {

// Queues what coming fights will bring instead of acting at once. Effects on cats and skipped
// fights are stored in each cat's carried_state, battle-wide effects and weathers with the
// director. In an effect block the child "Fights" is the duration shared by all its other
// children, 1 if absent.
int32_t effect_fights(const OutcomeContext& context, const RukObject& value) {
    return context.number("Fights", value.child("Fights"), 1);
}

void linger_on(const OutcomeContext& context, const std::vector<cats::CatData*>& cats_hit, const RukObject& value) {
    const int32_t fights = effect_fights(context, value);
    for (const RukObject& effect : value.children) {
        // The duration must not be queued as an effect itself.
        if (effect.name == "Fights") continue;
        // One entry per effect and cat: two effects on three cats make six entries.
        for (cats::CatData* cat : cats_hit) cat->carried_state.lingering_entries.push_back(cats::LingeringEntry{effect, fights});
    }
}

}  // namespace

void self_status_next_fight(OutcomeContext& context, const RukObject& value) {
    if (context.subject) linger_on(context, {context.subject}, value);
}

void party_status_next_fight(OutcomeContext& context, const RukObject& value) {
    linger_on(context, context.party(), value);
}

void global_effect_next_fight(OutcomeContext& context, const RukObject& value) {
    if (context.director == nullptr) return;
    const int32_t fights = effect_fights(context, value);
    // Stored once per effect, not per cat.
    for (const RukObject& effect : value.children)
        if (effect.name != "Fights") context.director->next_fight_effects.push_back(director::NextFightEffect{effect, fights});
}

void add_weather(OutcomeContext& context, const RukObject& value) {
    const std::string weather = context.text("add_weather", value, "");
    if (context.director) context.director->weathers.push_back(weather);
}

void skip_next_fight(OutcomeContext& context, const RukObject& value) {
    const int32_t n = context.number("skip_next_fight", value, 1);
    if (context.subject == nullptr) return;
    // Added to the fights the cat already has to sit out.
    hold_add(context.subject->carried_state.fights_to_skip, n);
    context.append_line("WORLDEVENT_SKIP_NEXT_FIGHT");
}

void party_skip_next_fight_chance(OutcomeContext& context, const RukObject& value) {
    const double chance = context.percent("party_skip_next_fight_chance", value, 0.0);
    for (cats::CatData* cat : context.party()) {
        // Each cat rolls for itself, with its own luck. The chance must exceed the roll: 0.3 wins
        // against 0.2 but not against 0.3.
        if (!(chance > random_luck_roll(cat->GetLuckBonus(), thread_random))) continue;
        hold_add(cat->carried_state.fights_to_skip, 1);
        // The names in the texts have to change before the line is written, so that it names this
        // cat.
        name_cat_in_texts(*cat);
        context.append_line("WORLDEVENT_SKIP_NEXT_FIGHT");
    }
    // Gives the names back to the subject; later texts would otherwise speak of the last cat hit.
    name_subject_in_texts(context);
}

}  // namespace brennic::events::outcomes
