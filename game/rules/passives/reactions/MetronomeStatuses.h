// Random casts and the team cast: instant statuses that queue a cast the character does not
// normally have (see MetronomeStatuses.cpp).
#pragma once

#include <span>

#include "game/rules/passives/PassiveTypes.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// Applied to a cell: the hit's source casts, at that cell, the best of the first `stacks` random
// unlocked abilities that can be aimed there (any range), scored by the battle's optimiser.
struct TargetedMetronome {
    static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
};

// The instant effects of the random casts, by name, beside instant_effects().
std::span<const InstantEffect> random_cast_effects();

}  // namespace brennic::passives
