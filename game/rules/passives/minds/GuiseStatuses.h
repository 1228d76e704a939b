// A disguise of side: while it lasts, those who do not see hidden things take its owner for one of
// the faction it shows; it drops at the owner's next turn start. And a bounty: coins loaded onto
// the character a hunter comes for, to be won by whoever brings it down.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

class FactionDisguise : public DeriveComponentWithBoilerplate<FactionDisguise, Status, class_id::FactionDisguise> {
public:
    void ModifyBaseStats() override;
    void OnTurnBegin() override { Remove(); }

    // The faction shown; -1 shows none. The application that gives the disguise fills it.
    int32_t faction = -1;
};

// The stacks are coins the owner carries from the moment it lands; a character that spends from the
// party's purse carries none of its own.
class EventBounty : public DeriveComponentWithBoilerplate<EventBounty, Status, class_id::EventBounty> {
public:
    void OnInit() override;
};

}  // namespace brennic::passives
