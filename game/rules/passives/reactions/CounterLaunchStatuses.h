// Statuses that make their owner act out of turn or change what it can cast: counter-attacks after
// a hit or before a decided attack lands, launches off the board (to land later, or to die), one
// ability replaced by another while the status lasts, and the two small passives that go with them.
#pragma once

#include <string>

#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

namespace counter_detail {
// A hit that may be answered: some damage, from another character's attack, ability or
// collision, on an owner that is not stunned.
bool answers_hit(const Status& s, const DamageInstance& damage);
// The owner's basic attack aimed at the character, as an action the owner did not decide
// itself; an empty action when the attack cannot reach it.
TurnAction counter_at(Character* owner, Character* target);
// Queues the counter of a hit: the callback runs when the turn queue reaches it and puts the
// counter at the queue's front, at most once per turn of the character whose turn runs then.
// With uses_stack one stack goes per counter.
// `last_turn_of` finds the status's record of the turn it last countered in.
using LastTurnOf = PooledHandle<Character>& (*)(Status&);
void queue_counter(Status& s, LastTurnOf last_turn_of, const DamageInstance& damage, bool uses_stack);
// Strikes a deciding enemy whose cast would hit the owner before the cast runs.
void preempt(Status& s, Character* decider, const TurnAction& action, bool uses_stack);
// One stack goes at the owner's turn begin; the status goes at 0.
void tick(Status& s);
}  // namespace counter_detail

// Counters hits: Temp loses a stack at each of its owner's turn begins, Next spends one per counter.
template <class Self, int32_t Id, bool Temp>
class CounterAfterHit : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override {
        if (counter_detail::answers_hit(*this, damage))
            counter_detail::queue_counter(*this, &last_turn_of, damage, !Temp);
    }
    void OnTurnBegin() override {
        if constexpr (Temp) counter_detail::tick(*this);
    }
    // The character whose turn it was at the last counter.
    PooledHandle<Character> last_countered_turn;

private:
    static PooledHandle<Character>& last_turn_of(Status& s) { return static_cast<Self&>(s).last_countered_turn; }
};

class TempCounterAttack : public CounterAfterHit<TempCounterAttack, class_id::TempCounterAttack, true> {};
class CounterNextAttacks : public CounterAfterHit<CounterNextAttacks, class_id::CounterNextAttacks, false> {};

// Strikes first at an enemy that decides on a cast that would hit the owner.
template <class Self, int32_t Id, bool Temp>
class PreEmptiveCounter : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) override {
        counter_detail::preempt(*this, decider, action, !Temp);
    }
    void OnTurnBegin() override {
        if constexpr (Temp) counter_detail::tick(*this);
    }
};

class TempPreEmptiveCounterAttack
    : public PreEmptiveCounter<TempPreEmptiveCounterAttack, class_id::TempPreEmptiveCounterAttack, true> {};
class PreEmptiveCounterNextAttacks
    : public PreEmptiveCounter<PreEmptiveCounterNextAttacks, class_id::PreEmptiveCounterNextAttacks, false> {};

// Throws its owner off the board; it lands at its next turn begin on the open cell nearest to
// where it left, hurt by the stacks, or dies when no cell is open.
class LaunchOffScreen : public DeriveComponentWithBoilerplate<LaunchOffScreen, Status, class_id::LaunchOffScreen> {
public:
    void OnInit() override;
    void OnTurnBegin() override;
    iVec2D launch_cell{0, 0};
};

// One of the owner's abilities replaced by another for as long as the status lasts; a newer
// transform of the same ability replaces this one.
class TransformedAbility
    : public DeriveComponentWithBoilerplate<TransformedAbility, Status, class_id::TransformedAbility> {
public:
    void start() override;
    void OverrideSpells(std::vector<std::string>& spells) override;
    void OverrideBonusAbility(std::string& bonus_ability) override;
    void SetTransform(Ability* ability, std::string new_replacement, bool as_override);
    void SetTransformBySlot(std::string new_replaced_name, int new_slot, std::string new_replacement);

    std::string replacement;
    // The replaced ability's definition name, or "override" for whatever the slot holds.
    std::string replaced_name;
    // 0-3 a spell slot, 4 the bonus ability, negative none.
    int32_t slot = -1;

private:
    // Ends every other transform of the same ability and rebuilds the owner's abilities.
    void take_over();
};

// Hits on characters that bleed (behaviour bit 14) also leech.
class Bloodzerked : public DeriveComponentWithBoilerplate<Bloodzerked, Status, class_id::Bloodzerked> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

class EquipmentSetBonusBonus
    : public DeriveComponentWithBoilerplate<EquipmentSetBonusBonus, Passive, class_id::EquipmentSetBonusBonus> {
public:
    void OnInit() override;
};

// The instant statuses of the family: (damage instance, target, source, amount, data).
void launch_off_screen_instakill(DamageInstance* damage, Character* target, Character* source, int amount,
                                 const RukObject& data);
void upgrade_random_ability(DamageInstance* damage, Character* target, Character* source, int amount,
                            const RukObject& data);

}  // namespace brennic::passives
