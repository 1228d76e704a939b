/*
 * Multiplies the number of contours with three or more points by their total points: two squares
 * give 16.
 */
#include "brennicswf/tags/TessellationWork.h"

namespace brennic::swf {

uint64_t tessellation_work(const std::vector<ShapeContour>& contours) {
    uint64_t taken = 0, points = 0;
    for (const ShapeContour& c : contours)
        if (c.points.size() >= 3) {
            ++taken;
            points += c.points.size();
        }
    return taken * points;
}

} // namespace brennic::swf
