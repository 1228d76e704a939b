// Collision primitives: GJK distance, hulls, rays, manifolds and sweeps.
#include "util/geometry/CollisionPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace brennic {
namespace {

// Measures distances with GJK, builds hulls and normals, casts rays, makes contact manifolds and
// times sweeps for circles, boxes, capsules and convex polygons. Several manifold functions pass
// zero-radius cores to shape_distance and add the radii to its answer; polygon contacts that go
// deeper choose a reference face, clip the opposing edge to its sides and keep the points behind
// it. Manifold normals point from the first shape to the second. Sweeps reduce to a moving point
// against a segment or a circle, merged by SweepBest. Polygons need counter-clockwise vertices,
// with poly_normals run after they change.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEpsilon = 2.220446049250313e-16;

double dot(Vec2D a, Vec2D b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies counter-clockwise of a: det((1,0), (0,1)) = 1. The hull walk, the simplex
// and the segment tests read their sides from this sign.
double det(Vec2D a, Vec2D b) { return a.x * b.y - a.y * b.x; }
Vec2D neg(Vec2D a) { return {-a.x, -a.y}; }

// Single-precision square root of a double squared length. A square that overflows a float
// (coordinates beyond 1e19) falls back to double precision rather than turning into infinity.
double float_sqrt(double squared) {
    // The narrowing also flushes tiny values: a squared length under about 1e-45 becomes zero, so
    // vectors shorter than roughly 3e-23 count as having no length.
    const float f = std::sqrt(static_cast<float>(squared));
    if (std::isfinite(f)) return static_cast<double>(f);
    return std::sqrt(squared);
}

// v scaled to unit length, or (0, 0) when v has no length that a float can hold.
Vec2D unit_or_zero(Vec2D v) {
    const double len = float_sqrt(dot(v, v));
    // Written as a negated comparison so that a NaN length is caught here too and gives (0, 0).
    if (!(len > 0.0) || !std::isfinite(len)) return {};
    const double inv = 1.0 / len;
    return v * inv;
}

// Rotation comes first, then translation. With c = 0, s = 1 and p = (5, 0), the point (1, 0) turns
// to (0, 1) and lands on (5, 1). Directions and normals go through rotate, which leaves the
// translation out.
Vec2D apply(const ShapeTransform& xf, Vec2D q) { return {xf.c * q.x - xf.s * q.y + xf.p.x, xf.s * q.x + xf.c * q.y + xf.p.y}; }
Vec2D rotate(const ShapeTransform& xf, Vec2D q) { return {xf.c * q.x - xf.s * q.y, xf.s * q.x + xf.c * q.y}; }
Vec2D rotate_inv(const ShapeTransform& xf, Vec2D q) { return {xf.c * q.x + xf.s * q.y, -xf.s * q.x + xf.c * q.y}; }
// Undoes apply in reverse order: subtract the translation, then turn back. The transposed rotation
// is an inverse only while c² + s² = 1, so a transform must not carry scale.
Vec2D apply_inv(const ShapeTransform& xf, Vec2D q) { return rotate_inv(xf, q - xf.p); }

const ShapeTransform kIdentity{};
// Returns a reference to the caller's transform or to the static one, so the result can be held by
// reference as long as the caller's transform lives.
const ShapeTransform& or_identity(const ShapeTransform* xf) { return xf ? *xf : kIdentity; }

// Bounds the count by the fixed arrays that the loops below index. A negative count becomes zero,
// which the callers handle as an empty polygon.
int32_t clamped_count(const ShapePoly& p) { return std::clamp<int32_t>(p.count, 0, kMaxPolyVertices); }

// The index of the point with the largest dot product with d; the lowest index on ties.
int32_t support(const Vec2D* points, int32_t count, Vec2D d) {
    // Point 0 is read before the loop, so count must be at least 1; the callers turn away empty
    // shapes first.
    int32_t best = 0;
    double best_dot = dot(points[0], d);
    for (int32_t i = 1; i < count; ++i) {
        const double v = dot(points[i], d);
        if (v > best_dot) {
            best_dot = v;
            best = i;
        }
    }
    return best;
}

// A shape as GJK sees it: core points plus a radius that rounds them. A circle is one point, a
// capsule two, a box four with radius zero. The points stay in local space and xf is applied to
// the vertex a search picks, which avoids mapping the whole polygon.
struct Proxy {
    Vec2D points[kMaxPolyVertices];
    int32_t count = 0;
    double radius = 0.0;
    ShapeTransform xf;
};

// Casts ref.shape by ref.type, so the tag must match the object behind the pointer. The None type
// leaves count at zero, which shape_distance reports as infinitely far.
Proxy make_proxy(const ShapeRef& ref) {
    Proxy p;
    switch (ref.type) {
    case ShapeType::Circle: {
        const auto& c = *static_cast<const ShapeCircle*>(ref.shape);
        p.points[0] = c.p;
        p.count = 1;
        p.radius = c.r;
        break;
    }
    case ShapeType::Box: {
        const auto& b = *static_cast<const ShapeBox*>(ref.shape);
        p.points[0] = {b.min.x, b.min.y};
        p.points[1] = {b.max.x, b.min.y};
        p.points[2] = {b.max.x, b.max.y};
        p.points[3] = {b.min.x, b.max.y};
        p.count = 4;
        break;
    }
    case ShapeType::Capsule: {
        const auto& c = *static_cast<const ShapeCapsule*>(ref.shape);
        p.points[0] = c.a;
        p.points[1] = c.b;
        p.count = 2;
        p.radius = c.r;
        break;
    }
    case ShapeType::Poly: {
        const auto& poly = *static_cast<const ShapePoly*>(ref.shape);
        p.count = clamped_count(poly);
        std::copy(poly.verts, poly.verts + p.count, p.points);
        // The reference's transform is read for polygons alone; the other shapes are taken as
        // already in world space.
        p.xf = or_identity(ref.transform);
        break;
    }
    case ShapeType::None:
        break;
    }
    return p;
}

// One vertex of the difference of the two shapes: p = sb - sa, with the world points it came from.
// The indices ia and ib let shape_distance recognise a pair it has already tried. The weight u is
// not normalised; it has to be divided by the simplex's divisor.
struct SimplexVertex {
    Vec2D sa, sb, p;
    int32_t ia = 0, ib = 0;
    double u = 0.0;
};

// One to three difference vertices, reduced to the smallest part that holds the point nearest the
// origin. After a reduction the weights in use sum to divisor, which stays positive because the
// two-vertex and three-vertex cases are taken only with positive sums.
struct Simplex {
    SimplexVertex v[3];
    int32_t count = 0;
    double divisor = 1.0;

    void keep_one(const SimplexVertex& a) {
        v[0] = a;
        v[0].u = 1.0;
        count = 1;
        divisor = 1.0;
    }
    void keep_two(const SimplexVertex& a, double ua, const SimplexVertex& b, double ub) {
        v[0] = a;
        v[1] = b;
        v[0].u = ua;
        v[1].u = ub;
        count = 2;
        divisor = ua + ub;
    }

    // Projects the origin on the segment. For a = (-1, 1) and b = (3, 1), u = 12 and w = 4, so
    // closest gives (12a + 4b) / 16 = (0, 1). A weight of zero or less means the origin lies
    // beyond that end. Coinciding ends make both weights zero and keep the first vertex, so there
    // is no division by zero.
    void solve2() {
        const Vec2D a = v[0].p, b = v[1].p;
        const double u = dot(b, b - a);
        const double w = dot(a, a - b);
        if (w <= 0.0) keep_one(v[0]);
        else if (u <= 0.0) keep_one(v[1]);
        else keep_two(v[0], u, v[1], w);
    }

    void solve3() {
        // Copies, not references: keep_two(C, uCA, A, vCA) overwrites v[0] with C before it stores
        // A, and a reference to v[0] would by then read C twice.
        const SimplexVertex A = v[0], B = v[1], C = v[2];
        const Vec2D a = A.p, b = B.p, c = C.p;
        const double uAB = dot(b, b - a), vAB = dot(a, a - b);
        const double uBC = dot(c, c - b), vBC = dot(b, b - c);
        const double uCA = dot(a, a - c), vCA = dot(c, c - a);
        const double area = det(b - a, c - a);
        // Multiplying by area makes the signs independent of the winding, and the three weights
        // sum to area². For (-1, -1), (2, -1) and (-1, 2), area is 9 and each weight is 27, so the
        // origin sits at the centroid. The tests below go from vertices to edges to the interior,
        // since an edge's weights mean little once a vertex is nearest.
        const double uABC = det(b, c) * area, vABC = det(c, a) * area, wABC = det(a, b) * area;
        if (vAB <= 0.0 && uCA <= 0.0) keep_one(A);
        else if (uAB <= 0.0 && vBC <= 0.0) keep_one(B);
        else if (uBC <= 0.0 && vCA <= 0.0) keep_one(C);
        else if (uAB > 0.0 && vAB > 0.0 && wABC <= 0.0) keep_two(A, uAB, B, vAB);
        else if (uBC > 0.0 && vBC > 0.0 && uABC <= 0.0) keep_two(B, uBC, C, vBC);
        else if (uCA > 0.0 && vCA > 0.0 && vABC <= 0.0) keep_two(C, uCA, A, vCA);
        else {
            const double sum = uABC + vABC + wABC;
            // A flat triangle that reaches this rule has no area to weigh by; its nearest
            // vertex is a point of the simplex and keeps the answer finite.
            if (!(sum > 0.0) || !std::isfinite(sum)) {
                const SimplexVertex* best = &A;
                if (dot(b, b) < dot(best->p, best->p)) best = &B;
                if (dot(c, c) < dot(best->p, best->p)) best = &C;
                keep_one(*best);
                return;
            }
            v[0].u = uABC;
            v[1].u = vABC;
            v[2].u = wABC;
            count = 3;
            divisor = sum;
        }
    }

    Vec2D closest() const {
        if (count == 1) return v[0].p;
        Vec2D s;
        for (int32_t i = 0; i < count; ++i) s = s + v[i].p * v[i].u;
        return s * (1.0 / divisor);
    }

    // Applies the weights found for p to the source points on both shapes. Because p = sb - sa,
    // the resulting b - a equals closest(), which makes the two points the nearest pair.
    void witnesses(Vec2D& a, Vec2D& b) const {
        if (count == 1) {
            a = v[0].sa;
            b = v[0].sb;
            return;
        }
        Vec2D sa, sb;
        for (int32_t i = 0; i < count; ++i) {
            sa = sa + v[i].sa * v[i].u;
            sb = sb + v[i].sb * v[i].u;
        }
        const double inv = 1.0 / divisor;
        a = sa * inv;
        b = sb * inv;
    }
};

}  // namespace

double collision_length(Vec2D v) { return float_sqrt(dot(v, v)); }

ShapePoly box_to_poly(const ShapeBox& box) {
    ShapePoly poly;
    poly.count = 4;
    poly.verts[0] = {box.min.x, box.min.y};
    poly.verts[1] = {box.max.x, box.min.y};
    poly.verts[2] = {box.max.x, box.max.y};
    poly.verts[3] = {box.min.x, box.max.y};
    // Runs after the corners are stored, since it reads them. Their counter-clockwise order makes
    // the normals face outward: the first edge runs along +x at min.y and gets (0, -1).
    poly_normals(poly.verts, poly.norms, 4);
    return poly;
}

// Starts from one vertex pair and repeats: reduce the simplex, aim at the origin, add the farthest
// vertex that way. It ends on a surrounded origin, a growing distance, a vanishing direction, a
// repeated pair or twenty rounds. For circles of radius 1 at (0, 0) and (5, 0) the first search
// repeats pair 0, 0; the core distance 5 becomes 3 with use_radius, and the points become (1, 0)
// and (4, 0).
double shape_distance(ShapeRef ra, ShapeRef rb, Vec2D* point_a, Vec2D* point_b, bool use_radius) {
    const Proxy pa = make_proxy(ra);
    const Proxy pb = make_proxy(rb);
    if (pa.count == 0 || pb.count == 0) {
        if (point_a) *point_a = {};
        if (point_b) *point_b = {};
        return kInf;
    }

    Simplex simplex;
    SimplexVertex& first = simplex.v[0];
    first.sa = apply(pa.xf, pa.points[0]);
    first.sb = apply(pb.xf, pb.points[0]);
    first.p = first.sb - first.sa;
    first.u = 1.0;
    simplex.count = 1;

    bool overlap = false;
    double d0 = DBL_MAX;
    for (int iteration = 0; iteration < 20;) {
        int32_t saved_a[3], saved_b[3];
        // The index pairs are recorded before the reduction, so the repeat test below also covers
        // a vertex that the reduction is about to drop. Without that, a dropped vertex could be
        // added again round after round.
        const int32_t saved = simplex.count;
        for (int32_t i = 0; i < saved; ++i) {
            saved_a[i] = simplex.v[i].ia;
            saved_b[i] = simplex.v[i].ib;
        }
        if (simplex.count == 2) simplex.solve2();
        else if (simplex.count == 3) simplex.solve3();
        // Three vertices survive only when the origin is inside the triangle, which means the
        // cores overlap. Leaving here also keeps the new vertex below within the three slots.
        if (simplex.count == 3) {
            overlap = true;
            break;
        }
        const Vec2D c = simplex.closest();
        const double d1 = dot(c, c);
        // The squared distance must not grow from one round to the next; growth means rounding has
        // taken over.
        if (d1 > d0) break;
        d0 = d1;

        Vec2D dir;
        if (simplex.count == 1) {
            dir = neg(simplex.v[0].p);
        } else {
            const Vec2D e = simplex.v[1].p - simplex.v[0].p;
            // Takes the perpendicular of the edge on the origin's side. For vertices (-1, 1) and
            // (3, 1), det is -4 and the direction is (0, -4), down to the origin. Unlike the
            // vector from the closest point, it keeps a usable length when the origin lies on the
            // edge.
            dir = det(e, neg(simplex.v[0].p)) > 0.0 ? Vec2D{-e.y, e.x} : Vec2D{e.y, -e.x};
        }
        // With a single vertex on the origin there is no direction left to search, and the shapes
        // touch there.
        if (dot(dir, dir) < kEpsilon * kEpsilon) break;

        SimplexVertex& nv = simplex.v[simplex.count];
        // The difference reaches farthest along dir where b is farthest along dir and a is
        // farthest against it. The direction is turned into each shape's local space, where the
        // points are stored.
        nv.ia = support(pa.points, pa.count, rotate_inv(pa.xf, neg(dir)));
        nv.ib = support(pb.points, pb.count, rotate_inv(pb.xf, dir));
        nv.sa = apply(pa.xf, pa.points[nv.ia]);
        nv.sb = apply(pb.xf, pb.points[nv.ib]);
        nv.p = nv.sb - nv.sa;
        // A vertex that has not been through the reduction weighs nothing, so an exhausted
        // iteration budget leaves the witnesses on the previous simplex.
        nv.u = 0.0;
        bool repeated = false;
        for (int32_t i = 0; i < saved; ++i)
            if (saved_a[i] == nv.ia && saved_b[i] == nv.ib) repeated = true;
        // Leaves before count goes up, so the repeated vertex stays out of the witnesses.
        if (repeated) break;
        ++simplex.count;
        ++iteration;
    }

    Vec2D wa, wb;
    simplex.witnesses(wa, wb);
    double distance = collision_length(wa - wb);
    if (overlap) {
        // The weighted points of an enclosing triangle agree only up to rounding, so both outputs
        // are made the same point.
        wa = wb;
        distance = 0.0;
    } else if (use_radius) {
        const double ra_ = pa.radius, rb_ = pb.radius;
        if (distance > ra_ + rb_ && distance > kEpsilon) {
            distance -= ra_ + rb_;
            // The direction is taken before either point moves. Each point then slides along it
            // from the core to its own surface.
            const Vec2D n = unit_or_zero(wb - wa);
            wa = wa + n * ra_;
            wb = wb - n * rb_;
            if (wa == wb) distance = 0.0;
        } else {
            // Rounded shapes that touch or overlap report one shared point, halfway between the
            // nearest core points, and a distance of zero.
            const Vec2D mid = (wa + wb) * 0.5;
            wa = wb = mid;
            distance = 0.0;
        }
    }
    if (point_a) *point_a = wa;
    if (point_b) *point_b = wb;
    return distance;
}

// Gift wrapping from the rightmost point, the lowest on ties, which is certain to be a corner. The
// hull is written counter-clockwise over the front of points, and entries past the returned size
// are leftovers. Two points or fewer return 0, and points beyond kMaxPolyVertices are ignored.
// Collinear input gives a size of 2, so callers must check the result before treating it as a
// polygon.
int32_t convex_hull(Vec2D* points, int32_t count) {
    if (count <= 2) return 0;
    const int32_t n = std::min<int32_t>(count, kMaxPolyVertices);
    int32_t start = 0;
    for (int32_t i = 1; i < n; ++i) {
        const Vec2D p = points[i], s = points[start];
        if (p.x > s.x || (p.x == s.x && p.y < s.y)) start = i;
    }
    Vec2D hull[kMaxPolyVertices];
    int32_t size = 0;
    int32_t h = start;
    // Each wrap step adds one point; duplicates of a hull point can at worst make it revisit
    // a position, so the walk stops at the start's position and never holds more than n points.
    while (size < n) {
        int32_t next = 0;
        for (int32_t i = 1; i < n; ++i) {
            // Moves the candidate off the current point; otherwise e1 would be the zero vector and
            // give no turn to compare.
            if (next == h) {
                next = i;
                continue;
            }
            const Vec2D e1 = points[next] - points[h];
            const Vec2D e2 = points[i] - points[h];
            const double c = det(e1, e2);
            // A negative turn means point i lies to the right of the candidate edge, so the edge
            // is not yet on the hull. On a straight line the farther point wins, which drops
            // points in the middle of an edge.
            if (c < 0.0 || (c == 0.0 && dot(e2, e2) > dot(e1, e1))) next = i;
        }
        hull[size++] = points[h];
        h = next;
        if (next == start || points[next] == points[start]) break;
    }
    std::copy(hull, hull + size, points);
    return size;
}

void poly_normals(const Vec2D* verts, Vec2D* norms, int32_t count) {
    count = std::clamp<int32_t>(count, 0, kMaxPolyVertices);
    for (int32_t i = 0; i < count; ++i) {
        const Vec2D e = verts[(i + 1) % count] - verts[i];
        // The edge turned clockwise, which faces outward for counter-clockwise vertices only;
        // reversed winding would turn the normals inward.
        norms[i] = unit_or_zero({e.y, -e.x});
    }
    // A zero-length edge takes the normal of the next edge that has one: at a vertex of a
    // convex polygon that line still supports the polygon, so separating-axis tests stay valid.
    for (int32_t i = 0; i < count; ++i) {
        if (norms[i].x != 0.0 || norms[i].y != 0.0) continue;
        // The search wraps past the last edge. When the vertices all coincide it finds nothing and
        // the normals stay zero.
        for (int32_t k = 1; k < count; ++k) {
            const Vec2D& n = norms[(i + k) % count];
            const Vec2D e = verts[(i + k + 1) % count] - verts[(i + k) % count];
            if (e.x != 0.0 || e.y != 0.0) {
                norms[i] = n;
                break;
            }
        }
    }
}

void circle_to_octagon(const ShapeCircle& circle, PolyVertices& out) {
    constexpr double k = 0.7071067811865476;
    out.count = 0;
    // Starts at the top and turns by 45 degrees a step: for r = 1, (0, 1) is followed by about
    // (-0.707, 0.707), counter-clockwise. The corners lie on the circle, so the octagon is
    // slightly smaller, by about 7.6% of the radius at the middle of an edge.
    Vec2D offset{0.0, circle.r};
    for (int i = 0; i < 8; ++i) {
        out.points[out.count++] = circle.p + offset;
        offset = {k * offset.x - k * offset.y, k * offset.x + k * offset.y};
    }
}

bool circle_overlaps_capsule(const ShapeCircle& circle, const ShapeCapsule& capsule) {
    const Vec2D n = capsule.b - capsule.a;
    const Vec2D q = circle.p - capsule.a;
    double d2;
    // Sorts the centre into one of three zones: before a, past b, or alongside the axis. If the
    // ends coincide both products are zero and the end at b is used.
    if (dot(q, n) < 0.0) {
        d2 = dot(q, q);
    } else if (dot(circle.p - capsule.b, n) >= 0.0) {
        const Vec2D e = circle.p - capsule.b;
        d2 = dot(e, e);
    } else {
        // dot(q, n) > 0 here, so |n|² is not zero.
        const Vec2D e = q - n * (dot(q, n) / dot(n, n));
        d2 = dot(e, e);
    }
    const double r = circle.r + capsule.r;
    // Compares squares to spare a root. The comparison is strict, so shapes that just touch do not
    // overlap.
    return d2 < r * r;
}

// Solves the quadratic with a leading coefficient of 1, so ray.d must have unit length, and t is
// then a distance. From (-5, 0) along (1, 0) to a unit circle at the origin, b = -5, c = 24, disc
// = 1 and t = 4. A start inside makes the entry root negative and reports no hit.
bool ray_vs_circle(const ShapeRay& ray, const ShapeCircle& circle, ShapeRayHit* hit) {
    const Vec2D m = ray.p - circle.p;
    const double b = dot(m, ray.d);
    const double c = dot(m, m) - circle.r * circle.r;
    const double disc = b * b - c;
    if (disc < 0.0) return false;
    const double t = -b - float_sqrt(disc);
    if (t < 0.0 || t > ray.t) return false;
    Vec2D n = unit_or_zero(ray.p + ray.d * t - circle.p);
    // A circle of no radius touched at its centre has no surface direction: face the ray.
    if (n.x == 0.0 && n.y == 0.0) n = neg(ray.d);
    if (hit) *hit = {t, n};
    return true;
}

bool ray_vs_box(const ShapeRay& ray, const ShapeBox& box, ShapeRayHit* hit) {
    const Vec2D p0 = ray.p;
    const Vec2D p1 = ray.p + ray.d * ray.t;
    if (box.min.x > std::max(p0.x, p1.x) || std::min(p0.y, p1.y) > box.max.y || box.min.y > std::max(p0.y, p1.y) ||
        std::min(p0.x, p1.x) > box.max.x)
        return false;
    // The remaining separating axis, perpendicular to the ray; the axis-aligned ones were tested
    // above. It needs no unit length because only the sign of the result matters.
    const Vec2D n{-(p1 - p0).y, (p1 - p0).x};
    const Vec2D centre = (box.min + box.max) * 0.5;
    const Vec2D half = (box.max - box.min) * 0.5;
    if (std::fabs(dot(n, p0 - centre)) - (half.x * std::fabs(n.x) + half.y * std::fabs(n.y)) > 0.0) return false;

    // Signed distances of the segment's start and end outside the left, right, bottom and top
    // faces; negative means on the inner side of that face.
    const double da[4] = {box.min.x - p0.x, p0.x - box.max.x, box.min.y - p0.y, p0.y - box.max.y};
    const double db[4] = {box.min.x - p1.x, p1.x - box.max.x, box.min.y - p1.y, p1.y - box.max.y};
    double t[4];
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        // A start already inside a face gives 0, both ends outside gives 1, and a crossing gives
        // its fraction of the segment. For a box from -1 to 1 and a ray from (-3, 0) to (1, 0),
        // the left face has da = 2 and db = -2, so t = 0.5.
        if (da[i] < 0.0) t[i] = 0.0;
        else if (da[i] * db[i] >= 0.0) t[i] = 1.0;
        else t[i] = (da[i] - db[i] == 0.0) ? 0.0 : da[i] / (da[i] - db[i]);
        if (t[i] < 1.0) any = true;
    }
    if (!any) return false;
    // Faces that are not crossed drop to zero so they cannot win the search for the largest
    // fraction below.
    for (double& v : t)
        if (v >= 1.0) v = 0.0;
    static const Vec2D kNormals[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // The ray is inside the box once it has passed the last face, so the largest fraction is the
    // entry. Ties go to the lowest index, and face 3 is what remains when no earlier one wins.
    int face = 3;
    for (int i = 0; i < 3; ++i) {
        bool wins = true;
        for (int j = 0; j < 4; ++j)
            if (j != i && t[i] < t[j]) wins = false;
        if (wins) {
            face = i;
            break;
        }
    }
    if (hit) *hit = {t[face] * ray.t, kNormals[face]};
    return true;
}

// Narrows the interval from lo to hi by one face at a time in the polygon's own space; rotation
// keeps lengths, so the distances also hold in the world. A start inside the polygon crosses no
// entering face, leaves face at -1 and reports no hit.
bool ray_vs_poly(const ShapeRay& ray, const ShapePoly& poly, const ShapeTransform* xfp, ShapeRayHit* hit) {
    const ShapeTransform& xf = or_identity(xfp);
    const Vec2D p = apply_inv(xf, ray.p);
    const Vec2D d = rotate_inv(xf, ray.d);
    double lo = 0.0, hi = ray.t;
    int32_t face = -1;
    const int32_t count = clamped_count(poly);
    for (int32_t i = 0; i < count; ++i) {
        const double num = dot(poly.norms[i], poly.verts[i] - p);
        const double den = dot(poly.norms[i], d);
        // A ray parallel to a face can only miss by lying outside it, where num is negative.
        if (den == 0.0) {
            if (num < 0.0) return false;
        } else if (den < 0.0 && num < lo * den) {
            // An entering face raises lo. The test compares num with lo * den, with the sign of
            // den accounted for, so a division happens only on a change. At x = -3 heading along
            // +x to a face at x = -1, num = -2 and den = -1 give lo = 2.
            lo = num / den;
            face = i;
        } else if (den > 0.0 && num < hi * den) {
            hi = num / den;
        }
        if (hi < lo) return false;
    }
    if (face < 0) return false;
    if (hit) *hit = {lo, rotate(xf, poly.norms[face])};
    return true;
}

void circle_box_manifold(const ShapeCircle& a, const ShapeBox& b, ShapeManifold* m) {
    m->count = 0;
    // The point of the box nearest the centre. The inner std::max keeps the upper bound from
    // falling under the lower one, which std::clamp requires.
    const Vec2D l{std::clamp(a.p.x, b.min.x, std::max(b.min.x, b.max.x)),
                  std::clamp(a.p.y, b.min.y, std::max(b.min.y, b.max.y))};
    const Vec2D diff = l - a.p;
    const double d2 = dot(diff, diff);
    if (d2 >= a.r * a.r) return;
    if (d2 != 0.0) {
        const double d = float_sqrt(d2);
        const Vec2D n = diff * (1.0 / d);
        m->count = 1;
        m->depths[0] = a.r - d;
        m->n = n;
        m->contact_points[0] = a.p + n * d;
        return;
    }
    // The centre is inside the box, so there is no direction to the nearest point and the
    // shallower axis decides. For a box from -2 to 2 and a circle of radius 1 at (1.5, 0), the x
    // overlap is 0.5: n is (-1, 0), the depth 1.5 and the contact (2, 0).
    const Vec2D centre = (b.min + b.max) * 0.5;
    const Vec2D half = (b.max - b.min) * 0.5;
    const Vec2D d = a.p - centre;
    const double x_overlap = half.x - std::fabs(d.x);
    const double y_overlap = half.y - std::fabs(d.y);
    double depth;
    Vec2D n;
    if (x_overlap < y_overlap) {
        depth = x_overlap;
        n = d.x < 0.0 ? Vec2D{1, 0} : Vec2D{-1, 0};
    } else {
        depth = y_overlap;
        n = d.y < 0.0 ? Vec2D{0, 1} : Vec2D{0, -1};
    }
    m->count = 1;
    m->depths[0] = a.r + depth;
    m->n = n;
    m->contact_points[0] = a.p - n * depth;
}

void circle_capsule_manifold(const ShapeCircle& a, const ShapeCapsule& b, ShapeManifold* m) {
    m->count = 0;
    // Both radii are removed so that shape_distance gives the distance and nearest points of the
    // cores. With the radii left on, overlapping shapes would report zero and lose the depth.
    const ShapeCircle centre{a.p, 0.0};
    const ShapeCapsule axis{b.a, b.b, 0.0};
    Vec2D wa, wb;
    const double d = shape_distance(centre, axis, &wa, &wb, false);
    const double r = a.r + b.r;
    if (!(d < r)) return;
    Vec2D n;
    if (d != 0.0) n = unit_or_zero(wb - wa);
    // Reached with no direction when the centre lies on the axis; the perpendicular of the axis
    // then gives the way out.
    if (n.x == 0.0 && n.y == 0.0) {
        const Vec2D e = b.b - b.a;
        n = unit_or_zero({-e.y, e.x});
        // A capsule of no length is a circle: with the centres equal any direction separates
        // them, and up is the one circle contacts use.
        if (n.x == 0.0 && n.y == 0.0) n = {0.0, 1.0};
    }
    m->count = 1;
    m->depths[0] = r - d;
    m->n = n;
    // The point on the capsule's surface that faces into the circle.
    m->contact_points[0] = wb - n * b.r;
}

void box_box_manifold(const ShapeBox& a, const ShapeBox& b, ShapeManifold* m) {
    m->count = 0;
    const Vec2D ca = (a.min + a.max) * 0.5, cb = (b.min + b.max) * 0.5;
    // The absolute values keep the half extents positive even when a box has its corners swapped.
    const Vec2D ha{std::fabs(a.max.x - a.min.x) * 0.5, std::fabs(a.max.y - a.min.y) * 0.5};
    const Vec2D hb{std::fabs(b.max.x - b.min.x) * 0.5, std::fabs(b.max.y - b.min.y) * 0.5};
    const Vec2D d = cb - ca;
    const double dx = ha.x + hb.x - std::fabs(d.x);
    // Only a negative overlap separates the boxes, so boxes that just touch yield a contact of
    // depth zero, unlike the circle functions.
    if (dx < 0.0) return;
    const double dy = ha.y + hb.y - std::fabs(d.y);
    if (dy < 0.0) return;
    m->count = 1;
    // The smaller overlap is the shorter way out. Boxes from (0, 0) to (2, 2) and from (1.5, 0) to
    // (3.5, 2) overlap by 0.5 in x and 2 in y, which gives n = (1, 0) and the contact (2, 1).
    // Equal overlaps take y.
    if (dx < dy) {
        m->depths[0] = dx;
        m->n = d.x < 0.0 ? Vec2D{-1, 0} : Vec2D{1, 0};
        m->contact_points[0] = d.x < 0.0 ? ca - Vec2D{ha.x, 0} : ca + Vec2D{ha.x, 0};
    } else {
        m->depths[0] = dy;
        m->n = d.y < 0.0 ? Vec2D{0, -1} : Vec2D{0, 1};
        m->contact_points[0] = d.y < 0.0 ? ca - Vec2D{0, ha.y} : ca + Vec2D{0, ha.y};
    }
}

void circle_poly_manifold(const ShapeCircle& a, const ShapePoly& b, const ShapeTransform* xbp, ShapeManifold* m) {
    m->count = 0;
    const int32_t count = clamped_count(b);
    if (count == 0) return;
    const ShapeTransform& xb = or_identity(xbp);
    const ShapeCircle centre{a.p, 0.0};
    Vec2D wa, wb;
    const double d = shape_distance(centre, ShapeRef(b, &xb), &wa, &wb, false);
    // A nonzero distance means the centre is outside the polygon, and the nearest point gives the
    // normal directly. At zero that vector vanishes, and the face loop below takes over.
    if (d != 0.0) {
        const Vec2D n = wb - wa;
        const double l = dot(n, n);
        if (l >= a.r * a.r) return;
        const double len = float_sqrt(l);
        if (!(len > 0.0)) return;
        m->count = 1;
        m->contact_points[0] = wb;
        m->depths[0] = a.r - len;
        m->n = n * (1.0 / len);
        return;
    }
    const Vec2D local = apply_inv(xb, a.p);
    int32_t face = -1;
    double best = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double s = dot(b.norms[i], local) - dot(b.norms[i], b.verts[i]);
        if (s > a.r) return;
        // Keeps the face with the largest signed distance; with the centre inside, that is the
        // least negative one and so the nearest face. The check on face accepts the first one
        // whatever its value.
        if (face < 0 || s > best) {
            best = s;
            face = i;
        }
    }
    m->count = 1;
    m->contact_points[0] = apply(xb, local - b.norms[face] * best);
    // best is zero or less for a centre inside, so the subtraction adds to the depth: radius 1
    // with best = -0.5 gives 1.5.
    m->depths[0] = a.r - best;
    m->n = rotate(xb, neg(b.norms[face]));
}

