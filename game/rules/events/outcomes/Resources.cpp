// Coins, food, permanent stats and level-ups.
#include <algorithm>

#include "game/rules/cats/CatData.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/core/HeldInt.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events::outcomes {

namespace {

// Coins and food take a list's first two elements as the bounds, 0 for one that is missing: a
// list of another length is no fault here, unlike the ranges of heal and damage.
int32_t resource_amount(const OutcomeContext& context, std::string_view key, const RukObject& value) {
    // The whole is 0 because coins and food have no total to take a share of, so a percent value
    // comes out as 0.
    if (!value.is_container()) return amount_of(context, key, value, 0);
    int32_t lo = context.number(key, value.item(0), 0), hi = context.number(key, value.item(1), 0);
    // Reversed bounds are put in order here, so [5, 2] draws from 2 to 5, whereas amount_of would
    // return the first number.
    if (lo > hi) std::swap(lo, hi);
    return random_int_inclusive(lo, hi, thread_random);
}

// Takes 64 bits so that callers can negate even the lowest 32-bit amount without overflow.
StringReplacements amount_text(int64_t amount) { return StringReplacements{{"{amount}", std::to_string(amount)}}; }

// Applies the named stats first, then the random ones, and gathers both into one line of text for
// this cat. A stat that is both named and hit at random is listed twice, once for each change.
void change_stats(OutcomeContext& context, cats::CatData& cat, const RukObject& value) {
    context.new_line_if_text();
    name_cat_in_texts(cat);
    std::u16string changes;
    // Positive numbers need their sign added, while negative ones bring it along: 2 reads "+2" and
    // -1 reads "-1", each followed by the stat's picture.
    auto note = [&changes](int32_t n, std::string_view key) {
        if (!changes.empty()) changes += u", ";
        if (n > 0) changes += u"+";
        changes += utf8_to_wide(std::to_string(n));
        changes += u" [img:" + utf8_to_wide(key) + u"]";
    };
    for (int i = 0; i < cats::CatStats::kCount; ++i) {
        const std::string_view key = cats::CatStats::kKeys[size_t(i)];
        if (!value.contains(key)) continue;
        const int32_t n = context.number(key, value.child(key), 0);
        // Index 2 is constitution, which has its own method on the cat; the other stats are added
        // to directly.
        if (i == 2) cat.AddPermanentConstitution(n);
        else hold_add(cat.permanent_stats[i], n);
        note(n, key);
    }
    if (value.contains("random")) {
        const int32_t m = context.number("random", value.child("random"), 0);
        cats::CatStats deltas = cats::CatStats::all(0);
        // The size of "random" is the number of steps and its sign their direction: 3 gives three
        // single points, which may fall on the same stat, and -2 takes two away. Zero gives no
        // steps. The negation is done in 64 bits so the lowest 32-bit number cannot overflow.
        const int32_t steps = repetitions(m >= 1 ? int64_t{m} : -int64_t{m});
        for (int32_t s = 0; s < steps; ++s) deltas[random_index(cats::CatStats::kCount, thread_random)] += m >= 1 ? 1 : -1;
        // The points are summed first and applied once, so a stat hit twice is noted as one change
        // of 2.
        cat.AddPermanentStats(deltas);
        for (int i = 0; i < cats::CatStats::kCount; ++i)
            if (deltas[i] != 0) note(deltas[i], cats::CatStats::kKeys[size_t(i)]);
    }
    context.result_text += localized_text("WORLDEVENT_CHANGE_STATS", StringReplacements{{"{statchanges}", changes}});
    name_subject_in_texts(context);
}

// The button keeps plain pointers to the context and the cat, so both must outlive it. The host
// receives `close` and decides when the button goes away; without a host, pressing it simply
// removes it.
void offer_level_up(OutcomeContext& context, cats::CatData& cat, const std::string& key) {
    OutcomeContext* event = &context;
    cats::CatData* who = &cat;
    context.push_end_button(key, [event, who] {
        auto close = [event] { event->pop_end_button(); };
        if (event->host) event->host->open_level_up(*event, *who, close);
        else close();
    });
}

}  // namespace

