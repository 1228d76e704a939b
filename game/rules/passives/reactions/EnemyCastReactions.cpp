/*
 * Answers what other characters do, such as casting, ending a turn, becoming confused or stopping
 * nearby, with a cast, a status or a step by the owner. EnemySpellReaction filters casts down to
 * enemy spells and passes the caster to the variant's react. Simple answers go straight to the
 * inherited cast and status helpers. The others queue a callback on TurnControl, which reaches the
 * passive through a handle and checks its state again, since the passive may be gone or changed by
 * then. Actions they put at the front are marked extra, so the cast reactions here do not answer
 * them.
 */
#include "game/rules/passives/reactions/EnemyCastReactions.h"

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::TurnControl;

namespace enemy_cast_rules {

// Data that is not an object is not searched for a key; it gives an empty name.
std::string ability_of(const Passive& p) {
    return p.data && p.data->type == RukObject::Type::Object ? p.data->child("ability").get_string_or("") : std::string();
}

}  // namespace enemy_cast_rules

template <class Self, int32_t Id>
void EnemySpellReaction<Self, Id>::CharacterInAuraOnCastAbility(Character* caster, Ability* ability) {
    Character* me = this->owner;
    // A cast a passive started does not count: it would answer an answer.
    if (!me || !caster || !ability || ability->current_action.plain.extra) return;
    if (!me->IsEnemy(caster) || !ability->IsSpell()) return;
    react(caster);
}

template class EnemySpellReaction<AbilityOnEnemyCastSpell, class_id::AbilityOnEnemyCastSpell>;
template class EnemySpellReaction<CounterAttackAfterEnemyCastSpell, class_id::CounterAttackAfterEnemyCastSpell>;
template class EnemySpellReaction<StatusOnEnemyCastSpell, class_id::StatusOnEnemyCastSpell>;
template class EnemySpellReaction<AbilityAfterEnemyCastSpell_Stackable, class_id::AbilityAfterEnemyCastSpell_Stackable>;

void AbilityOnEnemyCastSpell::react(Character*) { QueueCastNoTargetAbility(enemy_cast_rules::ability_of(*this), false, false); }

void CounterAttackAfterEnemyCastSpell::react(Character* caster) {
    QueueCastTargetedAbility(enemy_cast_rules::ability_of(*this), caster, false, false);
}

void StatusOnEnemyCastSpell::react(Character*) { ApplyDataStatuses(owner, owner, 1, "statuses", 0); }

void AbilityAfterEnemyCastSpell_Stackable::OnInit() {
    RegisterGlobal();
    // The stored name is also what groups copies of this passive when their answers are cast
    // together.
    ability = enemy_cast_rules::ability_of(*this);
}

void AbilityAfterEnemyCastSpell_Stackable::react(Character*) {
    TurnControl* control = FindSceneComponent<TurnControl>();
    if (!control) return;
    // Casts heard before the callback runs merge into one answer, because the flag is merely set
    // again.
    pending = true;
    const PooledHandle<AbilityAfterEnemyCastSpell_Stackable> self(this);
    control->QueueCallback([self] {
        AbilityAfterEnemyCastSpell_Stackable* me = self.get();
        if (!me || !me->pending || !me->entity || !me->entity->scene) return;
        // A copy of the name, as the casts in the loop could remove the passive it came from.
        const std::string name = me->ability;
        ComponentListRef<AbilityAfterEnemyCastSpell_Stackable> all = me->GetSceneComponents<AbilityAfterEnemyCastSpell_Stackable>();
        // The first callback serves every waiting copy in the scene with the same ability name. If
        // three such copies hear one spell, three callbacks are queued; the first clears all three
        // flags and casts once for each copy, and the other two find their flag down and return.
        for (uint32_t i = 0; i < all.size(); ++i) {
            AbilityAfterEnemyCastSpell_Stackable* p = all[i];
            if (!p || p->destroyed || p->removed || !p->pending || p->ability != name) continue;
            p->pending = false;
            p->CastAbilityNow(name, false);
        }
    });
}

void MonkCatReactionAbilities::CharacterInAuraOnCastAbility(Character* caster, Ability* ability) {
    Character* me = owner;
    if (!me || removed || !caster || !ability || ability->current_action.plain.extra || !me->IsEnemy(caster)) return;
    // Later tests overwrite earlier ones, so the order sets the priority: an ability that is both
    // a spell and a weapon ability is answered as "weapon". If data has no entry for the final
    // kind, there is no fallback to an earlier one.
    const char* kind = nullptr;
    if (ability->IsBasicAttack(false)) kind = "attack";
    if (ability->IsBasicMove()) kind = "move";
    if (ability->IsSpell()) kind = "spell";
    if (ability->IsWeaponAbility()) kind = "weapon";
    if (ability->IsTrinketAbility()) kind = "trinket";
    if (!kind || !data || !data->contains(kind)) return;
    TurnControl* control = FindSceneComponent<TurnControl>();
    if (!control) return;
    const PooledHandle<MonkCatReactionAbilities> self(this);
    const std::string chosen = kind;
    control->QueueCallback([self, chosen] {
        if (MonkCatReactionAbilities* reactions = self.get(); reactions && !reactions->removed) reactions->answer(chosen);
    });
}

