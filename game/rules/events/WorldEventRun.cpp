/*
 * Carries one world event from its data to the way out. read_intro comes first, as it stores the
 * event node the later steps read; then a subject is settled and read_options keeps the options
 * that subject may take. action_choice turns them into buttons, a roll sets context.result, and
 * setup_result runs the matching outcome. Keys of that outcome which lead elsewhere arrive in
 * run_leaving_key, which mostly pushes end buttons that act when pressed. Exits go through the
 * shared `exits`, and do nothing when it is null.
 */
#include "game/rules/events/WorldEventRun.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/TextGarbling.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "util/core/HeldInt.h"
#include "util/core/RandomShuffle.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events {

namespace {

bool is_cat_stat(std::string_view stat) { return CatStats::index_of(stat) >= 0; }

// The carried health is capped, since it may lie above the cat's present maximum.
int32_t current_health(const CatData& cat) { return std::min(cat.carried_state.health, cat.GetMaxHealth()); }

int32_t injury_count(const CatData& cat) {
    int32_t sum = 0;
    for (int32_t n : cat.injury_counts) sum += n;
    return sum;
}

// The filter's cats when it keeps any; else the candidates stay as they were.
template <class Keep> void narrow(std::vector<CatData*>& candidates, Keep keep) {
    std::vector<CatData*> kept;
    for (CatData* c : candidates)
        if (keep(*c)) kept.push_back(c);
    if (!kept.empty()) candidates = std::move(kept);
}

}  // namespace

ForcedNextEvent& forced_next_event(Director& director) { return director.context.local<ForcedNextEvent>(); }

// Returns null only when the party has no living cat. The filters run in a fixed order, each on
// what the one before left, so earlier wishes weigh more: if the item filter keeps two cats, the
// highest stat is sought between those two alone.
CatData* choose_subject(const std::vector<CatData*>& party, const RukObject& intro, const SubjectQuery& query, Random& r) {
    std::vector<CatData*> candidates;
    for (CatData* c : party) {
        if (c == nullptr || c->carried_state.dead) continue;
        // The forced cat becomes the only candidate, and as no later filter can empty the list, it
        // is sure to be chosen. If it is dead or not in the party, the choice goes on among the
        // others.
        if (c->id == query.forced_cat_id) {
            candidates = {c};
            break;
        }
        candidates.push_back(c);
    }
    if (query.exclusions)
        narrow(candidates, [&](const CatData& c) {
            const std::vector<std::string> names = query.exclusions(c);
            return std::find(names.begin(), names.end(), query.event_name) == names.end();
        });
    if (query.mode == 2) {
        std::vector<int64_t> recent = query.recent_event_cats;
        const size_t keep = size_t(std::max(0, query.different_from_last_x_cats));
        // take_subject appends, so the newest ids are at the end and the front is cut. With ids 4,
        // 7, 4, 9 and a count of 2, cats 4 and 9 are avoided; a count of 0 or less avoids nobody.
        if (recent.size() > keep) recent.erase(recent.begin(), recent.end() - std::ptrdiff_t(keep));
        narrow(candidates, [&](const CatData& c) { return std::find(recent.begin(), recent.end(), c.id) == recent.end(); });
    }
    if (const RukObject& items = intro.child("choose_cat_with_item"); items.exists()) {
        const std::vector<std::string> names = requirement_names(items);
        narrow(candidates, [&](const CatData& c) { return cat_wears_item(c, names); });
    }
    if (const RukObject& slots = intro.child("choose_cat_with_item_slot_equipped"); slots.exists()) {
        const std::vector<std::string> names = requirement_names(slots);
        narrow(candidates, [&](const CatData& c) { return cat_fills_slot(c, names); });
    }
    // Only true asks for a parasite; false would keep nobody, which keeps everyone.
    if (intro.child("choose_cat_with_parasite").get_bool_or(false)) narrow(candidates, cat_wears_parasite);
    if (const RukObject& min = intro.child("choose_cat_with_min_health"); min.exists()) {
        // A percent is measured against the cat's maximum, a plain number against its health. A
        // cat at 6 of 20 health stands at 0.3: it meets 25% but not a plain 8.
        const bool percent = min.is_percent();
        const double wanted = min.get_percent_or(0.0);
        std::vector<CatData*> kept;
        for (CatData* c : candidates) {
            const double health = current_health(*c);
            if (percent ? health / std::max(1, c->GetMaxHealth()) >= wanted : health >= wanted) kept.push_back(c);
        }
        // Unlike narrow, a miss does not keep everyone: the healthiest cat above 0 is taken, the
        // first one on a tie. When all are at 0, the last candidate stands in.
        if (kept.empty() && !candidates.empty()) {
            CatData* best = nullptr;
            for (CatData* c : candidates)
                if (current_health(*c) > 0 && (best == nullptr || current_health(*c) > current_health(*best))) best = c;
            kept = {best != nullptr ? best : candidates.back()};
        }
        candidates = std::move(kept);
    }
    for (const char* key : {"choose_cat_with_highest_stat", "choose_cat_with_lowest_stat"}) {
        const std::string stat = intro.child(key).get_string_or("");
        if (!is_cat_stat(stat) || candidates.empty()) continue;
        // Character 16 is the first one after "choose_cat_with_", 'h' for highest or 'l' for
        // lowest; renaming the keys would break this test.
        const bool highest = key[16] == 'h';
        int32_t target = highest ? INT32_MIN : INT32_MAX;
        for (CatData* c : candidates) {
            const int32_t v = c->GetStats().get_stat(stat);
            target = highest ? std::max(target, v) : std::min(target, v);
        }
        // Every cat that shares the target value stays, and the random pick at the end decides
        // between them.
        narrow(candidates, [&](const CatData& c) { return c.GetStats().get_stat(stat) == target; });
    }
    // The key's presence is enough, whatever its value. If nobody is injured, the highest count is
    // 0 and all candidates stay.
    if (intro.child("choose_cat_with_most_injuries").exists() && !candidates.empty()) {
        int32_t most = 0;
        for (CatData* c : candidates) most = std::max(most, injury_count(*c));
        narrow(candidates, [&](const CatData& c) { return injury_count(c) == most; });
    }
    if (candidates.empty()) return nullptr;
    return candidates[size_t(random_index(int(candidates.size()), r))];
}

