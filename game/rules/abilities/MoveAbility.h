// The walk across the grid: a cat's basic move and every movement that goes cell by cell. The
// cast queues one move step per cell of its path; the castpoint comes when the walk has ended.
#pragma once

#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"

namespace brennic::abilities {

class MoveAbility : public Ability {
public:
    MoveAbility(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;
    // The origin followed by the cells the walk enters.
    std::vector<iVec2D> MovementPath(iVec2D from, iVec2D target, iVec2D facing) override;

    // The cells entered on the way from `start` to `target`, without `start`.
    std::vector<iVec2D> path_from(iVec2D start, iVec2D target);
    // The word a directional animation gets for a step in direction `step` while facing `facing`
    // (zero facing: the step turns the walker, so it always walks forward).
    static std::string direction_word(iVec2D step, iVec2D facing);
};

}  // namespace brennic::abilities
