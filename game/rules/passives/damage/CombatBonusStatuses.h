// Statuses that change the owner's hits while they last: spell damage raised once per hit (built
// into a spell's own numbers when the spell is refreshed, else added to the hit), a basic attack
// weakened per stack, pushes that go further or hit harder for a turn, and the taunts that steer
// the enemies' choice of target.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// The stacks raise spell hits away from zero, once: a spell's own instances take them when it is
// refreshed and are then exempt, so its hits are not raised again.
class SpellDamageUp : public DeriveComponentWithBoilerplate<SpellDamageUp, Status, class_id::SpellDamageUp> {
public:
    void ModifyDerivedStats() override;
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    void OnRefreshAbility(Ability* ability) override;
};

// Gone at the end of the owner's turn.
class TempSpellDamageUp : public DeriveComponentWithBoilerplate<TempSpellDamageUp, SpellDamageUp, class_id::TempSpellDamageUp> {
public:
    void OnTurnEnd() override { Remove(); }
};

// Gone once a cast or a hit has used the bonus: when that cast (and any chain it goes on into)
// completes, or at the owner's next idle upkeep.
class OneUseSpellDamageUp
    : public DeriveComponentWithBoilerplate<OneUseSpellDamageUp, SpellDamageUp, class_id::OneUseSpellDamageUp> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnIdleUpkeep() override;
    bool used = false;
};

// The basic attack's damage times Numerator / Denominator per stack, truncated, after the owner's
// other refreshes.
template <class Self, int32_t Id, int Numerator, int Denominator>
class WeakenedBasicAttack : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override {
        Status::OnInit();
        this->priority = 999;
    }
    void OnRefreshAbility(Ability* ability) override;
};
class TwoThirdsBasicAttackDamage
    : public WeakenedBasicAttack<TwoThirdsBasicAttackDamage, class_id::TwoThirdsBasicAttackDamage, 2, 3> {};
class HalfBasicAttackDamage : public WeakenedBasicAttack<HalfBasicAttackDamage, class_id::HalfBasicAttackDamage, 1, 2> {};

// For the rest of the owner's turn its pushes go further by the stacks (pulls pull further).
class TempBonusKnockback : public DeriveComponentWithBoilerplate<TempBonusKnockback, Status, class_id::TempBonusKnockback> {
public:
    void OnInit() override;
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    void OnTurnEnd() override { Remove(); }
};

// For the rest of the owner's turn what its pushes knock into takes the stacks more damage.
class TempBonusKnockbackDamage
    : public DeriveComponentWithBoilerplate<TempBonusKnockbackDamage, Status, class_id::TempBonusKnockbackDamage> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    void OnTurnEnd() override { Remove(); }
};

// The owner draws the enemies' attacks; a stack goes as each of its turns begins.
class Taunting : public DeriveComponentWithBoilerplate<Taunting, Status, class_id::Taunting> {
public:
    int SelfTauntPriority(Character*) override { return 1; }
    void OnTurnBeginQueued() override;
};

// The owner wants its taunter as its target; a stack goes as each of its turns ends.
class Taunted : public DeriveComponentWithBoilerplate<Taunted, Status, class_id::Taunted> {
public:
    int TauntPriority(Character* other) override;
    void OnTurnEndQueued() override;
};

// While the push the owner is in has not settled, hits of one type do it no harm; once its grid
// object is in none of the knockback lists, the status goes.
template <class Self, int32_t Id, int32_t DamageType>
class ImmuneUntilSettled : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override {
        Status::OnInit();
        this->priority = 9999;
    }
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void late_update() override;
};
class KnockbackDamageImmuneUntilSettled
    : public ImmuneUntilSettled<KnockbackDamageImmuneUntilSettled, class_id::KnockbackDamageImmuneUntilSettled, 10> {};
class ThornsDamageImmuneUntilSettled
    : public ImmuneUntilSettled<ThornsDamageImmuneUntilSettled, class_id::ThornsDamageImmuneUntilSettled, 15> {};
class TileDamageImmuneUntilSettled
    : public ImmuneUntilSettled<TileDamageImmuneUntilSettled, class_id::TileDamageImmuneUntilSettled, 8> {};

}  // namespace brennic::passives
