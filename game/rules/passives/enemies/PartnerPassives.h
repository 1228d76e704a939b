// Passives that tie a character to others: the partner its Buddy chose and what it does for it,
// and the bonds between a summoner and what it summons (stats passed down, familiars spared stray
// harm and cheered by kills, passives and divine shields handed over, spawns upgraded).
#pragma once

#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/passives/auras/AuraPassives.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// --- The buddy's companions (the Buddy itself is declared with the passives others read).

// When the buddy dies the owner casts the data's ability ("attack"), at once or as soon as it is
// no longer stunned.
class AbilityWhenBuddyDies : public DeriveComponentWithBoilerplate<AbilityWhenBuddyDies, Passive, class_id::AbilityWhenBuddyDies> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
    void update() override;
    void queue_cast();
    bool pending = false;
};

// The owner goes after whatever its buddy is: its aggro target is the buddy.
class AggroTargetIsBuddy : public DeriveComponentWithBoilerplate<AggroTargetIsBuddy, Passive, class_id::AggroTargetIsBuddy> {
public:
    void ModifyDerivedStats() override;
};

// Once the buddy is known, a speech bubble over the owner shows it for the data's seconds; then
// the passive goes.
class DisplayBuddyCatOnSpawn
    : public DeriveComponentWithBoilerplate<DisplayBuddyCatOnSpawn, Passive, class_id::DisplayBuddyCatOnSpawn> {
public:
    void update() override;
};

// --- Summoner and summoned.

// A summon starts with a share (the data, 0.5) of what its spawner's stats have above 5.
class InheritSpawnerStats : public DeriveComponentWithBoilerplate<InheritSpawnerStats, Passive, class_id::InheritSpawnerStats> {
public:
    void start() override;
};

// As it starts, a copy of the cat its owner's spawner is, when that spawner is still there and is
// a cat; what the owner's "PopAndSpawn" hits with "clone_referenced_catdata" turn into.
class SpawnerCatDataReference
    : public DeriveComponentWithBoilerplate<SpawnerCatDataReference, Passive, class_id::SpawnerCatDataReference> {
public:
    void start() override;
    cats::CatData cat;
    bool has_cat = false;
};

// Each kill of the owner's gives every familiar of its the data's statuses.
class StatusFamiliarsOnKill : public DeriveComponentWithBoilerplate<StatusFamiliarsOnKill, Passive, class_id::StatusFamiliarsOnKill> {
public:
    void OnKill(Character* victim) override;
};

// Battle-wide: the owner's familiars take nothing from trampling, reflected harm, tiles that are
// not traps, conducted shocks or knockback blows.
class FamiliarSecondaryDamageImmunity
    : public DeriveComponentWithBoilerplate<FamiliarSecondaryDamageImmunity, Passive, class_id::FamiliarSecondaryDamageImmunity> {
public:
    void OnInit() override;
    void CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) override;
};

// What a "summon" ability of the owner's spawns gets the data's "passives".
class AddPassivesToSummonAbilityMinions
    : public DeriveComponentWithBoilerplate<AddPassivesToSummonAbilityMinions, Passive, class_id::AddPassivesToSummonAbilityMinions> {
public:
    void OnSpawnCharacter(Character* spawned, Ability* ability) override;
};

// A spell's minion gets the data's "passives", and the spell stays locked while the minion lives.
class SpecialFriends : public DeriveComponentWithBoilerplate<SpecialFriends, Passive, class_id::SpecialFriends> {
public:
    void OnSpawnCharacter(Character* spawned, Ability* ability) override;
};
class SpecialFriendsLockAbility
    : public DeriveComponentWithBoilerplate<SpecialFriendsLockAbility, Status, class_id::SpecialFriendsLockAbility> {
public:
    void OnRefreshAbility(Ability* ability) override;
    void OnCharacterTransforms(Character* from, Character* to) override;
    PooledHandle<Character> minion;
    AbilitySlotInfo locked_slot;
};

// A crow fights as its spawner's basic attacks do: it takes the spawner's extra attacks and
// multiplicity, re-reads its abilities whenever the spawner's are re-read, and lets the
// spawner's passives refresh its basic attack as their own.
class CrowAttackLink : public DeriveComponentWithBoilerplate<CrowAttackLink, Passive, class_id::CrowAttackLink> {
public:
    void OnInit() override;
    void late_update() override;
    void OnRefreshAbility(Ability* ability) override;
    int64_t seen_refresh_count = 0;
};

// Divine-shield charges the owner loses go to what it spawned (with the data's tag, or "any")...
class HolyShieldTransferToTaggedMinions
    : public DeriveComponentWithBoilerplate<HolyShieldTransferToTaggedMinions, Passive, class_id::HolyShieldTransferToTaggedMinions> {
public:
    void OnLoseDivineShield(int amount) override;
};
// ...or to the character that spawned it.
class HolyShieldTransferToSpawner
    : public DeriveComponentWithBoilerplate<HolyShieldTransferToSpawner, Passive, class_id::HolyShieldTransferToSpawner> {
public:
    void OnLoseDivineShield(int amount) override;
};

// The owner walks through tiles of the data's element for free.
class FreePathfindElement : public DeriveComponentWithBoilerplate<FreePathfindElement, Passive, class_id::FreePathfindElement> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
    Element element = Element::none;
};

// Allies in the aura regenerate `stacks` more health, or mana, each turn.
template <class Derived, int32_t Id, bool Mana>
class AllyRegenAura : public DeriveComponentWithBoilerplate<Derived, AuraBase, Id> {
public:
    void CharacterInAuraModifyDerivedStats(Character* in_aura) override;
};
class AllyHealthRegenAura : public AllyRegenAura<AllyHealthRegenAura, class_id::AllyHealthRegenAura, false> {};
class AllyManaRegenAura : public AllyRegenAura<AllyManaRegenAura, class_id::AllyManaRegenAura, true> {};

// --- Spawns upgraded to champions or elites, where the spawn allows it.

// Every `stacks`-th spawn (counting from "cycle_start") comes as a champion.
class MegaMinions : public DeriveComponentWithBoilerplate<MegaMinions, Passive, class_id::MegaMinions> {
public:
    void OnInit() override;
    void OnPreSpawnCharacter(std::string& character_name) override;
    int count = 0;
};

// Spawns carrying the data's tag (their own name without one) come as champions.
class UpgradeTaggedSpawnsToChampions
    : public DeriveComponentWithBoilerplate<UpgradeTaggedSpawnsToChampions, Passive, class_id::UpgradeTaggedSpawnsToChampions> {
public:
    void OnPreSpawnCharacter(std::string& character_name) override;
};

// Each stack upgrades one spawn, then goes.
template <class Derived, int32_t Id, bool Elite>
class UpgradeNextMinion : public DeriveComponentWithBoilerplate<Derived, Status, Id> {
public:
    void OnInit() override { this->priority = Elite ? 999998 : 999999; }
    void OnPreSpawnCharacter(std::string& character_name) override;
};
class ChampionUpgradeNextMinion
    : public UpgradeNextMinion<ChampionUpgradeNextMinion, class_id::ChampionUpgradeNextMinion, false> {};
class EliteUpgradeNextMinion : public UpgradeNextMinion<EliteUpgradeNextMinion, class_id::EliteUpgradeNextMinion, true> {};

}  // namespace brennic::passives
