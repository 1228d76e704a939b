// Triangulation of contours: coverage against an independent even-odd test and against GLU driven
// directly on the same contours, triangles only, Delaunay edges, and refused input.
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "brennicswf/renderer/PolygonTriangulator.h"

using brennic::swf::PolygonTriangulator;

namespace {

using Contour = std::vector<float>; // x y pairs

// One row of the shared table. The name is printed on failure and is also what the sweep test
// matches against its list, so renaming a row means changing that list too.
struct Case {
    const char* name;
    std::vector<Contour> contours;
};

// Points on a circle at equal angles, counter-clockwise with y pointing up, starting at the angle
// phase. The first point is not repeated at the end. Angles are worked out in double and narrowed
// only when stored.
Contour regular(float cx, float cy, float r, int n, float phase = 0.0f) {
    Contour c;
    for (int i = 0; i < n; ++i) {
        const double a = phase + 2.0 * M_PI * i / n;
        c.push_back(static_cast<float>(cx + r * std::cos(a)));
        c.push_back(static_cast<float>(cy + r * std::sin(a)));
    }
    return c;
}

// Even-odd rule by ray crossings: the truth the meshes are held to, written from the rule itself.
bool inside_even_odd(const std::vector<Contour>& contours, double x, double y) {
    // One flag serves all contours, so a point inside a hole is switched on by the outline and off
    // again by the hole, whichever way either of them is wound.
    bool in = false;
    for (const Contour& c : contours) {
        const size_t n = c.size() / 2;
        // j trails i by one and starts at the last point, which brings in the closing edge. A
        // contour without points never enters the loop, so the wrapped value of j is not used.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = c[2 * i], yi = c[2 * i + 1], xj = c[2 * j], yj = c[2 * j + 1];
            // Comparing both ends with > counts a corner shared by two edges once and skips level
            // edges, so the division never meets yj == yi. For the square from 10 to 90 and the
            // point (50.37, 50.61), the right side at 90 flips the flag and the left side at 10
            // does not.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
        }
    }
    return in;
}

// Counts the triangles that strictly contain the point. Returning a count and not a bool lets a
// caller see overlaps, since a point covered twice gives 2.
int covering_triangles(const std::vector<float>& xy, const std::vector<uint32_t>& idx, double x, double y) {
    int hits = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const double ax = xy[2 * idx[t]], ay = xy[2 * idx[t] + 1];
        const double bx = xy[2 * idx[t + 1]], by = xy[2 * idx[t + 1] + 1];
        const double cx = xy[2 * idx[t + 2]], cy = xy[2 * idx[t + 2] + 1];
        const double d1 = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        const double d2 = (cx - bx) * (y - by) - (cy - by) * (x - bx);
        const double d3 = (ax - cx) * (y - cy) - (ay - cy) * (x - cx);
        // The point is inside when it lies on the same side of all three edges. Accepting either
        // sign makes the winding irrelevant, and a point exactly on an edge counts for neither
        // neighbour.
        if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0))
            ++hits;
    }
    return hits;
}

// Adds up the size of each triangle regardless of its winding, so flipped triangles cannot cancel
// others out and overlapping ones are counted twice.
double area(const std::vector<float>& xy, const std::vector<uint32_t>& idx) {
    double sum = 0.0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const double ax = xy[2 * idx[t]], ay = xy[2 * idx[t] + 1];
        const double bx = xy[2 * idx[t + 1]], by = xy[2 * idx[t + 1] + 1];
        const double cx = xy[2 * idx[t + 2]], cy = xy[2 * idx[t + 2] + 1];
        sum += std::fabs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) * 0.5;
    }
    return sum;
}

// GLU on its own, the way its manual shows: the floor the triangulator is measured against.
struct PlainGlu {
    // Contour points and the points GLU adds at crossings, three doubles each. Handles given to
    // GLU are positions in this list counted from one, so that the first is not a null pointer.
    std::vector<double> points;
    // Output of the vertex callback. Each call appends a new point, so triangles share no indices
    // here; the lists suit counting and area, not a search for neighbours.
    std::vector<float> xy;
    std::vector<uint32_t> idx;
    std::vector<unsigned> primitives;