// Keeps the part of the segment behind the plane and returns how many points were written back.
// For the plane x = 2 facing +x and the segment from (0, 0) to (4, 0), d0 = -2 and d1 = 2, so the
// result is (0, 0) and (2, 0). When s0 is the clipped end, s1 comes first in the output.
int32_t clip_segment(Vec2D seg[2], const ShapePlane& h) {
    const Vec2D s0 = seg[0], s1 = seg[1];
    const double d0 = dot(h.n, s0) - h.d;
    const double d1 = dot(h.n, s1) - h.d;
    Vec2D out[2];
    int32_t n = 0;
    if (d0 < 0.0) out[n++] = s0;
    if (d1 < 0.0) out[n++] = s1;
    // A segment lying in the plane is kept whole. It needs its own branch because the crossing
    // formula would divide zero by zero.
    if (d0 == 0.0 && d1 == 0.0) {
        if (n < 2) out[n++] = s0;
        if (n < 2) out[n++] = s1;
    } else if (d0 * d1 <= 0.0 && n < 2) {
        out[n++] = s0 + (s1 - s0) * (d0 / (d0 - d1));
    }
    for (int32_t i = 0; i < n; ++i) seg[i] = out[i];
    return n;
}

int32_t side_planes(Vec2D seg[2], Vec2D ra, Vec2D rb, ShapePlane* h) {
    const Vec2D in = unit_or_zero(rb - ra);
    // An edge of no length has no sides to clip against.
    if (in.x == 0.0 && in.y == 0.0) return 0;
    // Cuts seg to the strip between the perpendiculars through ra and rb. A segment left with
    // fewer than two points fails, and seg may already have been changed by then.
    if (clip_segment(seg, {neg(in), dot(neg(in), ra)}) < 2) return 0;
    if (clip_segment(seg, {in, dot(in, rb)}) < 2) return 0;
    if (h) {
        // The plane of the edge itself, facing right of the direction from ra to rb. The order of
        // the ends therefore chooses the side, and capsule_poly_manifold swaps them for the
        // opposite one.
        h->n = {in.y, -in.x};
        h->d = dot(h->n, ra);
    }
    return 1;
}