// Both steps in one call, for a subject that is already known. A random subject has to be chosen
// between the two, since it needs the mode from the first and the second tests requirements
// against it.
void WorldEventRun::read(const std::string& name, const RukObject& event, const CatData* subject, Random& r) {
    read_intro(name, event);
    read_options(subject, r);
}

void WorldEventRun::read_intro(const std::string& name, const RukObject& event) {
    event_name = name;
    // Only a pointer is kept and later steps read through it, so the event node must outlive the
    // run.
    event_data = &event;
    context.event_name = name;
    context.host = this;
    const RukObject& intro = event.child("intro");
    const RukObject& main = event.child("main");
    title_key = intro.child("title").get_string_or("ERR NO TITLE");
    intro_prompt_key = intro.child("prompt").get_string_or("ERR NO PROMPT");
    const std::string choice = intro.child("cat_choice").get_string_or("choose");
    // 0 lets the player choose and is also the result of an unknown text; 1 is random, 3 is
    // nobody.
    cat_choice_mode = choice == "random" ? 1 : choice == "none" ? 3 : 0;
    different_from_last_x_cats = intro.child("different_from_last_x_cats").get_int_or(0);
    // A positive count wins over any "cat_choice", even "none", and makes the choice random with
    // recent cats avoided.
    if (different_from_last_x_cats > 0) cat_choice_mode = 2;
    main_prompt_key = main.child("prompt").get_string_or("ERR NO PROMPT");
    setup_outcome = &main.child("setup");
}

void WorldEventRun::read_options(const CatData* subject, Random& r) {
    const RukObject& main = event_data->child("main");
    // Starting from an empty list lets the options be read again for another subject. Earlier
    // indices such as chosen_option then no longer refer to the same entries.
    options.clear();
    for (const RukObject& option : main.child("options")) {
        if (option.type != RukObject::Type::Object) continue;
        if (const RukObject& requirements = option.child("requirements");
            requirements.exists() && !check_requirements(requirements, subject, context.director))
            continue;
        options.push_back(read_option(option, main));
    }
    if (main.child("shuffle_options").get_bool_or(false)) shuffle_options(options, r);
    max_options = main.child("max_options").get_int_or(4);
}

