// The owner's relation to its equipment: abilities that borrow from the weapon it holds, weapon
// attacks cast twice, and what happens as items
// break or come into the weapon and trinket slots (booby traps, reclaimed items, a consumable
// put into an empty trinket slot, a use more for every item newly held).
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// The ability the passive came with takes the weapon's elements, statuses, piercing and sure hit,
// and the larger of its own damage and the weapon's times the stacks (knockback likewise).
class AbilityInheritsWeaponEffects
    : public DeriveComponentWithBoilerplate<AbilityInheritsWeaponEffects, Passive, class_id::AbilityInheritsWeaponEffects> {
public:
    AbilityInheritsWeaponEffects() { weapon_damage.from_data = false; }
    void OnRefreshAbility(Ability* ability) override;
    void OnIdleUpkeep() override;
    // The weapon ability's damage as last read; only while from_data is set.
    DamageInstance weapon_damage;
};

// Physical weapon attacks gain the owner's melee bonus, or its ranged one for ranged attacks.
class AddWeaponScaling : public DeriveComponentWithBoilerplate<AddWeaponScaling, Passive, class_id::AddWeaponScaling> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// A weapon attack of the owner's own is cast again, the stacks times, after it completes.
class DoubleCastWeapons : public DeriveComponentWithBoilerplate<DoubleCastWeapons, Passive, class_id::DoubleCastWeapons> {
public:
    void OnInit() override;
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    Ability* remembered_ability = nullptr;
    TurnAction remembered_action;
    int32_t casts_left = 0;
};

// A trinket that breaks is replaced by a consumable of the player's backpack, at the next frame.
class AutoEquipConsumables
    : public DeriveComponentWithBoilerplate<AutoEquipConsumables, Passive, class_id::AutoEquipConsumables> {
public:
    void late_update() override;
    void OnBreakEquipment(Equipment* item) override;
    bool trinket_broke = false;
};

// Thrown weapons carry "on_throw"; an item that breaks otherwise than used up applies "on_break".
class BoobyTrapItems : public DeriveComponentWithBoilerplate<BoobyTrapItems, Passive, class_id::BoobyTrapItems> {
public:
    void OnInit() override;
    void OnRefreshAbility(Ability* ability) override;
    void OnBreakEquipment(Equipment* item) override;
};

// Every weapon or trinket newly held gains a use, up to its maximum (single-use ones up to 9).
class IncreaseItemUsesOnEquip
    : public DeriveComponentWithBoilerplate<IncreaseItemUsesOnEquip, Passive, class_id::IncreaseItemUsesOnEquip> {
public:
    void OnInit() override;
    void late_update() override;
    void OnTransformEquipment(int64_t new_item_id, int64_t old_item_id) override;
    int64_t weapon_id = -1;
    int64_t trinket_id = -1;
};

// An item that breaks otherwise than used up applies "statuses" to the owner.
class StatusOnBreakItem : public DeriveComponentWithBoilerplate<StatusOnBreakItem, Passive, class_id::StatusOnBreakItem> {
public:
    void OnBreakEquipment(Equipment* item) override;
};

// A lasting item that breaks comes back to the backpack with the stacks of uses.
class ReclaimItemOnBreak : public DeriveComponentWithBoilerplate<ReclaimItemOnBreak, Passive, class_id::ReclaimItemOnBreak> {
public:
    void OnBreakEquipment(Equipment* item) override;
};

}  // namespace brennic::passives
