// Stroke and outline offsetting through the integer polygon clipper.
// The clipper offsets each side of an open or closed line by the full delta, so a stroke of
// width w is offset by w / 2.
#include "brennicswf/tags/ShapeOffset.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

#include "brennicswf/tags/ShapeCrossings.h"
#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

namespace {

// Widens strokes into filled polygons and grows filled paths, and estimates what either would
// cost. Contours are in pixels and the clipper works on integers, so points pass through to_twips
// on the way in and to_contours on the way out, after finite_contour has dropped unusable
// contours. offset_stroke and offset_stroke_work both take their settings from stroke_form, which
// keeps the estimate in line with the real run. The two work functions build no polygons: they
// describe segments as vertical spans and hand them to sweep_work.
ClipperLib::Path to_twips(const ShapeContour& c) {
    ClipperLib::Path p;
    p.reserve(c.points.size());
    for (const ShapePoint& pt : c.points)
        p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(static_cast<double>(pt.x) * 20.0)),
                       static_cast<ClipperLib::cInt>(std::llround(static_cast<double>(pt.y) * 20.0)));
    return p;
}

// Back to pixels at 20 twips each, so results lie on a 0.05 pixel grid: 1.23 goes in as 25 twips
// and comes back as 1.25.
std::vector<ShapeContour> to_contours(const ClipperLib::Paths& paths) {
    std::vector<ShapeContour> out;
    out.reserve(paths.size());
    for (const ClipperLib::Path& p : paths) {
        ShapeContour c;
        c.fill0 = c.fill1 = c.line = 0;
        c.points.reserve(p.size());
        for (const ClipperLib::IntPoint& ip : p)
            c.points.push_back({static_cast<float>(static_cast<double>(ip.X) * 0.05),
                                static_cast<float>(static_cast<double>(ip.Y) * 0.05)});
        out.push_back(std::move(c));
    }
    return out;
}

// Must pass before to_twips, since llround has no defined result for values it cannot represent.
// The test is written as a negated "less than" so that NaN, which fails every comparison, is
// refused too.
bool finite_contour(const ShapeContour& c) {
    // Twips far beyond any drawable art would overflow the clipper's coordinate range.
    constexpr float kLimit = 1e12f;
    for (const ShapePoint& p : c.points)
        if (!(std::fabs(p.x) < kLimit && std::fabs(p.y) < kLimit))
            return false;
    return true;
}

// How the clipper offsets one outline: half the line's width in twips, joins and ends.
struct StrokeForm {
    double delta = 1.0;
    ClipperLib::JoinType join = ClipperLib::jtRound;
    ClipperLib::EndType end = ClipperLib::etOpenRound;
    double miter_limit = 10.0;
};

// How far, in twips, a round join or cap may stray from the true arc. The estimate uses the same
// constant, so changing it moves both.
constexpr double kArcTolerance = 1.0;

StrokeForm stroke_form(const LineStyle& ls) {
    StrokeForm f;
    // Widths under 2 twips are raised to 2, so even a zero-width line gets an outline; a width of
    // 40 gives a delta of 20, one pixel to each side.
    f.delta = std::max<double>(ls.width, 2.0) / 2.0;
    // Caps and joins are read only for form 1; other lines stay round throughout. The start cap
    // decides both ends, because the clipper takes one end type per path.
    if (ls.form == 1) {
        if (ls.start_cap == 1)
            f.end = ClipperLib::etOpenButt;
        else if (ls.start_cap == 2)
            f.end = ClipperLib::etOpenSquare;
        if (ls.join == 1)
            f.join = ClipperLib::jtSquare;
        else if (ls.join == 2) {
            f.join = ClipperLib::jtMiter;
            // The clipper measures the limit in deltas, which are half widths: a limit of 3
            // becomes 6 deltas, or three full widths.
            f.miter_limit = 2.0 * ls.miter_limit;
        }
    }
    return f;
}

// Compares the ends after rounding to twips, as offset_stroke does, so both agree on which lines
// are closed.
bool closed_contour(const ShapeContour& c) {
    return c.points.size() > 1 && std::llround(c.points.front().x * 20.0) == std::llround(c.points.back().x * 20.0) &&
           std::llround(c.points.front().y * 20.0) == std::llround(c.points.back().y * 20.0);
}

} // namespace

