// GLU's tessellator driven for separate triangles: the edge-flag callback is what makes GLU give
// up its fans and strips (and its fast path for single convex contours), so every primitive it
// emits is GL_TRIANGLES; the combine callback gives it somewhere to put the intersection points
// of self-crossing outlines. Outlines that never meet (most paths of the demo's shapes and
// glyphs: a convex outline, or an outline with holes) need no sweep and are triangulated here.
// The Delaunay pass flips non-boundary edges until no triangle's circumcircle holds the far corner
// of its neighbour.
#include "brennicswf/renderer/PolygonTriangulator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace brennic::swf {

namespace {

void* datum_of(uint32_t index) { return reinterpret_cast<void*>(static_cast<uintptr_t>(index) + 1u); }
uint32_t index_of(void* datum) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(datum) - 1u); }

double orient(const double* p, uint32_t a, uint32_t b, uint32_t c) {
    const double ax = p[2 * a], ay = p[2 * a + 1];
    return (p[2 * b] - ax) * (p[2 * c + 1] - ay) - (p[2 * b + 1] - ay) * (p[2 * c] - ax);
}

// Positive when d lies inside the circle through a, b, c for a counter-clockwise a, b, c.
double in_circle(const double* p, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const double dx = p[2 * d], dy = p[2 * d + 1];
    const double adx = p[2 * a] - dx, ady = p[2 * a + 1] - dy;
    const double bdx = p[2 * b] - dx, bdy = p[2 * b + 1] - dy;
    const double cdx = p[2 * c] - dx, cdy = p[2 * c + 1] - dy;
    const double ad = adx * adx + ady * ady, bd = bdx * bdx + bdy * bdy, cd = cdx * cdx + cdy * cdy;
    return adx * (bdy * cd - bd * cdy) - ady * (bdx * cd - bd * cdx) + ad * (bdx * cdy - bdy * cdx);
}

struct TessDeleter {
    void operator()(PolygonTriangulator* t) const { delete t; }
};

} // namespace

const char* failure_name(PolygonTriangulator::Failure failure) {
    switch (failure) {
    case PolygonTriangulator::Failure::None: return "none";
    case PolygonTriangulator::Failure::NonFinitePoint: return "a point is not a finite number";
    case PolygonTriangulator::Failure::TessError: return "the tessellator reported an error";
    case PolygonTriangulator::Failure::NotTriangles: return "the tessellator gave a primitive other than triangles";
    case PolygonTriangulator::Failure::BadIndex: return "the tessellator named a vertex it does not have";
    }
    return "unknown";
}

