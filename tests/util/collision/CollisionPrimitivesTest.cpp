// Collision primitives against closed forms and brute force (CollisionReference.h).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "util/collision/CollisionReference.h"
#include "util/geometry/CollisionPrimitives.h"

namespace brennic {
namespace {

using namespace collision_ref;
// The sweeps return this for no impact, and shape_distance returns it when one shape is an empty
// polygon.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Takes the points as given, without building a hull, so the caller must list them
// counter-clockwise for the normals to face outwards. The normals are computed last because each
// depends on a vertex and the one after it. Some tests pass points on a line or all equal on
// purpose.
ShapePoly make_poly(std::initializer_list<Vec2D> pts) {
    ShapePoly p;
    for (Vec2D v : pts) p.verts[p.count++] = v;
    poly_normals(p.verts, p.norms, p.count);
    return p;
}

const ShapePoly kUnitSquare = make_poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});

// False for infinities as well as NaN, so it catches a division by zero whichever of the two it
// leaves behind.
bool finite(Vec2D v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Float square roots make lengths exact to about seven digits.
constexpr double kTol = 2e-5;

// ---- distance ----

struct DistanceCase {
    const char* name;
    Hull a_ref, b_ref;
    double expected;
};

// Compares shape_distance with the reference distance between hulls of the same shapes. The values
// are easy to check by hand: the circle-box gap is 4 - 1 = 3, and the capsule, whose end is 4
// above the box and has radius 0.5, gives 3.5.
TEST(ShapeDistance, MatchesClosedFormsForEachPairOfShapeKinds) {
    const ShapeCircle c1{{0, 0}, 1}, c2{{3, 0}, 1}, c_touch{{2, 0}, 1};
    const ShapeBox box{{4, -1}, {6, 1}};
    const ShapeCapsule cap{{0, 5}, {4, 5}, 0.5};
    // Turns the unit square by 45 degrees about its corner at the origin and then moves that
    // corner to (10, 0). Its leftmost corner ends at x = 10 - 0.7071, so the gap to the box side
    // at x = 6 is about 3.293.
    const ShapeTransform rot45{{10, 0}, std::cos(M_PI / 4), std::sin(M_PI / 4)};
    struct Case {
        const char* name;
        ShapeRef a, b;
        Hull ra, rb;
    };
    const Case cases[] = {
        {"circle-circle gap", c1, c2, hull_of(c1), hull_of(c2)},
        {"circles touching", c1, c_touch, hull_of(c1), hull_of(c_touch)},
        {"circle-box", c1, box, hull_of(c1), hull_of(box)},
        {"capsule-box", cap, box, hull_of(cap), hull_of(box)},
        {"capsule-circle", cap, c2, hull_of(cap), hull_of(c2)},
        {"rotated square-box", ShapeRef(kUnitSquare, &rot45), box, hull_of(kUnitSquare, &rot45), hull_of(box)},
        {"square-capsule", kUnitSquare, cap, hull_of(kUnitSquare), hull_of(cap)},
    };
    for (const Case& c : cases) {
        const double expected = distance(c.ra, c.rb);
        Vec2D wa, wb;
        const double d = shape_distance(c.a, c.b, &wa, &wb, true);
        // The tolerance grows with the distance, because a rounding error in a length is relative
        // to that length; the added 1 keeps it from vanishing for touching shapes.
        EXPECT_NEAR(d, expected, kTol * (1 + expected)) << c.name;
        if (expected > 0) {
            // The witnesses lie on the two surfaces and are the distance apart.
            EXPECT_NEAR(signed_distance(c.ra, wa), 0.0, 1e-4) << c.name;
            EXPECT_NEAR(signed_distance(c.rb, wb), 0.0, 1e-4) << c.name;
            EXPECT_NEAR(len(wb - wa), d, 1e-4) << c.name;
        }
        // Swapping the arguments must not change the distance. It also runs each pair with the
        // roles of the two shapes reversed, and shows that null is accepted for the witnesses.
        EXPECT_NEAR(shape_distance(c.b, c.a, nullptr, nullptr, true), d, kTol * (1 + d)) << c.name << " swapped";
    }
}

// With the last argument true, the radii count: centres 4 apart with radii 1.5 and 2.5 give
// exactly 0. At 5 apart the gap is 1, and the witnesses sit on the rims at x = 0 + 1.5 and x = 5 -
// 2.5.
TEST(ShapeDistance, TouchingCirclesAreZeroAndSeparatedOnesMoveWitnessesOntoSurfaces) {
    const ShapeCircle a{{0, 0}, 1.5}, b{{4, 0}, 2.5};
    Vec2D wa, wb;
    EXPECT_EQ(shape_distance(a, b, &wa, &wb, true), 0.0);
    const ShapeCircle far{{5, 0}, 2.5};
    EXPECT_NEAR(shape_distance(a, far, &wa, &wb, true), 1.0, 1e-6);
    EXPECT_NEAR(wa.x, 1.5, 1e-6);
    EXPECT_NEAR(wb.x, 2.5, 1e-6);
}

TEST(ShapeDistance, PointInsidePolygonIsZeroWithEqualWitnesses) {
    const ShapeCircle point{{0.25, 0.5}, 0};
    // The witnesses start out different, so finding them equal shows that the call wrote them even
    // though the distance is 0.
    Vec2D wa{9, 9}, wb{-9, -9};
    EXPECT_EQ(shape_distance(point, kUnitSquare, &wa, &wb, false), 0.0);
    EXPECT_EQ(wa, wb);
}

// Draws two shapes of random kinds and compares shape_distance with the brute-force distance in
// both argument orders. The generator has a fixed seed, so a failing pair number leads to the same
// pair on the next run.
TEST(ShapeDistance, RandomPairsMatchBruteForceAndAreSymmetric) {
    std::mt19937_64 rng(1234);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_int_distribution<int> kind(0, 3);
    int checked = 0, overlapping = 0;
    for (int n = 0; n < 100000; ++n) {
        // Each side has a slot for every kind, but only the one named by types[s] is filled.
        // ref_of later picks that slot. The slots live for the whole iteration, so references to
        // them stay valid during the calls.
        ShapeCircle circles[2];
        ShapeCapsule caps[2];
        ShapeBox boxes[2];
        ShapePoly polys[2];
        ShapeTransform xfs[2];
        Hull refs[2];
        ShapeType types[2];
        for (int s = 0; s < 2; ++s) {
            const Vec2D c{u(rng) * 4, u(rng) * 4};
            const int k = kind(rng);
            if (k == 0) {
                circles[s] = {c, std::fabs(u(rng)) * 1.5};
                refs[s] = hull_of(circles[s]);
                types[s] = ShapeType::Circle;
            } else if (k == 1) {
                caps[s] = {c, c + Vec2D{u(rng), u(rng)} * 2.0, std::fabs(u(rng))};
                refs[s] = hull_of(caps[s]);
                types[s] = ShapeType::Capsule;
            } else if (k == 2) {
                // The added 0.01 keeps the width and height above zero; boxes without size are
                // covered by the degenerate tests.
                boxes[s] = {c, c + Vec2D{std::fabs(u(rng)) * 2 + 0.01, std::fabs(u(rng)) * 2 + 0.01}};
                refs[s] = hull_of(boxes[s]);
                types[s] = ShapeType::Box;
            } else {
                // The polygon is made around the origin and gets its place from the transform,
                // unlike the other kinds, which are drawn in world coordinates.
                polys[s] = random_poly(rng, {0, 0}, 0.2 + std::fabs(u(rng)) * 1.5);
                xfs[s] = random_transform(rng, 4);
                refs[s] = hull_of(polys[s], &xfs[s]);
                types[s] = ShapeType::Poly;
            }
        }
        auto ref_of = [&](int s) -> ShapeRef {
            switch (types[s]) {
            case ShapeType::Circle: return circles[s];
            case ShapeType::Capsule: return caps[s];
            case ShapeType::Box: return boxes[s];
            default: return ShapeRef(polys[s], &xfs[s]);
            }
        };
        // Random points can leave a hull with fewer than three corners, which is not a polygon, so
        // such pairs are left out.
        if (types[0] == ShapeType::Poly && polys[0].count < 3) continue;
        if (types[1] == ShapeType::Poly && polys[1].count < 3) continue;
        const double expected = distance(refs[0], refs[1]);
        const double ab = shape_distance(ref_of(0), ref_of(1), nullptr, nullptr, true);
        const double ba = shape_distance(ref_of(1), ref_of(0), nullptr, nullptr, true);
        ASSERT_NEAR(ab, expected, 1e-4 * (1 + expected)) << "pair " << n;
        ASSERT_NEAR(ab, ba, 1e-4 * (1 + ab)) << "pair " << n;
        // Overlap as the colliders test it (exactly 0) agrees with the brute force, away from
        // the float-rounding band around touching.
        if (expected > 1e-4) {
            ASSERT_GT(ab, 0.0) << "pair " << n;
        }
        // Here the shapes overlap even without their radii. No rounding of the radii is involved,
        // so the result has to be exactly 0, not merely small.
        if (core_distance(refs[0], refs[1]) == 0.0) {
            ASSERT_EQ(ab, 0.0) << "pair " << n;
            ++overlapping;
        }
        ++checked;
    }
    // These two floors keep the test from passing with little tested, should a change make the
    // loop skip most pairs or produce hardly any overlaps.
    EXPECT_GT(checked, 90000);
    EXPECT_GT(overlapping, 1000);
}

// ---- hull and normals ----

TEST(ConvexHull, SquareInAnyOrderGivesCornersCounterClockwiseFromLargestXSmallestY) {
    Vec2D pts[] = {{0, 1}, {1, 0}, {0, 0}, {1, 1}, {0.5, 0.5}};
    ASSERT_EQ(convex_hull(pts, 5), 4);
    const Vec2D expected[] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pts[i], expected[i]) << i;
}