ShapePath offset_stroke(const ShapeOutline& outline) {
    const StrokeForm form = stroke_form(outline.line_style);
    ShapePath out;
    out.color = outline.line_style.color;
    out.fill_index = -1;
    out.style = nullptr;
    try {
        ClipperLib::ClipperOffset offset(form.miter_limit, kArcTolerance);
        for (const ShapeContour& c : outline.contours) {
            if (c.points.empty() || !finite_contour(c))
                continue;
            ClipperLib::Path p = to_twips(c);
            const bool closed = p.size() > 1 && p.front() == p.back();
            // A closed line is offset on both sides as a ring and gets no caps.
            offset.AddPath(p, form.join, closed ? ClipperLib::etClosedLine : form.end);
        }
        ClipperLib::Paths result;
        offset.Execute(result, form.delta);
        out.contours = to_contours(result);
    } catch (const ClipperLib::clipperException& e) {
        // The path is still returned, with its color but no contours.
        log_info("SWF_Loading", std::string("stroke offset failed: ") + e.what());
    }
    return out;
}

uint64_t offset_stroke_work(const ShapeOutline& outline) {
    const StrokeForm form = stroke_form(outline.line_style);
    // The clipper's round joins: one point per so many radians of turn, from its arc tolerance.
    const double tolerance = std::min(kArcTolerance, form.delta * 0.25);
    // Points per full circle, capped for small deltas. With delta 20 and tolerance 1 this is pi /
    // acos(0.95), about 9.9, so a half turn takes about 5 edges.
    const double steps = std::min(3.141592653589793 / std::acos(1.0 - tolerance / form.delta), form.delta * 3.141592653589793);
    const double steps_per_radian = steps / (2.0 * 3.141592653589793);
    // Delta is in twips, the spans are in pixels.
    const double grow = form.delta * 0.05;
    std::vector<SweepSpan> spans;
    for (const ShapeContour& c : outline.contours) {
        if (c.points.empty() || !finite_contour(c))
            continue;
        const size_t n = c.points.size();
        const bool closed = closed_contour(c);
        // An open line is outlined along both its sides and gets its caps: a half turn at
        // each end.
        const double cap_turn = closed || form.end == ClipperLib::etOpenButt ? 0.0 : 3.141592653589793;
        // Runs over n - 1 segments; a lone point gets one round with both ends equal, as it still
        // yields a dot.
        for (size_t i = 0; i + 1 < n || (n == 1 && i == 0); ++i) {
            const ShapePoint& a = c.points[i];
            const ShapePoint& b = c.points[std::min(i + 1, n - 1)];
            double turn = 0.0;
            if (i + 2 < n || (closed && n > 2)) {
                // In a closed line the last point repeats the first, so the corner after the last
                // segment leads to point 1.
                const ShapePoint& d = c.points[i + 2 < n ? i + 2 : 1];
                const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - b.x, vy = d.y - b.y;
                turn = std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
            }
            if (i == 0 || i + 2 >= n)
                turn += cap_turn;
            uint64_t edges = 4;
            // At delta 20 a right angle adds ceil(1.57 * 1.57) = 3 edges to the 4.
            if (form.join == ClipperLib::jtRound || form.end == ClipperLib::etOpenRound)
                edges += static_cast<uint64_t>(std::ceil(steps_per_radian * turn));
            spans.push_back({std::min(a.y, b.y) - grow, std::max(a.y, b.y) + grow, edges});
        }
    }
    return sweep_work(spans);
}

// Offset is in twips; a negative one shrinks the path. Contours are replaced only on success, so
// an exception leaves the old ones.
void grow_path(ShapePath& path, int32_t offset) {
    try {
        ClipperLib::Paths subject;
        subject.reserve(path.contours.size());
        for (const ShapeContour& c : path.contours)
            if (finite_contour(c))
                subject.push_back(to_twips(c));
        ClipperLib::Clipper clipper;
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        ClipperLib::Paths normalised;
        // With no clip paths, the XOR just resolves the contours by the even-odd rule into
        // outlines and holes with consistent orientation, which the offsetter needs to tell
        // outward from inward.
        clipper.Execute(ClipperLib::ctXor, normalised, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        ClipperLib::ClipperOffset grow(4.0, 1.0);
        grow.AddPaths(normalised, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths result;
        grow.Execute(result, offset);
        path.contours = to_contours(result);
    } catch (const ClipperLib::clipperException& e) {
        log_info("SWF_Loading", std::string("outline offset failed: ") + e.what());
    }
}

uint64_t grow_path_work(const ShapePath& path, int32_t offset) {
    // Mitred corners add at most two points to the two edges of a segment.
    const double grow = std::abs(static_cast<double>(offset)) * 0.05;
    std::vector<SweepSpan> spans;
    for (const ShapeContour& c : path.contours) {
        if (!finite_contour(c))
            continue;
        const size_t n = c.points.size();
        // Filled contours are closed implicitly, so unlike for strokes the segment from the last
        // point to the first counts.
        for (size_t i = 0; i < n; ++i) {
            const double a = c.points[i].y, b = c.points[(i + 1) % n].y;
            spans.push_back({std::min(a, b) - grow, std::max(a, b) + grow, 4});
        }
    }
    return sweep_work(spans);
}

} // namespace brennic::swf
