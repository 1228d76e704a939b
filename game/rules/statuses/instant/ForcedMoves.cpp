// Instant statuses that move a character or make it use an ability outside its own choice: a walk
// and attack carried out at once, a walk toward the enemies when the queue reaches it, and an
// ability used on the spot, at once or as the next step of its animation queue. Every deferred
// step holds handles and does nothing once its character is gone.
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace forced_moves {

constexpr int kStunned = 21;
constexpr int kImmobile = 20;

bool stunned(const Character* c) { return c->has_flag(kStunned); }
bool immobile(const Character* c) { return c->has_flag(kImmobile); }

TurnControl* turn_control_of(Character* c) {
    return c && c->entity && c->entity->scene ? c->FindSceneComponent<TurnControl>() : nullptr;
}

bool is_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}
std::string text_of(const RukObject& v, const char* fallback) { return is_text(v) ? v.get_string_or(fallback) : fallback; }
const RukObject& child_of(const RukObject& data, const char* key) {
    return data.type == RukObject::Type::Object ? data.child(key) : RukObject::shared_null;
}

// The attack of a forced attack: the ability the data names ("attack" by default), else "weapon".
Ability* attack_of(Character* t, const RukObject& data) {
    Ability* attack = t->FindAbility(text_of(child_of(data, "ability"), "attack"), true);
    return attack ? attack : t->FindAbility("weapon", true);
}

// An action the character did not choose: it acts for the character and costs it nothing.
TurnAction forced(Character* t, TurnAction action) {
    action.plain.source = PooledHandle<Character>(t);
    action.plain.extra = true;
    return action;
}

void queue_front(Character* t, TurnAction action) {
    if (action.kind() == TurnActionKind::None) return;
    if (TurnControl* control = turn_control_of(t)) control->QueueActionFront(std::move(action));
}

iVec2D random_cell(const std::vector<iVec2D>& cells) {
    return cells[static_cast<size_t>(random_index(static_cast<int>(cells.size()), thread_random))];
}

// The character walks at once to where its attack reaches best (or, when nothing can be reached
// and the data allows, anywhere its move goes), and the attack comes next from wherever it ends.
void force_immediate_move_and_attack(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (stunned(target) || target->dead) return;
    TurnControl* control = turn_control_of(target);
    if (!control) return;
    control->QueueCallbackFront([who = PooledHandle<Character>(target), data = std::make_shared<const RukObject>(data)] {
        Character* c = who.get();
        if (!c || stunned(c) || c->dead || !c->brain) return;
        if (Ability* attack = attack_of(c, *data)) queue_front(c, forced(c, c->brain->ChooseBestActionForAbility(attack, nullptr)));
    });
    if (immobile(target) || !target->basic_move || !target->brain) return;
    Ability* attack = attack_of(target, data);
    if (!attack) return;
    ai::PatternOption option;
    option.ability = attack;
    TurnAction walk = target->brain->ChooseBestActionWithMove({option}, false);
    if (walk.kind() == TurnActionKind::None && child_of(data, "even_if_cant_reach").get_bool_or(false))
        walk = target->brain->RandomActionForAbility(target->basic_move, nullptr);
    if (walk.kind() == TurnActionKind::None) return;
    target->DoAction(forced(target, std::move(walk)), false);
}

// The weights of a walk toward the enemies: nearer is better, a longer walk slightly better, and
// facing the nearest enemy after it.
ai::SpeculativeAbilityMetric toward_enemies() {
    ai::SpeculativeAbilityMetric m;
    m.distance_to_enemy = -1.0;
    m.distance_to_ally = 0.0;
    m.distance_to_character = 0.0;
    m.total_distance_moved = 0.01;
    m.face_closest_enemy = 1.0;
    return m;
}

void force_move_towards_enemies(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (stunned(target) || immobile(target)) return;
    TurnControl* control = turn_control_of(target);
    if (!control) return;
    // Only a text names the move; a number is the entry's stack count and means the basic move.
    const bool named = data.type == RukObject::Type::String;
    control->QueueCallback([who = PooledHandle<Character>(target), move = named ? data.get_string_or("") : std::string()] {
        Character* t = who.get();
        if (!t) return;
        Ability* ability = move.empty() ? t->basic_move : t->FindOrCreateAbility(move);
        ai::TargetOptimizer* optimizer = ability ? ai::scene_target_optimizer(*t) : nullptr;
        if (!optimizer) return;
        const std::vector<iVec2D> best = optimizer->best_targets(t, ability, toward_enemies());
        if (best.empty()) return;
        const iVec2D cell = random_cell(best);
        if (cell == t->position()) return;
        queue_front(t, forced(t, TurnAction::use_ability(ability, cell, t->GetFacingTowards(cell), t)));
    });
}