namespace {
// An edge of no length carries the normal of the next edge that has one (poly_normals), so the
// faces built on it use that edge's ends.
int32_t edge_with_length(const ShapePoly& poly, int32_t count, int32_t e) {
    for (int32_t k = 0; k < count; ++k) {
        const int32_t i = (e + k) % count;
        if (!(poly.verts[i] == poly.verts[(i + 1) % count])) return i;
    }
    // Reached when the vertices all coincide; side_planes then refuses the zero-length edge.
    return e;
}
}  // namespace

int32_t side_planes_from_poly(Vec2D seg[2], const ShapeTransform& xf, const ShapePoly& poly, int32_t e, ShapePlane* h) {
    const int32_t count = clamped_count(poly);
    if (count == 0 || e < 0 || e >= count) return 0;
    e = edge_with_length(poly, count, e);
    return side_planes(seg, apply(xf, poly.verts[e]), apply(xf, poly.verts[(e + 1) % count]), h);
}

// Stores the points on or behind the plane, packed to the front, with their distance behind it as
// the depth. The count can come out as 0, 1 or 2. The normal is that of the reference shape, so
// callers negate it when that shape is the second one.
void keep_deep(const Vec2D seg[2], const ShapePlane& h, ShapeManifold* m) {
    int32_t kept = 0;
    for (int i = 0; i < 2; ++i) {
        const double d = dot(h.n, seg[i]) - h.d;
        if (d <= 0.0) {
            m->contact_points[kept] = seg[i];
            m->depths[kept] = -d;
            ++kept;
        }
    }
    m->count = kept;
    m->n = h.n;
}

