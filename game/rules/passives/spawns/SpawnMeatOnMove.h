// The object a mover leaves on the cell it left.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// The first move after each idle upkeep leaves the data's "object" on the cell it left.
class SpawnMeatOnMove : public DeriveComponentWithBoilerplate<SpawnMeatOnMove, Passive, class_id::SpawnMeatOnMove> {
public:
    void OnInit() override { priority = 1; }
    void start() override;
    void OnIdleUpkeep() override { ready = true; }
    void OnMove() override;
    bool ready = false;
};

}  // namespace brennic::passives
