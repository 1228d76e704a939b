// What the tessellator's sweep may cost one filled path, counted before it runs. The sweep
// builds one mesh of all the path's contours, and each contour it joins to the others walks the
// loop of edges of the face it joins: separate contours cost their count times the points of the
// path. 32,000 small squares scattered over one fill took minutes; 100,000 in a 1.5 MB file
// held the title screen for over a minute.
#pragma once

#include <cstdint>
#include <vector>

#include "brennicswf/tags/ShapeMeshInput.h"

namespace brennic::swf {

// The contours the triangulator takes (three points or more) times their points: an upper
// bound of the sweep's steps, the worst layout (contours scattered across the sweep) costing
// about a second per 50 million on a desktop core.
uint64_t tessellation_work(const std::vector<ShapeContour>& contours);

} // namespace brennic::swf
