// Health lost outside battle: the subject's or the whole party's carried health.
#include <cmath>

#include "game/rules/cats/CatData.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/core/HeldInt.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events::outcomes {

namespace {

// Shared by damage and self_damage, which differ only in the key they pass on.
void damage_subject(OutcomeContext& context, std::string_view key, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    // A percentage is taken of the carried health, so that is brought into range before it is
    // read.
    if (value.is_percent()) cat->ClampHealth();
    const int32_t amount = amount_of(context, key, value, cat->carried_state.health);
    // A plain minus would overflow on the lowest int32 value.
    cat->AddHealth(held_negation(amount));
    const StringReplacements r{{"{amount}", std::to_string(amount)}};
    context.append_line("WORLDEVENT_TAKE_DAMAGE", &r);
    // 9 still plays the small hit, 10 the big one.
    context.set_outcome_animation(amount < 10 ? "get_hit" : "get_hit_big", 1, false);
}

}  // namespace

void damage(OutcomeContext& c, const RukObject& v) { damage_subject(c, "damage", v); }
void self_damage(OutcomeContext& c, const RukObject& v) { damage_subject(c, "self_damage", v); }

// Takes three forms: a list of two numbers as a range, a percentage, or a plain number. A list of
// any other length is not read as a range.
void party_damage(OutcomeContext& context, const RukObject& value) {
    context.new_line_if_text();
    const std::vector<cats::CatData*> party = context.party();
    if (value.is_container() && value.child_count() == 2) {
        const int32_t lo = context.number("party_damage", value.item(0), 0);
        const int32_t hi = context.number("party_damage", value.item(1), 0);
        // Each cat rolls its own amount, both ends included, so the text that follows names no
        // number.
        for (cats::CatData* cat : party) cat->AddHealth(held_negation(random_int_inclusive(lo, hi, thread_random)));
        context.append_text("WORLDEVENT_PARTY_TAKE_VARYING_DAMAGE");
    } else if (value.is_percent()) {
        const double f = value.get_percent_or(0.0);
        for (cats::CatData* cat : party) {
            cat->ClampHealth();
            // The share is of each cat's own health: at 50%, a cat with 30 loses 15 and one with
            // 10 loses 5.
            cat->AddHealth(held_negation(held_from_double(f * cat->carried_state.health)));
        }
        // Rounded for the text only: 0.125 reads as 13, while the damage uses the exact fraction.
        const StringReplacements r{{"{amount}", std::to_string(std::lround(f * 100))}};
        context.append_text("WORLDEVENT_PARTY_TAKE_PERCENT_DAMAGE", &r);
    } else {
        const int32_t amount = context.number("party_damage", value, 0);
        for (cats::CatData* cat : party) cat->AddHealth(held_negation(amount));
        const StringReplacements r{{"{amount}", std::to_string(amount)}};
        context.append_text("WORLDEVENT_PARTY_TAKE_DAMAGE", &r);
    }
}

}  // namespace brennic::events::outcomes
