// Delayed wind: gusts laid on cells now that strike a moment later. A mover's trail and two hit
// effects lay them on one timer on the entity of whoever caused them; half a second after the last
// gust arrived the timer blows them all at once and goes. While a timer waits the battle waits.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveTypes.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

class DelayedWindTimer : public DeriveComponentWithBoilerplate<DelayedWindTimer, PendingAnimationTag, class_id::DelayedWindTimer> {
public:
    struct Gust {
        iVec2D cell;
        iVec2D direction;
        int32_t damage = 1;
        // A cell keeps the gust of the higher priority; a tie goes to the newer gust.
        int32_t priority = 0;
        Ability* ability = nullptr;
        Passive* passive = nullptr;
    };
    // Restarts the half second, also for a gust refused: one that does not blow or lies off the
    // board, or one of lower priority than the gust already waiting on its cell.
    void AddGust(const Gust& gust);
    void update() override;

    std::vector<Gust> gusts;
    double countdown = 1.0;
};

// Each cell the owner walks out of gets a gust of its stack count, blowing the way the owner went.
class DelayedWindTrail : public DeriveComponentWithBoilerplate<DelayedWindTrail, Passive, class_id::DelayedWindTrail> {
public:
    void OnMove() override;
};

// A line of the data's "distance" (1) gusts of its "damage" (1) from the hit cell along the hit's
// way, or a cone opening from it.
template <bool Cone> struct DelayedGusts {
    static void OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int stacks, const RukObject* data);
};
struct DelayedWind : DelayedGusts<false> {};
struct DelayedWindCone : DelayedGusts<true> {};

}  // namespace brennic::passives
