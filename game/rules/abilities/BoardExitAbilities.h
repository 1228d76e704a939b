// Leaving the board and coming back: GoOffMapAbility plays an exit animation and parks the caster
// on the off-map cell, where it stays in the battle but holds no cell; ReturnToMapAbility puts it
// on the aimed cell with an entry animation, hits the landing area and pushes out whoever stands
// there.
#pragma once

#include "game/rules/abilities/Ability.h"

namespace brennic::abilities {

class GoOffMapAbility : public Ability {
public:
    using Ability::Ability;
    void OnTrigger() override;
};

class ReturnToMapAbility : public Ability {
public:
    using Ability::Ability;
    void OnTrigger() override;

    // Before the entry animation: the caster stands on the aimed cell, quietly.
    void Arrive();
    // At the animation's castpoint: the caster lands with its move hooks, hits and pushes.
    void Land();
};

}  // namespace brennic::abilities
