// Grabs the character on the target cell, swings it over the attacker and slams it down as far
// behind the attacker as the two are big. Whoever stands on the landing cells is pushed aside and
// struck; a landing blocked by the edge or by something that cannot be pushed slams the victim
// into it instead (harder against an inanimate obstacle) and then puts it on the nearest free cell.
#pragma once

#include "game/rules/abilities/Ability.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::abilities {

class SuplexAbility : public Ability {
public:
    SuplexAbility(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;

    // Where a victim on `target` lands when slammed the way `direction` points from the owner.
    iVec2D landing_cell(const Character* victim, iVec2D target, iVec2D direction) const;

private:
    void slam(PooledHandle<Character> victim, iVec2D landing, iVec2D start);
    // A landing cell off the grid, or holding something on the owner's layer that cannot be
    // pushed aside, blocks the landing.
    bool landing_blocked(const std::vector<iVec2D>& cells) const;
};

}  // namespace brennic::abilities
