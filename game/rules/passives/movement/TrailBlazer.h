// A trail of the owner's elements and a longer walk, for the rest of the owner's turn.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// Walks farther by the stacks and hands the owner's elements to every tile it enters, until the
// owner's turn ends.
class TrailBlazer : public DeriveComponentWithBoilerplate<TrailBlazer, Status, class_id::TrailBlazer> {
public:
    void ModifyDerivedStats() override;
    void OnTurnEnd() override { Remove(); }
};

}  // namespace brennic::passives