namespace {

// Picks the face whose normal points most against dir, the one that meets the reference face. dir
// must be in the polygon's local space, while the two ends come out in the world. The polygon must
// have at least one vertex, because the wrap divides by count.
void incident_edge(const ShapePoly& poly, const ShapeTransform& xf, Vec2D dir, Vec2D out[2]) {
    const int32_t count = clamped_count(poly);
    int32_t face = 0;
    double best = DBL_MAX;
    for (int32_t i = 0; i < count; ++i) {
        const double v = dot(poly.norms[i], dir);
        if (v < best) {
            best = v;
            face = i;
        }
    }
    face = edge_with_length(poly, count, face);
    out[0] = apply(xf, poly.verts[face]);
    out[1] = apply(xf, poly.verts[(face + 1) % count]);
}

// Finds the face of a along which b is farthest out, using b's deepest vertex for each face. A
// result of zero or more means that face separates the shapes; a negative one is the smallest
// penetration over a's faces. If either polygon is empty, face stays at -1.
double check_faces(const ShapePoly& a, const ShapeTransform& xa, const ShapePoly& b, const ShapeTransform& xb,
                   int32_t* face) {
    double best = -DBL_MAX;
    *face = -1;
    const int32_t ca = clamped_count(a), cb = clamped_count(b);
    if (cb == 0) return best;
    for (int32_t i = 0; i < ca; ++i) {
        const Vec2D n = rotate(xa, a.norms[i]);
        // The normal passes through the world into b's space for the search, and the chosen vertex
        // comes back into a's space to be measured.
        const int32_t j = support(b.verts, cb, rotate_inv(xb, neg(n)));
        const Vec2D v = apply_inv(xa, apply(xb, b.verts[j]));
        const double s = dot(a.norms[i], v - a.verts[i]);
        if (*face < 0 || s > best) {
            best = s;
            *face = i;
        }
    }
    return best;
}

}  // namespace

