// Axis-aligned box growth.
#include "util/AABB.h"

namespace brennic {

// Grows a box point by point; the negated minimum tests also hold for NaN, while the maximum tests
// do not.
void AABB::add_point(const Vec2D& p, bool reset) {
    if (reset) {
        min_x = max_x = p.x;
        min_y = max_y = p.y;
        return;
    }
    if (!(p.x > min_x))
        min_x = p.x;
    if (p.x >= max_x)
        max_x = p.x;
    if (!(p.y > min_y))
        min_y = p.y;
    if (p.y >= max_y)
        max_y = p.y;
}

}  // namespace brennic
