// A bonus ability lent to every player cat until the owner's next turn.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// Every player cat of the fight (of either side's owner) has the ability the data names as its
// bonus ability until the owner's next turn begins.
class TeamBonusAbility : public DeriveComponentWithBoilerplate<TeamBonusAbility, Status, class_id::TeamBonusAbility> {
public:
    void OnInit() override;
    void OnTurnBegin() override { Remove(); }
    void CharacterInAuraOverrideBonusAbility(Character* in_aura, std::string& bonus_ability) override;
};

}  // namespace brennic::passives
