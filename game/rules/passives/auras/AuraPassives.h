// Auras: passives that act on the characters standing in cells around their owner, or on every
// character of the battle. AuraBase reads the shape and the admission rules from the data and
// registers the aura; the character asks for the auras reaching it at each event.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

// Data: "aura_considers_orientation", "aura_considers_size", "aura_requires_tag",
// "aura_effects_allies", "aura_effects_enemies", then "custom_range" (a list of [x y]), else
// "range" (a radius or "global") with "square". Without either: radius 1.
class AuraBase : public DeriveComponentWithBoilerplate<AuraBase, Passive, class_id::AuraBase> {
public:
    void OnInit() override;
};

// Physical hits on characters in the aura grow by the stacks.
class DamageAmpAura : public DeriveComponentWithBoilerplate<DamageAmpAura, AuraBase, class_id::DamageAmpAura> {
public:
    void CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) override;
};

// Data "chance" (0.5): hits on the owner's allies in the aura miss that much more often.
class AllyDodgeChanceAura : public DeriveComponentWithBoilerplate<AllyDodgeChanceAura, AuraBase, class_id::AllyDodgeChanceAura> {
public:
    void OnInit() override;
    void CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) override;
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
    double dodge_chance = 0.0;
};

// The icon an aura shows on a character it reaches, its number the value given.
StatusIconInfo aura_icon(int32_t frame, int32_t frame2, int32_t style, int32_t value, bool percent);

// The stats of characters in the aura move by the stacks: -1 lowers, +1 raises; the mask names
// the stats (bit k is stat k). The icon, on everyone the aura reaches but inanimate things, counts
// what the aura adds: a lowering aura shows minus its stacks.
template <class Self, int32_t Id, int Sign, unsigned Mask, int32_t Frame, int32_t Frame2, int32_t Style>
class StatAura : public DeriveComponentWithBoilerplate<Self, AuraBase, Id> {
public:
    void CharacterInAuraModifyBaseStats(Character* in_aura) override {
        for (int s = 0; s < characters::Character::kStatCount; ++s)
            if (Mask >> s & 1u) hold_add(in_aura->stats[static_cast<size_t>(s)], int64_t{Sign} * this->stacks);
    }
    StatusIconInfo get_aura_icon_info(Character* in_aura) override {
        if (!in_aura || in_aura->inanimate) return StatusIconInfo{};
        return aura_icon(Frame, Frame2, Style, Sign * this->stacks, false);
    }
};
class StrDownAura : public StatAura<StrDownAura, class_id::StrDownAura, -1, 1u << characters::Character::kStr, 35, 44, 7> {};
class DexDownAura : public StatAura<DexDownAura, class_id::DexDownAura, -1, 1u << characters::Character::kDex, 36, 45, 7> {};
class SpdDownAura : public StatAura<SpdDownAura, class_id::SpdDownAura, -1, 1u << characters::Character::kSpd, 39, 48, 7> {};
class DepressionAura : public StatAura<DepressionAura, class_id::DepressionAura, -1, 0x7fu, 42, 51, 6> {};
class AllStatsAura : public StatAura<AllStatsAura, class_id::AllStatsAura, 1, 0x7fu, 42, 51, 6> {};

// The data's "ability" as the bonus ability of the player's cats in the aura (allies of the
// owner only, or any).
template <class Self, int32_t Id, bool AlliesOnly>
class BonusAbilityAura : public DeriveComponentWithBoilerplate<Self, AuraBase, Id> {
public:
    void OnInit() override {
        AuraBase::OnInit();
        this->refreshes_item_effects = true;
    }
    void CharacterInAuraOverrideBonusAbility(Character* in_aura, std::string& bonus_ability) override;
};
class AllyBonusAbilityAura : public BonusAbilityAura<AllyBonusAbilityAura, class_id::AllyBonusAbilityAura, true> {};
class PlayerCatBonusAbilityAura
    : public BonusAbilityAura<PlayerCatBonusAbilityAura, class_id::PlayerCatBonusAbilityAura, false> {};

// The data's "ability" as the basic move of the owner's allies in the aura.
class AllyMoveAbilityAura : public DeriveComponentWithBoilerplate<AllyMoveAbilityAura, AuraBase, class_id::AllyMoveAbilityAura> {
public:
    void OnInit() override;
    void CharacterInAuraOverrideBasicAbilities(Character* in_aura, std::string& basic_move, std::string& basic_attack) override;
};

// The status list to each character in the aura as its turn begins, or as its turn ends (through
// its animation queue, a pause following).
class StatusAdjacentOnTheirTurnBegin
    : public DeriveComponentWithBoilerplate<StatusAdjacentOnTheirTurnBegin, AuraBase, class_id::StatusAdjacentOnTheirTurnBegin> {
public:
    void CharacterInAuraBeginTurn(Character* in_aura) override;
};
class StatusAdjacentOnTheirTurnEnd
    : public DeriveComponentWithBoilerplate<StatusAdjacentOnTheirTurnEnd, AuraBase, class_id::StatusAdjacentOnTheirTurnEnd> {
public:
    void CharacterInAuraEndTurnQueued(Character* in_aura) override;
};

}  // namespace brennic::passives
