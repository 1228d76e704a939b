/*
 * Grants extra turns and steers how the preview scores them. The effect functions in the table add
 * turns through the scene's TurnControl and then record the receiver in the granter's limiter. The
 * damage hooks of the turn-granting statuses add no turns; on a speculative pass they read that
 * same limiter, so a grant already made changes the score of another to the same character.
 * Limiters are attached on demand when two characters are linked.
 */
#include "game/rules/passives/turns/ExtraTurnStatuses.h"

#include <algorithm>

#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/PassiveByName.h"
#include "util/core/HeldInt.h"
#include "game/rules/statuses/StatusRegistry.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace extra_turns {

using battlefield::TurnControl;

// What the preview scores a hit with that would grant a turn its source already granted this round.
constexpr double kAlreadyGranted = -999999.0;

// Reads the entity without a check, so callers must pass a character that has one.
ExtraTurnAILimiter* limiter_of(Character* c) {
    for (Component* comp : c->entity->components)
        if (comp && !comp->destroyed && comp->has_type(class_id::ExtraTurnAILimiter) &&
            !static_cast<Passive*>(comp)->removed)
            return static_cast<ExtraTurnAILimiter*>(comp);
    return nullptr;
}

ExtraTurnAILimiter* ensure_limiter(Character* c) {
    if (ExtraTurnAILimiter* l = limiter_of(c)) return l;
    attach_passive_at_level("ExtraTurnAILimiter", c, 1);
    // Looked up again after attaching, so the result can still be null if no live limiter arrived;
    // the linking code checks for that.
    return limiter_of(c);
}

TurnControl* turn_control_of(Character* c) {
    return c->entity && c->entity->scene ? c->FindSceneComponent<TurnControl>() : nullptr;
}

// A reviving heal grants its turns to the dead too.
bool reviving_heal(const DamageInstance* damage) { return damage && damage->can_revive && damage->amount < 0; }

// One body serves both table entries, and the template flag picks the queue. The amount sets how
// many turns are added, but the receiver is recorded once, after the loop, even if there was no
// turn control.
template <bool AtRoundEnd>
void take_extra_turn(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject&) {
    if (!source || !source->can_grant_extra_turns) return;
    if (TurnControl* control = turn_control_of(target)) {
        const bool forced = reviving_heal(damage);
        for (int i = 0; i < repetitions(amount); ++i) {
            if constexpr (AtRoundEnd) control->AddRoundEndTurn(target, forced);
            else control->AddBonusTurn(target, forced);
        }
    }
    LinkExtraTurnAILimiters(source, target, false);
}

// Unlike take_extra_turn, this ignores the amount and adds a single turn, unforced, and only for
// an ally of the source.
void allies_take_extra_turn(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    if (!source || !source->can_grant_extra_turns || !source->IsAlly(target, false)) return;
    if (TurnControl* control = turn_control_of(target)) control->AddBonusTurn(target, false);
    LinkExtraTurnAILimiters(source, target, false);
}

// The preview's bonus for granting turns: none twice in a round to the same character.
void preview_grant(DamageInstance& damage, Character* target, Character* source) {
    if (ExtraTurnAILimiter* limiter = limiter_of(source)) {
        if (limiter->in_first(target)) {
            // Assigned, not added, so whatever score had gathered before is replaced. A receiver
            // found only in the second list merely goes without the bonus.
            damage.additive_value = kAlreadyGranted;
            return;
        }
        if (limiter->in_second(target)) return;
    }
    // The check keeps the bonus to one when several statuses on the same hit grant turns.
    if (!damage.HasEffect("GenericBuff")) damage.AddEffect("GenericBuff", 10, 1.0, false);
}

Character* source_character(const DamageInstance& damage) { return apply_detail::character_of(damage.source); }

constexpr InstantEffect kExtraTurnEffects[] = {
    {"AlliesTakeExtraTurn", &allies_take_extra_turn},
    {"TakeExtraTurn", &take_extra_turn<false>},
    {"TakeExtraTurnEndOfRound", &take_extra_turn<true>},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kExtraTurnEffects); ++i) {
        // Strict order also rules out duplicates. A name that is a prefix of another sorts first,
        // so "TakeExtraTurn" stands before "TakeExtraTurnEndOfRound".
        if (i > 0 && !(kExtraTurnEffects[i - 1].name < kExtraTurnEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kExtraTurnEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace extra_turns

using extra_turns::ensure_limiter;
using extra_turns::limiter_of;
using extra_turns::preview_grant;
using extra_turns::source_character;

bool ExtraTurnAILimiter::holds(const std::vector<PooledHandle<Character>>& list, const Character* c) {
    return std::any_of(list.begin(), list.end(), [c](const PooledHandle<Character>& h) { return h.get() == c; });
}

// Records the receiver in the granter's lists. With second_list set, a first link goes to the
// second list and a repeat goes to the first as well; without it, the receiver goes straight to
// the first. Each list holds a receiver once.
void LinkExtraTurnAILimiters(Character* granter, Character* receiver, bool second_list) {
    if (!granter || !receiver) return;
    ExtraTurnAILimiter* own = ensure_limiter(granter);
    // The receiver gets a limiter too, though only the granter's lists are written. A character
    // granting to itself is not listed, so the preview does not hold such a grant against it.
    ensure_limiter(receiver);
    if (!own || receiver == granter) return;
    const bool to_first = !second_list || own->in_second(receiver);
    std::vector<PooledHandle<Character>>& list = to_first ? own->first : own->second;
    if (!(to_first ? own->in_first(receiver) : own->in_second(receiver))) list.emplace_back(receiver);
}

void TakeExtraTurn::OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int, const RukObject*,
                                              bool speculative) {
    Character* source = source_character(damage);
    // Only the preview is scored here; the turn itself comes from the effect function of the same
    // name.
    if (!speculative || !source || !target) return;
    preview_grant(damage, target, source);
}

void AlliesTakeExtraTurn::OnAppliedToDamageInstance(DamageInstance& damage, Character* target, int, const RukObject*,
                                                    bool speculative) {
    Character* source = source_character(damage);
    // The ally test matches the one in allies_take_extra_turn, so the preview gives no bonus for a
    // target that would get no turn.
    if (!speculative || !source || !target || !source->IsAlly(target, false)) return;
    preview_grant(damage, target, source);
}

// Adds its stacks on real and speculative passes alike. If it runs after preview_grant has set
// -999999, 10 stacks make -999989, so the penalty still dominates.
void FlatAIBonus::OnAppliedToDamageInstance(DamageInstance& damage, Character*, int stacks, const RukObject*, bool) {
    damage.additive_value += stacks;
}

// The span points into a constant table with static storage, so callers may keep it.
std::span<const InstantEffect> extra_turn_effects() { return extra_turns::kExtraTurnEffects; }

}  // namespace brennic::passives
