/*
 * Lets worn or innate protection change a hit before it lands. The OnReceivedDamage overrides edit
 * the DamageInstance in place: they shrink its amount, hand it to the dodge rule or block it
 * outright. Shields decide from the hit's type and direction against the owner's facing, through
 * the helpers in the armour namespace. Wear is charged for real hits and not for speculative ones.
 */
#include "game/rules/passives/ArmourPassives.h"

#include <algorithm>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/DamageModifiers.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace armour {

// The second test is a range, so it depends on the order of the damage_type values: one inserted
// between trap and trample becomes blockable.
bool front_blockable_type(int32_t t) {
    return t == damage_type::physical || t == damage_type::physical_spell ||
           (t >= damage_type::trap && t <= damage_type::trample);
}

// Whether the hit travels into the owner's face.
bool from_the_front(const DamageInstance& d, const Character& owner) {
    // The fallback counts when the hit has no direction of its own; with both zero no side can be
    // told and the shield does not block.
    const iVec2D dir = d.direction.x != 0 || d.direction.y != 0 ? d.direction : d.fallback_direction;
    if (dir.x == 0 && dir.y == 0) return false;
    // An owner facing (0, 1) is hit in the face by a blow travelling (0, -1).
    const iVec2D against{-owner.facing.x, -owner.facing.y};
    for (iVec2D c : directions_towards(dir))
        if (c == against) return true;
    return false;
}

void block(DamageInstance& d, int stacks) {
    d.blocked = true;
    d.amount = 0;
    // Raises the push to at least stacks and never lowers it: knockback 3 with 2 stacks stays 3.
    // Zero stacks leave it alone.
    if (stacks != 0) d.knockback = std::max(d.knockback, stacks);
}

}  // namespace armour

void ArmorDamageReduction::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // Without this exit the floor of 1 below would turn a hit of 0 or less into one of 1.
    if (damage.amount <= 0) return;
    const RukObject& d = data ? *data : RukObject::shared_null;
    const RukObject& amount = d.type == RukObject::Type::Object ? d.child("amount") : d;
    const int32_t by = amount.type == RukObject::Type::Number ? amount.int_value : 1;
    // 3 reduced by 5 gives 1, not -2.
    damage.amount = std::max(1, damage.amount - by);
    if (!speculative) LoseDurability();
}

void ArmorBreakOnHit::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (damage.amount > 0 && !speculative) LoseDurability();
}

template <class Derived, int32_t Id>
void DodgePassive<Derived, Id>::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    damage_detail::dodge(this, damage, speculative);
}

template <class Derived, int32_t Id, bool AnyTileOrConducted>
void ShieldPassive<Derived, Id, AnyTileOrConducted>::OnReceivedDamage(DamageInstance& damage, bool) {
    Character* o = this->owner;
    if (!o) return;
    bool blocks = armour::front_blockable_type(damage.type) && armour::from_the_front(damage, *o);
    if constexpr (AnyTileOrConducted) {
        blocks = blocks || (damage.source && damage.source->tile) || damage.elements.has(Element::conducted);
    }
    if (blocks) armour::block(damage, this->stacks);
}

void BreakWhenNoShield::OnAppliedStatuses(DamageInstance&) {
    if (owner && owner->shield <= 0) ChanceToBreak(1.0);
}

void WeaponsDontLoseDurability::OnRefreshAbility(Ability* ability) {
    // Abilities of other characters may be passed in too, and keep their durability cost.
    if (ability && ability->owner == owner) ability->cost_info.durability = 0;
}

}  // namespace brennic::passives

namespace brennic::passives {
// The template bodies live in this file alone, so each class built on them needs its instantiation
// here to link elsewhere.
template class ShieldPassive<CanShield, class_id::CanShield, true>;
template class ShieldPassive<FaceShield, class_id::FaceShield, false>;
template class DodgePassive<ArmorDodgeChance, class_id::ArmorDodgeChance>;
template class DodgePassive<DodgeChance, class_id::DodgeChance>;
}  // namespace brennic::passives