void capsule_poly_manifold(const ShapeCapsule& a, const ShapePoly& b, const ShapeTransform* xbp, ShapeManifold* m) {
    m->count = 0;
    const int32_t count = clamped_count(b);
    if (count == 0) return;
    const ShapeTransform& xb = or_identity(xbp);
    // A capsule whose ends coincide is a circle, and its axis gives no sides to test.
    if (a.a == a.b) {
        circle_poly_manifold({a.a, a.r}, b, &xb, m);
        return;
    }
    const ShapeCapsule axis{a.a, a.b, 0.0};
    Vec2D wa, wb;
    const double d = shape_distance(axis, ShapeRef(b, &xb), &wa, &wb, false);
    // With a gap of at least this size the nearest points give the direction and a single contact.
    // Closer cores go on to the face tests, which do not depend on the short vector between those
    // points.
    if (d >= 0.000001) {
        if (d >= a.r) return;
        const Vec2D n = unit_or_zero(wb - wa);
        m->count = 1;
        m->n = n;
        m->contact_points[0] = wa + n * a.r;
        m->depths[0] = a.r - d;
        return;
    }

    const Vec2D la = apply_inv(xb, a.a), lb = apply_inv(xb, a.b);
    const Vec2D ab = unit_or_zero(la - lb);
    // Ends that differ can still be too close for unit_or_zero, and the capsule is then handled as
    // a circle.
    if (ab.x == 0.0 && ab.y == 0.0) {
        circle_poly_manifold({a.a, a.r}, b, &xb, m);
        return;
    }
    const Vec2D nl{ab.y, -ab.x};
    const double dl = dot(la, nl);
    // How far the polygon stays outside the line of the axis on this side, measured at its deepest
    // vertex; sr does the same for the opposite side. A negative value means the polygon crosses
    // the axis line.
    const double sl = dot(nl, b.verts[support(b.verts, count, neg(nl))]) - dl;
    const Vec2D nr{-ab.y, ab.x};
    const double dr = dot(la, nr);
    const double sr = dot(nr, b.verts[support(b.verts, count, neg(nr))]) - dr;
    int32_t face = -1;
    double sep = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const Vec2D n = neg(b.norms[i]);
        // The capsule end that reaches deepest behind this face decides the face's separation.
        const Vec2D p = dot(la, n) > dot(lb, n) ? la : lb;
        const double s = dot(b.norms[i], p - b.verts[i]);
        if (face < 0 || s > sep) {
            sep = s;
            face = i;
        }
    }

    Vec2D seg[2];
    ShapePlane plane;
    // The largest of the three separations needs the least movement, so it supplies the reference
    // edge. Ties fall to the polygon's face because both comparisons are strict.
    if (sr > std::max(sep, sl)) {
        incident_edge(b, xb, nr, seg);
        if (!side_planes(seg, a.a, a.b, &plane)) return;
        keep_deep(seg, plane, m);
    } else if (sl > sep) {
        incident_edge(b, xb, nl, seg);
        if (!side_planes(seg, a.b, a.a, &plane)) return;
        keep_deep(seg, plane, m);
    } else {
        seg[0] = a.a;
        seg[1] = a.b;
        if (!side_planes_from_poly(seg, xb, b, face, &plane)) return;
        keep_deep(seg, plane, m);
        // The reference face belongs to the second shape here, so its normal is turned to point
        // from the capsule to the polygon.
        m->n = neg(m->n);
    }
    // The depths so far were measured from the bare axis; the radius is added once the points to
    // keep are settled.
    for (int32_t i = 0; i < m->count; ++i) m->depths[i] += a.r;
}

