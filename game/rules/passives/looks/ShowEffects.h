// Statuses that only put something on show where they land: a spell clip on a cell, a shake of the
// screen, a distortion ring. They ask the battle's presentation (a headless battle shows nothing)
// and change nothing the rules decide.
#pragma once

#include <span>

#include "game/rules/passives/PassiveTypes.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// The clip the data names, turned toward the hit's direction, on the centre of the hit cell, in
// the scene of the hit's source.
struct VisualFXTile {
    static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
};

// The screen of the hit's source shakes for at least the data's "time" (else the stacks) with at
// least its "intensity" (else 5).
struct DoScreenShake {
    static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
};

// The instant effects of the same family: the shake and the ring on the character they land on.
std::span<const InstantEffect> show_effects();

}  // namespace brennic::passives
