/*
 * Lets statuses make their owner cast an ability again when a cast completes, and tops up points
 * or double casts at the start of a turn. The state that links one cast to the next is
 * retrigger_count in the ability's current action: a completion hook reads it, decides from the
 * stacks, and queues a copy of the action with the count one higher. Casting hooks run first and
 * prepare what completion needs, such as the animation, the remembered ability or the hit mark.
 * DelayedFury has no status object and reaches its repeat through callbacks on the turn queue.
 */
#include "game/rules/passives/reactions/RepeatCastStatuses.h"

#include <memory>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/reactions/DoubleCastPassives.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

namespace repeat_cast {

int repeat_number(const Ability& ability) { return ability.current_action.plain.retrigger_count; }

void repeat(Character* owner, Ability& ability) {
    // The count is raised on a copy, so the ability's own action keeps the number of the cast that
    // just ended for whatever else reads it at this completion.
    TurnAction action = ability.current_action;
    action.plain.extra = true;
    action.plain.retrigger_count = repeat_number(ability) + 1;
    queue_repeat_cast(owner, ability, std::move(action));
}

}  // namespace repeat_cast

namespace {

bool stunned(const Character* c) { return c->has_flag(static_cast<int>(Element::stunned)); }

}  // namespace

// The repeat-cast statuses hear a cast before the owner's other passives do.
void CastAgain::OnInit() {
    Status::OnInit();
    priority = -1;
}

void CastAgain::mark_cast(Ability& ability, int with_stacks) {
    const int n = repeat_cast::repeat_number(ability);
    // The cast comes before its completion has taken n off the stacks, so n is subtracted here to
    // foretell the same outcome: 3 stacks left during repeat 1 make 2, so another cast follows.
    const bool another = with_stacks - n > 0;
    if (another) ability.cast_again_pending = true;
    // A thrown object thrown again and again plays the quick throw: its start, its loop while more
    // follow, its end on the last.
    if (ability.def("graphics").child("animation").get_string_or("") != "throwobject") return;
    // A first throw with nothing to follow keeps its ordinary animation.
    if (n == 0) {
        if (another) ability.animation_override = "fastthrowstart";
    } else {
        ability.animation_override = another ? "fastthrowloop" : "fastthrowend";
    }
}

// The extra cast's status asks with its stacks raised for the call and spends none of them.
void CastAgain::complete_cast(Ability& ability, int with_stacks) {
    // Nothing is spent here, so it is the rising repeat number that ends the chain. With 2 stacks
    // the call gets 102: number 100 leaves 2 and queues 101, 101 leaves 1 and queues 102, and 102
    // leaves 0 and stops.
    if (with_stacks - repeat_cast::repeat_number(ability) > 0) repeat_cast::repeat(owner, ability);
}

void CastAgain::OnCastAbility(Ability* ability) {
    if (ability) mark_cast(*ability, stacks);
}

void CastAgain::OnAbilityComplete(Ability* ability, int) {
    if (!ability || !owner) return;
    // Starting from 4 stacks, the first cast takes 0 and repeats 1, 2 and 3 take 1, 2 and 3,
    // leaving 4, 3, 1 and -2. The last value ends the chain after three repeats.
    stacks -= repeat_cast::repeat_number(*ability);
    if (stacks > 0) repeat_cast::repeat(owner, *ability);
}

void CastAgainWithStatus::OnCastAbility(Ability* ability) {
    if (!ability) return;
    // Must come before the refresh below, because OnRefreshAbility turns away an ability that is
    // not the remembered one.
    remember(ability);
    // The extra cast reads its data again now that it is the one remembered, so that its hits carry
    // the statuses.
    if (repeat_cast::repeat_number(*ability) > kExtraCast && owner) {
        abilities::bump_refresh_counter(owner);
        ability->RefreshIfStale();
    }
    mark_cast(*ability, stacks + kExtraCast);
}