void poly_poly_manifold(const ShapePoly& a, const ShapeTransform* xap, const ShapePoly& b, const ShapeTransform* xbp,
                        ShapeManifold* m) {
    m->count = 0;
    const ShapeTransform& xa = or_identity(xap);
    const ShapeTransform& xb = or_identity(xbp);
    int32_t ea, eb;
    const double sa = check_faces(a, xa, b, xb, &ea);
    // One separating face is enough to rule out contact, so the faces of b need no test.
    if (ea < 0 || sa >= 0.0) return;
    const double sb = check_faces(b, xb, a, xa, &eb);
    if (eb < 0 || sb >= 0.0) return;

    // Polygon a is the reference only when its separation is clearly larger. With sa = -0.1 and sb
    // = -0.2, -0.095 > -0.19 picks a; with both at -0.1, -0.095 > -0.09 fails and picks b. The
    // margin keeps small changes in nearly equal depths from switching the reference face.
    const bool flip = !(sa * 0.95 > sb + 0.01);
    const ShapePoly& ref = flip ? b : a;
    const ShapeTransform& xref = flip ? xb : xa;
    const ShapePoly& inc = flip ? a : b;
    const ShapeTransform& xinc = flip ? xa : xb;
    const int32_t face = flip ? eb : ea;

    Vec2D seg[2];
    // The reference normal goes to the world and then into the other polygon's space, where
    // incident_edge compares it with unrotated normals.
    incident_edge(inc, xinc, rotate_inv(xinc, rotate(xref, ref.norms[face])), seg);
    ShapePlane plane;
    if (!side_planes_from_poly(seg, xref, ref, face, &plane)) return;
    keep_deep(seg, plane, m);
    if (flip) m->n = neg(m->n);
}

