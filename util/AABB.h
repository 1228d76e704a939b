// An axis-aligned box of doubles: min x, max x, min y, max y. A box starts from its first point.
#pragma once
#include "util/Vec.h"

namespace brennic {

struct AABB {
    double min_x = 0.0;
    double max_x = 0.0;
    double min_y = 0.0;
    double max_y = 0.0;

    // With reset, the box becomes the point; otherwise it grows to contain it. A NaN coordinate
    // replaces its axis' minimum and leaves the maximum.
    void add_point(const Vec2D& point, bool reset);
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