// For modes 0 and 3 this returns null without drawing a number or touching the subject.
CatData* WorldEventRun::choose_random_subject(const std::vector<CatData*>& party, int64_t forced_cat_id, Random& r) {
    if (cat_choice_mode != 1 && cat_choice_mode != 2) return nullptr;
    SubjectQuery query{.mode = cat_choice_mode, .different_from_last_x_cats = different_from_last_x_cats,
                       .forced_cat_id = forced_cat_id, .event_name = event_name};
    if (context.director != nullptr && context.director->troll_engine != nullptr)
        query.recent_event_cats = context.director->troll_engine->event_cat_ids;
    // Gathers the event names from all of the cat's "ExcludeFromEvents" entries. If every
    // candidate excludes this event, the filter is dropped and all stay.
    query.exclusions = [](const CatData& c) {
        std::vector<std::string> names;
        for (const RukObject* entry : c.collect_effect_entries("ExcludeFromEvents"))
            for (std::string& name : requirement_names(*entry)) names.push_back(std::move(name));
        return names;
    };
    CatData* cat = choose_subject(party, event_data->child("intro"), query, r);
    // The choice is recorded at once, so the next event already sees this cat among the recent
    // ones.
    if (cat != nullptr) take_subject(cat);
    return cat;
}

// For an event with a "goto" there is no choice and no roll. An extra option is appended whose
// success is main.outcome, it is marked as chosen and the result is set to success, so
// setup_result runs that outcome like any other. It must follow read_options, which would clear
// the extra option. An empty return means that the event starts with its choices.
std::string WorldEventRun::start_at_label() {
    const RukObject& main = event_data->child("main");
    const std::string label = main.child("goto").get_string_or("");
    if (label.empty()) return {};
    context.goto_started = true;
    context.result = kResultSuccess;
    EventOption own;
    own.on_success = &main.child("outcome");
    own.data = &main;
    options.push_back(std::move(own));
    chosen_option = int32_t(options.size() - 1);
    return label;
}

void WorldEventRun::try_again(OutcomeContext&, const std::string& option_key) {
    // "again" keeps the chosen option, and so does a key that matches none; either way the roll is
    // replayed.
    if (option_key != "again")
        for (size_t k = 0; k < options.size(); ++k)
            if (options[k].key == option_key) {
                chosen_option = int32_t(k);
                break;
            }
    if (replay_roll) replay_roll();
}

void WorldEventRun::open_level_up(OutcomeContext& c, CatData& cat, std::function<void()> on_close) {
    director::QuilDirector* d = c.director;
    // The hold is released first and on_close runs before the buttons are looked at, because it
    // may change them. Only when no end button is left does the event leave by itself.
    auto closed = [this, on_close = std::move(on_close)] {
        if (exits != nullptr) exits->hold(false);
        if (on_close) on_close();
        if (context.end_buttons.empty()) leave();
    };
    if (d == nullptr) return closed();
    // A press while another transition holds the screen is lost; the button stays for later.
    if (exits != nullptr && exits->transition_busy()) return;
    // The opening may run later, behind a transition, so the director is held by a handle and
    // asked for again then. The cat is kept as an id for the same reason.
    const PooledHandle<director::QuilDirector> campaign(d);
    auto open = [this, campaign, id = cat.id, closed = std::move(closed)]() mutable {
        director::QuilDirector* q = campaign.get();
        if (q == nullptr) return;
        // Held first: a level-up the place refuses closes at once and lets the event go on.
        if (exits != nullptr) exits->hold(true);
        q->OpenPlace(director::Place::LevelUp, director::PlaceArgs{.name = std::to_string(id), .on_close = std::move(closed)});
    };
    if (exits == nullptr) return open();
    exits->begin_transition(director::kLevelUpTransition, std::move(open));
}

void WorldEventRun::use_forced_next(ForcedNextEvent& forced, bool unlock_everything) {
    // Stored before the result is tested, because leaving clears the forced result even when its
    // text is not one of the four. The object must outlive this run.
    forced_next = &forced;
    const std::string& result = forced.result;
    if (result != "good" && result != "goodrare" && result != "bad" && result != "badrare") return;
    if (context.forced_reward.empty()) context.forced_reward = result;
    // The first letter decides: "good" and "goodrare" force a success, the two others a failure. A
    // result that was forced earlier is left alone.
    if (unlock_everything && forced_result == 0) forced_result = result[0] == 'g' ? kResultSuccess : kResultFail;
}

