// The canvas's drawing operations, its mesh (fills on the odd winding rule, offset and hairline
// strokes) and its draw.
#include "engine/UtilComponents/Widgets/Canvas.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/PolygonTriangulator.h"
#include "engine/CoreComponents/Camera.h"
#include "rendering/GLState.h"
#include "rendering/RenderStateStack.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

constexpr double kCos45 = 0.7071067811865476;

// Only the first contour is looked at, so the empty contour that ClosePath leaves at the end does
// not make a finished shape look empty.
bool has_points(const CanvasShape& shape) { return !shape.contours.empty() && !shape.contours.front().empty(); }

// Round half away from zero.
ClipperLib::cInt fixed(double v, int32_t scale) { return static_cast<ClipperLib::cInt>(std::round(v * scale)); }

// Distance of p from the segment a-b.
double distance_to_segment(const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
    const double dx = static_cast<double>(b.X - a.X), dy = static_cast<double>(b.Y - a.Y);
    const double px = static_cast<double>(p.X - a.X), py = static_cast<double>(p.Y - a.Y);
    const double length2 = dx * dx + dy * dy;
    // t is where p projects onto the segment, held to 0..1 so that points beyond an end measure to
    // that end. When a and b coincide, as at the two ends of a closed path, t is 0 and the result
    // is the plain distance to a.
    const double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * dx, py - t * dy);
}

// Drops the points that lie within `tolerance` of the line between the points kept on either
// side; the ends stay. Curves drawn point by point (a pixel or so apart) keep a few points per
// bend, so offsetting and tessellating them costs a fraction, and the outline moves by less
// than the tolerance. A run between kept points is capped so the cost stays linear.
void simplify(ClipperLib::Path& path, double tolerance) {
    constexpr size_t kLongestRun = 48;
    if (path.size() < 3) return;
    size_t kept = 1;  // path[0] stays; path[kept - 1] is the last kept point
    size_t anchor = 0;
    for (size_t end = 2; end < path.size(); ++end) {
        // Each candidate end is tested against all points since the anchor, not just the newest,
        // so a slow bend cannot drift past the tolerance one small step at a time.
        bool fits = end - anchor <= kLongestRun;
        for (size_t k = anchor + 1; k < end && fits; ++k) fits = distance_to_segment(path[k], path[anchor], path[end]) <= tolerance;
        if (!fits) {
            // The span up to `end` failed, so the point before it, the last one that fitted,
            // becomes the new anchor. Compacting in place works because `kept` never exceeds
            // `anchor`: a write lands on a point already passed, or on the anchor itself.
            anchor = end - 1;
            path[kept++] = path[anchor];
        }
    }
    path[kept++] = path.back();
    path.resize(kept);
}

}  // namespace

Canvas::Canvas() {
    mesh.flags |= VertexBuffer::kDynamic;
    // Gives the canvas its first shape and contour. The drawing calls use
    // shapes.back().contours.back() without a check, so there must be one from the start.
    NewShape();
}

Canvas::~Canvas() { mesh.release(); }

void Canvas::init() {
    RendererBase::init();
    const std::vector<Camera*> cameras = find_cameras_for_layer(static_cast<const Component*>(this), layer);
    // Copied once, here. With no camera on the layer the default of 60 stays.
    if (!cameras.empty()) pixels_per_unit = cameras.front()->pixels_per_unit;
}

void Canvas::NewShape() {
    dirty = true;
    if (filling) Logger::raise_error("Began new Canvas drawing shape before calling EndFill()", "Canvas");
    // A last shape without points is reset rather than kept, which also drops the line style and
    // kind it had been given. The new shape is of kind kNothing, which rebuild() skips until
    // SetLineStyle or BeginFill gives it a kind.
    if (shapes.empty() || has_points(shapes.back()))
        shapes.emplace_back();
    else
        shapes.back() = CanvasShape();
    NewPath();
}

// The pen and the canvas's own line_style survive, but the fresh shape does not take up that
// style: call SetLineStyle or BeginFill again before drawing.
void Canvas::Clear() {
    shapes.clear();
    NewShape();
}

void Canvas::NewPath() {
    dirty = true;
    shapes.back().contours.emplace_back();
}