void gain_coins(OutcomeContext& context, const RukObject& value) {
    const int32_t a = resource_amount(context, "gain_coins", value);
    int32_t* coins = context.director && context.director->inventory ? &context.director->inventory->coins : nullptr;
    if (a > 0) {
        const StringReplacements r = amount_text(a);
        context.append_line(a == 1 ? "WORLDEVENT_GAIN_1_COIN" : "WORLDEVENT_GAIN_COINS", &r);
        // The sum is made in 64 bits before clamping, so a huge gain cannot wrap: 990 coins plus
        // 20 end at 999.
        if (coins) *coins = held(std::clamp<int64_t>(int64_t{*coins} + a, 0, 999));
        context.set_outcome_animation("get_coin", 2, false);
    } else {
        const StringReplacements r = amount_text(-int64_t(a));
        context.append_line(a == -1 ? "WORLDEVENT_LOSE_1_COIN" : "WORLDEVENT_LOSE_COINS", &r);
        // A loss keeps the balance within the wallet of the run, so a hoard above it shrinks.
        if (coins) *coins = held(std::clamp<int64_t>(int64_t{*coins} + a, 0, 99));
    }
}

// Food has no cap of its own on a gain, and a loss stops at 0: 3 food minus 5 leaves 0. The text
// is written even when there is no inventory to change.
void gain_food(OutcomeContext& context, const RukObject& value) {
    const int32_t a = resource_amount(context, "gain_food", value);
    int32_t* food = context.director && context.director->inventory ? &context.director->inventory->food : nullptr;
    if (a > 0) {
        const StringReplacements r = amount_text(a);
        context.append_line(a == 1 ? "WORLDEVENT_GAIN_1_FOOD" : "WORLDEVENT_GAIN_FOOD", &r);
        if (food) *food = held(int64_t{*food} + a);
    } else {
        const StringReplacements r = amount_text(-int64_t(a));
        context.append_line("WORLDEVENT_LOSE_FOOD", &r);
        if (food) *food = held(std::max<int64_t>(0, int64_t{*food} + a));
    }
}

void permanent_stats(OutcomeContext& context, const RukObject& value) {
    if (context.subject) change_stats(context, *context.subject, value);
}

// Each cat goes through change_stats separately, so a "random" entry is drawn anew for each one
// and each gets its own line.
void party_permanent_stats(OutcomeContext& context, const RukObject& value) {
    for (cats::CatData* cat : context.party()) change_stats(context, *cat, value);
}

// Without a subject no cat is left out, and the whole party changes.
void party_permanent_stats_exclude_self(OutcomeContext& context, const RukObject& value) {
    for (cats::CatData* cat : context.party())
        if (cat != context.subject) change_stats(context, *cat, value);
}

// Any other text, such as the "None" that level_up falls back on, offers nothing. A subject that
// cannot level up gets a line saying so, while under "all" such cats are passed over silently.
void level_up_who(OutcomeContext& context, const std::string& who) {
    if (who == "self") {
        if (context.subject == nullptr) return;
        if (context.subject->CanLevelUp()) offer_level_up(context, *context.subject, "WORLDEVENT_ENDBUTTON_LEVELUP");
        else context.append_line("WORLDEVENT_CAT_CANT_LEVEL_UP");
    } else if (who == "all") {
        for (cats::CatData* cat : context.party()) {
            if (!cat->CanLevelUp()) continue;
            // The button's text names a cat, so the placeholders are set before each button is
            // pushed and returned to the subject after the last.
            name_cat_in_texts(*cat);
            offer_level_up(context, *cat, "WORLDEVENT_ENDBUTTON_LEVELUP_CAT");
        }
        name_subject_in_texts(context);
    }
}

void level_up(OutcomeContext& context, const RukObject& value) {
    level_up_who(context, context.text("level_up", value, "None"));
}

}  // namespace brennic::events::outcomes
