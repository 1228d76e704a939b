// Lists the unit cells a ray crosses, one step at a time; straight shots on the battle grid use
// it. A ray through a cell corner moves diagonally. The walk never ends by itself.
#pragma once
#include <cstdint>

#include "util/geometry/Vec.h"

namespace brennic {

struct GridRayWalk {
    Vec2D direction;
    int32_t step_x = 0;
    int32_t step_y = 0;
    double next_x = 0.0;
    double next_y = 0.0;
    double delta_x = 0.0;
    double delta_y = 0.0;
    double epsilon = 0.00001;
    iVec2D cell;
    iVec2D last_step;

    GridRayWalk(Vec2D start, Vec2D dir);
    void step();
};

}  // namespace brennic
