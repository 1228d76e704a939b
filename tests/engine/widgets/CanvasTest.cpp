// The canvas's shapes and the mesh it builds from them, without GL: contours as the drawing
// operations leave them, even-odd fills, and stroke widths with and without the hairline flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/UtilComponents/Widgets/Canvas.h"
#include "util/diagnostics/Logger.h"

namespace brennic {
namespace {

// The members are initialised in the order they are declared, and each needs the ones above it:
// the scene comes from the director, and the core and the canvas from the scene.
struct Board {
    Director director;
    Scene* scene = director.CreateScene("Board");
    // Renderers belong to a render core of their scene.
    RenderCore* core = scene->AddComponent<RenderCore>(scene->create_entity(), 1);
    Canvas* canvas = scene->AddComponent<Canvas>(scene->create_entity());

    // Uses at(), so a shape or contour that was not made throws and fails the test instead of
    // reading past the end.
    const std::vector<Vec2D>& contour(size_t shape, size_t index) const { return canvas->shapes.at(shape).contours.at(index); }
    // Whether a triangle of the built mesh covers the point.
    bool covers(double x, double y) const {
        const auto& v = canvas->mesh.vertices;
        const auto& idx = canvas->mesh.indices;
        // Written as i + 2 < size so that an empty mesh gives no round; size - 2 would wrap
        // around.
        for (uint32_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
            // The sign tells on which side of the edge from p to q the point lies.
            const auto side = [&](const Vertex& p, const Vertex& q) {
                return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
            };
            const double s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
            // Both signs are accepted, so the winding of the triangles does not matter, and a
            // point on an edge counts as covered.
            if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
        }
        return false;
    }
    // The mesh's extent across y, over the vertices.
    std::pair<float, float> y_extent() const {
        // An empty mesh returns these start values, low above high, which no expected extent can
        // match.
        float lo = 1e9f, hi = -1e9f;
        for (const Vertex& v : canvas->mesh.vertices) {
            lo = std::min(lo, v.y);
            hi = std::max(hi, v.y);
        }
        return {lo, hi};
    }
};

TEST(Canvas, ClosePathSnapsANearlyClosedContourAndOtherwiseAppendsTheStart) {
    Board b;
    b.canvas->MoveTo(0, 0);
    b.canvas->LineTo(1, 0);
    b.canvas->LineTo(1, 1);
    // The last point is about 0.0005 from the start, so it is replaced by the start: four points,
    // not five.
    b.canvas->LineTo(0.0005, 0.0002);
    b.canvas->ClosePath();
    EXPECT_EQ(b.contour(0, 0), (std::vector<Vec2D>{{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
    // The arguments are the two x values and then the two y values. The outline starts at the low
    // x and high y and ends on that same point.
    b.canvas->DrawRect(0, 2, 0, 1);
    EXPECT_EQ(b.contour(0, 1), (std::vector<Vec2D>{{0, 1}, {2, 1}, {2, 0}, {0, 0}, {0, 1}}));
    // A line is stored out and back as three points, which is why the pen ends at the start and
    // not at {3, 0}.
    b.canvas->DrawLine({0, 0}, {3, 0});
    EXPECT_EQ(b.contour(0, 2), (std::vector<Vec2D>{{0, 0}, {3, 0}, {0, 0}}));
    EXPECT_EQ(b.canvas->pen, (Vec2D{0, 0}));
}

// The sweep is in degrees, and the points are one more than the segments.
struct ArcCase {
    double sweep;
    size_t points;
};

TEST(Canvas, ArcsTakeOneSegmentPerTenDegreesAndAtLeastOne) {
    // 15 degrees are one and a half steps and give one segment, so the count rounds down; -90
    // counts by its size, 9 segments and 10 points; a zero sweep still gets one.
    for (const ArcCase c : {ArcCase{15, 2}, ArcCase{90, 10}, ArcCase{-90, 10}, ArcCase{0, 2}}) {
        Board b;
        // The arc starts at 90 degrees on a circle of radius 2 around {1, 1}, so its first point
        // is {1, 3} for every sweep.
        b.canvas->ArcTo({1, 1}, 2.0f, c.sweep, 90);
        const std::vector<Vec2D>& arc = b.contour(0, 0);
        ASSERT_EQ(arc.size(), c.points) << c.sweep;
        EXPECT_NEAR(arc.front().x, 1, 1e-9);
        EXPECT_NEAR(arc.front().y, 3, 1e-9);
    }
}

TEST(Canvas, ArrowsDotsAndStyleChanges) {
    Board b;
    b.canvas->DrawArrow({1, 1}, {1, 1});
    EXPECT_TRUE(b.contour(0, 0).empty()) << "an arrow without length adds nothing";
    b.canvas->DrawArrow({0, 0}, {1, 0});
    ASSERT_EQ(b.canvas->shapes[0].contours.size(), 4u);
    const Vec2D head = b.contour(0, 1)[1];
    // The head's strokes are 0.2 long at 45 degrees to the shaft, so they end about 0.141 behind
    // the tip and as far to the side. The side is left open by the abs.
    EXPECT_NEAR(head.x, 1 - 0.2 * 0.7071067811865476, 1e-9);
    EXPECT_NEAR(std::abs(head.y), 0.2 * 0.7071067811865476, 1e-9);
    b.canvas->DrawDot({5, 5});
    // A full turn in steps of ten degrees is 36 segments, so 37 points. Point 9 is at 90 degrees,
    // straight above the centre by the dot's radius of 0.2.
    EXPECT_EQ(b.contour(0, 3).size(), 37u);
    EXPECT_NEAR(b.contour(0, 3)[9].y, 5.2, 1e-9);

    LineStyle red;
    red.color = {1, 0, 0, 1};
    b.canvas->SetLineStyle(red);
    EXPECT_EQ(b.canvas->shapes.size(), 2u) << "a new colour after drawing starts a shape";
    EXPECT_EQ(b.canvas->shapes.back().kind, CanvasShape::kStroke);
    b.canvas->DrawLine({0, 0}, {1, 1});
    red.hairline = true;
    b.canvas->SetLineStyle(red);
    EXPECT_EQ(b.canvas->shapes.size(), 2u) << "the hairline flag alone does not";
    EXPECT_TRUE(b.canvas->shapes.back().line_style.hairline);
}

TEST(Canvas, FillsAreEvenOddAndAShapeWithAnEmptyFirstContourIsNotDrawn) {
    Board b;
    b.canvas->BeginFill({0, 0, 1, 1});
    b.canvas->DrawRect(0, 4, 0, 4);
    b.canvas->DrawRect(1, 3, 1, 3);
    b.canvas->EndFill();
    b.canvas->rebuild();
    EXPECT_TRUE(b.covers(0.5, 0.5));
    // The point {2, 2} lies inside both squares, an even count, while {0.5, 0.5} lies inside one.
    EXPECT_FALSE(b.covers(2, 2)) << "the inner square is a hole";
    EXPECT_EQ(b.canvas->mesh.vertices[0].b, 1.0f);

    Board empty_first;
    // A new canvas already has a shape, so back() is valid before anything is drawn.
    CanvasShape& s = empty_first.canvas->shapes.back();
    s.kind = CanvasShape::kFill;
    // The second contour is a triangle that could be filled by itself; the empty first one must
    // still drop the whole shape.
    s.contours = {{}, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}};
    empty_first.canvas->rebuild();
    EXPECT_TRUE(empty_first.canvas->mesh.indices.empty());
}

// Width 0.1 is 0.1 in total either way: 0.05 on each side of the line.
TEST(Canvas, AStrokeIsItsWidthWideWithOrWithoutTheHairlineFlag) {
    for (bool hairline : {false, true}) {
        SCOPED_TRACE(hairline);
        Board b;
        LineStyle s;
        // With butt ends nothing reaches past x = 0 and x = 2. The path is made with MoveTo and
        // LineTo to stay open, as DrawLine would return to its start.
        s.cap = LineStyle::kCapButt;
        s.hairline = hairline;
        b.canvas->SetLineStyle(s);
        b.canvas->MoveTo(0, 0);
        b.canvas->LineTo(2, 0);
        b.canvas->rebuild();
        const auto [lo, hi] = b.y_extent();
        EXPECT_NEAR(lo, -0.05, 1e-3);
        EXPECT_NEAR(hi, 0.05, 1e-3);
        EXPECT_TRUE(b.covers(1, 0.04));
        EXPECT_FALSE(b.covers(1, 0.06));
        EXPECT_FALSE(b.covers(-0.01, 0)) << "butt ends stop at the end points";
    }
}

TEST(Canvas, TheOffsetStrokeOfALineIsAClosedOutlineAroundIt) {
    Board b;
    LineStyle s;
    s.width = 0.2;
    b.canvas->SetLineStyle(s);
    b.canvas->DrawLine({0, 0}, {2, 0});
    b.canvas->rebuild();
    // Half of the width 0.2 lies on each side, so 0.09 is inside and 0.11 outside.
    EXPECT_TRUE(b.covers(1, 0.09));
    EXPECT_TRUE(b.covers(-0.09, 0)) << "around the end point too";
    EXPECT_FALSE(b.covers(1, 0.11));
}

// Death tests match what the dying process wrote to stderr, so the crash text has to go there.
void print_crash_text(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

// Curves drawn point by point, a pixel or two apart, are stroked from fewer points; the outline
// must still follow the curve to within a fraction of a pixel.
// 60 pixels a unit: a stroke 0.1 wide is 6 pixels.
TEST(Canvas, FinelyDrawnCurvesKeepTheirShapeInTheOffsetStroke) {
    Board circle;
    LineStyle s;
    circle.canvas->SetLineStyle(s);
    const auto on_circle = [](double r, double a) { return Vec2D{r * std::cos(a), r * std::sin(a)}; };
    circle.canvas->MoveTo(3, 0);
    // Starts at 1 because MoveTo set point 0. The points are 2 * pi * 3 / 600, about 0.031 units
    // or 1.9 pixels, apart.
    for (int i = 1; i < 600; ++i) {
        const Vec2D p = on_circle(3, 2 * M_PI * i / 600);
        circle.canvas->LineTo(p.x, p.y);
    }
    circle.canvas->ClosePath();
    circle.canvas->rebuild();
    for (const Vertex& v : circle.canvas->mesh.vertices) {
        const double r = std::hypot(v.x, v.y);
        // The stroke spans radii 2.95 to 3.05, and the margin of 0.005 is 0.3 of a pixel.
        ASSERT_TRUE(r > 2.95 - 0.005 && r < 3.05 + 0.005) << "a corner of the outline " << r << " from the centre";
    }
    // The corners alone would not show a gap or a chord cut between them, so points in the stroke
    // are sampled too. 97 shares no factor with 600, so apart from angle 0 the samples fall
    // between the drawn points.
    for (int i = 0; i < 97; ++i) {
        const double a = 2 * M_PI * i / 97;
        for (const double r : {2.96, 3.0, 3.04}) {
            const Vec2D p = on_circle(r, a);
            EXPECT_TRUE(circle.covers(p.x, p.y)) << "radius " << r << " at " << a;
        }
        // These radii are 0.02, or 1.2 pixels, outside the stroke on either side; the inner one
        // also shows that the ring is hollow.
        for (const double r : {2.93, 3.07}) {
            const Vec2D p = on_circle(r, a);
            EXPECT_FALSE(circle.covers(p.x, p.y)) << "radius " << r << " at " << a;
        }
    }
}

TEST(CanvasDeathTest, ANewShapeInsideAnOpenFillIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Set outside the death statement, yet the child has it too, since in the threadsafe style it
    // runs this test from the top.
    set_crash_reporter_hooks({nullptr, &print_crash_text});
    EXPECT_DEATH(
        {
            Board b;
            b.canvas->BeginFill({1, 1, 1, 1});
            b.canvas->DrawRect(0, 1, 0, 1);
            b.canvas->Clear();
        },
        "Began new Canvas drawing shape before calling EndFill\\(\\)");
}

}  // namespace
}  // namespace brennic