void Canvas::ClosePath() {
    dirty = true;
    CanvasShape& shape = shapes.back();
    if (!shape.contours.empty() && !shape.contours.back().empty()) {
        std::vector<Vec2D>& c = shape.contours.back();
        const Vec2D first = c.front();
        // An end that almost meets the start is snapped onto it instead of adding a tiny extra
        // segment. stroke_offset treats a contour as closed only if its ends are equal in fixed
        // units, and a gap of 0.001 is 1.2 of those at the default scale of 1200.
        if (std::fabs(c.back().x - first.x) < 0.001 && std::fabs(c.back().y - first.y) < 0.001)
            c.back() = first;
        else
            c.push_back(first);
        // A LineTo straight after closing starts from the contour's first point.
        pen = first;
    }
    NewPath();
}

void Canvas::SetLineStyle(const LineStyle& s) {
    dirty = true;
    const LineStyle& was = shapes.back().line_style;
    const bool differs = !(s.color == was.color) || s.width != was.width || s.join != was.join || s.cap != was.cap ||
                         s.miter_limit != was.miter_limit;
    // A shape carries a single style, so a change after points exist starts another shape. During
    // a fill that ends in NewShape's error, so set the outline's style after BeginFill and before
    // the first point.
    if (has_points(shapes.back()) && differs) NewShape();
    line_style = s;
    CanvasShape& shape = shapes.back();
    shape.line_style = s;
    // A shape becomes stroked only through this call: an untouched one turns into a stroke, a
    // filled one into fill and stroke.
    if (shape.kind == CanvasShape::kNothing) shape.kind = CanvasShape::kStroke;
    if (shape.kind == CanvasShape::kFill) shape.kind = CanvasShape::kFillAndStroke;
}

void Canvas::BeginFill(CanvasColor color) {
    // Must come before `filling` is set, as NewShape raises an error while a fill is open; a
    // second BeginFill without EndFill is caught the same way.
    NewShape();
    shapes.back().fill_color = color;
    shapes.back().kind = CanvasShape::kFill;
    filling = true;
}

void Canvas::EndFill() {
    // Cleared first so that the NewShape below is allowed. The last SetLineStyle is then applied
    // to the new shape, so plain strokes carry on after the fill.
    filling = false;
    ClosePath();
    NewShape();
    SetLineStyle(line_style);
}

void Canvas::MoveTo(double x, double y) {
    dirty = true;
    // Contours of a fill are closed before the next one starts; a stroke's contour is left open
    // and so gets caps. The target point is not stored until a LineTo follows.
    if (!shapes.back().contours.back().empty()) {
        if (filling) ClosePath();
        NewPath();
    }
    pen = {x, y};
}

void Canvas::LineTo(double x, double y) {
    dirty = true;
    std::vector<Vec2D>& c = shapes.back().contours.back();
    // The first segment of a contour takes its start from the pen, which is how an earlier MoveTo
    // or ClosePath takes effect.
    if (c.empty()) c.push_back(pen);
    c.push_back({x, y});
    pen = {x, y};
}

// Takes both x values first, then both y values, unlike the x, y pairs of MoveTo and LineTo.
void Canvas::DrawRect(double x0, double x1, double y0, double y1) {
    MoveTo(x0, y1);
    LineTo(x1, y1);
    LineTo(x1, y0);
    LineTo(x0, y0);
    ClosePath();
}

void Canvas::DrawLine(Vec2D a, Vec2D b) {
    MoveTo(a.x, a.y);
    LineTo(b.x, b.y);
    // Closing adds the way back to a, so the contour is a, b, a. Its ends are equal, and
    // stroke_offset therefore uses the join style at both tips and ignores the cap.
    ClosePath();
}

void Canvas::DrawArrow(Vec2D from, Vec2D to) {
    if (std::fabs(to.x - from.x) < 0.001 && std::fabs(to.y - from.y) < 0.001) return;
    DrawLine(from, to);
    Vec2D u{from.x - to.x, from.y - to.y};
    const double length = std::sqrt(u.x * u.x + u.y * u.y);
    // The head's strokes are 0.2 units long whatever the arrow's length. From (0, 0) to (1, 0), u
    // is (-0.2, 0) and the two tips land near (0.859, -0.141) and (0.859, 0.141).
    u = length > 0.0 ? u * (0.2 / length) : Vec2D{0, 0};
    for (const double s : {kCos45, -kCos45}) {
        // Rotation by ±45 degrees: cos = 0.7071…, sin = ±0.7071….
        const Vec2D head{to.x + kCos45 * u.x - s * u.y, to.y + s * u.x + kCos45 * u.y};
        MoveTo(to.x, to.y);
        LineTo(head.x, head.y);
        LineTo(to.x, to.y);
        ClosePath();
    }
}

