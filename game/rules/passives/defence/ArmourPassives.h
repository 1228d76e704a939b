// Armour that comes with a worn item: it softens hits or blocks those from the front, wears with
// the blows its owner takes, and breaks when the owner's shield is gone.
#pragma once

#include <string>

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

// The same, unless the owner's entity carries a BoneArmorDoesntBreak.
class BoneArmorPassive : public DeriveComponentWithBoilerplate<BoneArmorPassive, Passive, class_id::BoneArmorPassive> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};

// The same for rock: and when the owner's entity carries a RockyArmorSalvage, its "chance"
// (luck-skewed) puts a new item of the broken one's name into the party's backpack.
class RockyArmorPassive : public DeriveComponentWithBoilerplate<RockyArmorPassive, Passive, class_id::RockyArmorPassive> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};

// --- Items that break on events. A set protection (below) keeps a brittle or fragile item whole.

// Names the item set whose pieces do not break by the brittle (or the fragile) rules; does nothing
// by itself.
template <class Derived, int32_t Id>
class SetImmunity : public DeriveComponentWithBoilerplate<Derived, Passive, Id> {
public:
    void OnInit() override;
    std::string set;
};
class SetBrittleImmune : public SetImmunity<SetBrittleImmune, class_id::SetBrittleImmune> {};
class SetFragileImmune : public SetImmunity<SetFragileImmune, class_id::SetFragileImmune> {};

// A hit that costs the owner health or shield breaks the item one time in four (luck-skewed).
class Brittle : public DeriveComponentWithBoilerplate<Brittle, Passive, class_id::Brittle> {
public:
    void OnInit() override { active_while_dead = true; }
    void OnReceivedDamageReport(const DamageReport& report) override;
    virtual bool in_effect() { return true; }
};
// Only while the data's element acts on the owner.
class BrittleDuringElement : public DeriveComponentWithBoilerplate<BrittleDuringElement, Brittle, class_id::BrittleDuringElement> {
public:
    void OnInit() override;
    bool in_effect() override;
    Element element = Element::none;
};

// The owner's death breaks the item.
class Fragile : public DeriveComponentWithBoilerplate<Fragile, Passive, class_id::Fragile> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
    virtual bool in_effect() { return true; }
};
class FragileDuringElement : public DeriveComponentWithBoilerplate<FragileDuringElement, Fragile, class_id::FragileDuringElement> {
public:
    void OnInit() override;
    bool in_effect() override;
    Element element = Element::none;
};

// The item breaks when the data's element acts on the owner.
class BreakOnElement : public DeriveComponentWithBoilerplate<BreakOnElement, Passive, class_id::BreakOnElement> {
public:
    void OnInit() override;
    void OnElementInfluence(const ElementList& elements) override;
    Element element = Element::none;
};

// Fire breaks the item and, once, sets the owner burning with `stacks`.
class Flammable : public DeriveComponentWithBoilerplate<Flammable, Passive, class_id::Flammable> {
public:
    void OnInit() override { active_while_dead = true; }
    void OnElementInfluence(const ElementList& elements) override;
    bool burnt = false;
};

// The item breaks once its aux value is down to `stacks`.
class BreakAtAux : public DeriveComponentWithBoilerplate<BreakAtAux, Passive, class_id::BreakAtAux> {
public:
    void late_update() override;
};

// The data's statuses land on the owner when its item breaks...
class StatusOnBreak : public DeriveComponentWithBoilerplate<StatusOnBreak, Passive, class_id::StatusOnBreak> {
public:
    void OnInit() override { active_while_dead = true; }
    void OnBreakEquipment(Equipment* item) override;
};
// ...or, once, when any worn piece of the data's "set" breaks.
class StatusOnSetPieceBreak : public DeriveComponentWithBoilerplate<StatusOnSetPieceBreak, Passive, class_id::StatusOnSetPieceBreak> {
public:
    void OnInit() override { active_while_dead = true; }
    void OnBreakEquipment(Equipment* item) override;
    bool fired = false;
};

// The data's "element" on the owner reloads every ability its item brings, and says the data's
// "text" when one of them had something to reload.
class RefreshEquipmentAbilityOnElement
    : public DeriveComponentWithBoilerplate<RefreshEquipmentAbilityOnElement, Passive, class_id::RefreshEquipmentAbilityOnElement> {
public:
    void OnInit() override;
    void OnElementInfluence(const ElementList& elements) override;
    Element element = Element::none;
};

class WeaponsDontLoseDurability
    : public DeriveComponentWithBoilerplate<WeaponsDontLoseDurability, Passive, class_id::WeaponsDontLoseDurability> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// The worn item turns into another as a value of it crosses what the data names: its uses
// (Durability) or its aux value. Each data entry is a comparison ("eq", "gr", "ge", "lt", "le")
// holding a number and the item it turns into; the first that holds is taken.
template <class Derived, int32_t Id, bool Aux>
class ItemValueTransform : public DeriveComponentWithBoilerplate<Derived, Passive, Id> {
public:
    void start() override;
    void late_update() override;
    // The worn item's name as the battle began.
    std::string item_name;
};
class DurabilityTransform : public ItemValueTransform<DurabilityTransform, class_id::DurabilityTransform, false> {};
class ItemAuxTransform : public ItemValueTransform<ItemAuxTransform, class_id::ItemAuxTransform, true> {};

// The worn item turns into the data's "item" when its "element" acts on the wearer, unless (with
// "exclude_if_source_is_this") the element came with a hit of the item's own ability.
class TransformItemOnElementInfluence
    : public DeriveComponentWithBoilerplate<TransformItemOnElementInfluence, Passive, class_id::TransformItemOnElementInfluence> {
public:
    void start() override;
    void late_update() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnElementInfluence(const ElementList& elements) override;
    Element element = Element::none;
    std::string item_name;
    bool skip_this_hit = false;
};

// --- Items handed out as a battle or a life ends.

// When the corpse of its party cat goes, the worn item is given up for the data's "item", which
// rises from the corpse into the inventory (its second place while the battle gives no loot).
class DropSoulJarOnDeath : public DeriveComponentWithBoilerplate<DropSoulJarOnDeath, Passive, class_id::DropSoulJarOnDeath> {
public:
    void OnOwnCorpsePop() override;
};

// As the battle ends, every other piece its party cat wears (quest items and pieces the inventory
// does not keep aside) is drawn again, of the same kind, from the hard combat rewards; the pieces
// it replaces are gone. Among the last passives to hear of the battle's end.
class RerollItemsOnBattleEnd
    : public DeriveComponentWithBoilerplate<RerollItemsOnBattleEnd, Passive, class_id::RerollItemsOnBattleEnd> {
public:
    void OnInit() override { priority = 999999; }
    void OnBattleEnd() override;
};

}  // namespace brennic::passives