// Fewer than three points return 0 and leave the array alone. Input without area is checked only
// for finishing with a count of at most 8, since it has no proper hull to compare with.
TEST(ConvexHull, EdgeCases) {
    Vec2D two[] = {{0, 0}, {1, 1}};
    EXPECT_EQ(convex_hull(two, 2), 0);
    EXPECT_EQ(two[1], (Vec2D{1, 1}));

    // Only the first eight of twelve points count: the far points come later.
    Vec2D twelve[12];
    for (int i = 0; i < 8; ++i) twelve[i] = {std::cos(i * M_PI / 4), std::sin(i * M_PI / 4)};
    for (int i = 8; i < 12; ++i) twelve[i] = {100.0 * i, 100.0};
    EXPECT_EQ(convex_hull(twelve, 12), 8);
    for (int i = 0; i < 8; ++i) EXPECT_LT(len(twelve[i]), 1.0 + 1e-12);

    // Collinear points keep the two ends; coincident points all end; duplicates of the start end.
    Vec2D line[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    const int32_t nl = convex_hull(line, 4);
    EXPECT_LE(nl, 8);
    Vec2D same[] = {{2, 2}, {2, 2}, {2, 2}, {2, 2}};
    EXPECT_LE(convex_hull(same, 4), 8);
    // The start corner (1, 0) appears four times. The walk must recognise an equal point as its
    // start and stop there; the four distinct corners remain and the centre is dropped.
    Vec2D dup[] = {{1, 0}, {0, 1}, {1, 0}, {-1, 0}, {1, 0}, {0, -1}, {1, 0}, {0, 0}};
    const int32_t nd = convex_hull(dup, 8);
    EXPECT_EQ(nd, 4);
}

// The coordinates are small whole numbers, so the cross products are exact and comparing them with
// 0 is reliable, both here and for the expected corners.
TEST(ConvexHull, RandomPointSetsGiveExactlyTheExtremePoints) {
    std::mt19937_64 rng(77);
    std::uniform_int_distribution<int> coord(-5, 5);  // a coarse grid: many collinear and equal points
    for (int n = 0; n < 20000; ++n) {
        Vec2D pts[8];
        const int count = 3 + n % 6;
        for (int i = 0; i < count; ++i) pts[i] = {double(coord(rng)), double(coord(rng))};
        // Copied before the call because convex_hull rewrites its input.
        const std::vector<Vec2D> input(pts, pts + count);
        // Brute force: a point is a corner of the hull when it is not inside (or on) the
        // triangle or segment of any three or two other distinct points.
        std::vector<Vec2D> extreme;
        for (const Vec2D p : input) {
            bool inner = false;
            for (size_t i = 0; i < input.size() && !inner; ++i)
                for (size_t j = 0; j < input.size() && !inner; ++j) {
                    const Vec2D a = input[i], b = input[j];
                    if (a == p || b == p || a == b) continue;
                    // A zero cross product puts p on the line through a and b, and a negative dot
                    // product puts it strictly between them, so it lies on an edge and is not a
                    // corner.
                    if (cross(b - a, p - a) == 0 && dot(p - a, p - b) < 0) inner = true;
                    for (size_t k = 0; k < input.size() && !inner; ++k) {
                        const Vec2D c = input[k];
                        if (c == p || c == a || c == b) continue;
                        const double s = cross(b - a, c - a);
                        if (s == 0) continue;
                        // Multiplying by s, the signed area of the triangle, makes the three tests
                        // independent of its winding: p is inside or on the border when none of
                        // the products is negative.
                        const double d1 = cross(b - a, p - a) * s, d2 = cross(c - b, p - b) * s,
                                     d3 = cross(a - c, p - c) * s;
                        if (d1 >= 0 && d2 >= 0 && d3 >= 0) inner = true;
                    }
                }
            // Equal points don't rule each other out above, so duplicates are removed here to let
            // the corner count match the hull's.
            if (!inner && std::find(extreme.begin(), extreme.end(), p) == extreme.end()) extreme.push_back(p);
        }
        const int32_t h = convex_hull(pts, count);
        if (extreme.size() < 3) continue;  // all points on a line: the hull is degenerate
        ASSERT_EQ(size_t(h), extreme.size()) << "set " << n;
        for (int i = 0; i < h; ++i) {
            ASSERT_NE(std::find(extreme.begin(), extreme.end(), pts[i]), extreme.end()) << "set " << n;
            // Strictly left turns show both the counter-clockwise order and that no corner lies in
            // the middle of a straight edge. The count and membership checks alone would accept
            // the right corners in a wrong order.
            ASSERT_GT(cross(pts[(i + 1) % h] - pts[i], pts[(i + 2) % h] - pts[(i + 1) % h]), 0) << "set " << n;
        }
    }
}

// Normal i belongs to the edge from vertex i to vertex i + 1. Vertices 1 and 2 are equal, so edge
// 1 has no direction of its own and dividing by its length would give NaN.
TEST(PolyNormals, CoincidentVerticesGiveFiniteNormalsAndLeaveTheOthersExact) {
    const Vec2D verts[] = {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}};
    Vec2D norms[5];
    poly_normals(verts, norms, 5);
    for (const Vec2D n : norms) EXPECT_TRUE(finite(n));
    EXPECT_EQ(norms[0], (Vec2D{0, -1}));
    EXPECT_EQ(norms[2], (Vec2D{1, 0}));
    EXPECT_EQ(norms[3], (Vec2D{0, 1}));
    EXPECT_EQ(norms[4], (Vec2D{-1, 0}));
    // The empty edge borrows the next edge's line, which still supports the square.
    EXPECT_EQ(norms[1], (Vec2D{1, 0}));

    // With all vertices equal there is no neighbouring edge to borrow from either, so only finite
    // values are asked for.
    const Vec2D point[] = {{1, 1}, {1, 1}, {1, 1}};
    Vec2D pn[3];
    poly_normals(point, pn, 3);
    for (const Vec2D n : pn) EXPECT_TRUE(finite(n));

    // A polygon with a repeated vertex still collides like the square it is.
    ShapePoly p;
    p.count = 5;
    std::copy(verts, verts + 5, p.verts);
    std::copy(norms, norms + 5, p.norms);
    ShapeManifold m;
    poly_poly_manifold(p, nullptr, make_poly({{1.5, 0.5}, {3, 0.5}, {3, 1.5}, {1.5, 1.5}}), nullptr, &m);
    ASSERT_EQ(m.count, 2);
    EXPECT_NEAR(m.depths[0], 0.5, 1e-9);
    EXPECT_EQ(m.n, (Vec2D{1, 0}));
}

