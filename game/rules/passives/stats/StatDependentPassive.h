// Passives and statuses granted with amounts that follow the owner's stats: each recompute of
// the owner's numbers sets their stacks from their data again.
#pragma once

#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// Data: "passives", entries named by passive or status, each with its data or application.
class StatDependentPassive
    : public DeriveComponentWithBoilerplate<StatDependentPassive, Passive, class_id::StatDependentPassive> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
    void OnRemove() override;

    // What it granted, in the order granted.
    std::vector<PooledHandle<Passive>> granted;
};

}  // namespace brennic::passives
