// Longer pushes and harder collisions: those of the owner's hits, or of its whole side's hits when
// the dealer is the one credited with the push; the well that stops and hurts what is pushed into
// it; the eye that sees what hides, and the sight that makes its side's blows sure.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/auras/AuraPassives.h"

namespace brennic::passives {

// Stacks: the factor of every push the owner's hits start.
class MultiplyKnockbackDistance
    : public DeriveComponentWithBoilerplate<MultiplyKnockbackDistance, Passive, class_id::MultiplyKnockbackDistance> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// Stacks: the factor of the collision damage the owner is credited with (its pushed victim running
// into something, or whatever that victim runs into).
class MultiplyKnockbackDamage
    : public DeriveComponentWithBoilerplate<MultiplyKnockbackDamage, Passive, class_id::MultiplyKnockbackDamage> {
public:
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// Battle-wide: the same for the owner and its allies, for a hit that credits the dealer with the
// push or lands on a character the dealer is pushing already.
class AllyMultiplyKnockbackDamage
    : public DeriveComponentWithBoilerplate<AllyMultiplyKnockbackDamage, Passive, class_id::AllyMultiplyKnockbackDamage> {
public:
    void OnInit() override;
    void CharacterInAuraDealDamage(Character* attacker, DamageInstance& damage, Character* target, bool speculative) override;
};

class AllyMultiplyKnockbackDistance
    : public DeriveComponentWithBoilerplate<AllyMultiplyKnockbackDistance, Passive, class_id::AllyMultiplyKnockbackDistance> {
public:
    void OnInit() override;
    void CharacterInAuraDealDamage(Character* attacker, DamageInstance& damage, Character* target, bool speculative) override;
};

// Data: "statuses" (the whole data when absent), given to whatever the owner's hits knock back.
class StatusThingsKnockedBack
    : public DeriveComponentWithBoilerplate<StatusThingsKnockedBack, AuraBase, class_id::StatusThingsKnockedBack> {
public:
    void OnKnockedBackOther(const DamageInstance& damage, Character* knocked) override;
};

// Aura settings; "damage_instance" (the whole data when absent): a character pushed onto a cell of
// the aura stops there and takes the hit. One that walks through is left alone.
class GravityWell : public DeriveComponentWithBoilerplate<GravityWell, AuraBase, class_id::GravityWell> {
public:
    void CharacterInAuraMove(Character* mover) override;
};

// Data: the crit bonus x. Battle-wide: the blows of the owner's side on its enemies that it sees
// (or that it would see, as one that sees what hides) cannot miss, and a physical one's crit
// chance grows to 1 - (1 - chance)(1 - x).
class LineOfSightTrueSightAura
    : public DeriveComponentWithBoilerplate<LineOfSightTrueSightAura, Passive, class_id::LineOfSightTrueSightAura> {
public:
    void OnInit() override { RegisterGlobal(); }
    void CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) override;
};

class ShowHiddenThings : public DeriveComponentWithBoilerplate<ShowHiddenThings, Passive, class_id::ShowHiddenThings> {
public:
    void ModifyDerivedStats() override;
};

}  // namespace brennic::passives
