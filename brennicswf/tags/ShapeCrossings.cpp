// Segments go into a uniform grid over the path's bounds (about one cell per segment), each
// into the cells its box covers; a pair is tested in the one cell holding the lower corner of
// the overlap of the two boxes, so no pair is counted twice.
#include "brennicswf/tags/ShapeCrossings.h"

#include <algorithm>
#include <cmath>

namespace brennic::swf {
namespace {

struct Segment {
    double ax, ay, bx, by;
    double xmin, xmax, ymin, ymax;
};

double orient(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// p lies on the segment, strictly between its ends.
bool inside(double px, double py, const Segment& s) {
    if (orient(s.ax, s.ay, s.bx, s.by, px, py) != 0.0)
        return false;
    return (px - s.ax) * (s.bx - s.ax) + (py - s.ay) * (s.by - s.ay) > 0.0 &&
           (px - s.bx) * (s.ax - s.bx) + (py - s.by) * (s.ay - s.by) > 0.0;
}

// The two segments cross, or touch other than end to end: one end on the other's inside (also
// collinear overlaps), or the same segment twice. Each such meeting splits edges in the mesh.
bool cross(const Segment& s, const Segment& t) {
    if ((s.ax == t.ax && s.ay == t.ay && s.bx == t.bx && s.by == t.by) ||
        (s.ax == t.bx && s.ay == t.by && s.bx == t.ax && s.by == t.ay))
        return true;
    if (inside(t.ax, t.ay, s) || inside(t.bx, t.by, s) || inside(s.ax, s.ay, t) || inside(s.bx, s.by, t))
        return true;
    const double o1 = orient(s.ax, s.ay, s.bx, s.by, t.ax, t.ay);
    const double o2 = orient(s.ax, s.ay, s.bx, s.by, t.bx, t.by);
    if (!((o1 < 0 && o2 > 0) || (o1 > 0 && o2 < 0)))
        return false;
    const double o3 = orient(t.ax, t.ay, t.bx, t.by, s.ax, s.ay);
    const double o4 = orient(t.ax, t.ay, t.bx, t.by, s.bx, s.by);
    return (o3 < 0 && o4 > 0) || (o3 > 0 && o4 < 0);
}

} // namespace

CrossingCount count_crossings(const std::vector<ShapeContour>& contours, uint64_t max_crossings, uint64_t max_work) {
    CrossingCount out;
    std::vector<Segment> segments;
    double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
    for (const ShapeContour& c : contours) {
        const size_t n = c.points.size();
        if (n < 2)
            continue;
        for (size_t i = 0; i < n; ++i) {
            const ShapePoint& a = c.points[i];
            const ShapePoint& b = c.points[(i + 1) % n];
            Segment s{a.x, a.y, b.x, b.y, std::min<double>(a.x, b.x), std::max<double>(a.x, b.x),
                      std::min<double>(a.y, b.y), std::max<double>(a.y, b.y)};
            // Points that are not finite are left to the triangulator, which refuses them.
            if (!std::isfinite(s.xmin) || !std::isfinite(s.xmax) || !std::isfinite(s.ymin) || !std::isfinite(s.ymax))
                continue;
            if (s.xmin == s.xmax && s.ymin == s.ymax)
                continue;
            xmin = std::min(xmin, s.xmin);
            xmax = std::max(xmax, s.xmax);
            ymin = std::min(ymin, s.ymin);
            ymax = std::max(ymax, s.ymax);
            segments.push_back(s);
        }
    }
    if (segments.size() < 2)
        return out;
    const size_t side = std::clamp<size_t>(static_cast<size_t>(std::sqrt(static_cast<double>(segments.size()))), 1, 1024);
    const double cw = std::max(xmax - xmin, 1e-9) / static_cast<double>(side);
    const double ch = std::max(ymax - ymin, 1e-9) / static_cast<double>(side);
    auto col = [&](double x) { return std::min(static_cast<size_t>((x - xmin) / cw), side - 1); };
    auto row = [&](double y) { return std::min(static_cast<size_t>((y - ymin) / ch), side - 1); };
    std::vector<std::vector<uint32_t>> cells(side * side);
    for (uint32_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const size_t c0 = col(s.xmin), c1 = col(s.xmax), r0 = row(s.ymin), r1 = row(s.ymax);
        out.work += (c1 - c0 + 1) * (r1 - r0 + 1);
        if (out.work > max_work) {
            out.stopped = true;
            return out;
        }
        for (size_t r = r0; r <= r1; ++r)
            for (size_t c = c0; c <= c1; ++c)
                cells[r * side + c].push_back(i);
    }
    for (size_t cell = 0; cell < cells.size(); ++cell) {
        const std::vector<uint32_t>& in = cells[cell];
        const size_t cc = cell % side, cr = cell / side;
        for (size_t i = 0; i < in.size(); ++i) {
            const Segment& s = segments[in[i]];
            out.work += in.size() - i - 1;
            if (out.work > max_work) {
                out.stopped = true;
                return out;
            }
            for (size_t j = i + 1; j < in.size(); ++j) {
                const Segment& t = segments[in[j]];
                const double ox = std::max(s.xmin, t.xmin), oy = std::max(s.ymin, t.ymin);
                if (ox > std::min(s.xmax, t.xmax) || oy > std::min(s.ymax, t.ymax))
                    continue;
                if (col(ox) != cc || row(oy) != cr || !cross(s, t))
                    continue;
                if (++out.crossings > max_crossings) {
                    out.stopped = true;
                    return out;
                }
            }
        }
    }
    return out;
}

uint64_t sweep_work(std::vector<SweepSpan>& spans) {
    std::vector<double> ends;
    ends.reserve(spans.size());
    for (const SweepSpan& s : spans)
        ends.push_back(s.hi);
    std::sort(ends.begin(), ends.end());
    std::sort(spans.begin(), spans.end(), [](const SweepSpan& a, const SweepSpan& b) { return a.lo < b.lo; });
    // Segment j overlaps segment i unless it starts after i ends or ends before i starts.
    uint64_t work = 0;
    for (const SweepSpan& s : spans) {
        const auto starting = static_cast<uint64_t>(
            std::upper_bound(spans.begin(), spans.end(), s.hi, [](double v, const SweepSpan& t) { return v < t.lo; }) -
            spans.begin());
        const auto ended = static_cast<uint64_t>(std::lower_bound(ends.begin(), ends.end(), s.lo) - ends.begin());
        const uint64_t overlapping = starting - ended;
        work += s.edges * overlapping;
    }
    return work;
}

} // namespace brennic::swf
