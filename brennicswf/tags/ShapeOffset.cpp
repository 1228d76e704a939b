// Stroke and outline offsetting through the integer polygon clipper.
// The clipper offsets each side of an open or closed line by the full delta, so a stroke of
// width w is offset by w / 2.
#include "brennicswf/tags/ShapeOffset.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

#include "brennicswf/util/SwfLog.h"

namespace brennic::swf {

namespace {

ClipperLib::Path to_twips(const ShapeContour& c) {
    ClipperLib::Path p;
    p.reserve(c.points.size());
    for (const ShapePoint& pt : c.points)
        p.emplace_back(static_cast<ClipperLib::cInt>(std::llround(static_cast<double>(pt.x) * 20.0)),
                       static_cast<ClipperLib::cInt>(std::llround(static_cast<double>(pt.y) * 20.0)));
    return p;
}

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

bool finite_contour(const ShapeContour& c) {
    // Twips far beyond any drawable art would overflow the clipper's coordinate range.
    constexpr float kLimit = 1e12f;
    for (const ShapePoint& p : c.points)
        if (!(std::fabs(p.x) < kLimit && std::fabs(p.y) < kLimit))
            return false;
    return true;
}

} // namespace

ShapePath offset_stroke(const ShapeOutline& outline) {
    const LineStyle& ls = outline.line_style;
    ShapePath out;
    out.color = ls.color;
    out.fill_index = -1;
    out.style = nullptr;

    const double width = std::max<double>(ls.width, 2.0);
    ClipperLib::JoinType join = ClipperLib::jtRound;
    ClipperLib::EndType end = ClipperLib::etOpenRound;
    double miter_limit = 10.0;
    if (ls.form == 1) {
        if (ls.start_cap == 1)
            end = ClipperLib::etOpenButt;
        else if (ls.start_cap == 2)
            end = ClipperLib::etOpenSquare;
        if (ls.join == 1)
            join = ClipperLib::jtSquare;
        else if (ls.join == 2) {
            join = ClipperLib::jtMiter;
            miter_limit = 2.0 * ls.miter_limit;
        }
    }
    try {
        ClipperLib::ClipperOffset offset(miter_limit, 1.0);
        for (const ShapeContour& c : outline.contours) {
            if (c.points.empty() || !finite_contour(c))
                continue;
            ClipperLib::Path p = to_twips(c);
            const bool closed = p.size() > 1 && p.front() == p.back();
            offset.AddPath(p, join, closed ? ClipperLib::etClosedLine : end);
        }
        ClipperLib::Paths result;
        offset.Execute(result, width / 2.0);
        out.contours = to_contours(result);
    } catch (const ClipperLib::clipperException& e) {
        log_info("SWF_Loading", std::string("stroke offset failed: ") + e.what());
    }
    return out;
}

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

} // namespace brennic::swf