// The ability the data names ("ability" of an object, else the data's own text), made afresh for
// the character when it stands on the board; null when none is made or it may not be used now. A
// made one stays among the character's run-time abilities even when it cannot be used.
Ability* immediate_ability(Character* t, const RukObject& data) {
    if (t->dead || !t->grid_object || t->off_grid()) return nullptr;
    TacticsGrid* grid = t->grid_object->grid;
    if (!grid || !grid->in_bounds(t->position())) return nullptr;
    const std::string name =
        data.type == RukObject::Type::Object ? text_of(data.child("ability"), "None") : text_of(data, "None");
    std::unique_ptr<Ability> made = abilities::create_ability(t, name, nullptr);
    if (!made) return nullptr;
    t->abilities.push_back(std::move(made));
    Ability* ability = t->abilities.back().get();
    // The use is free (its costs are never paid), so only what it needs besides paying counts.
    return ability->CanUseNow() ? ability : nullptr;
}

void use_on_the_spot(Character* t, Ability* ability, iVec2D facing) {
    t->DoAction(forced(t, TurnAction::use_ability(ability, t->position(), facing, t)), false);
}

void immediate_use_ability(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (stunned(target) && !child_of(data, "even_if_stunned").get_bool_or(false)) return;
    if (Ability* ability = immediate_ability(target, data)) use_on_the_spot(target, ability, target->facing);
}

// Along the hit's direction. A hit with no direction of its own still makes the use, which the
// cast then aims as it aims any use given no direction (a one-cell character along its facing);
// without a hit nothing is used.
void immediate_use_directional_ability(DamageInstance* damage, Character* target, Character*, int, const RukObject& data) {
    if (!damage) return;
    if (stunned(target) && !child_of(data, "even_if_stunned").get_bool_or(false)) return;
    if (Ability* ability = immediate_ability(target, data)) use_on_the_spot(target, ability, damage->direction);
}

// The cast's own steps are taken aside as it queues them and their completions run at once, with
// no clip and no time: every hit of the cast lands before the steps queued earlier go on, in their
// order. What those completions queue in turn plays as usual.
void resolve_without_animations(Character* t, Ability* ability) {
    const PooledHandle<characters::CombatAnimationQueue> held(t->combat_animation_queue);
    std::deque<characters::CombatAnimation> cast;
    std::swap(held.get()->steps, cast);
    t->DoAction(forced(t, TurnAction::use_ability(ability, t->position(), t->facing, t)), true);
    // A queue gone while casting takes the cast's steps with it, and the earlier ones have nowhere
    // to go back to.
    characters::CombatAnimationQueue* queue = held.get();
    if (!queue) return;
    std::swap(queue->steps, cast);
    for (characters::CombatAnimation& step : cast) {
        if (!step.callback) continue;
        for (int32_t i = 0; i < step.callback_count; ++i) step.callback();
    }
}

// The use waits for the step of the animation queue it is put in front of.
void immediate_use_ability_instant(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->combat_animation_queue) return;
    Ability* ability = immediate_ability(target, data);
    if (!ability) return;
    target->combat_animation_queue->QueueCallbackFront(
        [who = PooledHandle<Character>(target), ability] {
            Character* t = who.get();
            if (!t || !t->combat_animation_queue) return;
            for (const std::unique_ptr<Ability>& a : t->abilities)
                if (a.get() == ability) return resolve_without_animations(t, ability);
        },
        true);
}

// In byte order of the names.
constexpr InstantEffect kForcedMoveEffects[] = {
    {"ForceImmediateMoveAndAttack", &force_immediate_move_and_attack},
    {"ForceMoveTowardsEnemies", &force_move_towards_enemies},
    {"ImmediateUseAbility", &immediate_use_ability},
    {"ImmediateUseAbility_Instant", &immediate_use_ability_instant},
    {"ImmediateUseDirectionalAbility", &immediate_use_directional_ability},
};

}  // namespace forced_moves

std::span<const InstantEffect> forced_move_effects() { return forced_moves::kForcedMoveEffects; }

}  // namespace brennic::passives
