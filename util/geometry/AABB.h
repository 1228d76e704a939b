// An axis-aligned box of doubles: min x, max x, min y, max y. A box starts from its first point.
#pragma once
#include "util/geometry/Matrix4.h"
#include "util/geometry/Vec.h"

namespace brennic {

struct AABB {
    double min_x = 0.0;
    double max_x = 0.0;
    double min_y = 0.0;
    double max_y = 0.0;

    // With reset, the box becomes the point; otherwise it grows to contain it. A NaN coordinate
    // replaces its axis' minimum and leaves the maximum.
    void add_point(const Vec2D& point, bool reset);
    // Moves the point into the box, axis by axis, and returns it.
    Vec2D& clamp_point(Vec2D& point) const;
    // The exact bounds of the box's image under the 2-D part of m (elements 0, 1, 4, 5, 12, 13).
    static AABB transform(const AABB& box, const Matrix4& m);
};

// A box in three dimensions: a minimum and a maximum per axis, in this order.
struct AABB3D {
    double min_x = 0.0;
    double max_x = 0.0;
    double min_y = 0.0;
    double max_y = 0.0;
    double min_z = 0.0;
    double max_z = 0.0;
};

}  // namespace brennic
