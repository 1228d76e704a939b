// The jump attack: the caster leaps from its cell to the aimed cell and strikes where it lands,
// either in one full-jump animation carried over the move, or along an arc followed by a landing
// and an attack animation. An arc that lands on a large or knockback-immune occupant (or on
// anyone, with "always_bounce") bounces once to a free cell nearby.
#pragma once

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/CombatAnimationQueue.h"

namespace brennic::abilities {

// The custom flight curve: horizontal fraction, height fraction and rising for a progress p.
struct LobCurveResult {
    double horizontal = 0.0;
    double height = 0.0;
    bool rising = false;
};
LobCurveResult lob_curve(double apex_time, double apex_distance, double hang_time, double p);

class JumpAttackAbility : public Ability {
public:
    JumpAttackAbility(Character* owner, const RukObject& definition, Ability* parent);

    void OnTrigger() override;
    iVec2D CastEndCell(iVec2D target, iVec2D facing) override;

    void LandFullJump();
    void LandArcJump(bool immediate);
    void ApplyJumpAttackHit(bool immediate);

    // The arc's height and rate for a flight of Euclidean length d, before the data's
    // multipliers: clamp(d / 2, 3, 6) and 8 / (height + d).
    static double arc_height(double d);
    static double arc_rate(double height, double d);
};

}  // namespace brennic::abilities
