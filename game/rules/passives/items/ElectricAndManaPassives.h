// The tinkerer's electric and mana passives and the gear it hands to what it spawns: lightning
// turned into charge, arcs around the owner as its neighbours spend mana, electric damage raised
// by the metal it wears, mana drawn from allies' casts and let past its maximum, a spawned
// helper that takes its maker's weapon or shares the pickups it collects, robots that take the
// stats, shields and passives of the armour their maker wears.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/auras/AuraPassives.h"

namespace brennic::passives {

// Electric hits on the owner become "Charge" (the stacks for each point) and do no harm.
class LightningRod : public DeriveComponentWithBoilerplate<LightningRod, Passive, class_id::LightningRod> {
public:
    void OnInit() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// A character whose auras include the owner's that spends mana sends an electric spell hit of
// the stacks into every cell beside the owner.
class ElectricArcs : public DeriveComponentWithBoilerplate<ElectricArcs, Passive, class_id::ElectricArcs> {
public:
    void OnInit() override;
    void CharacterInAuraSpendMana(Character* caster, Ability* ability, int& cost) override;
};

// Every metal item the owner wears adds the stacks to its electric hits (not to conducted ones).
class Conductor : public DeriveComponentWithBoilerplate<Conductor, Passive, class_id::Conductor> {
public:
    void late_update() override;
    void OnDealDamage(DamageInstance& damage, Character* target, bool speculative) override;
    bool IsActive() override;
    // The metal items worn; -1 until counted again after a frame.
    int32_t metal_count = -1;
};

// Every metal item the owner wears adds the stacks to its mana regeneration.
class ConductorManaRegen : public DeriveComponentWithBoilerplate<ConductorManaRegen, Passive, class_id::ConductorManaRegen> {
public:
    void late_update() override;
    void ModifyDerivedStats() override;
    bool IsActive() override;
    int32_t metal_count = -1;
};

// An ally in the aura that spends mana gives the owner the stacks times as much.
class AbsorbManaAura : public DeriveComponentWithBoilerplate<AbsorbManaAura, AuraBase, class_id::AbsorbManaAura> {
public:
    void CharacterInAuraSpendMana(Character* caster, Ability* ability, int& cost) override;
};

// The owner's mana is not held to its maximum.
class UncappedMana : public DeriveComponentWithBoilerplate<UncappedMana, Passive, class_id::UncappedMana> {
public:
    void ModifyDerivedStats() override;
};

// A spawned cat takes its spawner's weapon as it starts, with the statuses bound to it.
class TakeWeaponFromSpawner
    : public DeriveComponentWithBoilerplate<TakeWeaponFromSpawner, Passive, class_id::TakeWeaponFromSpawner> {
public:
    void start() override;
};

// The pickups the owner collects reach its living spawner too.
class SharePickupsWithSpawner
    : public DeriveComponentWithBoilerplate<SharePickupsWithSpawner, Passive, class_id::SharePickupsWithSpawner> {
public:
    void OnCollectPickup(Character* pickup_character, bool primary) override;
};

// A robot the owner spawns gets the stats, shield and divine shield of the owner's head, face and
// neck items and active sets (times its equipment multiplier), and from 2 stacks their passives.
class RobotsInheritArmor : public DeriveComponentWithBoilerplate<RobotsInheritArmor, Passive, class_id::RobotsInheritArmor> {
public:
    void OnSpawnCharacter(Character* spawned, Ability* ability) override;
};

}  // namespace brennic::passives
