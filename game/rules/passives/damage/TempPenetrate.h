// Shots that pass through what stands in their way, for the rest of the owner's turn.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// The owner's straight shots need no clear line, pierce, and fly on through what they hit, until
// its turn ends.
class TempPenetrate : public DeriveComponentWithBoilerplate<TempPenetrate, Status, class_id::TempPenetrate> {
public:
    void OnRefreshAbility(Ability* ability) override;
    void OnTurnEnd() override { Remove(); }
};

}  // namespace brennic::passives