TEST(CircleToOctagon, EightPointsCounterClockwiseFromTheTop) {
    PolyVertices out;
    // A count left over from earlier use must be overwritten; appending to it would end at 13, not
    // 8.
    out.count = 5;
    circle_to_octagon({{0, 0}, 1}, out);
    ASSERT_EQ(out.count, 8);
    EXPECT_EQ(out.points[0], (Vec2D{0, 1}));
    EXPECT_DOUBLE_EQ(out.points[1].x, -0.7071067811865476);
    EXPECT_DOUBLE_EQ(out.points[1].y, 0.7071067811865476);
    for (int i = 0; i < 8; ++i) {
        // Point i lies at 90 + 45i degrees, so point 1 is at 135 degrees, or (-0.7071, 0.7071).
        const double angle = M_PI / 2 + i * M_PI / 4;
        EXPECT_NEAR(out.points[i].x, std::cos(angle), 1e-12) << i;
        EXPECT_NEAR(out.points[i].y, std::sin(angle), 1e-12) << i;
    }
}

TEST(CircleOverlapsCapsule, AgreesWithTheSegmentDistance) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(-3, 3);
    for (int n = 0; n < 20000; ++n) {
        const ShapeCircle c{{u(rng), u(rng)}, std::fabs(u(rng)) / 3};
        const ShapeCapsule cap{{u(rng), u(rng)}, {u(rng), u(rng)}, std::fabs(u(rng)) / 3};
        const double gap = point_segment_distance(c.p, cap.a, cap.b) - c.r - cap.r;
        // Within 1e-9 of touching, rounding may decide the answer either way, so these pairs are
        // skipped. Exact touching is checked separately below with whole numbers.
        if (std::fabs(gap) < 1e-9) continue;
        ASSERT_EQ(circle_overlaps_capsule(c, cap), gap < 0) << n;
    }
    // A capsule of no length is a circle; touching is not overlapping.
    EXPECT_FALSE(circle_overlaps_capsule({{2, 0}, 1}, {{0, 0}, {0, 0}, 1}));
    EXPECT_TRUE(circle_overlaps_capsule({{1.9, 0}, 1}, {{0, 0}, {0, 0}, 1}));
}

