// An ammunition count that goes at nothing.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// A count of shots that goes once nothing is left of it.
class Ammo : public DeriveComponentWithBoilerplate<Ammo, Status, class_id::Ammo> {
public:
    void OnStacksAdded(int added) override;
    void OnStacksRemoved(int removed_stacks) override;
};

}  // namespace brennic::passives
