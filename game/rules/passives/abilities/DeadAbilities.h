// What a character that may act while dead casts while it lies dead: its basic move, its basic
// attack or its spells replaced by one named ability, or one spell given an alternative that may
// take over the spell's charge. Each acts through the owner's rebuild of its abilities, asked for
// again whenever the owner dies or comes back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

enum class DeadSlot { move, attack, spells };

template <class Self, int32_t Id, DeadSlot Slot>
class ReplaceWhenDead : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override;
    void late_update() override;
    void OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) override;
    void OverrideSpells(std::vector<std::string>& spells) override;
    void OverrideBonusAbility(std::string& bonus_ability) override;
    bool was_dead = false;

private:
    std::string replacement() const;
};
class ReplaceBasicMoveWhenDead
    : public ReplaceWhenDead<ReplaceBasicMoveWhenDead, class_id::ReplaceBasicMoveWhenDead, DeadSlot::move> {};
class ReplaceBasicAttackWhenDead
    : public ReplaceWhenDead<ReplaceBasicAttackWhenDead, class_id::ReplaceBasicAttackWhenDead, DeadSlot::attack> {};
class ReplaceSpellsWhenDead
    : public ReplaceWhenDead<ReplaceSpellsWhenDead, class_id::ReplaceSpellsWhenDead, DeadSlot::spells> {};

// Leaves, as it starts, the passive below for the spell it came with, and goes.
class DeadAltAbility : public DeriveComponentWithBoilerplate<DeadAltAbility, Passive, class_id::DeadAltAbility> {
public:
    void start() override;
};

// One spell slot's alternative while the owner is dead; the newest for a slot wins.
class DeadAltAbility_Internal
    : public DeriveComponentWithBoilerplate<DeadAltAbility_Internal, Passive, class_id::DeadAltAbility_Internal> {
public:
    void Setup(Ability* linked, const std::string& alternative, bool keep_charge);
    void late_update() override;
    void OverrideSpells(std::vector<std::string>& spells) override;
    void OverrideBonusAbility(std::string& bonus_ability) override;
    void OnCastAbility(Ability* ability) override;
    void OnRefreshAbility(Ability* ability) override;
    void OnTurnBegin() override;

    bool was_dead = false;
    bool retain_charge = false;
    int32_t saved_charge = -1;
    int32_t saved_alt_charge = -1;
    std::string alt_name;
    AbilitySlotInfo slot;
};

}  // namespace brennic::passives
