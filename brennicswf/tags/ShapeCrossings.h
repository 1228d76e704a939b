// How often the outlines of one filled path cross each other: every crossing becomes a vertex
// of the triangle mesh, and a small file can describe millions of them. Counted with bounded
// work before any triangulation, so that such a shape is refused rather than built.
#pragma once

#include <cstdint>
#include <vector>

#include "brennicswf/tags/ShapeMeshInput.h"

namespace brennic::swf {

struct CrossingCount {
    uint64_t crossings = 0; // segments crossing or touching other than end to end (shared corners do not count)
    uint64_t work = 0;      // grid registrations and segment pairs looked at
    bool stopped = false;   // a limit was passed: the counts are lower bounds
};

// Counts the crossings among the segments of the contours (each contour closed), stopping as
// soon as more than max_crossings were found or more than max_work steps were taken.
CrossingCount count_crossings(const std::vector<ShapeContour>& contours, uint64_t max_crossings, uint64_t max_work);

// One segment as a sweep sees it: its extent along the sweep's axis and the edges it brings.
struct SweepSpan {
    double lo = 0.0;
    double hi = 0.0;
    uint64_t edges = 1;
};

// The work of a line sweep (the stroke outliner's) over these segments: at
// each of its events the sweep walks the ordered list of edges crossing the sweep line, so for
// every segment, its edges times the segments whose extents overlap its own. Counted exactly
// in n log n; an outline whose edges all overlap costs its edge count squared. Reorders spans.
uint64_t sweep_work(std::vector<SweepSpan>& spans);

} // namespace brennic::swf
