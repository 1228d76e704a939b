// A list of statuses that lands on the owner as each round begins.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// As each round begins its list lands on the owner, for its stacks' worth of rounds.
class CyborgTurns : public DeriveComponentWithBoilerplate<CyborgTurns, Status, class_id::CyborgTurns> {
public:
    void OnRoundBegin() override;
};

}  // namespace brennic::passives