// ---- rays ----

TEST(Rays, TableOfHitsAndMisses) {
    const ShapeCircle circle{{5, 0}, 1};
    const ShapeBox box{{2, -1}, {4, 1}};
    struct Case {
        const char* name;
        int shape;  // 0 circle, 1 box, 2 unit square polygon
        ShapeRay ray;
        bool hit;
        double t;
        Vec2D n;
    };
    const Case cases[] = {
        {"circle head on", 0, {{0, 0}, {1, 0}, 10}, true, 4, {-1, 0}},
        {"circle too short", 0, {{0, 0}, {1, 0}, 3.9}, false, 0, {}},
        {"circle from inside", 0, {{5, 0}, {1, 0}, 10}, false, 0, {}},
        {"circle grazing", 0, {{0, 1}, {1, 0}, 10}, true, 5, {0, 1}},
        {"box head on", 1, {{0, 0}, {1, 0}, 10}, true, 2, {-1, 0}},
        {"box from above", 1, {{3, 5}, {0, -1}, 10}, true, 4, {0, 1}},
        {"box from inside", 1, {{3, 0}, {1, 0}, 10}, true, 0, {-1, 0}},
        {"box missed", 1, {{0, 2}, {1, 0}, 10}, false, 0, {}},
        {"square from left", 2, {{-1, 0.5}, {1, 0}, 5}, true, 1, {-1, 0}},
        {"square from inside", 2, {{0.5, 0.5}, {1, 0}, 5}, false, 0, {}},
        {"square parallel outside", 2, {{-1, 2}, {1, 0}, 5}, false, 0, {}},
    };
    for (const Case& c : cases) {
        ShapeRayHit hit{-1, {9, 9}};
        bool got = false;
        if (c.shape == 0) got = ray_vs_circle(c.ray, circle, &hit);
        else if (c.shape == 1) got = ray_vs_box(c.ray, box, &hit);
        else got = ray_vs_poly(c.ray, kUnitSquare, nullptr, &hit);
        ASSERT_EQ(got, c.hit) << c.name;
        // After a miss the contents of hit are not checked, so a caller should not rely on them.
        if (!got) continue;
        EXPECT_NEAR(hit.t, c.t, 1e-6) << c.name;
        EXPECT_NEAR(hit.n.x, c.n.x, 1e-6) << c.name;
        EXPECT_NEAR(hit.n.y, c.n.y, 1e-6) << c.name;
    }
}

// A ray that hits reports the first point where a fine march along the ray enters the shape,
// that point lies on the surface, and its normal points out of the shape.
TEST(Rays, RandomRaysMatchAMarchAlongTheRay) {
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> u(-1, 1);
    int hits = 0;
    for (int n = 0; n < 100000; ++n) {
        const int kind = n % 3;
        ShapeCircle circle{{u(rng), u(rng)}, 0.3 + std::fabs(u(rng))};
        ShapeBox box{{u(rng) - 1, u(rng) - 1}, {}};
        // The upper corner is set after the box is made because it is measured from the random
        // lower one, which keeps max above min by at least 0.2 on both axes.
        box.max = box.min + Vec2D{0.2 + std::fabs(u(rng)) * 2, 0.2 + std::fabs(u(rng)) * 2};
        ShapePoly poly = random_poly(rng, {0, 0}, 0.4 + std::fabs(u(rng)));
        ShapeTransform xf = random_transform(rng, 1);
        if (kind == 2 && poly.count < 3) continue;
        const Hull ref = kind == 0 ? hull_of(circle) : kind == 1 ? hull_of(box) : hull_of(poly, &xf);
        const double angle = u(rng) * M_PI;
        ShapeRay ray{{u(rng) * 4, u(rng) * 4}, {std::cos(angle), std::sin(angle)}, 0.5 + std::fabs(u(rng)) * 6};
        if (signed_distance(ref, ray.p) <= 0.0) continue;  // boxes and the others differ inside
        ShapeRayHit hit;
        const bool got = kind == 0 ? ray_vs_circle(ray, circle, &hit)
                         : kind == 1 ? ray_vs_box(ray, box, &hit)
                                     : ray_vs_poly(ray, poly, &xf, &hit);
        // The march can take 400 distance evaluations plus 40 for the bisection, so only every
        // fifth ray gets it. The surface and normal checks further down apply to every hit.
        if (n % 5 == 0) {
            // The march: coarse steps, then bisection, on the closed-form signed distance.
            const int steps = 400;
            double first = -1;
            for (int i = 1; i <= steps; ++i) {
                const double t = ray.t * i / steps;
                if (signed_distance(ref, ray.p + ray.d * t) <= 0) {
                    // The step before this one was outside and this one is inside, so the surface
                    // lies between them. Keeping hi inside and lo outside while halving 40 times
                    // shrinks a step of at most 6.5 / 400 to about 1.5e-14.
                    double lo = ray.t * (i - 1) / steps, hi = t;
                    for (int b = 0; b < 40; ++b) {
                        const double mid = (lo + hi) / 2;
                        (signed_distance(ref, ray.p + ray.d * mid) <= 0 ? hi : lo) = mid;
                    }
                    first = hi;
                    break;
                }
            }
            // Rays that only graze a corner between two march steps are left to the other checks.
            if (first >= 0 && signed_distance(ref, ray.p + ray.d * first) < -1e-9) {
                ASSERT_TRUE(got) << n;
            }
            if (got && first >= 0) {
                ASSERT_NEAR(hit.t, first, 1e-5) << n;
            }
        }
        if (!got) continue;
        ++hits;
        const Vec2D p = ray.p + ray.d * hit.t;
        ASSERT_NEAR(signed_distance(ref, p), 0.0, 1e-5) << n;
        ASSERT_NEAR(len(hit.n), 1.0, 1e-6) << n;
        // A small step along the normal must leave the shape, which a normal of the right length
        // but the opposite direction would fail.
        ASSERT_GT(signed_distance(ref, p + hit.n * 1e-3), 0.0) << n;
    }
    EXPECT_GT(hits, 5000);
}

// ---- manifolds ----

