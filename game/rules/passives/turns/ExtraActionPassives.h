// Passives that change what their owner may do in a turn: extra move or act points for every turn
// entry, once-per-fight limits lifted, and a chance to have an ability's charge back as it is cast.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// The hit's own statuses follow themselves until the list holds `times` copies of each, in order.
void repeat_effects(DamageInstance& d, int32_t times);

// The stacks as extra points of one kind, granted once for each turn entry (at the owner's turn
// begin, or at once when it arrives or is enabled during an entry it has not granted for yet), and
// taken back, never below 0, when it is disabled within that entry.
template <class Self, int32_t Id, bool Move>
class ExtraPoints : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override {
        Passive::OnInit();
        grant();
    }
    void on_enable() override {
        Passive::on_enable();
        grant();
    }
    void on_disable() override;
    void OnTurnBegin() override { grant(); }
    int64_t granted_turn = -1;

private:
    void grant();
    int32_t& points() const;
};
class ExtraMovePoints : public ExtraPoints<ExtraMovePoints, class_id::ExtraMovePoints, true> {};
class ExtraBasicAttacks : public ExtraPoints<ExtraBasicAttacks, class_id::ExtraBasicAttacks, false> {};

// Every ability it sees refreshed loses its limit of uses a fight and may be cast again a turn
// after each use.
class RemoveOncePerFightRestriction
    : public DeriveComponentWithBoilerplate<RemoveOncePerFightRestriction, Passive, class_id::RemoveOncePerFightRestriction> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// As a cast that needs charge starts, its chance (raised by the owner's luck, softened past
// "advantage_softcap") gives the ability its full charge back.
class AbilityChargeRefundChance
    : public DeriveComponentWithBoilerplate<AbilityChargeRefundChance, Passive, class_id::AbilityChargeRefundChance> {
public:
    void OnCastAbility(Ability* ability) override;
};

// One more use of the weapon (trinket) ability for each stack in every turn entry: the use the
// owner spends itself comes back at once while any are left; its limit of uses a fight grows by
// the stacks. A new item in the slot, or a new entry, fills the uses again.
template <class Self, int32_t Id, bool Weapon>
class ExtraItemUses : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override {
        Passive::OnInit();
        refill();
    }
    void on_enable() override {
        Passive::on_enable();
        refill();
    }
    void OnTurnBegin() override { refill(); }
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnRefreshAbility(Ability* ability) override;
    // Follows the item through its change of form; the linked item stays as it was.
    void OnTransformEquipment(int64_t new_item_id, int64_t old_item_id) override {
        if (item_id == old_item_id) item_id = new_item_id;
    }
    int64_t turn_key = -1;
    int64_t item_id = -1;
    int32_t uses_left = 0;

private:
    void refill();
};
class ExtraWeaponAttacks : public ExtraItemUses<ExtraWeaponAttacks, class_id::ExtraWeaponAttacks, true> {};
class ExtraTrinketUses : public ExtraItemUses<ExtraTrinketUses, class_id::ExtraTrinketUses, false> {};

// An ordinary turn ended without acting brings one more turn at the round's end, and the mana
// regained is multiplied by the stacks until the owner's next turn begins.
class AllowPassTurn : public DeriveComponentWithBoilerplate<AllowPassTurn, Passive, class_id::AllowPassTurn> {
public:
    void OnInit() override;
    void OnTurnBegin() override { passed = false; }
    void OnTurnEnd() override;
    void ModifyDerivedStats() override;
    bool IsActive() override;
    bool passed = false;
};

// A consumable of an equipped item that aims at nothing is aimed at a cell instead, at most
// `Range` cells off.
template <class Self, int32_t Id, int32_t Range>
class ConsumablesRange : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override;
    void OnRefreshAbility(Ability* ability) override;
};
class ConsumablesInfiniteRange : public ConsumablesRange<ConsumablesInfiniteRange, class_id::ConsumablesInfiniteRange, 20> {};
class ConsumablesMeleeRange : public ConsumablesRange<ConsumablesMeleeRange, class_id::ConsumablesMeleeRange, 1> {};

// The item abilities of one kind hit, push and apply their statuses as many times more as the
// stacks of every copy sharing the stack key; only the first copy acts.
enum class ItemKind { consumable, trinket, weapon };
template <class Self, int32_t Id, ItemKind Kind>
class ItemEffectsMultiplier : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnRefreshAbility(Ability* ability) override;
};
class ConsumableEffectsMultiplierBonus
    : public ItemEffectsMultiplier<ConsumableEffectsMultiplierBonus, class_id::ConsumableEffectsMultiplierBonus, ItemKind::consumable> {};
class TrinketActiveEffectsMultiplierBonus
    : public ItemEffectsMultiplier<TrinketActiveEffectsMultiplierBonus, class_id::TrinketActiveEffectsMultiplierBonus, ItemKind::trinket> {};
class WeaponActiveEffectsMultiplierBonus
    : public ItemEffectsMultiplier<WeaponActiveEffectsMultiplierBonus, class_id::WeaponActiveEffectsMultiplierBonus, ItemKind::weapon> {};

}  // namespace brennic::passives