void CastAgainWithStatus::OnAbilityComplete(Ability* ability, int) {
    if (!ability || !owner) return;
    // Adds up the "CastAgain" stacks the ability itself brings. With 2 of them, the first cast and
    // repeat 1 return below, and repeat 2 goes on to the extra cast.
    int own = 0;
    for (const DamageInstance::StatusApplication& s : ability->temporary_statuses)
        if (s.is("CastAgain")) own += s.stacks;
    if (repeat_cast::repeat_number(*ability) < own) return;
    Ability* caster = ability;
    // Below the offset this is still an ordinary cast, so the copy is made here. The extra casts,
    // numbered 101 and up, skip this and repeat through the copy they already run on.
    if (repeat_cast::repeat_number(*ability) < kExtraCast) {
        std::unique_ptr<Ability> copy = abilities::create_ability(owner, ability->name, ability);
        if (!copy) return;
        copy->RefreshIfStale();
        copy->current_action = ability->current_action;
        // The copied action still points at the original ability. Without this line the repeat
        // would queue the original instead of the copy.
        copy->current_action.plain.ability = copy.get();
        copy->current_action.plain.retrigger_count = kExtraCast;
        copy->target_info = ability->target_info;
        copy->parent_ability = ability;
        owner->abilities.push_back(std::move(copy));
        // The local pointer is empty after the move, so the copy is reached through the list that
        // now owns it.
        caster = owner->abilities.back().get();
    }
    complete_cast(*caster, stacks + kExtraCast);
}

void CastAgainWithStatus::OnRefreshAbility(Ability* ability) {
    // The remembered pointer is only compared, not followed. The comparison with the offset is
    // strict, so statuses are added from number 101 on.
    if (!ability || ability != last_cast() || repeat_cast::repeat_number(*ability) <= kExtraCast || !data) return;
    if (data->type != RukObject::Type::Object) return;
    for (const RukObject& entry : data->children) {
        // This entry is the status's own count, not a status to hand on.
        if (entry.name == "stacks") continue;
        ability->damage_instance.AddEffect(DamageInstance::DecodeStatusApplication(
            entry, owner ? owner->grid_object : nullptr, ability->eval_lambda(), ability->deval_lambda()));
    }
}

void Fury::OnInit() {
    Status::OnInit();
    priority = -1;
}

void Fury::OnAbilityComplete(Ability* ability, int) {
    if (!ability || !owner) return;
    // With 100 stacks the chances run 100, 90, 70, 40 and 0 percent, since the losses of 0, 10,
    // 20, 30 and 40 add up in the stacks.
    stacks -= 10 * repeat_cast::repeat_number(*ability);
    const double chance = stacks * 0.01;
    // A roll below the chance is the success, which is why luck goes in negated.
    if (random_luck_roll(-owner->luck_bonus, thread_random) < chance) repeat_cast::repeat(owner, *ability);
}

void DashFury::OnInit() {
    Status::OnInit();
    priority = -1;
}

// Cleared at each cast, repeats included, so that a hit from an earlier dash cannot earn another
// one.
void DashFury::OnCastAbility(Ability*) { hit_mark() = false; }

void DashFury::OnDealtDamage(DamageInstance& damage, Character* target, bool speculative) {
    // Speculative damage must not count, or a hit that was merely being weighed up would set the
    // mark.
    if (!speculative && target && !target->inanimate && damage.amount > 0) hit_mark() = true;
}

void DashFury::OnAbilityComplete(Ability* ability, int) {
    if (!ability || !owner) return;
    // Paid before the checks below, so a repeat that hits nothing still costs its number.
    stacks -= repeat_cast::repeat_number(*ability);
    if (!hit_mark() || stacks <= 0 || stunned(owner)) return;
    TurnAction action = ability->current_action;
    action.plain.extra = true;
    action.plain.retrigger_count = repeat_cast::repeat_number(*ability) + 1;
    const iVec2D f = owner->facing;
    // Both quarter turns of the facing: {1, 0} gives {0, 1} and {0, -1}.
    const iVec2D sides[2] = {{-f.y, f.x}, {f.y, -f.x}};
    ai::ActionScore scores[2];
    ai::TargetOptimizer* optimizer = ai::scene_target_optimizer(*owner);
    for (int i = 0; i < 2; ++i) {
        if (!optimizer || !owner->brain) break;
        ai::AbilityCandidate candidate;
        candidate.ability = ability;
        candidate.stand = owner->position();
        candidate.facing = sides[i];
        candidate.target = action.plain.target;
        scores[i] = optimizer->evaluate_action(owner, candidate, owner->brain->metric);
    }
    const ai::ActionScore& a = scores[0];
    const ai::ActionScore& b = scores[1];
    int winner;
    // A side with a positive score beats one without. Between two positive sides priority comes
    // before score, so priority 2 with score 3 beats priority 1 with score 9. Full ties, and two
    // sides without a positive score, are settled by a coin toss, so the dash still happens.
    if ((a.score > 0) != (b.score > 0))
        winner = a.score > 0 ? 0 : 1;
    else if (a.score > 0 && a.priority != b.priority)
        winner = a.priority > b.priority ? 0 : 1;
    else if (a.score > 0 && a.score != b.score)
        winner = a.score > b.score ? 0 : 1;
    else
        winner = random_chance(0.5, thread_random) ? 0 : 1;
    action.plain.facing = sides[winner];
    owner->SetPendingAction(std::move(action));
}