TEST(Manifolds, TableOfClosedForms) {
    // The same manifold is reused for all calls, so each must set the count itself: the separated
    // boxes further down have to replace the 1 left by the overlap before them.
    ShapeManifold m;
    // Boxes touching along an edge: one contact of depth 0.
    box_box_manifold({{0, 0}, {1, 1}}, {{1, 0}, {2, 1}}, &m);
    ASSERT_EQ(m.count, 1);
    EXPECT_EQ(m.depths[0], 0.0);
    EXPECT_EQ(m.n, (Vec2D{1, 0}));
    // Equal overlaps on both axes take y.
    box_box_manifold({{0, 0}, {2, 2}}, {{1.5, 1.5}, {3.5, 3.5}}, &m);
    ASSERT_EQ(m.count, 1);
    EXPECT_EQ(m.n, (Vec2D{0, 1}));
    EXPECT_DOUBLE_EQ(m.depths[0], 0.5);
    box_box_manifold({{0, 0}, {1, 1}}, {{1.01, 0}, {2, 1}}, &m);
    EXPECT_EQ(m.count, 0);

    // A circle centred on a square box takes the y axis, normal (0, -1).
    circle_box_manifold({{1, 1}, 0.5}, {{0, 0}, {2, 2}}, &m);
    ASSERT_EQ(m.count, 1);
    EXPECT_EQ(m.n, (Vec2D{0, -1}));
    EXPECT_DOUBLE_EQ(m.depths[0], 1.5);
    circle_box_manifold({{-0.5, 1}, 1}, {{0, 0}, {2, 2}}, &m);
    ASSERT_EQ(m.count, 1);
    EXPECT_EQ(m.n, (Vec2D{1, 0}));
    EXPECT_DOUBLE_EQ(m.depths[0], 0.5);
    EXPECT_EQ(m.contact_points[0], (Vec2D{0, 1}));

    // The centre is 1.5 above the capsule's axis and the radii add up to 2, which leaves 0.5. The
    // contact at (2, 1) is on the capsule's surface, not on the circle's.
    circle_capsule_manifold({{2, 1.5}, 1}, {{0, 0}, {4, 0}, 1}, &m);
    ASSERT_EQ(m.count, 1);
    EXPECT_NEAR(m.depths[0], 0.5, 1e-9);
    EXPECT_EQ(m.n, (Vec2D{0, -1}));
    EXPECT_EQ(m.contact_points[0], (Vec2D{2, 1}));

    // With the centre outside, the depth is the radius less the distance: 0.5 - 0.25. With the
    // centre 0.1 below the top face, that distance is added instead and gives 0.6. The normal must
    // not flip between the two cases.
    circle_poly_manifold({{0.5, 1.25}, 0.5}, kUnitSquare, nullptr, &m);
    ASSERT_EQ(m.count, 1);
    EXPECT_NEAR(m.depths[0], 0.25, 1e-9);
    EXPECT_NEAR(m.n.y, -1.0, 1e-9);
    circle_poly_manifold({{0.5, 0.9}, 0.5}, kUnitSquare, nullptr, &m);  // centre inside
    ASSERT_EQ(m.count, 1);
    EXPECT_NEAR(m.depths[0], 0.6, 1e-9);
    EXPECT_NEAR(m.n.y, -1.0, 1e-9);
    EXPECT_NEAR(m.contact_points[0].y, 1.0, 1e-9);
}

TEST(Manifolds, PolyPolyTakesAAsReferenceOnlyForDeepOverlap) {
    const ShapePoly b_shallow = make_poly({{0.9, 0}, {1.9, 0}, {1.9, 1}, {0.9, 1}});
    ShapeManifold m;
    poly_poly_manifold(kUnitSquare, nullptr, b_shallow, nullptr, &m);
    ASSERT_EQ(m.count, 2);
    EXPECT_NEAR(m.n.x, 1.0, 1e-9);
    EXPECT_NEAR(m.depths[0], 0.1, 1e-9);
    EXPECT_NEAR(m.depths[1], 0.1, 1e-9);
    // Deep overlap (separation −0.5 on both): A is the reference, the normal is A's face's.
    const ShapePoly b_deep = make_poly({{0.5, 0}, {1.5, 0}, {1.5, 1}, {0.5, 1}});
    poly_poly_manifold(kUnitSquare, nullptr, b_deep, nullptr, &m);
    ASSERT_EQ(m.count, 2);
    EXPECT_NEAR(m.n.x, 1.0, 1e-9);
    EXPECT_NEAR(m.depths[0], 0.5, 1e-9);
    // Touching polygons are not in contact.
    poly_poly_manifold(kUnitSquare, nullptr, make_poly({{1, 0}, {2, 0}, {2, 1}, {1, 1}}), nullptr, &m);
    EXPECT_EQ(m.count, 0);
}

TEST(Manifolds, CapsulePolyFaceAndSideCases) {
    ShapeManifold m;
    // A flat capsule whose axis lies just inside the top face: the face case, both ends deep by
    // 0.05 plus the radius, normal from the capsule into the square.
    capsule_poly_manifold({{0.2, 0.95}, {0.8, 0.95}, 0.2}, kUnitSquare, nullptr, &m);
    ASSERT_EQ(m.count, 2);
    EXPECT_NEAR(m.n.y, -1.0, 1e-6);
    EXPECT_NEAR(m.depths[0], 0.25, 1e-6);
    EXPECT_NEAR(m.depths[1], 0.25, 1e-6);
    // Upright and reaching down past the top face's middle: a side case with the contacts on
    // the capsule's side.
    capsule_poly_manifold({{0.9, 0.5}, {0.9, 3}, 0.2}, kUnitSquare, nullptr, &m);
    ASSERT_GE(m.count, 1);
    EXPECT_NEAR(std::fabs(m.n.x), 1.0, 1e-6);
    // Shallow: one contact from the distance.
    capsule_poly_manifold({{0.5, 1.1}, {0.5, 2}, 0.2}, kUnitSquare, nullptr, &m);
    ASSERT_EQ(m.count, 1);
    EXPECT_NEAR(m.depths[0], 0.1, 1e-6);
    EXPECT_NEAR(m.n.y, -1.0, 1e-6);
    // A capsule whose ends coincide behaves as a circle.
    capsule_poly_manifold({{0.5, 0.9}, {0.5, 0.9}, 0.5}, kUnitSquare, nullptr, &m);
    ASSERT_EQ(m.count, 1);
    EXPECT_NEAR(m.depths[0], 0.6, 1e-6);
}

