// Cells a computer-controlled character should not end its move on: a creature that is about to
// go off or sweeps the cells around it marks them in the grid's AI danger mask every frame, so the
// marks follow it as it moves. The move weights read the mask ("danger_avoidance").
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Its stacks are the radius: every cell within that many steps (Manhattan) of any cell of its
// owner's footprint.
class BasicAIDangerZone : public DeriveComponentWithBoilerplate<BasicAIDangerZone, Passive, class_id::BasicAIDangerZone> {
public:
    // The grid clears the mask in its own early update, and its class sorts after this one in
    // that list: marking a step later in the list keeps the marks alive for the frame's decisions.
    int32_t update_priority() const override { return 1; }
    void early_update() override;
};

// Its stacks are the reach: the straight lines out of each side of its footprint, from the cell
// beside that side and that many cells further.
class OrthogonalAIDangerZone
    : public DeriveComponentWithBoilerplate<OrthogonalAIDangerZone, Passive, class_id::OrthogonalAIDangerZone> {
public:
    // After the grid's clearing, as the diamond's marks.
    int32_t update_priority() const override { return 1; }
    void early_update() override;
};

}  // namespace brennic::passives
