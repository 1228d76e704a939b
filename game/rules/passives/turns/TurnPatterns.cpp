#include "game/rules/passives/turns/TurnPatterns.h"

#include "game/rules/characters/Character.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace {

bool many(const RukObject& v) { return v.type == RukObject::Type::Array || v.type == RukObject::Type::Object; }

// A number as it is, a text "N%" as N hundredths; 1 when absent.
double chance_of(const RukObject* data, const char* key) {
    if (!data || !data->contains(key)) return 1.0;
    const RukObject& v = data->child(key);
    return v.is_percent() ? v.get_percent_or(1.0) : v.get_number_or(1.0);
}

}  // namespace

// --- The pattern of bonus turns ---------------------------------------------------------------

void BonusTurnPattern::OnInit() {
    active_while_dead = true;
    index = 0;
    apply(0);
}

void BonusTurnPattern::OnRoundEnd() {
    const RukObject& pattern = data ? data->child("pattern") : RukObject::shared_null;
    const int32_t n = many(pattern) ? pattern.child_count() : 1;
    // A pattern without entries keeps its one null entry.
    index = n > 0 ? (index + 1) % n : 0;
    apply(index);
}

void BonusTurnPattern::apply(int32_t i) {
    if (!owner) return;
    const RukObject& pattern = data ? data->child("pattern") : RukObject::shared_null;
    const RukObject& entry = many(pattern) ? (i < pattern.child_count() ? pattern.item(i) : RukObject::shared_null) : pattern;
    owner->turn_order.dispersed_bonus_turns = entry.child("dispersed_bonus_turns").get_int_or(0);
    owner->turn_order.evenly_dispersed_bonus_turns = entry.child("evenly_dispersed_bonus_turns").get_int_or(0);
    owner->turn_order.stacked_bonus_turns = entry.child("stacked_bonus_turns").get_int_or(0);
    owner->turn_order.round_start_bonus_turns = entry.child("round_start_bonus_turns").get_int_or(0);
    owner->turn_order.round_end_bonus_turns = entry.child("round_end_bonus_turns").get_int_or(0);
    owner->turn_order.takes_main_turn = entry.child("takes_main_turn").get_bool_or(true);
    initiative_adjustment = entry.child("initiative_adjustment").get_int_or(0);
    // Without its own adjustment an entry leaves the one added before until the next recompute.
    if (entry.contains("initiative_adjustment")) owner->recompute_stats(nullptr, true);
}

void BonusTurnPattern::ModifyDerivedStats() {
    if (owner) hold_add(owner->initiative, initiative_adjustment);
}

// --- The sleeper ------------------------------------------------------------------------------

void SkipFirstRounds::OnInit() {
    active_while_dead = true;
    if (owner) owner->turn_order.takes_turns = false;
    countdown_chance = chance_of(data, "countdown_chance");
    pop_chance = chance_of(data, "pop_chance");
}

void SkipFirstRounds::OnRoundEnd() {
    if (!owner) return;
    // Both draws every round's end, so the stream does not depend on the count.
    if (random_unit(thread_random) < countdown_chance) hold_add(stacks, -1);
    const bool wake = random_unit(thread_random) < pop_chance;
    if (wake && stacks <= 0) {
        Remove();
        owner->turn_order.takes_turns = true;
    } else {
        owner->turn_order.takes_turns = false;
    }
}

void SkipFirstRounds::OnRemove() {
    if (owner) owner->turn_order.takes_turns = true;
}

}  // namespace brennic::passives
