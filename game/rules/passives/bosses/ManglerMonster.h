// The Mangler, an elite enemy that walks one way and strikes along it, turning at random after
// its casts, and the instant statuses that make it strike or turn.
#pragma once

#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/geometry/Vec.h"

namespace brennic::passives {

// Data: the name of its attack ability.
class ManglerMonsterPassive
    : public DeriveComponentWithBoilerplate<ManglerMonsterPassive, Passive, class_id::ManglerMonsterPassive> {
public:
    void start() override;
    // Shows where the next attack lands while the Mangler stands idle.
    void late_update() override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;

    // The attack along `direction`, from the Mangler's own cell, at once, when it may strike.
    void Attack();
    // Of the four straight directions, in the order right, left, down, up, those where the whole
    // footprint stays on the board and meets nothing static.
    std::vector<iVec2D> OpenDirections() const;
    // A new direction drawn from the open ones; `drop` is left out when another is open. Faces it.
    void TurnAtRandom(iVec2D drop);

    iVec2D direction{0, 0};
};

}  // namespace brennic::passives