void WorldEventRun::take_subject(CatData* cat) {
    context.subject = cat;
    if (cat == nullptr || context.director == nullptr || context.director->troll_engine == nullptr) return;
    // Ids are appended without a check for duplicates, which keeps the list in order of events,
    // oldest first.
    context.director->troll_engine->event_cat_ids.push_back(cat->id);
}

std::u16string WorldEventRun::garble_text(std::u16string text) const {
    const CatData* subject = context.subject;
    if (subject == nullptr) return text;
    // A mind lost during the event still reads; one never there speaks in cave-speak.
    if (subject->GetStats().int_ > 0 || subject_intelligence_before > 0) return apply_dyslexia(std::move(text), subject);
    return ScrambleText(text, static_cast<uint64_t>(subject->seed), subject->name, CaveSpeak);
}

std::u16string WorldEventRun::localised(const std::string& key) const {
    StringsDatabase& strings = strings_database();
    // Tokens are replaced before the garbling, which could otherwise scramble a token so that it
    // is no longer recognised.
    return garble_text(strings.do_replacements(strings.lookup(key, true)));
}

std::vector<ChoiceButton> WorldEventRun::action_choice(const CatStats& stats, int32_t coins, bool placeholder_subject, Random& r) {
    int32_t max = INT32_MIN, min = INT32_MAX;
    for (int i = 0; i < CatStats::kCount; ++i) {
        max = std::max(max, stats[i]);
        min = std::min(min, stats[i]);
    }
    // The clip has four choice buttons; a larger limit shows no fifth.
    const size_t limit = size_t(std::clamp(max_options, 0, 4));
    std::vector<ChoiceButton> shown;
    for (size_t k = 0; k < options.size() && shown.size() < limit; ++k) {
        EventOption& o = options[k];
        const bool seven = is_cat_stat(o.stat);
        // Options that roll on no cat stat count as an average 5.
        int32_t value = seven ? stats.get_stat(o.stat) : 5;
        int32_t cost = 0;
        if (o.stat == "coins") {
            // A cost below nothing would pay the party for choosing; it is at least 0.
            cost = std::max(0, o.stat_max >= o.stat_min ? random_int_inclusive(o.stat_min, o.stat_max, r) : o.stat_min);
            // The drawn price is written back because roll_without_wheel and setup_result read it
            // from stat_min. With bounds 3 and 6 and a draw of 4, the label gets "4: " in front.
            // Value and lower bound are then equal, so the range test below passes and an
            // unaffordable option is still shown.
            o.stat_min = cost;
            o.stat_max = INT32_MAX;
            value = cost;
            o.label = utf8_to_wide(std::to_string(cost)) + u": " + o.label;
        } else {
            hold_add(value, stat_bonus);
        }
        // Both bounds belong to the range. A placeholder subject or show_all_options lets every
        // option through, up to the button limit.
        if (!(o.stat_min <= value && value <= o.stat_max) && !placeholder_subject && !show_all_options) continue;
        ChoiceButton b;
        // The index into `options`, not the button's position: if option 0 is hidden, the first
        // button carries 1.
        b.option = k;
        b.label = garble_text(o.label);
        b.icon_frame = stat_icon_frame(o.stat);
        b.hint = o.data->child("hint_chapter_exit").get_string_or("");
        // A coin option is rated by whether the party can pay. For cat stats, "best" and "worst"
        // need a highest value that differs from the lowest, so a cat whose stats are all equal is
        // rated against `difficulty` alone.
        if (o.stat == "coins") {
            b.difficulty = coins < cost ? "guaranteed_fail" : "neutral";
        } else if (!seven) {
            b.difficulty = "neutral";
        } else if (value == max && value != min) {
            b.difficulty = "best";
        } else if (value == min && value != max) {
            b.difficulty = "worst";
        } else {
            b.difficulty = value > difficulty ? "high" : value < difficulty ? "low" : "neutral";
        }
        shown.push_back(std::move(b));
    }
    // The wish to show everything holds for one call only.
    show_all_options = false;
    return shown;
}

