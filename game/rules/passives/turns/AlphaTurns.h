// An extra turn at the start of each round, for the status's stacks' worth of rounds.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// An extra turn at the start of each round, for its stacks' worth of rounds.
class AlphaTurns : public DeriveComponentWithBoilerplate<AlphaTurns, Status, class_id::AlphaTurns> {
public:
    void OnInit() override;
    void OnRemove() override;
    void OnRoundEnd() override;
    // Whether this status has added its turn to the owner's round (and so must take it back).
    bool granted = false;
};

}  // namespace brennic::passives
