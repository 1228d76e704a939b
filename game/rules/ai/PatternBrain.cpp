// The pattern brain: reading its step lists from data, picking the list and step of each turn,
// advancing the list at the turn's end, and running one step through the shared choosers.
#include "game/rules/ai/PatternBrain.h"

#include <string_view>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"

namespace brennic::ai {

namespace {

// An ability's slot code is its index here: "attack" is 1, "spell0" is 5 and "spell4" is 9.
// read_option turns the word into the code and slot_ability turns the code back into the word for
// FindAbility, so the order must match the range 1 to 9 that both use. Code 0 marks an option that
// names its ability directly.
constexpr std::string_view kPatternSlotWords[] = {"", "attack", "move", "weapon", "trinket", "spell0", "spell1", "spell2", "spell3", "spell4"};

struct PatternKeyword {
    std::string_view word;
    int32_t type;
};
// read_step compares what is left of a step's key, once its prefixes are cut, with these words.
// Two words may share a type, as "do" and "do_priority" do, and a word not listed leaves the step
// a kMove.
constexpr PatternKeyword kPatternKeywords[] = {
    {"do_nothing", PatternBrain::kDoNothing},
    {"do", PatternBrain::kDo},
    {"do_priority", PatternBrain::kDo},
    {"do_priority_alternating", PatternBrain::kDoPriorityAlternating},
    {"do_strict", PatternBrain::kDoStrict},
    {"do_all", PatternBrain::kDoAll},
    {"do_all_shuffle", PatternBrain::kDoAllShuffle},
    {"do_one", PatternBrain::kDoOne},
    {"do_random", PatternBrain::kDoRandom},
    {"do_best", PatternBrain::kDoBest},
    {"do_best_multiple", PatternBrain::kDoBestMultiple},
};

// A move whose data forces it to be targeted as a spell counts as an action, so run_step hands it
// to the action choosers instead of ChooseMoveOption.
bool pattern_effective_move(const Ability* a) { return a && a->is_move && !a->target_info.force_ai_target_as_spell; }

bool pattern_scalar(const RukObject& o) {
    return o.type == RukObject::Type::String || o.type == RukObject::Type::Number || o.type == RukObject::Type::Bool;
}

// Types whose options are tried one at a time, by sub_index.
bool pattern_one_at_a_time(int32_t type) {
    // For these types sub_index picks the single option a call may use. The remaining types offer
    // all their options to the choosers at once.
    return type == PatternBrain::kDoPriorityAlternating || type == PatternBrain::kDoStrict || type == PatternBrain::kDoAll ||
           type == PatternBrain::kDoAllShuffle;
}

// Types that keep their result codes between calls of one turn.
bool pattern_keeps_results(int32_t type) { return pattern_one_at_a_time(type) || type == PatternBrain::kDoBestMultiple; }

// A Fisher-Yates shuffle from the back: with i elements left it draws j from 0 to i - 1 and swaps
// that one into the last place. It relies on random_unit staying below 1, since a draw of 1 would
// give j == i, outside the part still to be shuffled.
void pattern_shuffle_options(std::vector<PatternOption>& options) {
    for (size_t i = options.size(); i >= 2; --i) {
        const size_t j = static_cast<size_t>(random_unit(thread_random) * static_cast<double>(i));
        std::swap(options[i - 1], options[j]);
    }
}

}  // namespace

Ability* PatternBrain::slot_ability(int32_t code) const {
    if (code < 1 || code > 9) return nullptr;
    // The fifth spell slot doubles as the bonus spell's.
    if (code == 9 && owner->spells.size() < 5) return owner->bonus_ability;
    return owner->FindAbility(kPatternSlotWords[code], true);
}

// Cuts the marks off first and then resolves the name: a virtual ability wins over a slot word,
// and a slot word over a lookup by name. For example "**spell0~" sets from_here, spend_moves and
// hold and ends as slot code 5.
PatternOption PatternBrain::read_option(std::string text) {
    PatternOption o;
    if (text.starts_with("**")) {
        o.from_here = o.spend_moves = true;
        text.erase(0, 2);
    }
    if (text.starts_with("*")) {
        o.from_here = true;
        text.erase(0, 1);
    }
    if (text.ends_with("~")) {
        o.hold = true;
        text.pop_back();
    }
    if (auto it = virtual_abilities.find(text); it != virtual_abilities.end()) {
        VirtualAbility& v = it->second;
        o.ability = v.ability;
        // The option keeps a pointer into the map's node. std::map leaves its nodes in place when
        // others are inserted, so the pointer holds; a container that moves its elements would
        // break it.
        o.metric = &v.metric;
        o.move_ability = v.move_for_ability;
        if (v.move_for_ability && pattern_effective_move(v.ability)) o.self_move_ability = v.ability;
        return o;
    }
    for (int32_t code = 1; code <= 9; ++code)
        if (text == kPatternSlotWords[code]) o.slot_code = code;
    if (text == "bonus_spell") o.slot_code = 9;
    // A slot option is looked up here and again on every run_step, while a named one keeps this
    // pointer until OnAbilityReplaced swaps it.
    o.ability = o.slot_code ? slot_ability(o.slot_code) : owner->FindAbility(text, true);
    return o;
}

// Reads a key as prefixes followed by a keyword: "move_then_do_best" gives move_then and kDoBest.
// The prefixes are tested once, in this order, so "move_then_consume_move_then_do" sets both
// flags.
PatternBrain::PatternStep PatternBrain::read_step(const std::string& key, const RukObject& value) {
    PatternStep step;
    std::string rest = key;
    if (rest.starts_with("move_then_")) {
        step.move_then = true;
        rest.erase(0, 10);
    }
    if (rest.starts_with("consume_move_then_")) {
        step.consume_move = true;
        rest.erase(0, 18);
    }
    for (auto& [name, v] : virtual_abilities) {
        const std::string prefix = name + "_then_";
        // A virtual ability can serve as a prefix when it stands for the basic move. The step then
        // moves first like move_then_, but under that virtual ability's weights.
        if (v.ability && v.ability == owner->basic_move && rest.starts_with(prefix)) {
            step.move_then = true;
            step.move_metric = &v.metric;
            rest.erase(0, prefix.size());
        }
    }
    if (pattern_scalar(value)) {
        step.options.push_back(read_option(value.get_string_or("")));
    } else if (value.is_container()) {
        // A child that is a plain value gives its text as the option; an object or array child
        // gives its key instead.
        for (const RukObject& child : value) step.options.push_back(read_option(pattern_scalar(child) ? child.get_string_or("") : child.name));
    }
    // kMove is the starting value, so a key such as "move", which is no keyword, becomes a move
    // step.
    step.type = kMove;
    for (const PatternKeyword& k : kPatternKeywords)
        if (rest == k.word) step.type = k.type;
    // A plain "do" whose first option is the basic move turns into a move step, which run_step
    // answers with RandomActionForAbility under that option's weights. The test needs the options,
    // so it comes after they are read.
    if (rest == "do" && !step.options.empty() && step.options.front().ability && step.options.front().ability == owner->basic_move)
        step.type = kMove;
    return step;
}

// Appends to the list rather than replacing it, so two data keys read into the same list add up in
// the order of the calls. A missing node leaves the list as it was.
void PatternBrain::read_list(StepList& list, const RukObject& node) {
    if (!node.exists()) return;
    auto add = [&](const std::string& key, const RukObject& value) {
        list.steps.push_back(read_step(key, value));
        list.has_steps = true;
    };
    if (node.type == RukObject::Type::Object) {
        for (const RukObject& field : node) add(field.name, field);
    } else if (node.type == RukObject::Type::Array) {
        // An array's steps are its objects' fields, or bare instructions without options.
        for (const RukObject& item : node) {
            if (item.type == RukObject::Type::Object) {
                for (const RukObject& field : item) add(field.name, field);
            } else if (pattern_scalar(item)) {
                add(item.get_string_or(""), RukObject::shared_null);
            }
        }
    } else if (pattern_scalar(node)) {
        add(node.get_string_or(""), RukObject::shared_null);
    }
}

// The virtual abilities have to be read before the lists, because read_option and read_step look
// names up among them. The indices are reset last, since a random start depends on how many steps
// each list has.
void PatternBrain::ReadBrainData(const RukObject& d) {
    owner->refresh_passives();
    for (const RukObject& entry : d.child("virtual_abilities")) {
        VirtualAbility v;
        auto named = [&](const char* key) -> Ability* {
            const RukObject& n = entry.child(key);
            return pattern_scalar(n) ? owner->FindAbility(n.get_string_or(""), true) : nullptr;
        };
        v.ability = named("ability");
        v.move_for_ability = named("move_for_ability");
        // Starts from the brain's own weights, so the entry's presets need to name just what
        // differs.
        v.metric = metric;
        apply_named_presets(entry, v.metric, ", virtual ability " + entry.name);
        virtual_abilities[entry.name] = std::move(v);
    }
    read_list(main_list, d.child("pattern"));
    read_list(main_list, d.child("mainturn_pattern"));
    read_list(bonus_list, d.child("bonusturn_pattern"));
    read_list(bonus_list, d.child("stacked_bonusturn_pattern"));
    read_list(dispersed_list, d.child("dispersed_bonusturn_pattern"));
    read_list(round_start_list, d.child("round_start_bonusturn_pattern"));
    read_list(round_end_list, d.child("round_end_bonusturn_pattern"));
    if (const RukObject& f = d.child("fallback"); f.exists()) {
        StepList one;
        read_list(one, f);
        // One step is kept as the fallback, the first. Without the key the fallback stays a
        // default PatternStep, a move without options.
        if (!one.steps.empty()) fallback = std::move(one.steps.front());
    }
    fallback_advances_pattern = d.child("fallback_advances_pattern").get_bool_or(false);
    stun_advances_pattern = d.child("stun_advances_pattern").get_bool_or(false);
    ResetPatternIndices();
}

void PatternBrain::ResetPatternIndices() {
    const bool randomize = data.child("randomize_pattern_start").get_bool_or(false);
    for (StepList* list : {&main_list, &bonus_list, &dispersed_list, &round_start_list, &round_end_list}) {
        list->index = 0;
        // A draw of 0.6 in a list of four steps gives index 2. An empty list gives 0.
        if (randomize) list->index = static_cast<int32_t>(random_unit(thread_random) * static_cast<double>(list->steps.size()));
    }
}

void PatternBrain::OnBeginTurn() {
    // last_round remembers the round already seen, so a second turn in the same round does not
    // reset the pattern again. The reset has to come before the list's index is read below.
    if (const TurnControl* control = FindSceneComponent<TurnControl>(); control && control->round != last_round) {
        last_round = control->round;
        if (data.child("reset_pattern_on_round_begin").get_bool_or(false)) ResetPatternIndices();
    }
    turn_done = false;
    auto prefer = [](StepList& first, StepList& second) -> StepList* {
        if (first.has_steps) return &first;
        return second.has_steps ? &second : nullptr;
    };
    StepList* list = nullptr;
    // Each special kind of turn has a list of its own and a second choice. When neither has steps,
    // or the kind is another number, the turn takes its step from main_list.
    switch (turn_kind) {
        case 1: list = prefer(dispersed_list, bonus_list); break;
        case 2: list = prefer(bonus_list, dispersed_list); break;
        case 3: list = prefer(round_start_list, bonus_list); break;
        case 4: list = prefer(round_end_list, bonus_list); break;
        default: break;
    }
    if (!list) list = &main_list;
    if (list->has_steps && !list->steps.empty()) {
        active_list = list;
        const int32_t n = static_cast<int32_t>(list->steps.size());
        if (data.child("clamp_pattern").get_bool_or(false) && list->index > n - 1) list->index = n - 1;
        // The double remainder wraps in both directions: with three steps index 5 gives 2, and so
        // does index -1.
        current_step = &list->steps[static_cast<size_t>(((list->index % n) + n) % n)];
    } else {
        // With no active list OnEndTurn has no index to advance.
        active_list = nullptr;
        current_step = &fallback;
    }
    auto shuffled = [](PatternStep* s) { return s->type == kDoAllShuffle || s->type == kDoRandom; };
    // Options are shuffled in place once per turn, so the repeated ChooseAction calls of that turn
    // see one order and sub_index keeps its meaning between them.
    if (shuffled(current_step)) pattern_shuffle_options(current_step->options);
    if (current_step != &fallback && shuffled(&fallback)) pattern_shuffle_options(fallback.options);
    chose_best = acted = used_fallback = false;
    sub_index = 0;
    last_result = kNone;
    alternate = even_hit = odd_hit = false;
    if (current_step->consume_move) owner->move_points = 0;
}

void PatternBrain::OnEndTurn() {
    // acted is set by run_step, so a turn on which the brain was not asked keeps its step for the
    // next one unless stun_advances_pattern is set. A turn that fell back also keeps it, unless
    // fallback_advances_pattern is set.
    if (active_list && !turn_done && (acted || stun_advances_pattern) && (!used_fallback || fallback_advances_pattern))
        ++active_list->index;
    turn_done = false;
}

TurnAction PatternBrain::ChooseAction() {
    if (turn_done || !current_step) return TurnAction(TurnActionKind::BrainEndTurn);
    return run_step(*current_step, &fallback);
}

// Makes one action per call and is called again during the turn. It first books the result of the
// previous call, then gathers the castable options, and then tries in turn a move before acting,
// an action, a move option and the fallback F. A null F means there is nothing to fall back to,
// which also keeps the recursion one level deep.
TurnAction PatternBrain::run_step(PatternStep& S, PatternStep* F) {
    if (F == &S) F = nullptr;
    // Once a turn has fallen back it stays with the fallback, even if the step's own options
    // become castable again.
    if (F && used_fallback) return run_step(*F, nullptr);
    if (chose_best && S.type == kDoOne) {
        AutoOrient();
        return TurnAction(TurnActionKind::BrainEndTurn);
    }
    acted = true;
    // A pair of options is done once both halves have had their call; a pair in which only the
    // first acted swaps its halves for the next pair of a "do_priority_alternating".
    auto pair_done = [this] {
        if (sub_index % 2 != 0) return;
        if (even_hit && !odd_hit) alternate = !alternate;
        even_hit = odd_hit = false;
    };
    // kMoved is not booked here, so after a walk sub_index still points at the option the walk was
    // made for. A held option ("~") is repeated while it acts and is left as soon as a call finds
    // nothing.
    if (last_result == kActed) {
        if (sub_index % 2 == 0) even_hit = true;
        if (sub_index % 2 == 1) odd_hit = true;
        if (!hold) {
            ++sub_index;
            pair_done();
        }
    } else if (last_result == kNothing) {
        if (sub_index % 2 == 0) even_hit = false;
        if (sub_index % 2 == 1) odd_hit = false;
        ++sub_index;
        pair_done();
        // A strict step stops at the first option that finds nothing. Index -1 lies outside the
        // options, and a further kNothing raises it to 0 and comes back here, so it stays there.
        if (S.type == kDoStrict) sub_index = -1;
    }
    last_result = kNone;
    hold = false;

    Ability* move = owner->basic_move;
    const bool move_usable = move && move->CanCast(false);
    // Slots are resolved again on every call, so a weapon or spell changed during the turn is the
    // one used.
    for (PatternOption& o : S.options)
        if (o.slot_code >= 1 && o.slot_code <= 9) o.ability = slot_ability(o.slot_code);

    std::vector<PatternOption> candidates;
    const PatternOption* move_option = nullptr;
    bool has_action_option = false;
    auto consider = [&](const PatternOption& o) {
        if (!o.ability || !o.ability->CanCast(false)) return false;
        candidates.push_back(o);
        if (pattern_effective_move(o.ability))
            move_option = &o;
        else
            has_action_option = true;
        return true;
    };
    const int32_t count = static_cast<int32_t>(S.options.size());
    if (pattern_one_at_a_time(S.type)) {
        int32_t i = sub_index;
        // Swaps the two halves of each pair: index 0 becomes 1, 1 becomes 0 and 2 becomes 3.
        if (S.type == kDoPriorityAlternating && alternate) i ^= 1;
        if (i >= 0 && i < count && consider(S.options[size_t(i)]) && S.options[size_t(i)].hold) hold = true;
    } else {
        for (const PatternOption& o : S.options) consider(o);
    }

    auto finish = [&](TurnActionKind kind) {
        AutoOrient();
        return TurnAction(kind);
    };
    if (S.type == kDoNothing) return finish(TurnActionKind::BrainEndTurn);
    if (S.type == kMove || S.type > kDoBestMultiple || S.type < kDoNothing) {
        if (S.type == kMove && move_usable) {
            TurnAction t = RandomActionForAbility(move, move_option ? move_option->metric : nullptr);
            if (t.kind() != TurnActionKind::None) return t;
        }
        return finish(S.type == kMove ? TurnActionKind::BrainEndTurn : TurnActionKind::EndTurn);
    }

    const bool compare_all = S.type == kDoBest || S.type == kDoBestMultiple;
    int32_t result = kNothing;
    TurnAction found;
    // The move comes before any option while it still finds somewhere to go. Its result is kMoved,
    // so the step's option is tried on a later call.
    if (move_usable && S.move_then) {
        found = RandomActionForAbility(move, S.move_metric);
        if (found.kind() != TurnActionKind::None) result = kMoved;
    }
    if (found.kind() == TurnActionKind::None && move_usable && has_action_option) {
        found = ChooseBestActionWithMove(candidates, !compare_all);
        if (found.kind() != TurnActionKind::None) result = kMoved;
    }
    if (found.kind() == TurnActionKind::None && has_action_option) {
        found = ChooseBestAction(candidates, !compare_all, nullptr);
        if (found.kind() != TurnActionKind::None) {
            result = kActed;
            chose_best = true;
            for (const PatternOption& o : candidates)
                if (o.ability == found.plain.ability && o.spend_moves) owner->move_points = 0;
        }
    }
    // A move listed by the step counts as its action. The plain basic move is a last resort, used
    // when there is no fallback or an action was already chosen, and it is booked as kNothing so
    // that sub_index goes on to the next option.
    if (found.kind() == TurnActionKind::None && (move_option || (move_usable && (!F || chose_best)))) {
        if (move_option) {
            found = ChooseMoveOption(*move_option);
            if (found.kind() != TurnActionKind::None) result = kActed;
        } else if (move_usable) {
            found = ChooseMoveOption(PatternOption{move});
            if (found.kind() != TurnActionKind::None) result = kNothing;
        }
    }
    if (pattern_keeps_results(S.type)) last_result = result;
    if (found.kind() != TurnActionKind::None) return found;

    if (pattern_keeps_results(S.type)) {
        // Options remain, so the turn is left undecided: last_result is kNothing and the next call
        // advances sub_index. Once it leaves the range, the fallback or the end of the turn
        // follows.
        if (sub_index >= 0 && sub_index < count) return TurnAction(TurnActionKind::Undecided);
        if (F && !chose_best && !move_option) {
            used_fallback = true;
            return run_step(*F, nullptr);
        }
        return finish(TurnActionKind::EndTurn);
    }
    if (!F || chose_best || move_option) return finish(TurnActionKind::EndTurn);
    used_fallback = true;
    return run_step(*F, nullptr);
}

// Options and virtual abilities hold plain pointers for the whole battle, so each place that
// stores one is visited here, including the steps of lists not in use. A null replacement is
// allowed for: run_step skips options without an ability.
void PatternBrain::OnAbilityReplaced(Ability* old_ability, Ability* new_ability) {
    if (!old_ability) return;
    auto swap_in = [&](Ability*& a) {
        if (a == old_ability) a = new_ability;
    };
    auto step_of = [&](PatternStep& s) {
        for (PatternOption& o : s.options) {
            swap_in(o.ability);
            swap_in(o.move_ability);
            swap_in(o.self_move_ability);
        }
    };
    for (StepList* list : {&main_list, &bonus_list, &dispersed_list, &round_start_list, &round_end_list})
        for (PatternStep& s : list->steps) step_of(s);
    step_of(fallback);
    for (auto& [name, v] : virtual_abilities) {
        swap_in(v.ability);
        swap_in(v.move_for_ability);
    }
}

}  // namespace brennic::ai