void ExtraBasicAttacks_Status::OnTurnBegin() {
    if (owner) hold_add(owner->act_points, stacks);
}
// Adds just the new stacks, because the earlier ones were paid at the start of the turn: 2 then
// and 1 more now make 3 points, not 5.
void ExtraBasicAttacks_Status::OnStacksAdded(int added) {
    if (owner) hold_add(owner->act_points, added);
}
void ExtraBasicMoves_Status::OnTurnBegin() {
    if (owner) hold_add(owner->move_points, stacks);
}
void ExtraBasicMoves_Status::OnStacksAdded(int added) {
    if (owner) hold_add(owner->move_points, added);
}

void DoubleCastSpellsEachTurn_Status::OnTurnBegin() {
    if (owner) apply_status("DoubleCastSpellThisTurn", owner, stacks, nullptr, owner, nullptr, false, true);
}

namespace {

// Compares addresses without following the pointer, so it can be asked about an ability that may
// no longer exist.
bool holds_ability(const Character& c, const Ability* ability) {
    for (const std::unique_ptr<Ability>& a : c.abilities)
        if (a.get() == ability) return true;
    for (Ability* a : c.get_abilities(true))
        if (a == ability) return true;
    for (Ability* a : c.extra_abilities)
        if (a == ability) return true;
    return false;
}

// A chance, falling ten points with each repeat already made, that the caster casts the ability
// that carried the status once more, from where it stands and the way it faces when the queue
// reaches the repeat. Only the caster's own cast can carry it.
void delayed_fury(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject&) {
    Ability* ability = damage ? damage->ability : nullptr;
    if (!ability || source != target) return;
    const int n = repeat_cast::repeat_number(*ability);
    // The amount is not spent as Fury's stacks are, so the fall is even: 50 gives 50, 40 and 30
    // percent for n of 0, 1 and 2.
    const double chance = (amount - 10 * n) * 0.01;
    if (!(random_luck_roll(-target->luck_bonus, thread_random) < chance)) return;
    if (stunned(target) || target->dead) return;
    TurnControl* control = target->entity && target->entity->scene ? target->FindSceneComponent<TurnControl>() : nullptr;
    if (!control) return;
    // The character is held by handle because it may be gone when the callback runs. The number n
    // is captured by value, so a later cast of the ability cannot change it.
    control->QueueActionFront(TurnAction::make_callback([who = PooledHandle<Character>(target), ability, n] {
        Character* t = who.get();
        // The caster may have lost the ability meanwhile: only one it still holds is cast.
        if (!t || !holds_ability(*t, ability)) return;
        TurnControl* tc = t->FindSceneComponent<TurnControl>();
        if (!tc) return;
        TurnAction again = TurnAction::use_ability(ability, t->position(), t->facing, t);
        again.plain.extra = true;
        again.plain.retrigger_count = n + 1;
        tc->QueueActionFront(std::move(again));
    }));
}

constexpr InstantEffect kRepeatCastEffects[] = {
    {"DelayedFury", &delayed_fury},
};

}  // namespace

std::span<const InstantEffect> repeat_cast_effects() { return kRepeatCastEffects; }

}  // namespace brennic::passives