// Sets context.result for the chosen option and returns the name of the animation to play, or an
// empty text when nothing is chosen.
std::string WorldEventRun::roll_without_wheel(const CatStats& stats, int32_t coins, bool fail_all_events, Random& r) {
    EventOption* o = chosen();
    if (o == nullptr) return {};
    int32_t max = INT32_MIN, min = INT32_MAX;
    for (int i = 0; i < CatStats::kCount; ++i) {
        max = std::max(max, stats[i]);
        min = std::min(min, stats[i]);
    }
    const bool seven = is_cat_stat(o->stat);
    const int32_t value = seven ? stats.get_stat(o->stat) : 5;
    // 1 for the cat's highest stat, -1 for its lowest, 0 in between and also when all its stats
    // are equal, as both steps then cancel out.
    int32_t standing = 0;
    if (seven) {
        if (value == max) standing = 1;
        if (value == min) standing -= 1;
    }
    context.stat_standing = standing;
    const double luck = stats.lck;
    // Luck 5 is neutral and gives a shift of 0, while luck 8 gives -0.3. A fixed chance ignores
    // luck.
    const double roll = random_luck_roll(o->fixed_chance > 0 ? -0.0 : (luck - 5.0) * -0.1, r);
    // For a value of 7 that is the cat's highest, no bonus and a difficulty of 5, the sum is 7 + 2
    // - 5 + 5 = 9, so f is 0.9 and the chance 0.86. The clamp keeps an unfixed chance between 0.05
    // and 0.95.
    const double f = std::clamp((double(value) + stat_bonus + 2 * standing - difficulty + 5) * 0.1, 0.0, 1.0);
    const double chance = o->fixed_chance > 0 ? o->fixed_chance : 0.05 + 0.9 * f;
    context.result = chance > roll ? kResultSuccess : kResultFail;
    // The overrides run from weakest to strongest: failing all events, a forced result, the
    // outcomes that exist, and at last the price of a coin option.
    if (fail_all_events) context.result = kResultFail;
    if (forced_result == kResultSuccess || forced_result == kResultCrit) context.result = kResultSuccess;
    if (forced_result == kResultFail || forced_result == kResultCritFail) context.result = kResultFail;
    // A forced result serves one roll and is then used up.
    forced_result = 0;
    // A failure without an outcome turns into a success if there is one, and a success without an
    // outcome into a failure. With neither, the result is a failure.
    if (context.result == kResultFail && !o->on_fail->exists() && o->on_success->exists()) context.result = kResultSuccess;
    if (context.result == kResultSuccess && !o->on_success->exists()) context.result = kResultFail;
    if (o->stat == "coins") context.result = coins < o->stat_min ? kResultFail : kResultSuccess;
    if (!context.cat_animation_locked) context.cat_animation = context.result == kResultSuccess ? "resultGood" : "resultBad";
    return context.result == kResultFail ? o->animation_fail : o->animation;
}

// Hands the chosen option to wheel_slot_counts, with a missing outcome passed as a null pointer.
// Without a chosen option the slots keep their defaults.
WheelSlots WorldEventRun::wheel_counts(const CatStats& stats) const {
    const EventOption* o = chosen_option >= 0 && size_t(chosen_option) < options.size() ? &options[size_t(chosen_option)] : nullptr;
    if (o == nullptr) return {};
    WheelOption w;
    w.probability_reference_min = o->probability_reference_min;
    w.probability_reference_max = o->probability_reference_max;
    w.probability_min = o->probability_min;
    w.probability_max = o->probability_max;
    auto present = [](const RukObject* outcome) { return outcome->exists() ? outcome : nullptr; };
    w.on_success = present(o->on_success);
    w.on_fail = present(o->on_fail);
    w.on_crit = present(o->on_crit);
    w.on_critfail = present(o->on_critfail);
    return wheel_slot_counts(w, is_cat_stat(o->stat) ? stats.get_stat(o->stat) : 5, stat_bonus, &context);
}