PolygonTriangulator::PolygonTriangulator() {
    tess_ = gluNewTess();
    using Fn = _GLUfuncptr;
    gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, reinterpret_cast<Fn>(&PolygonTriangulator::on_begin));
    gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, reinterpret_cast<Fn>(&PolygonTriangulator::on_vertex));
    gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Fn>(&PolygonTriangulator::on_edge_flag));
    gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, reinterpret_cast<Fn>(&PolygonTriangulator::on_combine));
    gluTessCallback(tess_, GLU_TESS_ERROR_DATA, reinterpret_cast<Fn>(&PolygonTriangulator::on_error));
    gluTessProperty(tess_, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessProperty(tess_, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gluTessNormal(tess_, 0.0, 0.0, 1.0);
}

PolygonTriangulator::~PolygonTriangulator() {
    if (tess_ != nullptr)
        gluDeleteTess(tess_);
}

PolygonTriangulator& PolygonTriangulator::for_this_thread() {
    thread_local std::unique_ptr<PolygonTriangulator, TessDeleter> instance(new PolygonTriangulator());
    return *instance;
}

void PolygonTriangulator::begin() {
    contour_sizes_.clear();
    contour_points_.clear();
}

void PolygonTriangulator::add_contour(const float* xy, uint32_t point_count) {
    if (point_count >= 2 && xy[0] == xy[2 * (point_count - 1)] && xy[1] == xy[2 * (point_count - 1) + 1])
        --point_count;
    if (point_count < 3)
        return;
    contour_points_.insert(contour_points_.end(), xy, xy + 2 * static_cast<size_t>(point_count));
    contour_sizes_.push_back(point_count);
}

bool PolygonTriangulator::triangulate(bool delaunay) {
    points_.clear();
    corners_.clear();
    boundary_.clear();
    out_xy_.clear();
    out_indices_.clear();
    failure_ = Failure::None;
    gl_error_ = 0;
    flips_ = 0;
    edge_flag_ = 1;
    swept_ = false;

    for (float f : contour_points_) {
        if (!std::isfinite(f)) {
            failure_ = Failure::NonFinitePoint;
            return false;
        }
    }
    if (contour_sizes_.empty())
        return true;

    points_.reserve(contour_points_.size() + 64);
    for (float f : contour_points_)
        points_.push_back(f);

    if (contour_sizes_.size() == 1 && triangulate_if_convex())
        return finish(delaunay);
    node_vertex_.clear();
    ear_next_.clear();
    ear_prev_.clear();
    if (triangulate_without_sweep())
        return finish(delaunay);
    corners_.clear();
    boundary_.clear();
    swept_ = true;

    gluTessBeginPolygon(tess_, this);
    uint32_t at = 0;
    double coords[3] = {0.0, 0.0, 0.0};
    for (uint32_t n : contour_sizes_) {
        gluTessBeginContour(tess_);
        for (uint32_t i = 0; i < n; ++i, ++at) {
            coords[0] = points_[2 * at];
            coords[1] = points_[2 * at + 1];
            gluTessVertex(tess_, coords, datum_of(at));
        }
        gluTessEndContour(tess_);
    }
    gluTessEndPolygon(tess_);
    return finish(delaunay);
}

// A single strictly convex outline is its own answer: triangles between its points, wound
// counter-clockwise as the sweep's are, its outline edges the boundary. Anything
// else (a turn the other way, three points in a line, an outline that winds twice) goes to
// the sweep.
bool PolygonTriangulator::triangulate_if_convex() {
    const uint32_t n = contour_sizes_[0];
    const double* p = points_.data();
    double turn_sign = 0.0;
    int x_changes = 0, y_changes = 0;
    double last_dx = 0.0, last_dy = 0.0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = i + 1 == n ? 0 : i + 1;
        const uint32_t k = j + 1 == n ? 0 : j + 1;
        const double dx = p[2 * j] - p[2 * i], dy = p[2 * j + 1] - p[2 * i + 1];
        const double ex = p[2 * k] - p[2 * j], ey = p[2 * k + 1] - p[2 * j + 1];
        const double cross = dx * ey - dy * ex;
        if (!(cross != 0.0) || (turn_sign != 0.0 && (cross > 0.0) != (turn_sign > 0.0)))
            return false;
        turn_sign = cross;
        if (dx != 0.0) {
            x_changes += last_dx != 0.0 && (dx > 0.0) != (last_dx > 0.0);
            last_dx = dx;
        }
        if (dy != 0.0) {
            y_changes += last_dy != 0.0 && (dy > 0.0) != (last_dy > 0.0);
            last_dy = dy;
        }
    }
    // An outline that turns one way throughout is convex when its edges go round once: their x
    // and their y each change sign twice at most (counted from the first edge, so the wrap adds
    // none or one more).
    if (x_changes > 2 || y_changes > 2)
        return false;
    // Triangles zigzag across the outline from its first point rather than fanning from it: on
    // round outlines a fan is all slivers, which the Delaunay pass would flip nearly every one of.
    // Corners are counted counter-clockwise (from the far end for a clockwise outline); an edge
    // between neighbours along the outline is the boundary.
    corners_.reserve(3 * size_t{n - 2});
    boundary_.reserve(3 * size_t{n - 2});
    const bool clockwise = turn_sign < 0.0;
    const auto emit = [&](uint32_t a, uint32_t b, uint32_t c) {
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            corners_.push_back(clockwise && from != 0 ? n - from : from);
            boundary_.push_back((from + 1 == n ? 0 : from + 1) == to ? 1 : 0);
        }
    };
    uint32_t lo = 1, hi = n - 1;
    emit(0, 1, n - 1);
    for (bool advance_low = true; hi - lo > 1; advance_low = !advance_low) {
        if (advance_low) {
            emit(lo, lo + 1, hi);
            ++lo;
        } else {
            emit(lo, hi - 1, hi);
            --hi;
        }
    }
    return true;
}

