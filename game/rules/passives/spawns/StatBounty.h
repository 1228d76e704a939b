// A bounty of stat boosts for whoever kills the owner.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// The owner's death gives every killer "AllStatsUp" by the stacks (one named in the list and as
// the killer gets it twice), then the bounty goes.
class StatBounty : public DeriveComponentWithBoilerplate<StatBounty, Status, class_id::StatBounty> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
};

}  // namespace brennic::passives