// Applies context.result: it takes the price from `coins`, runs the matching outcome, finishes the
// result text and returns the headline. The result must be set before, and a value that is none of
// the four counts as ignored.
std::u16string WorldEventRun::setup_result(int32_t& coins) {
    context.result_text.clear();
    EventOption* o = chosen();
    const RukObject* outcome = &RukObject::shared_null;
    std::u16string headline;
    StringsDatabase& strings = strings_database();
    switch (context.result) {
        case kResultSuccess:
            headline = u"Success!";
            context.outcome_sound = "Good";
            if (o != nullptr && o->stat == "coins") {
                const int32_t cost = o->stat_min;
                // Worked out in 64 bits, so the subtraction cannot overflow, and then held between
                // 0 and 99: 7 coins less a cost of 4 leave 3.
                coins = held(std::clamp<int64_t>(int64_t{coins} - cost, 0, 99));
                if (cost == 1) {
                    context.result_text += strings.do_replacements(strings.lookup("WORLDEVENT_SPEND_1_COIN", true));
                } else {
                    // The replacement is registered for this one lookup and removed again, so that
                    // a later text with the same token does not pick up this cost.
                    strings.set_static_replacement(std::string("{amount}"), std::to_string(cost));
                    context.result_text += strings.do_replacements(strings.lookup("WORLDEVENT_SPEND_COINS", true));
                    strings.remove_static_replacement(u"{amount}");
                }
                context.result_text += u"\n";
            }
            if (o != nullptr) outcome = o->on_success;
            break;
        case kResultFail:
            headline = u"Failure!";
            context.outcome_sound = "Bad";
            if (o != nullptr) outcome = o->on_fail;
            break;
        case kResultCrit:
            headline = u"Critical Success!";
            context.outcome_sound = "Good_Crit";
            if (o != nullptr) outcome = o->on_crit;
            break;
        case kResultCritFail:
            headline = u"Critical Failure!";
            context.outcome_sound = "Bad_Crit";
            if (o != nullptr) outcome = o->on_critfail;
            break;
        default:
            headline = u"Ignored.";
            context.outcome_sound = "Nothing";
            if (o != nullptr) outcome = o->on_ignore;
            break;
    }
    if (outcome->exists()) {
        // When `spin` is set it takes over the outcome; otherwise the outcome runs here directly.
        if (spin) spin(*outcome);
        else run_outcome(context, *outcome);
    }
    // Done after the outcome, so tokens in any text it added are replaced as well. One closing
    // line break is then dropped, since lines are added with a break at their end.
    context.result_text = strings.do_replacements(context.result_text);
    if (!context.result_text.empty() && context.result_text.back() == u'\n') context.result_text.pop_back();
    return headline;
}

void WorldEventRun::push_end_button(const std::string& key, std::function<void()> action) {
    context.push_end_button(key, std::move(action));
}

void WorldEventRun::pop_end_button() { context.pop_end_button(); }

// The end button pushed last is the one on show. With skipping enabled it moves to the "ok" place
// and the end place offers to leave; with no button at all, the end place leaves under an empty
// label.
WorldEventRun::EndButtonView WorldEventRun::end_button_view() {
    EndButtonView v;
    auto leave_action = [this] { leave(); };
    if (context.skip_enabled && !context.end_buttons.empty()) {
        v.ok_shown = true;
        v.ok = {context.end_buttons.back().text_key, garble_text(context.end_buttons.back().text), context.end_buttons.back().action};
        v.end = {"skip", garble_text(u"skip"), leave_action};
        return v;
    }
    if (context.end_buttons.empty()) v.end = {"", u"", leave_action};
    else v.end = {context.end_buttons.back().text_key, garble_text(context.end_buttons.back().text), context.end_buttons.back().action};
    return v;
}

// The callback owns a share of the exits and does not touch `this`, so it still works if the run
// is gone by the time the transition calls it. The new place starts before the event closes. A
// press during another transition is dropped.
void WorldEventRun::transfer(const std::string& transition, std::function<void(EventExits&)> start) {
    if (exits == nullptr || exits->transition_busy()) return;
    std::shared_ptr<EventExits> to = exits;
    to->begin_transition(transition, [to, start = std::move(start)] {
        start(*to);
        to->close_event();
    });
}

void WorldEventRun::leave() {
    if (exits == nullptr || exits->transition_busy()) return;
    std::shared_ptr<EventExits> to = exits;
    // The director's return to the map takes the event's scene down with it.
    to->begin_transition("EventOutTransition", [to, forced = forced_next] {
        // Cleared inside the callback, so a press refused by a running transition leaves the
        // forced result in place.
        if (forced != nullptr) forced->result.clear();
        to->return_to_map();
    });
}

void WorldEventRun::missing_target(const std::string& key, const std::string& what, const std::string& name) {
    if (exits != nullptr)
        exits->warn("event \"" + event_name + "\": \"" + key + "\" leads to the " + what + " \"" + name +
                    "\", which does not exist; the party returns to the map");
    leave();
}