namespace {

// Whether segments pq and rs share any point, their ends included.
bool segments_meet(const double* p, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    if (std::max(p[2 * a], p[2 * b]) < std::min(p[2 * c], p[2 * d]) ||
        std::max(p[2 * c], p[2 * d]) < std::min(p[2 * a], p[2 * b]) ||
        std::max(p[2 * a + 1], p[2 * b + 1]) < std::min(p[2 * c + 1], p[2 * d + 1]) ||
        std::max(p[2 * c + 1], p[2 * d + 1]) < std::min(p[2 * a + 1], p[2 * b + 1]))
        return false;
    const double o1 = orient(p, a, b, c), o2 = orient(p, a, b, d);
    const double o3 = orient(p, c, d, a), o4 = orient(p, c, d, b);
    // A zero is a touch or an overlap once the boxes meet: the caller wants neither.
    return !(o1 * o2 > 0.0) && !(o3 * o4 > 0.0);
}

} // namespace

// Outlines that never meet, each inside at most one other, are their own answer under the odd
// rule: each outer outline with the holes straight inside it is one ring (every hole joined to it
// by a bridge to a point it can see), and ears are cut from the ring. Anything else (outlines that
// touch or cross, an outline inside a hole, a point where an outline runs straight on, rounding
// that leaves no ear) goes to the sweep, which handles it exactly. The checks are quadratic, so
// sets of many points go to the sweep too.
bool PolygonTriangulator::triangulate_without_sweep() {
    constexpr uint32_t kMostPoints = 160;
    const uint32_t total = static_cast<uint32_t>(points_.size() / 2);
    if (total > kMostPoints)
        return false;
    const double* p = points_.data();
    outlines_.clear();
    contour_next_.resize(total);
    uint32_t at = 0;
    for (uint32_t size : contour_sizes_) {
        Outline o{at, size};
        for (uint32_t i = 0; i < size; ++i) {
            const uint32_t v = at + i, prev = i == 0 ? at + size - 1 : v - 1, next = i + 1 == size ? at : v + 1;
            contour_next_[v] = next;
            if (!(orient(p, prev, v, next) != 0.0))
                return false;
            o.twice_area += p[2 * prev] * p[2 * v + 1] - p[2 * v] * p[2 * prev + 1];
            o.min_x = std::min(o.min_x, p[2 * v]);
            o.max_x = std::max(o.max_x, p[2 * v]);
            o.min_y = std::min(o.min_y, p[2 * v + 1]);
            o.max_y = std::max(o.max_y, p[2 * v + 1]);
        }
        if (!(o.twice_area != 0.0))
            return false;
        outlines_.push_back(o);
        at += size;
    }
    // No two edges meet, but neighbours at the point they share. Edges are taken in order of
    // their lowest y, each against those that start before it ends.
    edge_spans_.clear();
    for (uint32_t e = 0; e < total; ++e) {
        const double y0 = p[2 * e + 1], y1 = p[2 * contour_next_[e] + 1];
        edge_spans_.push_back({std::min(y0, y1), std::max(y0, y1), e});
    }
    std::sort(edge_spans_.begin(), edge_spans_.end(),
              [](const EdgeSpan& a, const EdgeSpan& b) { return a.lo < b.lo || (a.lo == b.lo && a.edge < b.edge); });
    for (size_t i = 0; i < edge_spans_.size(); ++i) {
        const uint32_t e = edge_spans_[i].edge, e_next = contour_next_[e];
        for (size_t j = i + 1; j < edge_spans_.size() && edge_spans_[j].lo <= edge_spans_[i].hi; ++j) {
            const uint32_t f = edge_spans_[j].edge, f_next = contour_next_[f];
            if (f_next == e || e_next == f)
                continue;
            if (segments_meet(p, e, e_next, f, f_next))
                return false;
        }
    }
    // Outlines that do not meet are inside one another wholly or not at all: one point tells.
    for (size_t i = 0; i < outlines_.size(); ++i) {
        const uint32_t v = outlines_[i].start;
        const double x = p[2 * v], y = p[2 * v + 1];
        for (size_t j = 0; j < outlines_.size(); ++j) {
            const Outline& o = outlines_[j];
            if (i == j || x < o.min_x || x > o.max_x || y < o.min_y || y > o.max_y)
                continue;
            bool inside = false;
            for (uint32_t e = o.start; e < o.start + o.size; ++e) {
                const uint32_t f = contour_next_[e];
                const double ex = p[2 * e], ey = p[2 * e + 1], fx = p[2 * f], fy = p[2 * f + 1];
                if ((ey > y) != (fy > y) && x < (fx - ex) * (y - ey) / (fy - ey) + ex)
                    inside = !inside;
            }
            if (!inside)
                continue;
            if (outlines_[i].parent >= 0)
                return false; // inside a hole: the sweep's
            outlines_[i].parent = static_cast<int32_t>(j);
        }
    }
    corners_.reserve(3 * size_t{total});
    boundary_.reserve(3 * size_t{total});
    for (size_t i = 0; i < outlines_.size(); ++i) {
        if (outlines_[i].parent >= 0)
            continue;
        const uint32_t first = ring_of(outlines_[i], true);
        holes_.clear();
        for (size_t j = 0; j < outlines_.size(); ++j)
            if (outlines_[j].parent == static_cast<int32_t>(i))
                holes_.push_back(static_cast<uint32_t>(j));
        // Rightmost first, so each bridge runs right to what is already joined.
        std::sort(holes_.begin(), holes_.end(),
                  [&](uint32_t a, uint32_t b) { return outlines_[a].max_x > outlines_[b].max_x; });
        for (uint32_t h : holes_)
            if (!join_hole(first, ring_of(outlines_[h], false)))
                return false;
        if (!cut_ears(first))
            return false;
    }
    return true;
}

