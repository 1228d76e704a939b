// The ranged attack whose shots fly along straight lines over the grid and stop at the first
// character in their way, at the ability's reach or at the grid's edge: one line, or a fan of
// lines from a custom pattern. The lines are traced again before every volley, so a volley after
// a kill flies on to whoever stands behind. Upgrades in the data lob the shots at the area's
// cells, make them pierce, or bring them back like a boomerang.
#pragma once

#include <functional>
#include <vector>

#include "game/rules/abilities/Ability.h"

namespace brennic::abilities {

// One shot: the step of its walk (or the aim offset of its ray), its start offset from the
// shooter, and the cell where it stops (kNoCell while none is found).
struct StraightShot {
    iVec2D step{0, 0};
    iVec2D origin{0, 0};
    iVec2D end{-5000, -5000};
};

class StraightShotRanged : public Ability {
public:
    StraightShotRanged(Character* owner, const RukObject& definition, Ability* parent);
    void OnTrigger() override;
    std::vector<iVec2D> AreaTiles(iVec2D target, iVec2D facing) override;
    std::vector<iVec2D> DisplayTargetTiles(iVec2D cell) override { return DirectionalAreaTiles(cell); }
    std::function<void(int64_t)> construct_on_projectile_hit_callback(iVec2D origin, iVec2D target,
                                                                      iVec2D facing) override;

    // The shots of the pattern, without ends.
    std::vector<StraightShot> ShotPattern(iVec2D direction);
    // The shots with their ends; shots that find none are left out.
    std::vector<StraightShot> ComputeShots(iVec2D target, iVec2D direction);

private:
    // Traces one ray; `visited` (when given) receives the cells passed. The end, or kNoCell.
    iVec2D trace_ray(Vec2D start, Vec2D aim, bool square_reach, std::vector<iVec2D>* visited);
    // Walks one shot cell by cell from `target`; `visited` as above.
    iVec2D walk_shot(iVec2D target, const StraightShot& shot, std::vector<iVec2D>* visited);
    bool shotgun() const;
    bool direction_mode() const;
};

}  // namespace brennic::abilities