void WorldEventRun::battle(const RukObject& value, bool ambushed) {
    const std::string level = value.get_string_or("");
    // Whether the level exists is asked when the button is pressed, not when the outcome runs; a
    // missing one is reported and leads back to the map.
    push_end_button(ambushed ? "WORLDEVENT_ENDBUTTON_AMBUSHED" : "WORLDEVENT_ENDBUTTON_FIGHT", [this, level, ambushed] {
        if (exits == nullptr) return;
        if (!exits->level_exists(level)) return missing_target(ambushed ? "ambush" : "battle", "level", level);
        transfer("EventBattleTransition", [level, ambushed](EventExits& to) { to.start_battle(level, ambushed); });
    });
}

void WorldEventRun::event_now(const RukObject& value, bool same_cat) {
    const std::string event = value.get_string_or("");
    // -1 forces no cat; it also stands in when the same cat is wanted but the event has no
    // subject.
    const int64_t cat = same_cat && context.subject != nullptr ? context.subject->id : -1;
    push_end_button("WORLDEVENT_ENDBUTTON_MISC", [this, event, cat, same_cat] {
        if (exits == nullptr) return;
        if (!exits->event_exists(event)) return missing_target(same_cat ? "event_now_same_cat" : "event_now", "event", event);
        transfer("EventInTransition", [event, cat](EventExits& to) { to.start_event(event, cat); });
    });
    // A cutscene that ends the result leads straight into the event.
    on_cutscene_end = [this, event, cat, same_cat] {
        if (exits == nullptr) return;
        if (!exits->event_exists(event)) return missing_target(same_cat ? "event_now_same_cat" : "event_now", "event", event);
        // No transition is started here: the next event starts before this one closes, and the
        // local share keeps the exits alive through all three calls.
        std::shared_ptr<EventExits> to = exits;
        to->resume_map_music(2);
        to->start_event(event, cat);
        to->close_event();
    };
}

void WorldEventRun::cutscene(const RukObject& value) {
    cutscene_cats.clear();
    // The subject leads the cast and the rest of the party follows in random order, each cat once.
    if (context.subject != nullptr) cutscene_cats.push_back(context.subject);
    std::vector<cats::CatData*> others;
    for (cats::CatData* cat : context.party())
        if (cat != context.subject) others.push_back(cat);
    random_shuffle(others, thread_random);
    cutscene_cats.insert(cutscene_cats.end(), others.begin(), others.end());
    cutscene_cat_copies.clear();
    cutscene_cat_copies.reserve(cutscene_cats.size());
    // Copies by value, which hold the cats as they are now, whatever the event changes in them
    // later.
    for (const cats::CatData* cat : cutscene_cats) cutscene_cat_copies.push_back(*cat);
    // The value is either the cutscene's name or an object with "cutscene" and perhaps
    // "skip_result_screen". The plain form shows the result afterwards.
    const bool object = value.type == RukObject::Type::Object && value.contains("cutscene");
    cutscene_name = (object ? value.child("cutscene") : value).get_string_or("");
    cutscene_pending = true;
    show_result_after_cutscene = !value.child("skip_result_screen").get_bool_or(false);
}

void WorldEventRun::cutscene_on_exit(const RukObject& value) {
    cutscene(value);
    // cutscene is called for its cast and name, but it also marks the scene as pending. The mark
    // is taken back so that the scene waits for the end button.
    cutscene_pending = false;
    // A copy, because another cutscene key may change the member before the button is pressed.
    const std::string name = cutscene_name;
    push_end_button("", [this, name] {
        if (exits == nullptr) return;
        ForcedNextEvent* forced = forced_next;
        // Held weakly: a screen that keeps the end action would otherwise keep the exits alive.
        const std::weak_ptr<EventExits> weak = exits;
        exits->play_cutscene(name, [weak, forced] {
            if (forced != nullptr) forced->result.clear();
            if (std::shared_ptr<EventExits> to = weak.lock()) {
                to->resume_map_music(1);
                to->return_to_map();
            }
        });
    });
}

// True means that a cutscene has begun and finish_event will carry on when it ends; false leaves
// the next step to the caller.
bool WorldEventRun::start_pending_cutscene() {
    if (!cutscene_pending || exits == nullptr) return false;
    exits->play_cutscene(cutscene_name, [this] { finish_event(); });
    return true;
}

