// The action choosers that brains and passives share: the best cast of a list of abilities (with
// or without moving first), a random good destination for a move, and the chooser that most
// brains go through, ChooseBestAbility. Ties between equally good candidates are broken with the
// rules stream, never by order.
#include <algorithm>

#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"

namespace brennic::ai {

namespace {

// Turns a list of abilities into one TurnAction. The wrappers pack abilities into PatternOptions
// for two searches: ChooseBestAction looks for a cast from where the owner stands,
// ChooseBestActionWithMove for a move to a cell worth casting from. Both gather candidates scoring
// above 0 in one list and draw from it. An empty action, of kind None, means nothing was found,
// and ChooseBestAbility uses that to pass from one attempt to the next. Moves are not searched as
// casts unless force_ai_target_as_spell is set.
bool effective_move(const Ability* a) { return a->is_move && !a->target_info.force_ai_target_as_spell; }

// The list must not be empty, so callers check that first; the result refers into the list and
// lives only as long as it does.
template <class T> const T& pick(const std::vector<T>& list) {
    return list[static_cast<size_t>(random_index(static_cast<int>(list.size()), thread_random))];
}

TurnAction cast_of(Ability* a, iVec2D target, iVec2D facing) {
    TurnAction t(TurnActionKind::UseAbility);
    t.plain.ability = a;
    t.plain.target = target;
    t.plain.facing = facing;
    return t;
}

// Keeps the candidates with a score above 0 in the best list.
void merge_positive(std::vector<AbilityCandidate>& best, const std::vector<AbilityCandidate>& found,
                    const SpeculativeAbilityMetric* metric) {
    // The loop works on a copy so that the metric can be noted on it before merging. The negated
    // test also drops a score that is not a number.
    for (AbilityCandidate c : found) {
        if (!(c.score > 0)) continue;
        c.metric = metric;
        merge_candidate(best, c);
    }
}

}  // namespace

// `score_out` is written only when a cast is found, so the caller must set it beforehand. With
// `stop_at_first` the order of the options is their priority: if the first scores 3 and the second
// 9, the first wins; without it the 9 does.
TurnAction Brain::ChooseBestAction(const std::vector<PatternOption>& options, bool stop_at_first, double* score_out) {
    TargetOptimizer* opt = optimizer();
    if (!owner || !owner->grid_object || !opt) return {};
    std::vector<AbilityCandidate> best;
    for (const PatternOption& o : options) {
        if (!o.ability || effective_move(o.ability)) continue;
        iVec2D stand = owner->position();
        // Off the map there is no board cell to aim from, so the last one stands in, and only for
        // abilities that allow it.
        if (stand == kOffMapCell) {
            if (!o.ability->allow_offmap_casts) continue;
            stand = owner->grid_object->last_board_cell;
        }
        const SpeculativeAbilityMetric* m = o.metric ? o.metric : &metric;
        merge_positive(best, opt->best_actions_here(owner, stand, o.ability, *m), m);
        if (stop_at_first && !best.empty()) break;
    }
    if (best.empty()) return {};
    const AbilityCandidate& c = pick(best);
    if (score_out) *score_out = c.score;
    return cast_of(c.ability, c.target, c.facing);
}

TurnAction Brain::ChooseBestActionWithMove(const std::vector<PatternOption>& options, bool stop_at_first) {
    TargetOptimizer* opt = optimizer();
    TacticsGrid* grid = owner ? owner->grid() : nullptr;
    if (!owner || !opt || !grid || !grid->in_bounds(owner->position())) return {};
    std::vector<AbilityCandidate> best;
    for (const PatternOption& o : options) {
        if (!o.ability || effective_move(o.ability)) continue;
        const SpeculativeAbilityMetric* m = o.metric ? o.metric : &metric;
        if (o.from_here) {
            std::vector<AbilityCandidate> here;
            owner->recompute_stats(o.ability, true);
            opt->collect_best_actions(owner, owner->position(), o.ability, *m, here, 0.0);
            merge_positive(best, here, m);
        } else {
            Ability* move = o.self_move_ability ? o.self_move_ability : owner->basic_move;
            merge_positive(best, opt->best_actions_with_move(owner, move, o.ability, *m), m);
        }
        if (stop_at_first && !best.empty()) break;
    }
    if (best.empty()) return {};
    const AbilityCandidate& c = pick(best);
    // The drawn cast is already possible from here, so no move is given and ChooseBestAbility goes
    // on to its cast search. The draw comes first, so a tie between staying and moving can go
    // either way.
    if (c.stand == owner->position()) return {};
    return cast_of(c.move_ability ? c.move_ability : owner->basic_move, c.stand, {0, 0});
}

TurnAction Brain::ChooseBestActionForAbility(Ability* ability, double* score_out) {
    return ChooseBestAction({PatternOption{ability}}, false, score_out);
}

TurnAction Brain::ChooseBestActionForAbilities(const std::vector<Ability*>& abilities, bool stop_at_first,
                                               const SpeculativeAbilityMetric* m) {
    std::vector<PatternOption> options;
    for (Ability* a : abilities) options.push_back(PatternOption{a, m});
    return ChooseBestAction(options, stop_at_first, nullptr);
}

TurnAction Brain::ChooseBestMoveForAbilities(const std::vector<Ability*>& abilities, bool stop_at_first,
                                             const SpeculativeAbilityMetric* m) {
    std::vector<PatternOption> options;
    for (Ability* a : abilities) options.push_back(PatternOption{a, m});
    return ChooseBestActionWithMove(options, stop_at_first);
}

TurnAction Brain::RandomActionForAbility(Ability* ability, const SpeculativeAbilityMetric* m) {
    TargetOptimizer* opt = optimizer();
    if (!ability || !owner || !opt) return {};
    const std::vector<iVec2D> cells = opt->best_targets(owner, ability, m ? *m : metric);
    if (cells.empty()) return {};
    const iVec2D cell = pick(cells);
    // The cell is drawn once: if it is the owner's own, the answer is no action, even when other
    // cells were just as good.
    if (cell == owner->position()) return {};
    return cast_of(ability, cell, {0, 0});
}

TurnAction Brain::ChooseMoveOption(const PatternOption& r) {
    if (Ability* a = r.move_ability) {
        TurnAction t;
        if (r.self_move_ability) {
            PatternOption copy = r;
            copy.ability = a;
            copy.move_ability = nullptr;
            t = ChooseBestActionWithMove({copy}, false);
        } else {
            t = ChooseBestActionWithMove({PatternOption{a, r.metric}}, false);
        }
        if (t.kind() != TurnActionKind::None) return t;
    }
    return RandomActionForAbility(r.ability, r.metric);
}

TurnAction Brain::ChooseBestAbility(std::vector<Ability*> list, const SpeculativeAbilityMetric* m, bool only_usable,
                                    bool shuffle) {
    std::vector<Ability*> candidates;
    for (Ability* a : list)
        if (a && (!only_usable || a->CanCast(false))) candidates.push_back(a);
    Ability* move = owner ? owner->basic_move : nullptr;
    const bool can_move = move && move->CanCast(false);
    // Shuffles in place: with four candidates the last slot swaps with one of 0..3, the next with
    // one of 0..2, then 0..1. `shuffle` is also passed on as stop_at_first, so the first ability
    // in random order with a useful result wins, not the best of all.
    if (shuffle)
        for (size_t i = candidates.size(); i >= 2; --i) {
            const size_t j = static_cast<size_t>(random_unit(thread_random) * static_cast<double>(i));
            if (j != i - 1) std::swap(candidates[j], candidates[i - 1]);
        }
    // Moving is tried before casting, so a better cell is reached first. When the basic move
    // cannot be cast, both this and the plain move further down are skipped.
    if (can_move && !candidates.empty()) {
        TurnAction t = ChooseBestMoveForAbilities(candidates, shuffle, m);
        if (t.kind() != TurnActionKind::None) return t;
    }
    if (!candidates.empty()) {
        TurnAction t = ChooseBestActionForAbilities(candidates, shuffle, m);
        if (t.kind() != TurnActionKind::None) return t;
    }
    if (can_move) {
        TurnAction t = RandomActionForAbility(move, m);
        if (t.kind() != TurnActionKind::None) return t;
    }
    AutoOrient();
    return TurnAction::end_turn();
}

TurnAction Brain::ChooseBestUsableAbility(const SpeculativeAbilityMetric* m, bool shuffle) {
    return ChooseBestAbility(GetUsableAbilities(false), m, false, shuffle);
}

}  // namespace brennic::ai