    static void begin(GLenum type, void* self) { static_cast<PlainGlu*>(self)->primitives.push_back(type); }
    static void vertex(void* data, void* self) {
        auto* g = static_cast<PlainGlu*>(self);
        // Turns the handle back into a position from zero: handle 1 is the point that starts at
        // points[0].
        const auto i = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data) - 1);
        g->idx.push_back(static_cast<uint32_t>(g->xy.size() / 2));
        g->xy.push_back(static_cast<float>(g->points[3 * i]));
        g->xy.push_back(static_cast<float>(g->points[3 * i + 1]));
    }
    // Does nothing, but has to be registered: with an edge-flag callback in place GLU gives
    // separate triangles and no fans or strips.
    static void edge(GLboolean, void*) {}
    // GLU calls this where edges cross or points coincide and needs a handle for the new point.
    // The handle is taken from the size before the point is appended, so it is the number that
    // point is about to get.
    static void combine(GLdouble c[3], void*[4], GLfloat[4], void** out, void* self) {
        auto* g = static_cast<PlainGlu*>(self);
        *out = reinterpret_cast<void*>(static_cast<uintptr_t>(g->points.size() / 3 + 1));
        g->points.insert(g->points.end(), {c[0], c[1], 0.0});
    }

    // Does the whole job in the constructor: feeds the contours in, lets the callbacks fill the
    // lists and frees the tesselator, so a finished object is plain data.
    explicit PlainGlu(const std::vector<Contour>& contours) {
        size_t total = 0;
        for (const Contour& c : contours)
            total += c.size() / 2;
        // gluTessVertex is given addresses inside this vector, so it must not move while contours
        // are fed in. There is room for each contour point and for 4096 points added at crossings.
        points.reserve(3 * total + 3 * 4096);
        GLUtesselator* t = gluNewTess();
        // The _DATA forms of the callbacks also receive the pointer given to gluTessBeginPolygon,
        // which is how these static functions reach their object.
        gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&begin));
        gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&vertex));
        gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&edge));
        gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&combine));
        gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
        // Fixing the normal along +z saves GLU from working one out and makes the triangles
        // counter-clockwise when seen from that side.
        gluTessNormal(t, 0, 0, 1);
        gluTessBeginPolygon(t, this);
        for (const Contour& c : contours) {
            gluTessBeginContour(t);
            for (size_t i = 0; i < c.size() / 2; ++i) {
                // The point is stored before its address and handle are taken. After the first one
                // the size is 3, so the address is that of points[0] and the handle is 3 / 3 = 1.
                points.insert(points.end(), {double(c[2 * i]), double(c[2 * i + 1]), 0.0});
                gluTessVertex(t, &points[points.size() - 3],
                              reinterpret_cast<void*>(static_cast<uintptr_t>(points.size() / 3)));
            }
            gluTessEndContour(t);
        }
        gluTessEndPolygon(t);
        gluDeleteTess(t);
    }
};