// The outline's points as a ring of nodes, counter-clockwise for an outer outline and clockwise
// for a hole, so the inside is on the left of every edge of the joined ring.
uint32_t PolygonTriangulator::ring_of(const Outline& o, bool counter_clockwise) {
    const uint32_t first = static_cast<uint32_t>(node_vertex_.size());
    const bool reverse = (o.twice_area > 0.0) != counter_clockwise;
    for (uint32_t i = 0; i < o.size; ++i) {
        node_vertex_.push_back(reverse ? o.start + o.size - 1 - i : o.start + i);
        ear_next_.push_back(i + 1 == o.size ? first : first + i + 1);
        ear_prev_.push_back(i == 0 ? first + o.size - 1 : first + i - 1);
    }
    return first;
}

// Joins the hole's ring to the outer ring by two edges between its rightmost point m and a point
// of the ring m sees: the nearest edge right of m, or the reflex point inside the triangle that
// edge's far end makes with m closest to the ray.
bool PolygonTriangulator::join_hole(uint32_t ring, uint32_t hole) {
    const double* p = points_.data();
    const auto X = [&](uint32_t n) { return p[2 * node_vertex_[n]]; };
    const auto Y = [&](uint32_t n) { return p[2 * node_vertex_[n] + 1]; };
    uint32_t m = hole;
    for (uint32_t n = ear_next_[hole]; n != hole; n = ear_next_[n])
        if (X(n) > X(m))
            m = n;
    const double mx = X(m), my = Y(m);
    double hit_x = std::numeric_limits<double>::infinity();
    uint32_t to = UINT32_MAX;
    uint32_t n = ring;
    do {
        const uint32_t r = ear_next_[n];
        const double ny = Y(n), ry = Y(r);
        if (ny != ry && std::min(ny, ry) <= my && my <= std::max(ny, ry)) {
            const double x = X(n) + (my - ny) * (X(r) - X(n)) / (ry - ny);
            if (x > mx && x < hit_x) {
                hit_x = x;
                to = ny == my ? n : ry == my ? r : X(n) > X(r) ? n : r;
            }
        }
        n = r;
    } while (n != ring);
    if (to == UINT32_MAX)
        return false;
    if (Y(to) != my) {
        // A reflex point inside (m, hit, to) would hide `to`: take the one nearest the ray.
        const double tx = X(to), ty = Y(to);
        double best_tan = std::fabs(ty - my) / (tx - mx);
        uint32_t n2 = ring;
        do {
            const uint32_t a = ear_prev_[n2], c = ear_next_[n2];
            const double x = X(n2), y = Y(n2);
            if (n2 != to && x > mx && (y - my) * (ty - my) >= 0.0 && std::fabs(y - my) <= std::fabs(ty - my) &&
                orient(p, node_vertex_[a], node_vertex_[n2], node_vertex_[c]) < 0.0) {
                // Inside or on the triangle m, (hit_x, my), to.
                const double s1 = (hit_x - mx) * (y - my), s2 = (tx - hit_x) * (y - my) - (ty - my) * (x - hit_x),
                             s3 = (mx - tx) * (y - ty) - (my - ty) * (x - tx);
                const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
                const double t = std::fabs(y - my) / (x - mx);
                if (inside && (t < best_tan || (t == best_tan && x < X(to)))) {
                    best_tan = t;
                    to = n2;
                }
            }
            n2 = c;
        } while (n2 != ring);
    }
    // A point joined once already has two nodes; telling which one sees m is left to the sweep.
    uint32_t copies = 0;
    n = ring;
    do {
        copies += node_vertex_[n] == node_vertex_[to];
        n = ear_next_[n];
    } while (n != ring);
    if (copies != 1)
        return false;
    // The bridge itself must cross nothing: what is right of m holds only edges of the ring.
    const uint32_t vm = node_vertex_[m], vt = node_vertex_[to];
    for (uint32_t start : {ring, hole}) {
        n = start;
        do {
            const uint32_t a = node_vertex_[n], b = node_vertex_[ear_next_[n]];
            if (a != vm && b != vm && a != vt && b != vt && segments_meet(p, vm, vt, a, b))
                return false;
            n = ear_next_[n];
        } while (n != start);
    }
    const uint32_t m2 = static_cast<uint32_t>(node_vertex_.size()), to2 = m2 + 1;
    node_vertex_.push_back(vm);
    node_vertex_.push_back(vt);
    ear_next_.resize(to2 + 1);
    ear_prev_.resize(to2 + 1);
    const uint32_t after_to = ear_next_[to], before_m = ear_prev_[m];
    ear_next_[to] = m, ear_prev_[m] = to;
    ear_next_[before_m] = m2, ear_prev_[m2] = before_m;
    ear_next_[m2] = to2, ear_prev_[to2] = m2;
    ear_next_[to2] = after_to, ear_prev_[after_to] = to2;
    return true;
}