void MonkCatReactionAbilities::answer(const std::string& kind) {
    Character* me = owner;
    if (!me || !me->brain || !data || me->has_flag(21)) return;
    TurnControl* control = FindSceneComponent<TurnControl>();
    if (!control) return;
    const RukObject& value = data->child(kind);
    std::vector<std::string> names;
    // An entry may be one name or a list in order of preference.
    if (value.type == RukObject::Type::Array)
        for (const RukObject& n : value) names.push_back(n.get_string_or(""));
    else
        names.push_back(value.get_string_or(""));
    for (const std::string& name : names) {
        Ability* a = name.empty() ? nullptr : me->FindAbility(name, true);
        // Flag 20 rules out move abilities only, so a later name in the list can still be used,
        // while flag 21 has already stopped the whole answer above.
        if (!a || (a->is_move && me->has_flag(20))) continue;
        TurnAction action = a->IsBasicMove() ? me->brain->RandomActionForAbility(a, nullptr)
                                             : me->brain->ChooseBestActionForAbility(a, nullptr);
        // An ability with no action to offer passes the turn to the next name; the first that has
        // one is queued and ends the search.
        if (action.kind() == TurnActionKind::None) continue;
        action.plain.source = PooledHandle<Character>(me);
        action.plain.extra = true;
        control->QueueActionFront(std::move(action));
        return;
    }
}

void TallTumorManaBurn::OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) {
    Character* me = owner;
    // Only the decision to end a turn is answered, and the action itself is left unchanged.
    if (!me || removed || !decider || action.kind() != TurnActionKind::EndTurn) return;
    if (!decider->mana_matters || decider->mana <= 0 || !me->IsEnemy(decider)) return;
    // Data may be a bare value that names the ability; an object, or no data, means "attack".
    const bool text = data && (data->type == RukObject::Type::String || data->type == RukObject::Type::Number ||
                               data->type == RukObject::Type::Bool);
    QueueCastTargetedAbility(text ? data->get_string_or("attack") : std::string("attack"), decider, false, false);
}

void StatusOnEnemyConfused::OnEnemyConfused(Character* confused) {
    if (!owner || removed || !confused || confused == owner || !owner->IsEnemy(confused)) return;
    ApplyDataStatuses(owner, owner, 1, "statuses", 0);
}

void MoveAwayWhenEnemyAdjacent::CharacterInAuraEndMove(Character* mover) {
    Character* me = owner;
    if (!me || removed || !me->started || !mover || mover == me) return;
    TurnControl* control = FindSceneComponent<TurnControl>();
    if (!control || !control->battle_began) return;
    // Enemies only is the default, with or without data; allies set off the step only when the key
    // is false.
    const bool enemies_only = !data || data->child("enemies_only").get_bool_or(true);
    if (!me->IsEnemy(mover) && enemies_only) return;
    if (moved || me->has_flag(20) || me->has_flag(21) || !me->brain) return;
    const RukObject& named = data ? data->child("move_ability") : RukObject::shared_null;
    const std::string name = named.type == RukObject::Type::String && !named.get_string_or("").empty()
                                 ? named.get_string_or("")
                                 : std::string("move");
    // Looked up here only to make sure it exists, so that a missing ability does not use up the
    // reaction; step_away looks it up again.
    Ability* move = me->FindAbility(name, true);
    if (!move) return;
    // Starts from the brain's own weights; a "weights" key replaces them with a preset, and the
    // callback carries its own copy.
    ai::SpeculativeAbilityMetric weights = me->brain->metric;
    if (data && data->contains("weights")) {
        const std::string preset = data->child("weights").get_string_or("");
        weights = ai::MetricFromPresets(me, "default", preset.empty() ? "default" : preset);
    }
    // Set when the step is queued, not when it is taken, so a second mover arriving before the
    // callback runs does not queue another step.
    moved = true;
    const PooledHandle<MoveAwayWhenEnemyAdjacent> self(this);
    // By name: the ability may have been rebuilt by the time the queue reaches the step.
    control->QueueCallback([self, name, weights] {
        if (MoveAwayWhenEnemyAdjacent* p = self.get(); p && !p->removed) p->step_away(name, weights);
    });
}

void MoveAwayWhenEnemyAdjacent::step_away(const std::string& name, const ai::SpeculativeAbilityMetric& weights) {
    Character* me = owner;
    TurnControl* control = FindSceneComponent<TurnControl>();
    const battlefield::TacticsGrid* g = me ? me->grid() : nullptr;
    if (!me || !control || me->dead || !g || !g->in_bounds(me->position()) || me->has_flag(20) || me->has_flag(21) ||
        !me->brain) {
        // An owner that can no longer step gets its reaction back and may answer a later mover.
        moved = false;
        return;
    }
    Ability* move = me->FindAbility(name, true);
    if (!move) {
        moved = false;
        return;
    }
    TurnAction action = me->brain->RandomActionForAbility(move, &weights);
    // Here moved stays set: a search that finds no action still counts as the reaction until one
    // of the resets below.
    if (action.kind() == TurnActionKind::None) return;
    action.plain.source = PooledHandle<Character>(me);
    action.plain.extra = true;
    control->QueueActionFront(std::move(action));
}

void MoveAwayWhenEnemyAdjacent::OnAnyCharacterBeginTurn(Character*) {
    // By default the reaction returns when any character begins a turn, not only the owner. With
    // once_per_turn false, this hook leaves it alone and the idle upkeep restores it instead.
    if (!data || data->child("once_per_turn").get_bool_or(true)) moved = false;
}

void MoveAwayWhenEnemyAdjacent::OnIdleUpkeep() {
    if (data && !data->child("once_per_turn").get_bool_or(true)) moved = false;
}

}  // namespace brennic::passives
