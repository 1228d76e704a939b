// Small passives around eating, pickups, overhealing and weapons, and the ones that act on
// characters near their owner or take their turns: statuses for what was eaten or collected,
// bigger pickups, health above the maximum, the meat hook's reshaping, weapons that refresh the
// move or cannot be used, the swallowed trinket put back; a cast at a tagged character that ends
// a move close by, an attack on whoever takes a physical blow, and turns handed to a thief.
#pragma once

#include <vector>
#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/auras/AuraPassives.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// The data's statuses (its "statuses", else the whole data) for one event each:
//   StatusOnEatFood: a collected pickup tagged "food" (once), or a hit of an ability tagged "meat"
//     (once, and once more per stack of the owner's consumable bonuses);
//   StatusOnEatPill: a hit of an ability tagged "pill", counted like "meat";
//   StatusOnCollectPickup: every pickup the owner collects or shares;
//   StatusOnDie: the owner's death;
//   StatusOnOverHealed: healing above the maximum (once);
//   ScaledStatusOnOverHealed: healing above the maximum, once per point of it.
template <class Self, int32_t Id> class StatusOnEvent : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnCollectPickup(Character* pickup_character, bool collector) override;
    void OnReceivedDamageReport(const DamageReport& report) override;
    void OnDeathRattle(Character* killer, const KillerList* killers) override;

private:
    void give(int times, int multiplier);
};
class StatusOnEatFood : public StatusOnEvent<StatusOnEatFood, class_id::StatusOnEatFood> {};
class StatusOnEatPill : public StatusOnEvent<StatusOnEatPill, class_id::StatusOnEatPill> {};
class StatusOnCollectPickup : public StatusOnEvent<StatusOnCollectPickup, class_id::StatusOnCollectPickup> {};
class StatusOnDie : public StatusOnEvent<StatusOnDie, class_id::StatusOnDie> {};
class StatusOnOverHealed : public StatusOnEvent<StatusOnOverHealed, class_id::StatusOnOverHealed> {};
class ScaledStatusOnOverHealed : public StatusOnEvent<ScaledStatusOnOverHealed, class_id::ScaledStatusOnOverHealed> {};

// Pickups the owner spawns come one size (stacks 1) or two sizes (stacks 2) bigger.
class UpgradeSpawnedPickups : public DeriveComponentWithBoilerplate<UpgradeSpawnedPickups, Passive, class_id::UpgradeSpawnedPickups> {
public:
    void OnPreSpawnCharacter(std::string& character_name) override;
};
// The bigger name of a pickup for stacks 1 or 2; the name itself for any other.
std::string upgraded_pickup(const std::string& name, int stacks);

// Health is no longer lowered to the maximum.
class UncappedHP : public DeriveComponentWithBoilerplate<UncappedHP, Passive, class_id::UncappedHP> {
public:
    void ModifyDerivedStats() override;
};

// One strength per stacks points of health above the maximum, counted upwards.
class UncappedHPBonusStr : public DeriveComponentWithBoilerplate<UncappedHPBonusStr, Passive, class_id::UncappedHPBonusStr> {
public:
    void ModifyBaseStats() override;
};

// A weapon's blow that lands gives the owner back stacks move points.
class RefreshMoveOnWeaponConnect
    : public DeriveComponentWithBoilerplate<RefreshMoveOnWeaponConnect, Passive, class_id::RefreshMoveOnWeaponConnect> {
public:
    void OnDealtDamage(DamageInstance& damage, Character* target, bool speculative) override;
};

// The meat hook becomes a lobbed, aimed throw at range 10 that tramples until it settles.
class LobbedHook : public DeriveComponentWithBoilerplate<LobbedHook, Passive, class_id::LobbedHook> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// While it lasts, no weapon ability can be cast.
class DisableWeapon : public DeriveComponentWithBoilerplate<DisableWeapon, Status, class_id::DisableWeapon> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// The instant status "Regurge": a stored trinket goes back into an open trinket slot.
void regurge(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);

// --- Characters nearby and stolen turns ----------------------------------------------------

// A character carrying the data's "tag" that ends a move inside the aura is the target of the
// data's "ability", once per queued reaction, after the move.
class AbilityWhenTaggedCharacterMovesNear
    : public DeriveComponentWithBoilerplate<AbilityWhenTaggedCharacterMovesNear, AuraBase, class_id::AbilityWhenTaggedCharacterMovesNear> {
public:
    void OnInit() override;
    void CharacterInAuraEndMove(Character* mover) override;
    std::string tag;
    std::vector<const Character*> pending;

private:
    void react(PooledHandle<Character> mover);
};

// Whoever takes a physical blow anywhere is attacked by the owner, once per target until the next
// idle upkeep; a stack goes at each of the owner's turns.
class SmellBlood : public DeriveComponentWithBoilerplate<SmellBlood, Status, class_id::SmellBlood> {
public:
    void OnInit() override;
    void OnTurnBegin() override;
    void OnIdleUpkeep() override { reacted.clear(); }
    void CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool speculative) override;
    std::vector<const Character*> reacted;
};

// Each stack hands one of the owner's coming turns to the character that applied it.
class StealTurn : public DeriveComponentWithBoilerplate<StealTurn, Status, class_id::StealTurn> {
public:
    // Heard once the status's set-up has settled its stacks (and again whenever stacks are added):
    // the set-up restores the stacks it was given after its own OnInit.
    void OnStacksAdded(int added) override {
        Status::OnStacksAdded(added);
        steal();
    }
    void OnRoundBegin() override { steal(); }
    void OnIdleUpkeep() override { steal(); }

private:
    void steal();
};

}  // namespace brennic::passives