namespace {

// A copy of a polygon in the world with its facing edges and leading vertices for a sweep.
struct SweepPoly {
    Vec2D verts[kMaxPolyVertices];
    Vec2D norms[kMaxPolyVertices];
    bool facing[kMaxPolyVertices] = {};
    bool leading[kMaxPolyVertices] = {};
    int32_t count = 0;

    SweepPoly(const ShapePoly& poly, const ShapeTransform* xfp, Vec2D rel, bool is_first) {
        const ShapeTransform& xf = or_identity(xfp);
        count = clamped_count(poly);
        for (int32_t i = 0; i < count; ++i) {
            norms[i] = rotate(xf, poly.norms[i]);
            const double v = dot(rel, norms[i]);
            // rel is the motion of the first shape as seen from the second, so the first faces
            // along it and the second against it. Edges parallel to the motion do not face at all.
            facing[i] = is_first ? v > 0.0 : v < 0.0;
        }
        for (int32_t i = 0; i < count; ++i) {
            // Vertex i joins edges i - 1 and i and leads when either one faces. Adding count first
            // keeps the index from going negative: vertex 0 of 4 looks at edge 3.
            leading[i] = facing[i] || facing[(i + count - 1) % count];
            // Vertices are mapped for every edge end, since a facing edge needs both ends.
            verts[i] = apply(xf, poly.verts[i]);
        }
    }
    Vec2D edge_end(int32_t i) const { return verts[(i + 1) % count]; }
};

// Outputs of a sweep that never hits are not meaningful, but they stay finite numbers.
double finite_or_zero(double t) { return std::isfinite(t) ? t : 0.0; }

// The fraction of d after which p reaches the line from q0 to q1. From (0, 0) with d = (4, 0) to
// the segment from (2, -1) to (2, 1), den = 8 and the numerator is 4, so the time is 0.5. Times
// above 1 lie past the displacement and are returned uncut, by the sweeps too.
double point_vs_segment(Vec2D p, Vec2D d, Vec2D q0, Vec2D q1) {
    const Vec2D e = q1 - q0;
    const double den = det(d, e);
    if (den == 0.0) return kInf;
    // Both ends on the same side of the path mean a miss. Passing exactly through an end gives
    // zero and counts as a hit.
    if (det(q1 - p, d) * det(q0 - p, d) > 0.0) return kInf;
    return det(q0 - p, e) / den;
}

double point_vs_circle(Vec2D p, Vec2D d, Vec2D c, double r) {
    const double a = dot(d, d);
    // A displacement too small to square has no time of impact to divide out.
    if (!(a > 0.0)) return kInf;
    const Vec2D m = p - c;
    const double b = 2.0 * dot(m, d);
    const double cc = dot(m, m) - r * r;
    const double disc = b * b - 4.0 * a * cc;
    if (disc < 0.0) return kInf;
    // The smaller root is the moment of entry, and it is negative when p starts inside the circle.
    // For d = (10, 0) and a unit circle 5 ahead, a = 100, b = -100 and disc = 400, which gives
    // 0.4.
    return (-b - float_sqrt(disc)) * (0.5 / a);
}

// The running minimum of a sweep: a candidate at the same time as the best replaces it, and a
// negative accepted time means the shapes already overlap.
struct SweepBest {
    double t = kInf;
    Vec2D normal;
    Vec2D point;
    bool overlapping = false;

    bool offer(double tau) {
        // Rejects NaN as well as later times. A miss is infinite and so passes while the best is
        // still infinite; that is why the sweeps wrap times in finite_or_zero before multiplying.
        if (!(tau <= t)) return false;
        t = tau;
        if (tau < 0.0) overlapping = true;
        return true;
    }
    double finish(Vec2D* normal_out, Vec2D* point_out) const {
        // Overlapping shapes return before the outputs are written, so callers must not read them
        // after an infinite time without setting them first.
        if (overlapping) return kInf;
        if (normal_out) *normal_out = unit_or_zero(normal);
        if (point_out) *point_out = point;
        return t;
    }
};

// Side of a capsule facing a shape that moves by rel relative to it: the outward normal m of
// that side, or false when the motion runs along the axis (or the axis has no length).
bool capsule_side(const ShapeCapsule& cap, Vec2D rel, Vec2D& m) {
    const Vec2D axis = cap.b - cap.a;
    m = unit_or_zero({axis.y, -axis.x});
    const double v = dot(rel, m);
    // Turns the normal against the motion. For an axis from (0, 0) to (4, 0) and rel = (0, -2), m
    // starts as (0, -1) and is flipped to (0, 1), the side the shape comes down on.
    if (v > 0.0) m = neg(m);
    return v != 0.0;
}

}  // namespace

