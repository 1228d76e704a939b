// The tank's passives: collisions that hurt more or less, knockbacks that reach further or are
// added to every blow, allies' blows softened, a heal for standing still, a wish to be the
// target at full health, a blow that follows each strike and rocks that come with passives.
#pragma once

#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// An ally's damage scaled by the data as a share (half by default), truncated but at least 1; a
// share of 0 cancels it. Dealt by the owner to allies, or received by the owner from allies.
enum class AllySide { dealt, received };
template <class Self, int32_t Id, AllySide Side>
class AllyDamageScale : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override;
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    double factor = 0.5;
};
class AllyDamageReduction
    : public AllyDamageScale<AllyDamageReduction, class_id::AllyDamageReduction, AllySide::dealt> {};
class AllyDamageResist : public AllyDamageScale<AllyDamageResist, class_id::AllyDamageResist, AllySide::received> {};

// The collisions the owner causes hurt by the stacks more.
class AddKnockbackDamage
    : public DeriveComponentWithBoilerplate<AddKnockbackDamage, Passive, class_id::AddKnockbackDamage> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};
// No collision hurts the owner by more than the stacks.
class LimitSelfKnockbackDamage
    : public DeriveComponentWithBoilerplate<LimitSelfKnockbackDamage, Passive, class_id::LimitSelfKnockbackDamage> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};
// The owner's pushes reach the stacks further and its pulls pull that much further.
class AmplifyKnockback : public DeriveComponentWithBoilerplate<AmplifyKnockback, Passive, class_id::AmplifyKnockback> {
public:
    void OnInit() override;
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};
// A character the owner knocked into another knocks that one on by the stacks.
class ChainKnockback : public DeriveComponentWithBoilerplate<ChainKnockback, Passive, class_id::ChainKnockback> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};
// The same for the knockbacks of every ally of the owner, the owner's own among them.
class AllyChainKnockback : public DeriveComponentWithBoilerplate<AllyChainKnockback, Passive, class_id::AllyChainKnockback> {
public:
    void OnInit() override;
    void CharacterInAuraDealDamage(Character* attacker, DamageInstance& damage, Character* target, bool speculative) override;
};
// Every damaging blow of the owner pushes at least the stacks.
class AddKnockbackToEverything
    : public DeriveComponentWithBoilerplate<AddKnockbackToEverything, Passive, class_id::AddKnockbackToEverything> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// A turn ended where it began heals the owner by the stacks, or by the data's share of its
// maximum health; a corpse that stands still mends a hit it can take instead.
class StationaryRegen : public DeriveComponentWithBoilerplate<StationaryRegen, Passive, class_id::StationaryRegen> {
public:
    void OnTurnEndQueued() override;
    bool IsActive() override;
};

// At full health the owner wants to be the one its foes pick.
class TauntAtFullHealth
    : public DeriveComponentWithBoilerplate<TauntAtFullHealth, Passive, class_id::TauntAtFullHealth> {
public:
    int SelfTauntPriority(Character* other) override;
    bool IsActive() override;
};

// Each strike of the owner's own is followed by the ability the data names, at the cell it faces.
class FollowUp : public DeriveComponentWithBoilerplate<FollowUp, Passive, class_id::FollowUp> {
public:
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
};

// The rocks the owner makes come with the data's "passives".
class AddPassiveToSpawnedRocks
    : public DeriveComponentWithBoilerplate<AddPassiveToSpawnedRocks, Passive, class_id::AddPassiveToSpawnedRocks> {
public:
    void OnSpawnCharacter(Character* spawned, Ability* ability) override;
};

// A foe's corpse the owner killed pops at once and leaves a piece of the data's food ("Food")
// for every cell it lay on.
class KillsToMeat : public DeriveComponentWithBoilerplate<KillsToMeat, Passive, class_id::KillsToMeat> {
public:
    void OnKill(Character* victim) override;
    void OnCorpsePop(Character* corpse) override;
};

// The owner's next-door ally plays the data's "animation" at once whenever anyone next to the
// owner casts the data's "ability".
class CatAPultAnimation : public DeriveComponentWithBoilerplate<CatAPultAnimation, Passive, class_id::CatAPultAnimation> {
public:
    void OnInit() override { SetAuraRange(1, false); }
    void CharacterInAuraOnCastAbility(Character* caster, Ability* ability) override;
};

// An ally of the owner knocked into by another shoves back at whoever hit it, with the ability the
// data names; once for each owner between two idle upkeeps.
class ShovingMatch : public DeriveComponentWithBoilerplate<ShovingMatch, Passive, class_id::ShovingMatch> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    void OnIdleUpkeep() override { shoved.clear(); }
    void shove(Character* ally, Character* knocker);
    std::vector<Character*> shoved;
};

}  // namespace brennic::passives
