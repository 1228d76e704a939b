// Grid traversal of a ray.
#include "util/geometry/GridRayWalk.h"

#include <cmath>
#include <limits>

namespace brennic {

namespace {

// Follows a ray from cell to cell by comparing distances along it. The constructor scales the
// direction to unit length, then stores for each axis the distance to the next grid line and the
// spacing between lines. Each step crosses the nearer line and pushes that axis's distance on by
// its spacing.
int32_t sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

GridRayWalk::GridRayWalk(Vec2D start, Vec2D dir) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    direction = length != 0.0 ? Vec2D{dir.x / length, dir.y / length} : Vec2D{};
    cell = {static_cast<int32_t>(std::floor(start.x)), static_cast<int32_t>(std::floor(start.y))};
    last_step = {0, 0};
    step_x = sign_of(direction.x);
    step_y = sign_of(direction.y);
    delta_x = direction.x != 0.0 ? 1.0 / std::fabs(direction.x) : kInfinity;
    delta_y = direction.y != 0.0 ? 1.0 / std::fabs(direction.y) : kInfinity;
    double fx = start.x - cell.x;
    double fy = start.y - cell.y;
    // From (0.5, 0.5) along (3, 4), next_x is 0.833 and next_y 0.625, so the first step enters
    // cell (0, 1).
    next_x = direction.x > 0 ? std::fabs((1.0 - fx) * delta_x)
             : direction.x < 0 ? std::fabs(fx * delta_x)
                               : kInfinity;
    next_y = direction.y > 0 ? std::fabs((1.0 - fy) * delta_y)
             : direction.y < 0 ? std::fabs(fy * delta_y)
                               : kInfinity;
}

void GridRayWalk::step() {
    double difference = std::fabs(next_x - next_y);
    // A zero direction leaves both distances infinite; their difference is NaN, and this branch
    // then adds zero steps, so the cell stays put.
    if (difference < epsilon || std::isnan(difference)) {
        cell.x += step_x;
        cell.y += step_y;
        next_x += delta_x;
        next_y += delta_y;
        last_step = {step_x, step_y};
    } else if (next_x >= next_y) {
        cell.y += step_y;
        next_y += delta_y;
        last_step = {0, step_y};
    } else {
        cell.x += step_x;
        next_x += delta_x;
        last_step = {step_x, 0};
    }
}

}  // namespace brennic