double sweep_poly_poly(const ShapePoly& a, const ShapeTransform* xa, Vec2D disp_a, const ShapePoly& b,
                       const ShapeTransform* xb, Vec2D disp_b, Vec2D* normal, Vec2D* point) {
    // Without relative motion there is no time of impact, whether or not the shapes overlap
    // already.
    if (disp_a == disp_b) return kInf;
    const Vec2D rel = disp_a - disp_b;
    const SweepPoly pa(a, xa, rel, true), pb(b, xb, rel, false);
    SweepBest best;
    // Two passes are needed because first contact can be a corner of a on an edge of b or the
    // reverse. The second runs with the motion negated, so its times share one scale with the
    // first. The contact is the corner moved by its own shape's displacement.
    for (int32_t e = 0; e < pb.count; ++e) {
        if (!pb.facing[e]) continue;
        for (int32_t v = 0; v < pa.count; ++v) {
            if (!pa.leading[v]) continue;
            const double t = point_vs_segment(pa.verts[v], rel, pb.verts[e], pb.edge_end(e));
            if (!best.offer(t)) continue;
            if (best.overlapping) return kInf;
            best.normal = neg(pb.norms[e]);
            best.point = pa.verts[v] + disp_a * finite_or_zero(t);
        }
    }
    for (int32_t e = 0; e < pa.count; ++e) {
        if (!pa.facing[e]) continue;
        for (int32_t v = 0; v < pb.count; ++v) {
            if (!pb.leading[v]) continue;
            const double t = point_vs_segment(pb.verts[v], neg(rel), pa.verts[e], pa.edge_end(e));
            if (!best.offer(t)) continue;
            if (best.overlapping) return kInf;
            best.normal = pa.norms[e];
            best.point = pb.verts[v] + disp_b * finite_or_zero(t);
        }
    }
    return best.finish(normal, point);
}

double sweep_poly_circle(const ShapePoly& a, const ShapeTransform* xa, Vec2D disp_a, const ShapeCircle& b,
                         Vec2D disp_b, Vec2D* normal, Vec2D* point) {
    if (disp_a == disp_b) return kInf;
    const Vec2D rel = disp_a - disp_b;
    const SweepPoly pa(a, xa, rel, true);
    SweepBest best;
    for (int32_t v = 0; v < pa.count; ++v) {
        if (!pa.leading[v]) continue;
        const double t = point_vs_circle(pa.verts[v], rel, b.p, b.r);
        if (!best.offer(t)) continue;
        if (best.overlapping) return kInf;
        // The vector from the vertex to the circle's centre, both moved to time t; finish of the
        // normalisation waits until the best candidate is known.
        best.normal = (b.p - pa.verts[v]) + (disp_b - disp_a) * finite_or_zero(t);
    }
    for (int32_t e = 0; e < pa.count; ++e) {
        if (!pa.facing[e]) continue;
        // Pushing the edge out by the radius lets the circle be treated as its centre. This pass
        // comes second, so at equal times the face normal replaces the one from a corner.
        const Vec2D out = pa.norms[e] * b.r;
        const double ts = point_vs_segment(b.p, neg(rel), pa.verts[e] + out, pa.edge_end(e) + out);
        if (!best.offer(ts)) continue;
        if (best.overlapping) return kInf;
        best.normal = pa.norms[e];
    }
    if (best.overlapping) return kInf;
    const Vec2D n = unit_or_zero(best.normal);
    if (normal) *normal = n;
    if (point) *point = b.p + disp_b * finite_or_zero(best.t) - n * b.r;
    return best.t;
}

double sweep_poly_capsule(const ShapePoly& a, const ShapeTransform* xa, Vec2D disp_a, const ShapeCapsule& b,
                          Vec2D disp_b, Vec2D* normal, Vec2D* point) {
    if (disp_a == disp_b) return kInf;
    const Vec2D rel = disp_a - disp_b;
    const SweepPoly pa(a, xa, rel, true);
    SweepBest best;
    Vec2D end_used;
    bool on_side = false;
    for (int32_t v = 0; v < pa.count; ++v) {
        if (!pa.leading[v]) continue;
        // The ends of the capsule are swept as two circles; end_used records which one was hit,
        // since the contact point is worked out from it at the end.
        for (const Vec2D end : {b.a, b.b}) {
            const double t = point_vs_circle(pa.verts[v], rel, end, b.r);
            if (!best.offer(t)) continue;
            if (best.overlapping) return kInf;
            best.normal = (end - pa.verts[v]) + (disp_b - disp_a) * finite_or_zero(t);
            end_used = end;
            on_side = false;
        }
    }
    for (int32_t e = 0; e < pa.count; ++e) {
        if (!pa.facing[e]) continue;
        const Vec2D out = pa.norms[e] * b.r;
        for (const Vec2D end : {b.a, b.b}) {
            const double t = point_vs_segment(end, neg(rel), pa.verts[e] + out, pa.edge_end(e) + out);
            if (!best.offer(t)) continue;
            if (best.overlapping) return kInf;
            best.normal = pa.norms[e];
            end_used = end;
            on_side = false;
        }
    }
    Vec2D m;
    if (capsule_side(b, rel, m)) {
        // The flat side that faces the motion, moved from the axis out to the surface. The
        // polygon's corners are tested against it, because a corner can land between the two ends.
        const Vec2D q0 = b.a + m * b.r, q1 = b.b + m * b.r;
        for (int32_t v = 0; v < pa.count; ++v) {
            if (!pa.leading[v]) continue;
            const double t = point_vs_segment(pa.verts[v], rel, q0, q1);
            if (!best.offer(t)) continue;
            if (best.overlapping) return kInf;
            best.normal = neg(m);
            best.point = pa.verts[v] + disp_a * finite_or_zero(t);
            on_side = true;
        }
    }
    const Vec2D n = unit_or_zero(best.normal);
    if (normal) *normal = n;
    // A side hit already has its contact at the polygon's corner. For an end hit it is the end's
    // position at impact, moved back by the radius against the normal.
    if (point) *point = on_side ? best.point : end_used + disp_b * finite_or_zero(best.t) - n * b.r;
    return best.t;
}

double sweep_circle_capsule(const ShapeCircle& a, Vec2D disp_a, const ShapeCapsule& b, Vec2D disp_b, Vec2D* normal,
                            Vec2D* point) {
    if (disp_a == disp_b) return kInf;
    const Vec2D rel = disp_a - disp_b;
    const double r = a.r + b.r;
    SweepBest best;
    Vec2D m;
    if (capsule_side(b, rel, m)) {
        // The circle shrinks to its centre while the capsule grows to the summed radius r, so one
        // point test covers the side and two more cover the ends.
        const double t = point_vs_segment(a.p, rel, b.a + m * r, b.b + m * r);
        if (best.offer(t)) {
            if (best.overlapping) return kInf;
            best.normal = neg(m);
        }
    }
    for (const Vec2D end : {b.a, b.b}) {
        const double t = point_vs_circle(a.p, rel, end, r);
        if (!best.offer(t)) continue;
        if (best.overlapping) return kInf;
        best.normal = (end - a.p) + (disp_b - disp_a) * finite_or_zero(t);
    }
    const Vec2D n = unit_or_zero(best.normal);
    if (normal) *normal = n;
    // The circle's centre at impact, moved to its surface along n, which points towards the
    // capsule.
    if (point) *point = a.p + disp_a * finite_or_zero(best.t) + n * a.r;
    return best.t;
}

}  // namespace brennic