// Separated shapes report no contact; overlapping ones report a unit normal, a depth no deeper
// than the shapes allow, and contact points near both surfaces.
TEST(Manifolds, RandomPairsAgreeWithBruteForceOverlap) {
    std::mt19937_64 rng(2024);
    std::uniform_real_distribution<double> u(-1, 1);
    int contacts = 0;
    for (int n = 0; n < 100000; ++n) {
        const ShapePoly pb = random_poly(rng, {0, 0}, 0.3 + std::fabs(u(rng)));
        const ShapeTransform xb = random_transform(rng, 0.5);
        if (pb.count < 3) continue;
        const Hull hb = hull_of(pb, &xb);
        ShapeManifold m;
        Hull ha;
        switch (n % 3) {
        case 0: {
            const ShapeCircle c{{u(rng) * 2, u(rng) * 2}, 0.1 + std::fabs(u(rng))};
            ha = hull_of(c);
            circle_poly_manifold(c, pb, &xb, &m);
            if (m.count) {
                // Closed form: the circle reaches r − (signed distance of its centre) into B.
                ASSERT_NEAR(m.depths[0], c.r - signed_distance(hb, c.p), 1e-4) << n;
            }
            break;
        }
        case 1: {
            const Vec2D a{u(rng) * 2, u(rng) * 2};
            const ShapeCapsule cap{a, a + Vec2D{u(rng), u(rng)}, 0.05 + std::fabs(u(rng)) / 2};
            ha = hull_of(cap);
            capsule_poly_manifold(cap, pb, &xb, &m);
            break;
        }
        default: {
            const ShapePoly pa = random_poly(rng, {0, 0}, 0.3 + std::fabs(u(rng)));
            const ShapeTransform xa = random_transform(rng, 1.5);
            // Inside the switch, continue moves on to the next round of the loop, so the checks
            // below never see an ha that was not filled.
            if (pa.count < 3) continue;
            ha = hull_of(pa, &xa);
            poly_poly_manifold(pa, &xa, pb, &xb, &m);
            break;
        }
        }
        const double gap = distance(ha, hb);
        // Pairs closer than 1e-6 may be judged either way because of rounding, so no contact is
        // demanded only for a clear gap.
        if (gap > 1e-6) {
            ASSERT_EQ(m.count, 0) << n;
        }
        ASSERT_GE(m.count, 0);
        ASSERT_LE(m.count, 2);
        for (int i = 0; i < m.count; ++i) {
            ++contacts;
            ASSERT_TRUE(finite(m.contact_points[i]) && finite(m.n)) << n;
            ASSERT_NEAR(len(m.n), 1.0, 1e-5) << n;
            ASSERT_GE(m.depths[i], -1e-9) << n;
            // The contact lies within its depth of both shapes.
            ASSERT_LE(signed_distance(hb, m.contact_points[i]), m.depths[i] + 1e-4) << n;
            ASSERT_LE(signed_distance(ha, m.contact_points[i]), m.depths[i] + 1e-4) << n;
        }
        // Moving A back along the normal by the depth (plus a margin) separates the pair, so the
        // normal points from A to B and the depth is enough.
        if (m.count > 0) {
            // The second depth is read only when there are two contacts, since otherwise it was
            // not set by this call. The deeper one decides how far A has to move.
            const double depth = std::max(m.depths[0], m.count == 2 ? m.depths[1] : 0.0);
            // Subtracting the radii from the distance between the cores gives a value that turns
            // negative when the rounded rims still overlap, so too small a depth shows up here.
            ASSERT_GE(core_distance(moved(ha, m.n * -(depth + 1e-3)), hb) - ha.r - hb.r, 0.0) << n;
        }
    }
    EXPECT_GT(contacts, 10000);
}

// ---- sweeps ----

TEST(Sweeps, TableOfClosedForms) {
    const ShapePoly b = make_poly({{3, 0}, {4, 0}, {4, 1}, {3, 1}});
    Vec2D n, p;
    // A vertex reaching an edge exactly at the end of the step.
    EXPECT_DOUBLE_EQ(sweep_poly_poly(kUnitSquare, nullptr, {2, 0}, b, nullptr, {0, 0}, &n, &p), 1.0);
    EXPECT_EQ(n, (Vec2D{1, 0}));
    EXPECT_DOUBLE_EQ(sweep_poly_poly(kUnitSquare, nullptr, {4, 0}, b, nullptr, {0, 0}, &n, &p), 0.5);
    // Both moving: only the relative motion counts.
    EXPECT_DOUBLE_EQ(sweep_poly_poly(kUnitSquare, nullptr, {3, 0}, b, nullptr, {-1, 0}, &n, &p), 0.5);
    // Equal displacements never meet; overlapping shapes report no impact.
    EXPECT_EQ(sweep_poly_poly(kUnitSquare, nullptr, {1, 1}, b, nullptr, {1, 1}, &n, &p), kInf);
    EXPECT_EQ(sweep_poly_poly(kUnitSquare, nullptr, {1, 0}, kUnitSquare, nullptr, {0, 0}, &n, &p), kInf);
    // Moving away.
    EXPECT_GT(sweep_poly_poly(kUnitSquare, nullptr, {-4, 0}, b, nullptr, {0, 0}, &n, &p), 1.0);

    // Circle against a polygon edge and a corner.
    EXPECT_NEAR(sweep_poly_circle(kUnitSquare, nullptr, {0, 0}, {{3, 0.5}, 0.5}, {-4, 0}, &n, &p), 0.375, 1e-12);
    EXPECT_EQ(n, (Vec2D{1, 0}));
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    // The circle heads straight for the corner (1, 1). Its centre is 2√2 away and touches at √2,
    // so it has √2 to travel out of a motion of 2√2, which is half the step.
    const double corner = sweep_poly_circle(kUnitSquare, nullptr, {0, 0}, {{3, 3}, std::sqrt(2.0)}, {-2, -2}, &n, &p);
    EXPECT_NEAR(corner, 0.5, 1e-6);
    EXPECT_NEAR(n.x, std::sqrt(0.5), 1e-6);

    // Circle against a capsule's side and its end.
    EXPECT_NEAR(sweep_circle_capsule({{1, 5}, 1}, {0, -8}, {{0, 0}, {2, 0}, 1}, {0, 0}, &n, &p), 3.0 / 8.0, 1e-12);
    EXPECT_EQ(n, (Vec2D{0, -1}));
    EXPECT_NEAR(sweep_circle_capsule({{6, 0}, 1}, {-4, 0}, {{0, 0}, {2, 0}, 1}, {0, 0}, &n, &p), 0.5, 1e-6);
    EXPECT_NEAR(n.x, -1.0, 1e-6);

    // The capsule's lower end is at 3 with radius 1, so it starts 1 above the square and moves 2.
    EXPECT_NEAR(sweep_poly_capsule(kUnitSquare, nullptr, {0, 0}, {{0.5, 3}, {0.5, 5}, 1}, {0, -2}, &n, &p), 0.5, 1e-6);
    EXPECT_NEAR(n.y, 1.0, 1e-6);
}

