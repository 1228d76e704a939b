// A passive that brings its owner back from death once for each of its stacks, as soon as the
// owner's dying has played out, with a share of its health and a list of statuses; such a death
// leaves no injury.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// "health_percent" (a number or "N%", all of it when absent) of the maximum health comes back;
// "statuses", or the rest of the data, is applied on each return.
class Eternal : public DeriveComponentWithBoilerplate<Eternal, Passive, class_id::Eternal> {
public:
    void OnInit() override;
    void OnDeath(Character* killer, const KillerList* killers) override;
    void late_update() override;
};

}  // namespace brennic::passives