void WorldEventRun::finish_event() {
    if (exits == nullptr) return;
    std::shared_ptr<EventExits> to = exits;
    // The ways on are tried in a fixed order: the result screen, the event that follows, the next
    // chapter map, and last the present map. An outcome with both "event_now" and "begin_chapter"
    // that skips the result screen thus goes to the event.
    if (show_result_after_cutscene) {
        to->wake();
        return to->resume_map_music(2);
    }
    if (on_cutscene_end) return on_cutscene_end();
    if (!next_map.empty()) {
        // Either way on books the chapter as completed. The cutscene's closing fade
        // holds the screen here: a way home behind a transition of its own would never start.
        if (next_map == "home") to->return_home_at_once();
        else if (to->map_exists(next_map)) to->load_next_map(next_map);
        else return missing_target("begin_chapter", "chapter map", next_map);
        return to->close_event();
    }
    if (forced_next != nullptr) forced_next->result.clear();
    to->resume_map_music(1);
    to->return_to_map();
}

void WorldEventRun::shop_now(const RukObject& value) {
    const std::string shop = value.get_string_or("");
    push_end_button("WORLDEVENT_ENDBUTTON_MISC", [this, shop] {
        if (exits == nullptr) return;
        if (!exits->shop_exists(shop)) return missing_target("shop_now", "shop", shop);
        transfer("ShopInTransition", [shop](EventExits& to) { to.start_shop(shop); });
    });
}

void WorldEventRun::begin_chapter(const RukObject& value) {
    const std::string map = value.get_string_or("");
    // Kept for finish_event too, which needs the map when a cutscene ends the event without a
    // press of the button.
    next_map = map;
    push_end_button("", [this, map] {
        // The busy test stands here because the way home does not pass through transfer, which
        // makes its own.
        if (exits == nullptr || exits->transition_busy()) return;
        if (map == "home") {
            // The event's picture stays under the way home until the transition covers it.
            std::shared_ptr<EventExits> to = exits;
            to->return_home(returning_home_early, [to] { to->close_event(); });
            return;
        }
        if (!exits->map_exists(map)) return missing_target("begin_chapter", "chapter map", map);
        transfer("CircleTransition", [map](EventExits& to) { to.load_next_map(map); });
    });
}

void WorldEventRun::override_end_option_prompt(const RukObject& value) { context.end_button_text = value.get_string_or(""); }

void WorldEventRun::offer_additional_random_event(std::function<void()> take_one) {
    push_end_button("WORLDEVENT_ENDBUTTON_MISC", [this, take_one = std::move(take_one)] {
        // The count goes down even when a running transition holds the way out back.
        if (take_one) take_one();
        transfer("EventInTransition", [](EventExits& to) { to.start_event("random", -1); });
    });
}

void WorldEventRun::open_replace_chooser(OutcomeContext&, cats::CatData& cat, bool passive, const std::string& name,
                                         const std::string& prompt_key, std::function<void(int32_t)> on_choice) {
    // Without a chooser the answer is -1 at once, so whoever waits for the choice still gets its
    // callback.
    if (choose_slot) choose_slot(cat, passive, name, prompt_key, std::move(on_choice));
    else if (on_choice) on_choice(-1);
}

void WorldEventRun::set_frame(OutcomeContext&, const RukObject& value) {
    // The display hooks are optional: while one is unset, its key has no effect and the outcome
    // goes on.
    if (show_frame) show_frame(value);
}

void WorldEventRun::set_subject(OutcomeContext&, const RukObject& value) {
    if (show_subject) show_subject(value);
}

void WorldEventRun::hide_cat(OutcomeContext&) {
    if (hide_clip_cat) hide_clip_cat();
}

// Returns false for a key it does not handle, so the caller can tell that nothing was done with
// it.
bool WorldEventRun::run_leaving_key(OutcomeContext&, const std::string& key, const RukObject& value) {
    if (key == "battle" || key == "ambush") battle(value, key == "ambush");
    else if (key == "event_now" || key == "event_now_same_cat") event_now(value, key == "event_now_same_cat");
    else if (key == "shop_now") shop_now(value);
    else if (key == "begin_chapter") begin_chapter(value);
    else if (key == "override_end_option_prompt") override_end_option_prompt(value);
    else if (key == "cutscene") cutscene(value);
    else if (key == "cutscene_on_exit") cutscene_on_exit(value);
    else return false;
    return true;
}

}  // namespace brennic::events
