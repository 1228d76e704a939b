// Statuses bound to the weapon their owner holds as they land: its attacks gain electricity,
// poison or damage while that weapon stays in the owner's weapon slot (through the item's
// transformations), and a character the weapon is handed on to, or a clone whose weapon copies
// it, gets the same status.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// Self::imbue(damage, stacks) changes a weapon ability's damage at each refresh.
template <class Self, int32_t Id> class WeaponBoundStatus : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override;
    void late_update() override;
    void OnRefreshAbility(Ability* ability) override;
    void OnTransformEquipment(int64_t new_item_id, int64_t old_item_id) override;
    void OnWeaponTransferred(Character* receiver, Equipment* weapon, int64_t item_id) override;
    void OnItemCloned(Character* clone, Equipment* item, int64_t former_item_id) override;
    // The item id of the weapon it is bound to; -1 for none.
    int64_t weapon_id = -1;

private:
    void follow(Character* to, int64_t item_id);
};

class CurrentWeaponAddElectricElement
    : public WeaponBoundStatus<CurrentWeaponAddElectricElement, class_id::CurrentWeaponAddElectricElement> {
public:
    static void imbue(DamageInstance& damage, int stacks);
};
class CurrentWeaponAddPoison : public WeaponBoundStatus<CurrentWeaponAddPoison, class_id::CurrentWeaponAddPoison> {
public:
    static void imbue(DamageInstance& damage, int stacks);
};
class CurrentWeaponDamageUp : public WeaponBoundStatus<CurrentWeaponDamageUp, class_id::CurrentWeaponDamageUp> {
public:
    static void imbue(DamageInstance& damage, int stacks);
};

}  // namespace brennic::passives