// The first touching time of two moving convex shapes against brute force: the distance along a
// straight relative motion is convex in time, so a march finds the first step that touches and
// bisection pins the time inside it.
double brute_time_of_impact(const Hull& a, Vec2D da, const Hull& b, Vec2D db) {
    auto gap = [&](double t) { return distance(moved(a, da * t), moved(b, db * t)); };
    const int steps = 200;
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        if (gap(t) <= 0) {
            // The impact lies between the last separate step and the first touching one. Forty
            // halvings narrow that 1/200 to far less than the 1e-4 that the comparison allows.
            double lo = double(i - 1) / steps, hi = t;
            for (int k = 0; k < 40; ++k) {
                const double mid = (lo + hi) / 2;
                (gap(mid) <= 0 ? hi : lo) = mid;
            }
            return hi;
        }
    }
    return kInf;
}

// Sweeps a random polygon against a polygon, a circle or a capsule, and in the fourth case a
// circle against a capsule, then compares the time with brute_time_of_impact.
TEST(Sweeps, RandomSweepsMatchBruteForce) {
    std::mt19937_64 rng(31337);
    std::uniform_real_distribution<double> u(-1, 1);
    int hits = 0;
    for (int n = 0; n < 6000; ++n) {
        const ShapePoly pa = random_poly(rng, {0, 0}, 0.3 + std::fabs(u(rng)));
        const ShapeTransform xa = random_transform(rng, 0.5);
        if (pa.count < 3) continue;
        const Hull ha = hull_of(pa, &xa);
        const Vec2D da{u(rng) * 3, u(rng) * 3};
        const Vec2D db{u(rng), u(rng)};
        const Vec2D start{u(rng) * 4, u(rng) * 4};
        Hull hb;
        double t;
        Vec2D normal, point;
        switch (n % 4) {
        case 0: {
            const ShapePoly pb = random_poly(rng, start, 0.3 + std::fabs(u(rng)));
            if (pb.count < 3) continue;
            hb = hull_of(pb);
            t = sweep_poly_poly(pa, &xa, da, pb, nullptr, db, &normal, &point);
            break;
        }
        case 1: {
            const ShapeCircle c{start, 0.1 + std::fabs(u(rng))};
            hb = hull_of(c);
            t = sweep_poly_circle(pa, &xa, da, c, db, &normal, &point);
            break;
        }
        case 2: {
            const ShapeCapsule c{start, start + Vec2D{u(rng), u(rng)} * 1.5, 0.05 + std::fabs(u(rng)) / 2};
            hb = hull_of(c);
            t = sweep_poly_capsule(pa, &xa, da, c, db, &normal, &point);
            break;
        }
        // This case doesn't involve the polygon, while the shared checks after the switch use ha.
        // It therefore makes its own comparison with hc and ends with continue.
        default: {
            const ShapeCircle c{{u(rng) * 0.5, u(rng) * 0.5}, 0.1 + std::fabs(u(rng))};
            const ShapeCapsule cap{start, start + Vec2D{u(rng), u(rng)} * 1.5, 0.05 + std::fabs(u(rng)) / 2};
            hb = hull_of(cap);
            const Hull hc = hull_of(c);
            // Pairs that overlap or nearly touch at the start are left out here, because the brute
            // force can't tell them from a hit in its first step.
            if (distance(hc, hb) <= 1e-6) continue;
            t = sweep_circle_capsule(c, da, cap, db, &normal, &point);
            const double expected = brute_time_of_impact(hc, da, hb, db);
            if (expected <= 1.0) {
                ASSERT_NEAR(t, expected, 1e-4) << n;
                ++hits;
            } else {
                ASSERT_GT(t, 1.0 - 1e-4) << n;
            }
            continue;
        }
        }
        // For the polygon sweeps, shapes that overlap at the start must report no impact at all,
        // not time 0.
        if (distance(ha, hb) <= 1e-6) {
            ASSERT_EQ(t, kInf) << "overlapping at the start, case " << n;
            continue;
        }
        const double expected = brute_time_of_impact(ha, da, hb, db);
        if (expected <= 1.0) {
            ASSERT_NEAR(t, expected, 1e-4) << n;
            ++hits;
            ASSERT_NEAR(len(normal), 1.0, 1e-5) << n;
            // The reported point is where the two shapes meet at that time.
            const Hull at_a = moved(ha, da * t), at_b = moved(hb, db * t);
            ASSERT_NEAR(signed_distance(at_a, point), 0.0, 1e-3) << n;
            ASSERT_NEAR(signed_distance(at_b, point), 0.0, 1e-3) << n;
        } else {
            // When there is no contact within the step, the sweep may return a later time or
            // infinity. The small allowance covers impacts right at the end, where rounding
            // decides on which side of 1 they fall.
            ASSERT_GT(t, 1.0 - 1e-4) << n;
        }
    }
    EXPECT_GT(hits, 500);
}

// ---- degenerate input never gives NaN or hangs ----

