// The aura that counts the charges of a spirit bomb.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities

namespace brennic::passives {

// Counts the charges of the spirit bomb ability linked to it; "AddSpiritBombCharges" raises the
// count of every such aura of the battle and the linked ability's own copy with it. Fight-wide,
// it gives every character to whom mana matters the data's ability as its bonus ability, and is
// charging from the cast of the ability that granted it until the next completion that does not
// chain, the next idle moment or its disabling, which set the ability's X back to 0.
class ChargeSpiritBombAura
    : public DeriveComponentWithBoilerplate<ChargeSpiritBombAura, Passive, class_id::ChargeSpiritBombAura> {
public:
    void OnInit() override;
    void CharacterInAuraOverrideBonusAbility(Character* in_aura, std::string& bonus_ability) override;
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnIdleUpkeep() override;
    void on_disable() override;
    void end_charge();

    bool charging = false;
    int32_t charges = 0;
    // Not owned: an ability of a character of the battle.
    abilities::Ability* linked_ability = nullptr;
};

}  // namespace brennic::passives
