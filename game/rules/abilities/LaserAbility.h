// Straight beams: from the cast's target cell one ray (or one per custom area cell) runs across
// the board until it leaves it, reaches max_aoe or meets a character. The ray cells are the
// area; the beam is drawn cell by cell by the view, and the cells are hit at the castpoint or
// after the data's delay.
#pragma once

#include <vector>

#include "game/rules/abilities/Ability.h"

namespace brennic::abilities {

class LaserAbility : public Ability {
public:
    struct Beam {
        iVec2D direction{0, 0};
        iVec2D start{0, 0};
        // The index of the ray's last cell (0 until measured).
        int32_t length = 0;
    };

    using Ability::Ability;

    void OnTrigger() override;
    std::vector<iVec2D> AOETiles(iVec2D target, iVec2D facing) override;
    std::vector<iVec2D> DisplayTargetTiles(iVec2D cell) override;

    std::vector<Beam> GetBeams(iVec2D origin, iVec2D direction);

private:
    int32_t beam_length(const Beam& ray);
    void laser_castpoint(double delay_seconds, const RukObject& graphics);
};

}  // namespace brennic::abilities
