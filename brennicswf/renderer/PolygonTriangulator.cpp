// GLU's tessellator driven for separate triangles: the edge-flag callback is what makes GLU give
// up its fans and strips (and its fast path for single convex contours), so every primitive it
// emits is GL_TRIANGLES; the combine callback gives it somewhere to put the intersection points
// of self-crossing outlines. A single convex outline (about half the paths of the demo's
// shapes) needs no sweep and is triangulated here. The Delaunay pass flips non-boundary edges until no
// triangle's circumcircle holds the far corner of its neighbour.
#include "brennicswf/renderer/PolygonTriangulator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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
        for (const auto [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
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
