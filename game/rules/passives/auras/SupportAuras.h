// Passives that support the owner's side: pickups shared, enemies who kill smitten, pickups
// knocked out of enemies, damage lowered and dodges given to allies, and the pack's alpha
// strengthened.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/auras/AuraPassives.h"

namespace brennic::passives {

// Data: "include_coins" (false). What the owner collects is handed to each living ally on the board
// as well; coins only when the data says so.
class SharePickups : public DeriveComponentWithBoilerplate<SharePickups, Passive, class_id::SharePickups> {
public:
    void OnCollectPickup(Character* pickup_character, bool collector) override;
};

// Data: "damage_instance" (else the whole data). Each enemy of the owner among a dead character's
// killers is struck by a holy beam.
class SmiteEnemiesWhoKill : public DeriveComponentWithBoilerplate<SmiteEnemiesWhoKill, Passive, class_id::SmiteEnemiesWhoKill> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
};

// The owner's side's ability blows knock pickups out of enemies, the stack count of them.
class EnemiesGetPickupsKnockedOut
    : public DeriveComponentWithBoilerplate<EnemiesGetPickupsKnockedOut, Passive, class_id::EnemiesGetPickupsKnockedOut> {
public:
    void OnInit() override { RegisterGlobal(); }
    void CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) override;
};

// Hits on allies in the aura are lowered by the stack count, never below 1. It asks after the
// ally's own passives have had their say, so that what they add is lowered too.
class DamageReductionAura : public DeriveComponentWithBoilerplate<DamageReductionAura, AuraBase, class_id::DamageReductionAura> {
public:
    void CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool speculative) override;
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
};

// Data: "chance" (0.5) and "threshold" (5). Allies at the threshold's health or less dodge by the
// chance. Both dodge auras ask after the ally's own passives, so they see the hit as those left it.
class LowHealthAllyDodgeChanceAura
    : public DeriveComponentWithBoilerplate<LowHealthAllyDodgeChanceAura, Passive, class_id::LowHealthAllyDodgeChanceAura> {
public:
    void OnInit() override;
    void CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool speculative) override;
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
    int32_t threshold = 5;
    double chance = 0.5;
};

// Data: "chance" (0.5). Every alpha of the battle, of either side, dodges by the chance.
class AlphaDodgeChance : public DeriveComponentWithBoilerplate<AlphaDodgeChance, Passive, class_id::AlphaDodgeChance> {
public:
    void OnInit() override;
    void CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool speculative) override;
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
    double chance = 0.5;
};

// Data: "statuses". Every alpha but the owner gains them as its turn begins.
class AlphaStatusOnTurnBegin
    : public DeriveComponentWithBoilerplate<AlphaStatusOnTurnBegin, Passive, class_id::AlphaStatusOnTurnBegin> {
public:
    void OnInit() override { RegisterGlobal(); }
    void CharacterInAuraBeginTurn(Character* in_aura) override;
};

// Every alpha, the owner too, has the stack count added to each of its base stats.
class AlphaAllStatsUp : public DeriveComponentWithBoilerplate<AlphaAllStatsUp, Passive, class_id::AlphaAllStatsUp> {
public:
    void OnInit() override;
    void CharacterInAuraModifyBaseStats(Character* in_aura) override;
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
};

// The owner's allies, the owner too, keep health above their maximum.
class AllyUncappedHPAura : public DeriveComponentWithBoilerplate<AllyUncappedHPAura, Passive, class_id::AllyUncappedHPAura> {
public:
    void OnInit() override;
    void CharacterInAuraModifyBaseStats(Character* in_aura) override;
};

}  // namespace brennic::passives