// Cuts ears from the counter-clockwise ring until one triangle is left. A bridge's two ends each
// appear twice: a point that is a corner of the ear does not hide it.
bool PolygonTriangulator::cut_ears(uint32_t ring) {
    const double* p = points_.data();
    uint32_t remaining = 1;
    for (uint32_t n = ear_next_[ring]; n != ring; n = ear_next_[n])
        ++remaining;
    const auto emit = [&](uint32_t a, uint32_t b, uint32_t c) {
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            corners_.push_back(from);
            boundary_.push_back(contour_next_[from] == to || contour_next_[to] == from ? 1 : 0);
        }
    };
    const auto is_ear = [&](uint32_t na, uint32_t nb, uint32_t nc) {
        const uint32_t a = node_vertex_[na], b = node_vertex_[nb], c = node_vertex_[nc];
        if (!(orient(p, a, b, c) > 0.0))
            return false;
        const double lo_x = std::min({p[2 * a], p[2 * b], p[2 * c]}), hi_x = std::max({p[2 * a], p[2 * b], p[2 * c]});
        const double lo_y = std::min({p[2 * a + 1], p[2 * b + 1], p[2 * c + 1]}),
                     hi_y = std::max({p[2 * a + 1], p[2 * b + 1], p[2 * c + 1]});
        for (uint32_t n = ear_next_[nc]; n != na; n = ear_next_[n]) {
            const uint32_t v = node_vertex_[n];
            if (v == a || v == b || v == c)
                continue;
            const double x = p[2 * v], y = p[2 * v + 1];
            if (x < lo_x || x > hi_x || y < lo_y || y > hi_y)
                continue;
            if (orient(p, a, b, v) >= 0.0 && orient(p, b, c, v) >= 0.0 && orient(p, c, a, v) >= 0.0)
                return false;
        }
        return true;
    };
    uint32_t at = ring, misses = 0;
    while (remaining > 3) {
        const uint32_t a = ear_prev_[at], c = ear_next_[at];
        if (is_ear(a, at, c)) {
            emit(node_vertex_[a], node_vertex_[at], node_vertex_[c]);
            ear_next_[a] = c;
            ear_prev_[c] = a;
            --remaining;
            misses = 0;
            at = a;
        } else if (++misses > remaining) {
            return false; // rounding left no ear
        } else {
            at = c;
        }
    }
    const uint32_t a = ear_prev_[at], c = ear_next_[at];
    if (!(orient(p, node_vertex_[a], node_vertex_[at], node_vertex_[c]) > 0.0))
        return false;
    emit(node_vertex_[a], node_vertex_[at], node_vertex_[c]);
    return true;
}

