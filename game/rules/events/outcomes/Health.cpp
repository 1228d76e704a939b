// Healing, mutations of the body parts, and age.
#include <algorithm>
#include <cmath>

#include "game/rules/cats/CatData.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/outcomes/OutcomeHandlers.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"
#include "util/core/HeldInt.h"

namespace brennic::events::outcomes {

namespace {

// Changes the health, body parts and age of the context's subject or of the whole party. The
// subject and party forms of the random mutations share one worker each, which shuffles its
// candidates and takes them from the front until the count is reached. The key is passed down so
// that warnings name the one actually used. Percent healing is measured against each cat's own
// maximum, held at 1 or more. A worker asks for the mutation animation only when the cat it
// changes is the subject.
int32_t healable_maximum(const cats::CatData& cat) { return std::max(1, cat.GetMaxHealth()); }

StringReplacements heal_amount(int64_t amount) { return StringReplacements{{"{amount}", std::to_string(amount)}}; }

void heal_subject(OutcomeContext& context, std::string_view key, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    const int32_t amount = amount_of(context, key, value, healable_maximum(*cat));
    // The same amount is healed and printed, so the line names what was granted, whatever
    // AddHealth makes of it.
    cat->AddHealth(amount);
    const StringReplacements r = heal_amount(amount);
    context.append_line("WORLDEVENT_HEAL", &r);
}

// The walk of the parts of a cat in a shuffled order.
template <class T>
void shuffle_parts(std::vector<T>& parts) {
    // Walks from the last index down to 1 and swaps each place with one at or before it. With
    // three parts i is 2, then 1; an empty or single-entry list is left alone.
    for (size_t i = parts.size(); i-- > 1;) {
        // With i at 2, a draw of 0.5 gives j = 1. The draw has to stay below 1, or j could pass i
        // and leave the list.
        const size_t j = size_t(random_unit(thread_random) * double(i + 1));
        if (j != i) std::swap(parts[i], parts[j]);
    }
}

// A value without a "count" child means one mutation.
int32_t mutation_count(const OutcomeContext& context, std::string_view key, const RukObject& value) {
    return value.contains("count") ? context.number(key, value.child("count"), 1) : 1;
}

void random_mutation_of(OutcomeContext& context, cats::CatData& cat, const RukObject& value, std::string_view key) {
    using P = cats::CatPartID;
    const std::string tag = context.text(key, value.child("tag"), "none");
    const int32_t count = mutation_count(context, key, value);
    std::vector<P> parts;
    // Asymmetric draws treat left and right as separate parts, 15 in all. Otherwise there are 10
    // and a pair such as the legs is one entry, so it uses up only one of the count.
    if (context.flag(key, value.child("asymmetric"), false))
        parts = {P::body, P::head, P::tail, P::leg1, P::leg2, P::arm1, P::arm2, P::eye1,
                 P::eye2, P::eyebrow1, P::eyebrow2, P::ear1, P::ear2, P::mouth, P::texture};
    else
        parts = {P::body, P::head, P::tail, P::legs, P::arms, P::eyes, P::eyebrows, P::ears, P::mouth, P::texture};
    shuffle_parts(parts);
    int32_t done = 0;
    for (P part : parts) {
        // A count of 0 or less stops here before any part is touched.
        if (done >= count) break;
        // Only a part that really mutated counts; a refused one makes way for the next. The list
        // bounds the result, so a count of 20 gives at most 10 symmetric mutations.
        if (cat.MutatePiece(part, tag)) ++done;
    }
    if (&cat == context.subject) context.set_outcome_animation("get_mutation", 6, true);
}

void mutation_from_set_of(OutcomeContext& context, cats::CatData& cat, const RukObject& value, std::string_view key) {
    const std::string tag = context.text(key, value.child("tag"), "none");
    const int32_t count = mutation_count(context, key, value);
    std::vector<cats::MutationKey> candidates;
    for (const RukObject& entry : value.children) {
        // These two children are settings of the draw, not body parts.
        if (entry.name == "tag" || entry.name == "count") continue;
        cats::MutationKey m;
        // Parts the cat already has are left out before the draw, so the count is not spent on
        // them. With four entries, one already owned, and a count of 2, two of the remaining three
        // are set.
        if (decode_outcome_mutation(context, key, entry, tag, m) && !cat.HasPart(m)) candidates.push_back(m);
    }
    // Returning here also leaves the animation request alone, since nothing changes.
    if (candidates.empty()) return;
    shuffle_parts(candidates);
    for (size_t i = 0; i < candidates.size() && int32_t(i) < count; ++i) cat.SetPart(candidates[i]);
    if (&cat == context.subject) context.set_outcome_animation("get_mutation", 6, true);
}

}  // namespace

// Turns an unknown part name into a warning and false, so that one bad entry does not end the
// whole outcome. On false, out holds no decoded mutation and must not be used.
bool decode_outcome_mutation(const OutcomeContext& context, std::string_view key, const RukObject& entry,
                             const std::string& tag, cats::MutationKey& out) {
    try {
        out = cats::decode_mutation(entry, tag);
        return true;
    } catch (const cats::UnknownCatPart& e) {
        context.warn(key, std::string("names no body part: ") + e.what());
        return false;
    }
}

void heal(OutcomeContext& c, const RukObject& v) { heal_subject(c, "heal", v); }
void self_heal(OutcomeContext& c, const RukObject& v) { heal_subject(c, "self_heal", v); }

void full_heal(OutcomeContext& context, const RukObject&) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    // Health is assigned directly, without AddHealth, so the block on health gain has to be
    // checked here.
    if (!cat->HasEffect("HPGainBlock", false)) cat->carried_state.health = cats::kFullHealth;
    context.append_line("WORLDEVENT_FULL_HEAL");
}

