// The tile hook that makes a swallower spit out what it holds (SwallowWhole.cpp holds it and the
// instant status that swallows a small character whole).
#pragma once

#include <span>

#include "game/rules/passives/PassiveTypes.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// The hit's source lets go of as many of the characters it holds swallowed as the stacks (at
// least one), picked at random: each lands on the open cell nearest the struck cell that its
// footprint fits, and takes the hit; one with nowhere to land dies inside.
struct SpitConsumed {
    static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
};

}  // namespace brennic::passives