bool PolygonTriangulator::finish(bool delaunay) {
    if (failure_ == Failure::None && corners_.size() % 3 != 0)
        failure_ = Failure::NotTriangles;
    if (failure_ == Failure::None) {
        const uint32_t point_count = static_cast<uint32_t>(points_.size() / 2);
        for (uint32_t c : corners_)
            if (c >= point_count) {
                failure_ = Failure::BadIndex;
                break;
            }
    }
    if (failure_ != Failure::None) {
        corners_.clear();
        return false;
    }
    if (delaunay)
        refine_delaunay();
    compact();
    return true;
}

void PolygonTriangulator::on_begin(unsigned type, void* self) {
    auto* t = static_cast<PolygonTriangulator*>(self);
    if (type != GL_TRIANGLES && t->failure_ == Failure::None)
        t->failure_ = Failure::NotTriangles;
}

void PolygonTriangulator::on_vertex(void* data, void* self) {
    auto* t = static_cast<PolygonTriangulator*>(self);
    t->corners_.push_back(index_of(data));
    t->boundary_.push_back(t->edge_flag_);
}

void PolygonTriangulator::on_edge_flag(unsigned char flag, void* self) {
    static_cast<PolygonTriangulator*>(self)->edge_flag_ = flag != 0 ? 1 : 0;
}

void PolygonTriangulator::on_combine(double coords[3], void* /*data*/[4], float /*weight*/[4], void** out,
                                     void* self) {
    auto* t = static_cast<PolygonTriangulator*>(self);
    const uint32_t index = static_cast<uint32_t>(t->points_.size() / 2);
    t->points_.push_back(coords[0]);
    t->points_.push_back(coords[1]);
    *out = datum_of(index);
}

void PolygonTriangulator::on_error(unsigned error, void* self) {
    auto* t = static_cast<PolygonTriangulator*>(self);
    if (t->failure_ == Failure::None) {
        t->failure_ = Failure::TessError;
        t->gl_error_ = error;
    }
}