void party_heal(OutcomeContext& context, const RukObject& value) {
    context.new_line_if_text();
    if (value.is_percent()) {
        const double p = value.get_percent_or(0.0);
        // The share is worked out per cat: at 0.25, a maximum of 40 gives 10.
        for (cats::CatData* cat : context.party()) cat->AddHealth(held_from_double(healable_maximum(*cat) * p));
        // The text shows the percentage, not an amount, because the amounts differ between cats.
        // It is rounded to a whole number, so 0.125 reads as 13.
        const StringReplacements r = heal_amount(std::lround(p * 100));
        context.append_text("WORLDEVENT_PARTY_HEAL_PERCENT", &r);
    } else {
        const int32_t n = context.number("party_heal", value, 0);
        for (cats::CatData* cat : context.party()) cat->AddHealth(n);
        const StringReplacements r = heal_amount(n);
        context.append_text("WORLDEVENT_PARTY_HEAL", &r);
    }
}

void mutation(OutcomeContext& context, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    const std::string tag = context.text("mutation", value.child("tag"), "none");
    for (const RukObject& entry : value.children) {
        cats::MutationKey m;
        // Every entry that decodes is applied, without a draw or a count; a bad one is skipped
        // with its warning and the rest still apply.
        if (entry.name != "tag" && decode_outcome_mutation(context, "mutation", entry, tag, m)) cat->SetPart(m);
    }
    context.set_outcome_animation("get_mutation", 6, true);
}

void random_mutation(OutcomeContext& context, const RukObject& value) {
    if (context.subject) random_mutation_of(context, *context.subject, value, "random_mutation");
}

void party_random_mutation(OutcomeContext& context, const RukObject& value) {
    // Every cat gets its own shuffle, so the members can end up with different parts.
    for (cats::CatData* cat : context.party()) random_mutation_of(context, *cat, value, "party_random_mutation");
}

void random_mutation_from_set(OutcomeContext& context, const RukObject& value) {
    if (context.subject) mutation_from_set_of(context, *context.subject, value, "random_mutation_from_set");
}

void party_random_mutation_from_set(OutcomeContext& context, const RukObject& value) {
    for (cats::CatData* cat : context.party())
        mutation_from_set_of(context, *cat, value, "party_random_mutation_from_set");
}

void make_old(OutcomeContext& context, const RukObject& value) {
    context.new_line_if_text();
    const std::string who = context.text("make_old", value, "");
    if (who == "self" && context.subject) {
        context.append_text("WORLDEVENT_GREW_OLD");
        // Only the stage is set here; birth_day stays as it was.
        context.subject->old_age_stage = 2;
    } else if (who == "all") {
        context.append_text("WORLDEVENT_PARTY_GREW_OLD");
        for (cats::CatData* cat : context.party()) cat->old_age_stage = 2;
    }
    context.set_outcome_animation("get_disorder", 3, true);
}

void set_age(OutcomeContext& context, const RukObject& value) {
    cats::CatData* cat = context.subject;
    if (cat == nullptr) return;
    // Remembered before the birth day moves, to compare with afterwards.
    const bool kitten = cat->IsKitten();
    const int64_t today = context.director ? context.director->current_day : 0;
    // Age is stored as a day of birth: on day 100 an age of 3 gives 97. Early in a run, or without
    // a director, the result can be negative.
    cat->birth_day = today - context.number("set_age", value, 0);
    // The animation is for crossing the kitten boundary, in either direction; other age changes
    // stay quiet.
    if (cat->IsKitten() != kitten) context.set_outcome_animation("get_mutation", 6, true);
}

}  // namespace brennic::events::outcomes