TEST(Degenerate, ZeroSizesAndCoincidentPointsGiveDefinedAnswers) {
    const ShapeCircle dot0{{1, 1}, 0};
    const ShapeCapsule point_cap{{1, 1}, {1, 1}, 0};
    const ShapeBox flat{{0, 0}, {0, 0}};
    ShapePoly empty;
    ShapePoly line = make_poly({{0, 0}, {1, 1}, {2, 2}});
    ShapePoly same = make_poly({{1, 1}, {1, 1}, {1, 1}});
    Vec2D wa, wb;

    // Every shape is paired with every other in both orders and with itself. The witnesses have to
    // be finite even where an empty polygon makes the distance infinite.
    const ShapeRef shapes[] = {dot0, point_cap, flat, ShapeRef(empty), ShapeRef(line), ShapeRef(same), kUnitSquare};
    for (const ShapeRef& a : shapes)
        for (const ShapeRef& b : shapes) {
            const double d = shape_distance(a, b, &wa, &wb, true);
            EXPECT_FALSE(std::isnan(d));
            EXPECT_TRUE(finite(wa) && finite(wb));
        }
    EXPECT_EQ(shape_distance(ShapeRef(empty), kUnitSquare, nullptr, nullptr, true), kInf);

    ShapeRayHit hit;
    // A zero-radius circle hit exactly through its centre, and a zero-length ray.
    ASSERT_TRUE(ray_vs_circle({{0, 1}, {1, 0}, 5}, dot0, &hit));
    EXPECT_TRUE(finite(hit.n));
    EXPECT_NEAR(len(hit.n), 1.0, 1e-9);
    EXPECT_FALSE(ray_vs_circle({{0, 0}, {0, 0}, 0}, {{5, 5}, 1}, &hit));
    EXPECT_FALSE(ray_vs_poly({{0, 0}, {1, 0}, 5}, empty, nullptr, &hit));
    // Whether this counts as a hit is left open; only the normal must be finite.
    ray_vs_box({{-1, 0}, {1, 0}, 3}, flat, &hit);
    EXPECT_TRUE(finite(hit.n));

    ShapeManifold m;
    // The circle's centre lies exactly on the capsule's single point, so there is no direction
    // between them and the normal has to come from a fallback.
    circle_capsule_manifold({{1, 1}, 1}, point_cap, &m);
    ASSERT_EQ(m.count, 1);
    EXPECT_TRUE(finite(m.n));
    circle_poly_manifold(dot0, same, nullptr, &m);
    EXPECT_TRUE(m.count == 0 || finite(m.n));
    capsule_poly_manifold(point_cap, kUnitSquare, nullptr, &m);
    EXPECT_TRUE(m.count == 0 || finite(m.n));
    capsule_poly_manifold({{0.5, 0.5}, {0.5, 0.5}, 0.1}, kUnitSquare, nullptr, &m);
    ASSERT_EQ(m.count, 1);
    EXPECT_TRUE(finite(m.n));
    poly_poly_manifold(same, nullptr, kUnitSquare, nullptr, &m);
    EXPECT_TRUE(m.count == 0 || finite(m.n));
    poly_poly_manifold(empty, nullptr, kUnitSquare, nullptr, &m);
    EXPECT_EQ(m.count, 0);

    Vec2D n, p;
    // The motion isn't zero, but its squared length underflows to exactly 0. A test for zero
    // motion passes it, and a division by the squared length would then give infinity or NaN.
    const double tiny = 1e-200;  // squares to zero
    double t = sweep_poly_circle(kUnitSquare, nullptr, {tiny, 0}, {{3, 0.5}, 0.5}, {0, 0}, &n, &p);
    EXPECT_FALSE(std::isnan(t));
    EXPECT_TRUE(finite(n) && finite(p));
    t = sweep_circle_capsule(dot0, {1, 0}, point_cap, {0, 0}, &n, &p);
    EXPECT_FALSE(std::isnan(t));
    EXPECT_TRUE(finite(n) && finite(p));
    t = sweep_poly_capsule(same, nullptr, {1, 0}, {{5, 1}, {5, 1}, 0}, {0, 0}, &n, &p);
    EXPECT_FALSE(std::isnan(t));
    EXPECT_TRUE(finite(n) && finite(p));
    t = sweep_poly_poly(empty, nullptr, {1, 0}, kUnitSquare, nullptr, {0, 0}, &n, &p);
    EXPECT_EQ(t, kInf);
}

// A plane is a normal and an offset, and the part of the segment behind it is kept: with normal
// (1, 0) and offset 0 that is x ≤ 0. The end at x = 1 moves to 0, a segment lying on the plane
// stays whole, and one entirely in front returns 0.
TEST(ManifoldBlocks, ClipSegmentKeepsTheInnerPartAndSidePlanesRefuseAnEmptyEdge) {
    Vec2D seg[2] = {{-1, 0}, {1, 0}};
    EXPECT_EQ(clip_segment(seg, {{1, 0}, 0}), 2);
    EXPECT_EQ(seg[0], (Vec2D{-1, 0}));
    EXPECT_EQ(seg[1], (Vec2D{0, 0}));
    Vec2D on[2] = {{0, 1}, {0, 2}};
    EXPECT_EQ(clip_segment(on, {{1, 0}, 0}), 2);
    Vec2D out[2] = {{1, 0}, {2, 0}};
    EXPECT_EQ(clip_segment(out, {{1, 0}, 0}), 0);

    Vec2D s2[2] = {{-1, 0}, {3, 0}};
    ShapePlane h;
    // The edge from (0, 0) to (2, 0) cuts the segment at both ends, so -1 to 3 becomes 0 to 2. The
    // plane handed back is that of the edge itself, with its outward normal (0, -1).
    ASSERT_EQ(side_planes(s2, {0, 0}, {2, 0}, &h), 1);
    EXPECT_EQ(s2[0], (Vec2D{0, 0}));
    EXPECT_EQ(s2[1], (Vec2D{2, 0}));
    EXPECT_EQ(h.n, (Vec2D{0, -1}));
    Vec2D s3[2] = {{-1, 0}, {3, 0}};
    // An edge whose ends coincide has no direction to build side planes from, so the call has to
    // return 0.
    EXPECT_EQ(side_planes(s3, {1, 1}, {1, 1}, &h), 0);
}

}  // namespace
}  // namespace brennic