// The shapes shared by three of the tests. Coordinates have to stay between 0 and 100, as the
// coverage test samples just that square. Shapes with holes or islands list one contour for each
// outline.
std::vector<Case> cases() {
    Contour star; // a pentagram: under the odd rule its middle pentagon is a hole
    for (int i = 0; i < 5; ++i) {
        // Each step is 144 degrees, so the line visits every second corner of a regular pentagon
        // and crosses itself five times.
        const double a = -M_PI / 2 + 4.0 * M_PI * i / 5;
        star.push_back(static_cast<float>(50 + 40 * std::cos(a)));
        star.push_back(static_cast<float>(50 + 40 * std::sin(a)));
    }
    Contour clockwise_ellipse; // round and convex: answered without the sweep
    for (int i = 0; i < 64; ++i) {
        const double a = -2.0 * M_PI * i / 64;
        clockwise_ellipse.push_back(static_cast<float>(50 + 45 * std::cos(a)));
        clockwise_ellipse.push_back(static_cast<float>(50 + 20 * std::sin(a)));
    }
    Contour heptagram; // turns one way throughout but winds twice round its middle
    for (int i = 0; i < 7; ++i) {
        // Seven steps of about 103 degrees add up to two full turns. The corners all turn the same
        // way, so a check of turn direction alone would take this for a convex outline.
        const double a = 2.0 * 2.0 * M_PI * i / 7;
        heptagram.push_back(static_cast<float>(50 + 45 * std::cos(a)));
        heptagram.push_back(static_cast<float>(50 + 45 * std::sin(a)));
    }
    return {
        {"square", {{10, 10, 90, 10, 90, 90, 10, 90}}},
        {"triangle", {{10, 10, 90, 30, 40, 85}}},
        {"clockwise ellipse", {clockwise_ellipse}},
        {"square with a point on one side", {{10, 10, 50, 10, 90, 10, 90, 90, 10, 90}}},
        {"heptagram", {heptagram}},
        {"convex hexagon", {regular(50, 50, 40, 6, 0.1f)}},
        {"square with a square hole", {{10, 10, 90, 10, 90, 90, 10, 90}, {30, 30, 70, 30, 70, 70, 30, 70}}},
        {"hole wound the same way", {{10, 10, 90, 10, 90, 90, 10, 90}, {30, 30, 30, 70, 70, 70, 70, 30}}},
        {"bow tie", {{10, 10, 90, 90, 90, 10, 10, 90}}},
        {"overlapping squares", {{10, 10, 60, 10, 60, 60, 10, 60}, {40, 40, 90, 40, 90, 90, 40, 90}}},
        {"pentagram", {star}},
        {"comb", {{10, 10, 90, 10, 90, 90, 75, 90, 75, 30, 60, 30, 60, 90, 45, 90, 45, 30, 30, 30, 30, 90, 10, 90}}},
        {"ring of 200 points", {regular(50, 50, 45, 200), regular(50, 50, 20, 120, 0.3f)}},
        // Outlines apart from one another: answered without the sweep by joining holes to their
        // outline; the sweep takes those that touch or nest deeper.
        {"ring of 48 points", {regular(50, 50, 45, 32), regular(50, 50, 20, 16, 0.3f)}},
        {"two islands", {{10, 10, 40, 10, 40, 40, 10, 40}, {60, 60, 90, 60, 90, 90, 60, 90}}},
        {"two holes side by side",
         {{5, 5, 95, 5, 95, 95, 5, 95}, {15, 40, 35, 40, 35, 60, 15, 60}, {60, 40, 80, 40, 80, 60, 60, 60}}},
        {"island in a hole", {{5, 5, 95, 5, 95, 95, 5, 95}, {20, 20, 80, 20, 80, 80, 20, 80}, {40, 40, 60, 40, 60, 60, 40, 60}}},
        {"squares touching at a corner", {{10, 10, 50, 10, 50, 50, 10, 50}, {50, 50, 90, 50, 90, 90, 50, 90}}},
        // A spike rising from the bottom hides the low end of the slanted edge the hole's ray
        // meets first: the hole is joined to the spike's tip.
        {"hole behind a spike", {{5, 5, 50, 5, 65, 40, 70, 5, 95, 5, 70, 95, 5, 95}, {30, 40, 40, 50, 30, 60, 20, 50}}},
        {"comb with a hole in its back",
         {{10, 10, 90, 10, 90, 90, 75, 90, 75, 30, 60, 30, 60, 90, 45, 90, 45, 30, 30, 30, 30, 90, 10, 90},
          {20, 15, 80, 15, 80, 25, 20, 25}}},
    };
}