// Lawson's flips over half-edges: half-edge h = 3·triangle + corner runs from that corner to
// the next. Boundary edges (GLU's edge flags) are constraints and never flip.
void PolygonTriangulator::refine_delaunay() {
    const uint32_t half_edges = static_cast<uint32_t>(corners_.size());
    if (half_edges < 6)
        return;
    uint32_t* tri = corners_.data();
    const double* p = points_.data();

    // Twins through a table of the edges keyed by their two corners, lower first, holding the
    // half-edge of each direction: the twin of a->b is the one b->a. An edge that three or more
    // triangles share, or that two share in the same direction (a non-manifold touch), has no
    // twin; nor has an edge one side calls a boundary.
    uint32_t bits = 4;
    while ((uint64_t{1} << bits) < uint64_t{half_edges} + half_edges / 2)
        ++bits;
    const uint32_t mask = (1u << bits) - 1;
    edge_slots_.assign(size_t{mask} + 1, EdgeSlot{});
    // A direction met twice marks its half of the slot, so neither copy pairs.
    constexpr uint32_t kRepeated = UINT32_MAX - 1;
    constexpr uint32_t kAbsent = UINT32_MAX;
    edge_slot_of_.resize(half_edges);
    for (uint32_t t = 0; t < half_edges; t += 3) {
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t h = t + k;
            const uint32_t a = tri[h], b = tri[k == 2 ? t : h + 1];
            if (a == b) {
                edge_slot_of_[h] = kAbsent;
                continue;
            }
            const uint64_t key = a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
            uint32_t s = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
            while (edge_slots_[s].key != kNoEdge && edge_slots_[s].key != key)
                s = (s + 1) & mask;
            EdgeSlot& slot = edge_slots_[s];
            slot.key = key;
            uint32_t& half = a < b ? slot.up : slot.down;
            half = half == kAbsent ? h : kRepeated;
            edge_slot_of_[h] = s;
        }
    }
    twin_.assign(half_edges, -1);
    for (uint32_t h = 0; h < half_edges; ++h) {
        const uint32_t s = edge_slot_of_[h];
        if (s == kAbsent)
            continue;
        const EdgeSlot& slot = edge_slots_[s];
        if (slot.up != h || slot.down >= kRepeated)
            continue;
        const uint32_t g = slot.down;
        if (boundary_[h] != 0 || boundary_[g] != 0)
            continue;
        twin_[h] = static_cast<int32_t>(g);
        twin_[g] = static_cast<int32_t>(h);
    }

    // All triangles share one winding; its sign turns the in-circle test around.
    double winding = 0.0;
    for (uint32_t t = 0; t < half_edges && winding == 0.0; t += 3)
        winding = orient(p, tri[t], tri[t + 1], tri[t + 2]);
    const double sign = winding < 0.0 ? -1.0 : 1.0;

    stack_.clear();
    for (uint32_t h = 0; h < half_edges; ++h)
        if (twin_[h] > static_cast<int32_t>(h))
            stack_.push_back(h);

    const auto next = [](uint32_t h) { return h - h % 3 + (h % 3 + 1) % 3; };
    const auto prev = [](uint32_t h) { return h - h % 3 + (h % 3 + 2) % 3; };
    // Exact arithmetic would end after finitely many flips; doubles could cycle on near-cocircular
    // points, so the pass stops after a generous budget.
    const uint64_t budget = 16ull * half_edges + 64;
    while (!stack_.empty() && flips_ < budget) {
        const uint32_t h = stack_.back();
        stack_.pop_back();
        if (twin_[h] < 0)
            continue;
        const uint32_t g = static_cast<uint32_t>(twin_[h]);
        const uint32_t a = tri[h], b = tri[next(h)], c = tri[prev(h)];
        const uint32_t d = tri[prev(g)];
        // Most edges are already Delaunay: the sign alone turns them away before the tolerance,
        // which needs both triangles' areas, is worked out.
        const double test = sign * in_circle(p, a, b, c, d);
        if (!(test > 0.0))
            continue;
        const double scale = std::fabs(orient(p, a, b, c)) + std::fabs(orient(p, b, a, d));
        if (!(test > 1e-12 * scale * scale))
            continue;
        // The new pair must keep the winding: a non-convex quad is left alone.
        if (!(sign * orient(p, c, a, d) > 0.0) || !(sign * orient(p, d, b, c) > 0.0))
            continue;
        const uint32_t t1 = h - h % 3, t2 = g - g % 3;
        const uint32_t h_bc = next(h), h_ca = prev(h), g_ad = next(g), g_db = prev(g);
        const int32_t tw_bc = twin_[h_bc], tw_ca = twin_[h_ca], tw_ad = twin_[g_ad], tw_db = twin_[g_db];
        const uint8_t bd_bc = boundary_[h_bc], bd_ca = boundary_[h_ca], bd_ad = boundary_[g_ad],
                      bd_db = boundary_[g_db];
        // t1 becomes (c, a, d), t2 becomes (d, b, c); edge t1+2 (d→c) and t2+2 (c→d) are the new pair.
        tri[t1] = c, tri[t1 + 1] = a, tri[t1 + 2] = d;
        tri[t2] = d, tri[t2 + 1] = b, tri[t2 + 2] = c;
        auto link = [&](uint32_t half, int32_t other, uint8_t flag) {
            twin_[half] = other;
            boundary_[half] = flag;
            if (other >= 0)
                twin_[static_cast<uint32_t>(other)] = static_cast<int32_t>(half);
        };
        link(t1, tw_ca, bd_ca);
        link(t1 + 1, tw_ad, bd_ad);
        link(t2, tw_db, bd_db);
        link(t2 + 1, tw_bc, bd_bc);
        twin_[t1 + 2] = static_cast<int32_t>(t2 + 2);
        twin_[t2 + 2] = static_cast<int32_t>(t1 + 2);
        boundary_[t1 + 2] = boundary_[t2 + 2] = 0;
        ++flips_;
        for (uint32_t e : {t1, t1 + 1, t2, t2 + 1})
            if (twin_[e] >= 0)
                stack_.push_back(e);
    }
}

void PolygonTriangulator::compact() {
    const uint32_t point_count = static_cast<uint32_t>(points_.size() / 2);
    remap_.assign(point_count, -1);
    out_indices_.reserve(corners_.size());
    for (uint32_t c : corners_) {
        if (remap_[c] < 0) {
            remap_[c] = static_cast<int32_t>(out_xy_.size() / 2);
            out_xy_.push_back(static_cast<float>(points_[2 * c]));
            out_xy_.push_back(static_cast<float>(points_[2 * c + 1]));
        }
        out_indices_.push_back(static_cast<uint32_t>(remap_[c]));
    }
}

} // namespace brennic::swf
