// The simplest passives: a stat adder adds its amount to one number of its owner at each
// recomputation of the owner's numbers (StatAdders.inc lists the plain ones); the start-of-battle
// statuses set up mana, regeneration, the ground under the owner or a chance of madness once,
// when the battle or the owner's turn begins.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/Status.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

// One stat of the seven, raised by the stacks before the derived numbers are worked out.
template <class Self, int32_t Id, int Stat>
class BaseStatAdder : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void ModifyBaseStats() override {
        if (this->owner) hold_add(this->owner->stats[Stat], this->stacks);
    }
};

// A derived number of the owner, raised by the stacks once the seven stats are derived.
template <class Self, int32_t Id, auto Member>
class DerivedStatAdder : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void ModifyDerivedStats() override {
        if (!this->owner) return;
        hold_add(this->owner->*Member, this->stacks);
    }
};

#define QUILL_BASE_STAT_ADDER(Name, Stat) \
    class Name : public BaseStatAdder<Name, class_id::Name, characters::Character::Stat> {};
#define QUILL_DERIVED_STAT_ADDER(Name, Member) \
    class Name : public DerivedStatAdder<Name, class_id::Name, &characters::Character::Member> {};
#include "game/rules/passives/stats/StatAdders.inc"
#undef QUILL_DERIVED_STAT_ADDER
#undef QUILL_BASE_STAT_ADDER

// Maximum health, but only once its owner has started in the battle: health it brings in before
// then is not there to be filled.
class AddUnfilledMaxHealth : public DeriveComponentWithBoilerplate<AddUnfilledMaxHealth, Passive, class_id::AddUnfilledMaxHealth> {
public:
    void ModifyDerivedStats() override;
};

// Maximum health whose added part starts filled.
class AddFilledMaxHealth : public DeriveComponentWithBoilerplate<AddFilledMaxHealth, Passive, class_id::AddFilledMaxHealth> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
};

// The amount is in percent of the backstab multiplier.
class AddBackstabBonus : public DeriveComponentWithBoilerplate<AddBackstabBonus, Passive, class_id::AddBackstabBonus> {
public:
    void ModifyDerivedStats() override;
};

// The data, read as a percentage, is added to the critical-hit multiplier; the amount is not used.
class AddCritMultiplier : public DeriveComponentWithBoilerplate<AddCritMultiplier, Passive, class_id::AddCritMultiplier> {
public:
    void ModifyDerivedStats() override;
};

// Data: the tile's name (or an object with "tile"); at the battle's start the ground under each
// cell of the owner becomes that tile.
class ChangeTileUnderCharacterAtStart
    : public DeriveComponentWithBoilerplate<ChangeTileUnderCharacterAtStart, Passive, class_id::ChangeTileUnderCharacterAtStart> {
public:
    void OnBattleStart() override;
};

// No health regeneration, neither at turns nor after the battle. It sorts first among its owner's
// passives and keeps acting while its owner is dead.
class NoHealthRegen : public DeriveComponentWithBoilerplate<NoHealthRegen, Status, class_id::NoHealthRegen> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
};

// No mana regeneration: it sorts last, after every passive that adds some, and keeps acting while
// its owner is dead.
class NoManaRegen : public DeriveComponentWithBoilerplate<NoManaRegen, Status, class_id::NoManaRegen> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
};

// As NoManaRegen for a number of turns: each turn end takes a stack at the next late update.
class TempNoManaRegen : public DeriveComponentWithBoilerplate<TempNoManaRegen, Status, class_id::TempNoManaRegen> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
    void OnTurnEnd() override;
    void late_update() override;

    bool turn_ended = false;
};

// The three starting-mana statuses act once, when their owner enters the battle, and go.
class NoStartingMana : public DeriveComponentWithBoilerplate<NoStartingMana, Status, class_id::NoStartingMana> {
public:
    void OnSpawnIn() override;
};
class AddStartingMana : public DeriveComponentWithBoilerplate<AddStartingMana, Status, class_id::AddStartingMana> {
public:
    void OnSpawnIn() override;
};
class MaxStartingMana : public DeriveComponentWithBoilerplate<MaxStartingMana, Status, class_id::MaxStartingMana> {
public:
    void OnSpawnIn() override;
};

// With its amount as a percent chance, skewed by the owner's luck, each turn begin maddens it.
class MadnessChanceOnTurnBegin
    : public DeriveComponentWithBoilerplate<MadnessChanceOnTurnBegin, Status, class_id::MadnessChanceOnTurnBegin> {
public:
    void OnTurnBegin() override;
};

}  // namespace brennic::passives