void Canvas::DrawDot(Vec2D centre) {
    dirty = true;
    if (!shapes.back().contours.back().empty()) {
        if (filling) ClosePath();
        NewPath();
    }
    std::vector<Vec2D>& c = shapes.back().contours.back();
    // Steps of 10 degrees, with i = 36 returning to the starting point to close the circle. The
    // contour stays current afterwards, so a LineTo would continue from the circle's right-hand
    // edge.
    for (int i = 0; i <= 36; ++i) {
        const double a = i * 10.0 * M_PI / 180.0;
        pen = {centre.x + 0.2 * std::cos(a), centre.y + 0.2 * std::sin(a)};
        c.push_back(pen);
    }
}

void Canvas::ArcTo(Vec2D centre, float radius, double sweep, double start) {
    dirty = true;
    // About one segment per 10 degrees, cut to a whole number and at least one: a sweep of 90
    // gives 9 segments and 10 points, 25 gives 2, and 5 gives 1. A negative sweep runs the other
    // way round.
    int64_t n = static_cast<int64_t>(std::fabs(sweep) * 0.1);
    if (n < 2) n = 1;
    // Points join the current contour, so an existing one is connected to the arc's start by a
    // straight line. Unlike LineTo, an empty contour does not get the pen's position first.
    std::vector<Vec2D>& c = shapes.back().contours.back();
    for (int64_t i = 0; i <= n; ++i) {
        const double a = (start + static_cast<double>(i) * sweep / static_cast<double>(n)) * M_PI / 180.0;
        pen = {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
        c.push_back(pen);
    }
}

void Canvas::append_vertex(double x, double y, CanvasColor color) {
    mesh.vertices.push_back(
        Vertex{static_cast<float>(x), static_cast<float>(y), color.r, color.g, color.b, color.a, {0, 0, 0, 0}});
}

// Shapes go into the mesh in the order they were begun, with each fill ahead of its own outline so
// that the outline lies on top. `dirty` is left alone here; draw_content clears it.
void Canvas::rebuild() {
    mesh.vertices.resize(0);
    mesh.indices.resize(0);
    for (const CanvasShape& shape : shapes) {
        if (!has_points(shape)) continue;
        if (shape.kind == CanvasShape::kFill || shape.kind == CanvasShape::kFillAndStroke)
            fill_contours(shape.contours, shape.fill_color);
        if (shape.kind == CanvasShape::kStroke || shape.kind == CanvasShape::kFillAndStroke) {
            if (shape.line_style.hairline) {
                for (const std::vector<Vec2D>& c : shape.contours)
                    if (!c.empty()) stroke_simple(c, shape.line_style.width * 0.5, shape.line_style.color);
            } else {
                stroke_offset(shape);
            }
        }
    }
}

void Canvas::fill_contours(const std::vector<std::vector<Vec2D>>& contours, CanvasColor color) {
    // All contours go into one tessellation, so that an inner contour can cut a hole in an outer
    // one. stroke_offset depends on this for the inside edge of a closed outline.
    swf::PolygonTriangulator& tess = swf::PolygonTriangulator::for_this_thread();
    tess.begin();
    std::vector<float> xy;
    for (const std::vector<Vec2D>& c : contours) {
        xy.clear();
        for (const Vec2D& p : c) {
            xy.push_back(static_cast<float>(p.x));
            xy.push_back(static_cast<float>(p.y));
        }
        tess.add_contour(xy.data(), static_cast<uint32_t>(c.size()));
    }
    if (!tess.triangulate(false)) return;
    // Taken before the new vertices are appended: the tessellator counts its indices from zero,
    // and the mesh may already hold other shapes.
    const uint32_t base = mesh.vertices.size();
    const std::vector<float>& out = tess.vertices();
    for (size_t i = 0; i + 1 < out.size(); i += 2) append_vertex(out[i], out[i + 1], color);
    for (uint32_t index : tess.indices()) mesh.indices.push_back(base + index);
}

void Canvas::stroke_simple(const std::vector<Vec2D>& contour, double h, CanvasColor color) {
    for (size_t i = 0; i + 1 < contour.size(); ++i) {
        const Vec2D p0 = contour[i], p1 = contour[i + 1];
        const Vec2D d{p1.x - p0.x, p1.y - p0.y};
        const double length = std::sqrt(d.x * d.x + d.y * d.y);
        // The normal scaled to half the width. A segment of no length gets a zero offset but still
        // writes its five vertices, because the next segment reaches back by fixed distances.
        const Vec2D n = length > 0.0 ? Vec2D{-d.y / length * h, d.x / length * h} : Vec2D{0, 0};
        const uint32_t l = mesh.vertices.size();
        append_vertex(p0.x + n.x, p0.y + n.y, color);
        append_vertex(p1.x + n.x, p1.y + n.y, color);
        append_vertex(p0.x - n.x, p0.y - n.y, color);
        append_vertex(p1.x - n.x, p1.y - n.y, color);
        append_vertex(p0.x, p0.y, color);
        // Two triangles fill the corner between segments: l - 4 and l - 2 are the previous
        // segment's two end corners, l and l + 2 this one's start corners, and l + 4 the shared
        // centre point. With the first segment at 0..4, l is 5 and the triangles are (1, 5, 9) and
        // (3, 7, 9).
        if (i > 0)
            for (uint32_t v : {l - 4, l, l + 4, l - 2, l + 2, l + 4}) mesh.indices.push_back(v);
        for (uint32_t v : {l, l + 1, l + 2, l + 1, l + 2, l + 3}) mesh.indices.push_back(v);
    }
}

void Canvas::stroke_offset(const CanvasShape& shape) {
    const LineStyle& s = shape.line_style;
    // Clipper works on integers, here `scale` steps per unit. At the defaults a pixel is 1200 / 60
    // = 20 steps, so arcs may stray by 10 steps and simplify below by 5.
    ClipperLib::ClipperOffset offset(s.miter_limit, scale / pixels_per_unit * 0.5);
    const ClipperLib::JoinType join = s.join == LineStyle::kJoinSquare  ? ClipperLib::jtSquare
                                      : s.join == LineStyle::kJoinMiter ? ClipperLib::jtMiter
                                                                        : ClipperLib::jtRound;
    for (const std::vector<Vec2D>& c : shape.contours) {
        if (c.empty()) continue;
        ClipperLib::Path path;
        path.reserve(c.size());
        for (const Vec2D& p : c) path.emplace_back(fixed(p.x, scale), fixed(p.y, scale));
        simplify(path, scale / pixels_per_unit * 0.25);  // a quarter of a pixel
        ClipperLib::EndType end = ClipperLib::etOpenRound;
        // Compared after rounding, and still valid after simplify, which keeps both ends. A closed
        // contour has no caps, whatever the style asks for.
        if (path.front() == path.back())
            end = ClipperLib::etClosedLine;
        else if (s.cap == LineStyle::kCapButt)
            end = ClipperLib::etOpenButt;
        else if (s.cap == LineStyle::kCapSquare)
            end = ClipperLib::etOpenSquare;
        offset.AddPath(path, join, end);
    }
    ClipperLib::Paths result;
    // This offsetter moves each side of a line by the whole delta: half the width gives a stroke
    // of the full width.
    offset.Execute(result, scale * s.width * 0.5);
    std::vector<std::vector<Vec2D>> contours;
    contours.reserve(result.size());
    const double inverse = 1.0 / scale;
    for (const ClipperLib::Path& p : result) {
        std::vector<Vec2D>& c = contours.emplace_back();
        c.reserve(p.size());
        for (const ClipperLib::IntPoint& q : p)
            c.push_back({static_cast<double>(q.X) * inverse, static_cast<double>(q.Y) * inverse});
    }
    // The offsetter merges the outlines of all the shape's contours, so a translucent stroke does
    // not darken where it crosses itself.
    fill_contours(contours, s.color);
}

void Canvas::draw_content() {
    // Only the drawing methods set `dirty`. Code that writes to public fields such as `shapes` or
    // `scale` has to set it too, or the old mesh is drawn.
    if (dirty) {
        rebuild();
        mesh.flags |= VertexBuffer::kDirty;
        dirty = false;
    }
    // Applied at draw time, so changing color_transform needs no rebuild.
    render_state_stack().concat_color_transform(RenderColorTransform::from(color_transform));
    if (reverse_draw) {
        pending_gl_state.flags |= glstate::kDepthTest;
        mesh.draw_reversed();
        // The flag is cleared, not put back to its earlier value, so depth testing is off after a
        // reversed draw.
        pending_gl_state.flags &= static_cast<uint8_t>(~glstate::kDepthTest);
        next_depth_level();
    } else {
        mesh.draw();
    }
}

}  // namespace brennic
