/*
 * Ties a status to the id of the weapon its owner holds when the status starts, and changes that
 * weapon's damage at each ability refresh through the derived class's imbue. Every frame the id is
 * compared with the weapon slot, and a mismatch removes the status. Item transformations update
 * the stored id, while a transfer or a clone starts a new status on the other character.
 */
#include "game/rules/passives/items/WeaponBoundStatuses.h"

#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/StatusApply.h"

namespace brennic::passives {

namespace {

int64_t weapon_slot_id(const Character* c) {
    return c && c->cat ? c->cat->equipment[items::Equipment::kWeapon].id : -1;
}

}  // namespace

template <class Self, int32_t Id> void WeaponBoundStatus<Self, Id>::OnInit() {
    Status::OnInit();
    // Bound to an item, not to a life: it stays with the weapon on a corpse.
    this->removed_on_death = false;
    // Read only after the base has initialised; an owner with no weapon, or no cat data, yields -1
    // and the status goes at once.
    weapon_id = weapon_slot_id(this->owner);
    if (weapon_id == -1) this->Remove();
}

template <class Self, int32_t Id> void WeaponBoundStatus<Self, Id>::late_update() {
    Status::late_update();
    // The base update may already have removed it.
    if (this->removed) return;
    if (!this->owner || !this->owner->cat || weapon_slot_id(this->owner) != weapon_id) this->Remove();
}

template <class Self, int32_t Id> void WeaponBoundStatus<Self, Id>::OnRefreshAbility(Ability* ability) {
    if (ability && ability->IsWeaponAbility()) Self::imbue(ability->damage_instance, this->stacks);
}

template <class Self, int32_t Id>
void WeaponBoundStatus<Self, Id>::OnTransformEquipment(int64_t new_item_id, int64_t old_item_id) {
    Status::OnTransformEquipment(new_item_id, old_item_id);
    // Must follow the item's new id, or the next late_update would see a different weapon and
    // remove the status.
    if (old_item_id == weapon_id) weapon_id = new_item_id;
}

template <class Self, int32_t Id>
void WeaponBoundStatus<Self, Id>::OnWeaponTransferred(Character* receiver, Equipment*, int64_t item_id) {
    follow(receiver, item_id);
}

template <class Self, int32_t Id>
void WeaponBoundStatus<Self, Id>::OnItemCloned(Character* clone, Equipment*, int64_t former_item_id) {
    follow(clone, former_item_id);
}

template <class Self, int32_t Id> void WeaponBoundStatus<Self, Id>::follow(Character* to, int64_t item_id) {
    // Events about other items are ignored. This status is not removed here: after a transfer
    // late_update does that once the slot's id differs, and after a cloning the owner keeps both
    // weapon and status.
    if (!to || item_id != weapon_id || weapon_id == -1) return;
    // The new status binds itself to the weapon its character holds now.
    apply_status_as<Self>(to, this->stacks, this->data, this->get_source(), nullptr, false, false);
}

// The stacks make no difference here: the element is either present or not.
void CurrentWeaponAddElectricElement::imbue(DamageInstance& damage, int) { damage.AddElement(Element::electric); }

void CurrentWeaponAddPoison::imbue(DamageInstance& damage, int stacks) { damage.AddEffectStacks("Poison", stacks); }

// Positive damage grows by the stacks, so 4 with 2 stacks becomes 6. Damage of 0 becomes the
// stacks themselves, but only for the types in the two ranges below, which depend on the order of
// the damage_type values. A negative amount is left unchanged.
void CurrentWeaponDamageUp::imbue(DamageInstance& damage, int stacks) {
    if (damage.amount > 0) {
        damage.amount = characters::character_detail::saturate(static_cast<int64_t>(damage.amount) + stacks);
        return;
    }
    if (damage.amount != 0) return;
    const int32_t t = damage.type;
    if ((t >= characters::damage_type::physical && t <= characters::damage_type::physical_spell) ||
        (t >= characters::damage_type::trap && t <= characters::damage_type::trample))
        damage.amount = stacks;
}

// The template's members are defined in this source file, so each status built on it needs its
// instantiation here for other sources to link.
template class WeaponBoundStatus<CurrentWeaponAddElectricElement, class_id::CurrentWeaponAddElectricElement>;
template class WeaponBoundStatus<CurrentWeaponAddPoison, class_id::CurrentWeaponAddPoison>;
template class WeaponBoundStatus<CurrentWeaponDamageUp, class_id::CurrentWeaponDamageUp>;

}  // namespace brennic::passives