// Compares the mesh with the even-odd rule at 10,000 points for each shape. This finds gaps,
// filled holes and overlapping triangles, whichever way the diagonals run.
TEST(PolygonTriangulator, CoversExactlyTheEvenOddInsideOfEachOutline) {
    PolygonTriangulator t;
    for (const Case& c : cases()) {
        // The same triangulator serves all the shapes, so begin has to drop the contours and the
        // result of the shape before.
        t.begin();
        for (const Contour& contour : c.contours)
            t.add_contour(contour.data(), static_cast<uint32_t>(contour.size() / 2));
        ASSERT_TRUE(t.triangulate(true)) << c.name;
        int wrong = 0;
        for (int i = 0; i < 100; ++i)
            for (int j = 0; j < 100; ++j) {
                // The offsets keep the samples off whole coordinates, where most corners and
                // straight sides in the table lie and where the strict tests would count no
                // triangle.
                const double x = i + 0.37, y = j + 0.61;
                const int expected = inside_even_odd(c.contours, x, y) ? 1 : 0;
                // Adds one for each sample that disagrees. A count of 2 is wrong too, even inside
                // the shape.
                wrong += covering_triangles(t.vertices(), t.indices(), x, y) != expected;
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST(PolygonTriangulator, TakesTheSweepOnlyForOutlinesThatMeetNestDeepOrRunStraightOn) {
    // These names must match the table exactly, as a row not found here is expected to avoid the
    // sweep. The two rings have the same radii and differ in their number of points: with 320 the
    // ring is swept, with 48 it is not.
    const std::vector<std::string> swept = {"square with a point on one side", "heptagram", "bow tie",
                                            "overlapping squares", "pentagram", "ring of 200 points",
                                            "island in a hole", "squares touching at a corner"};
    PolygonTriangulator t;
    for (const Case& c : cases()) {
        t.begin();
        for (const Contour& contour : c.contours)
            t.add_contour(contour.data(), static_cast<uint32_t>(contour.size() / 2));
        ASSERT_TRUE(t.triangulate(true)) << c.name;
        EXPECT_EQ(t.swept(), std::find(swept.begin(), swept.end(), c.name) != swept.end()) << c.name;
    }
}

// Diagonals may differ from GLU's, as the flipping pass is on, so single triangles are not
// compared. A flip changes neither the number of triangles nor the area they cover, and both must
// agree.
TEST(PolygonTriangulator, MatchesGluOnTheSameContours) {
    PolygonTriangulator t;
    for (const Case& c : cases()) {
        PlainGlu glu(c.contours);
        t.begin();
        for (const Contour& contour : c.contours)
            t.add_contour(contour.data(), static_cast<uint32_t>(contour.size() / 2));
        ASSERT_TRUE(t.triangulate(true)) << c.name;
        // GLU's point list repeats shared corners, so the comparison is between index counts and
        // not between vertex counts.
        EXPECT_EQ(t.indices().size(), glu.idx.size()) << c.name;
        EXPECT_NEAR(area(t.vertices(), t.indices()), area(glu.xy, glu.idx), 1e-3) << c.name;
    }
}

TEST(PolygonTriangulator, GivesSeparateTrianglesEvenForASingleConvexContour) {
    // Without an edge-flag callback GLU answers a convex contour with one fan; the mesh takes
    // triangle lists only, so the triangulator must never see one.
    PolygonTriangulator t;
    const Contour hexagon = regular(0, 0, 10, 6);
    t.begin();
    t.add_contour(hexagon.data(), 6);
    ASSERT_TRUE(t.triangulate(false));
    // Six corners need 6 - 2 = 4 triangles, which is 12 indices. The vertex list is 12 long as
    // well, for another reason: six points of two floats, each stored once.
    EXPECT_EQ(t.indices().size(), 12u);
    EXPECT_EQ(t.vertices().size(), 12u);
    // Shows that registering the edge-flag callback is enough to make plain GLU give triangle
    // lists for the same hexagon.
    PlainGlu glu({hexagon});
    for (unsigned p : glu.primitives)
        EXPECT_EQ(p, static_cast<unsigned>(GL_TRIANGLES));
}

// Shapes often come with their first point repeated at the end. Kept as it is, that point would be
// a fifth vertex and a side of no length.
TEST(PolygonTriangulator, DropsTheRepeatedClosingPointAndMakesNoExtraVertex) {
    PolygonTriangulator t;
    const Contour closed = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    t.begin();
    // The count passed is in points, not floats, and includes the repeated one. Four points and 6
    // indices, two triangles, must remain.
    t.add_contour(closed.data(), 5);
    ASSERT_TRUE(t.triangulate(true));
    EXPECT_EQ(t.vertices().size() / 2, 4u);
    EXPECT_EQ(t.indices().size(), 6u);
}

// Neighbouring triangles whose shared edge faces a far corner inside the other's circumcircle.
int delaunay_violations(const std::vector<float>& xy, const std::vector<uint32_t>& idx) {
    // Widens to double before any arithmetic, because the determinant below multiplies four
    // lengths together and floats would lose the small differences it depends on.
    auto P = [&](uint32_t i) { return std::pair<double, double>(xy[2 * i], xy[2 * i + 1]); };
    int violations = 0;
    for (size_t a = 0; a < idx.size(); a += 3)
        for (size_t b = 0; b < idx.size(); b += 3) {
            // Neighbours share two corners; the third corner of b must lie outside a's circle.
            int shared = 0;
            // Holds the corner of b that is not on a. It means something only when exactly two
            // corners are shared, which is checked before it is used. Corners are matched by
            // index, so the mesh must store shared points once.
            uint32_t far = 0;
            for (int m = 0; m < 3; ++m) {
                const bool on_a = idx[b + m] == idx[a] || idx[b + m] == idx[a + 1] || idx[b + m] == idx[a + 2];
                shared += on_a ? 1 : 0;
                if (!on_a)
                    far = idx[b + m];
            }
            if (a == b || shared != 2)
                continue;
            auto [ax, ay] = P(idx[a]);
            auto [bx, by] = P(idx[a + 1]);
            auto [cx, cy] = P(idx[a + 2]);
            auto [dx, dy] = P(far);
            // Twice the signed area of a. Its sign gives the winding, and the determinant below
            // changes sign with it.
            const double o = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
            const double adx = ax - dx, ady = ay - dy, bdx = bx - dx, bdy = by - dy, cdx = cx - dx, cdy = cy - dy;
            // In-circle determinant: positive for a counter-clockwise triangle when the far point
            // lies inside its circle, zero when it lies on it. For corners (0,0), (1,0), (1,1) and
            // far point (0,1) it is 1 - 2 + 1 = 0.
            const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) -
                               (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                               (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
            // The sign is first made independent of the winding. Both sides grow with the fourth
            // power of length, so the tolerance works at any scale, and four points on one circle
            // are not counted. Each pair is visited from both sides, so one bad edge can count
            // twice.
            if ((o > 0 ? det : -det) > 1e-6 * o * o)
                ++violations;
        }
    return violations;
}

TEST(PolygonTriangulator, DelaunayPassLeavesNoInteriorEdgeFacingAPointInsideItsCircle) {
    // GLU's sweep answers a half disc with a fan of slivers from one end of its flat side.
    Contour half_disc;
    // The bound is inclusive, which gives 33 points with both ends of the flat side among them.
    // The closing edge forms that side.
    for (int i = 0; i <= 32; ++i) {
        const double a = M_PI * i / 32;
        half_disc.push_back(static_cast<float>(100 * std::cos(a)));
        half_disc.push_back(static_cast<float>(100 * std::sin(a)));
    }
    PolygonTriangulator t;
    t.begin();
    t.add_contour(half_disc.data(), 33);
    ASSERT_TRUE(t.triangulate(false));
    // Without the pass there must be something to repair; otherwise the zero expected further down
    // would prove nothing.
    EXPECT_GT(delaunay_violations(t.vertices(), t.indices()), 0);
    const double plain_area = area(t.vertices(), t.indices());

    t.begin();
    t.add_contour(half_disc.data(), 33);
    ASSERT_TRUE(t.triangulate(true));
    EXPECT_GT(t.flips(), 0u);
    // 33 corners give 33 - 2 = 31 triangles. The pass swaps diagonals, so it neither adds nor
    // removes any.
    EXPECT_EQ(t.indices().size(), 31u * 3);
    EXPECT_EQ(delaunay_violations(t.vertices(), t.indices()), 0);
    EXPECT_NEAR(area(t.vertices(), t.indices()), plain_area, 1e-6 * plain_area);
}

// Runs one outline in both windings. The answer must have the same size, meet the Delaunay
// condition and come out counter-clockwise, even if the input was clockwise.
TEST(PolygonTriangulator, AConvexOutlineIsDelaunayAfterThePassInEitherWinding) {
    // A flat ellipse: convex, so answered without the sweep, and far from cocircular.
    Contour ellipse;
    for (int i = 0; i < 48; ++i) {
        const double a = 2.0 * M_PI * i / 48;
        ellipse.push_back(static_cast<float>(100 * std::cos(a)));
        ellipse.push_back(static_cast<float>(15 * std::sin(a)));
    }
    Contour reversed;
    // Walks back one pair at a time and copies x before y, so the order of points is reversed but
    // not the coordinates within a point. Stopping at i >= 2 keeps the unsigned index from
    // wrapping.
    for (size_t i = ellipse.size(); i >= 2; i -= 2)
        reversed.insert(reversed.end(), {ellipse[i - 2], ellipse[i - 1]});
    for (const Contour* outline : {&ellipse, &reversed}) {
        PolygonTriangulator t;
        t.begin();
        t.add_contour(outline->data(), 48);
        ASSERT_TRUE(t.triangulate(true));
        // 48 corners give 46 triangles, and the vertex count below shows that no point was added
        // or stored twice.
        EXPECT_EQ(t.indices().size(), 46u * 3);
        EXPECT_EQ(t.vertices().size(), 48u * 2);
        EXPECT_EQ(delaunay_violations(t.vertices(), t.indices()), 0);
        // Every triangle wound counter-clockwise, as the sweep gives them.
        const std::vector<float>& xy = t.vertices();
        const std::vector<uint32_t>& idx = t.indices();
        for (size_t k = 0; k < idx.size(); k += 3) {
            const float* a = &xy[2 * idx[k]];
            const float* b = &xy[2 * idx[k + 1]];
            const float* c = &xy[2 * idx[k + 2]];
            // The cross product of two sides is positive for a counter-clockwise triangle. Asking
            // for more than zero also rules out triangles without area.
            EXPECT_GT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0.0f) << "triangle " << k / 3;
        }
    }
}

// One bad coordinate refuses the whole set, including the good contour added before it, and leaves
// both lists empty so that a caller cannot draw half a shape.
TEST(PolygonTriangulator, RefusesPointsThatAreNotFiniteAndKeepsNothing) {
    PolygonTriangulator t;
    const Contour good = {0, 0, 10, 0, 10, 10};
    const Contour bad = {0, 0, NAN, 0, 10, 10};
    t.begin();
    t.add_contour(good.data(), 3);
    t.add_contour(bad.data(), 3);
    EXPECT_FALSE(t.triangulate(true));
    EXPECT_EQ(t.failure(), PolygonTriangulator::Failure::NonFinitePoint);
    EXPECT_TRUE(t.vertices().empty());
    EXPECT_TRUE(t.indices().empty());
    // The next polygon set starts clean.
    t.begin();
    // Reuses the same object on purpose: begin must clear the failure as well as the contours, or
    // this valid triangle would be refused too.
    t.add_contour(good.data(), 3);
    EXPECT_TRUE(t.triangulate(true));
    EXPECT_EQ(t.indices().size(), 3u);
}

// An outline that encloses nothing is a valid request with an empty answer, so triangulate returns
// true, unlike for points that are not finite.
TEST(PolygonTriangulator, DegenerateOutlinesGiveNoTrianglesAndNoFailure) {
    const std::vector<Contour> degenerate = {
        {0, 0, 10, 0, 20, 0, 30, 0},  // collinear
        {5, 5, 5, 5, 5, 5},           // one point three times
        {0, 0, 10, 10},               // two points
        {0, 0, 10, 0, 10, 10, 10, 0}, // folds back on itself
    };
    PolygonTriangulator t;
    for (const Contour& c : degenerate) {
        t.begin();
        t.add_contour(c.data(), static_cast<uint32_t>(c.size() / 2));
        EXPECT_TRUE(t.triangulate(true));
        // The check is on area and not on the number of indices, with a small tolerance for
        // rounding.
        EXPECT_NEAR(area(t.vertices(), t.indices()), 0.0, 1e-9);
    }
}

} // namespace
