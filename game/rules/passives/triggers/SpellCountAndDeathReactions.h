// Passives that answer a count of the owner's spells and the owner's death: statuses every so
// many spells (over the battle, or within one turn), statuses on every enemy when the owner dies,
// the chill of ice over the whole field at its death, and the owner's spells conjured for its
// allies.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Data: a status list ("statuses", else the data without "stacks"); every `stacks`-th own spell.
template <class Self, int32_t Id, bool EachTurn>
class StatusEveryXSpellCastsLike : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnTurnBegin() override {
        if constexpr (EachTurn) spells = 0;
    }
    void OnCastAbility(Ability* ability) override;
    int32_t spells = 0;
};

class StatusEveryXSpellCasts
    : public StatusEveryXSpellCastsLike<StatusEveryXSpellCasts, class_id::StatusEveryXSpellCasts, false> {};
class StatusEveryXSpellCastsEachTurn
    : public StatusEveryXSpellCastsLike<StatusEveryXSpellCastsEachTurn, class_id::StatusEveryXSpellCastsEachTurn, true> {};

// Data: the status list given to every enemy of the owner when it dies.
class StatusEnemiesOnDeath
    : public DeriveComponentWithBoilerplate<StatusEnemiesOnDeath, Passive, class_id::StatusEnemiesOnDeath> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
};

class DeathChill : public DeriveComponentWithBoilerplate<DeathChill, Passive, class_id::DeathChill> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
};

// An electric hit of the owner that did something charges it: one "Charge", or with stacks one
// for each point of health, shield and divine shield taken and health given.
class LightningAspectCharge
    : public DeriveComponentWithBoilerplate<LightningAspectCharge, Passive, class_id::LightningAspectCharge> {
public:
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
};

// A spell the owner casts of its own will from one of its spell slots (not a "contextual" one) is
// conjured for each other cat of the player's side as its bonus ability ("ConjureBonusAbility");
// with two stacks, its next level when there is one.
class ConjureCastSpellsForAllies
    : public DeriveComponentWithBoilerplate<ConjureCastSpellsForAllies, Passive, class_id::ConjureCastSpellsForAllies> {
public:
    void OnCastAbility(Ability* ability) override;
};

}  // namespace brennic::passives
