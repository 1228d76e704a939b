// Armour that comes with a worn item: it softens hits or blocks those from the front, wears with
// the blows its owner takes, and breaks when the owner's shield is gone.
#pragma once

#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Hits above 0 lose "amount" (1), never going below 1; each real one wears the item.
class ArmorDamageReduction : public DeriveComponentWithBoilerplate<ArmorDamageReduction, Passive, class_id::ArmorDamageReduction> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
class ArmorBreakOnHit : public DeriveComponentWithBoilerplate<ArmorBreakOnHit, Passive, class_id::ArmorBreakOnHit> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
class ArmorBreakOnDeath : public DeriveComponentWithBoilerplate<ArmorBreakOnDeath, Passive, class_id::ArmorBreakOnDeath> {
public:
    void OnDeath(Character*, const KillerList*) override { LoseDurability(); }
};

// Hits that may miss miss more often: their accuracy shrinks by the data's "chance" (a fraction
// or "N%"; 0). The worn and the innate form are one rule.
template <class Derived, int32_t Id>
class DodgePassive : public DeriveComponentWithBoilerplate<Derived, Passive, Id> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
class ArmorDodgeChance : public DodgePassive<ArmorDodgeChance, class_id::ArmorDodgeChance> {};
class DodgeChance : public DodgePassive<DodgeChance, class_id::DodgeChance> {};

// Blocks a physical hit from the front (CanShield also every hit from a tile and every conducted
// one); a blocked hit does nothing but push back at least `stacks` cells.
template <class Derived, int32_t Id, bool AnyTileOrConducted>
class ShieldPassive : public DeriveComponentWithBoilerplate<Derived, Passive, Id> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
class CanShield : public ShieldPassive<CanShield, class_id::CanShield, true> {};
class FaceShield : public ShieldPassive<FaceShield, class_id::FaceShield, false> {};

// The item breaks once the owner's shield is spent.
class BreakWhenNoShield : public DeriveComponentWithBoilerplate<BreakWhenNoShield, Passive, class_id::BreakWhenNoShield> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};

class WeaponsDontLoseDurability
    : public DeriveComponentWithBoilerplate<WeaponsDontLoseDurability, Passive, class_id::WeaponsDontLoseDurability> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

}  // namespace brennic::passives
