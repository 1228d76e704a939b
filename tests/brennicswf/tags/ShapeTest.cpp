// Shape records and outline building: flattening, curve flatness, point merging, chaining,
// stroke widths and draw order, and the guards against bad style indices and settings.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/tags/DefineBits.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/ShapeCrossings.h"
#include "brennicswf/tags/TessellationWork.h"
#include "tests/brennicswf/tags/ChainPieceByPiece.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace swftest;

namespace {

// Builds one shape from its records (version 1 unless given) and returns its mesh input.
struct Built {
    std::unique_ptr<swf::SWF> file;
    swf::DefineShape* shape = nullptr;
};

Built build(const std::vector<SolidFill>& fills, const std::vector<Line>& lines, const std::vector<Edge>& edges,
            int version = 1, const std::vector<std::pair<std::vector<SolidFill>, std::vector<Line>>>& news = {}) {
    Built b;
    b.file = load(file(cat({tag(shape_code(version), define_shape_body(1, fills, lines, edges, version, 2000, 2000, news)),
                            show_frame()})));
    EXPECT_TRUE(b.file->ok()) << b.file->error;
    b.shape = dynamic_cast<swf::DefineShape*>(b.file->dictionary.get_character(1));
    return b;
}

double deviation_from_parabola(const ShapePoint& p, double p0x, double p0y, double cx, double cy, double p2x,
                               double p2y) {
    double best = 1e9;
    for (int i = 0; i <= 4000; ++i) {
        const double t = i / 4000.0;
        const double x = (1 - t) * (1 - t) * p0x + 2 * t * (1 - t) * cx + t * t * p2x;
        const double y = (1 - t) * (1 - t) * p0y + 2 * t * (1 - t) * cy + t * t * p2y;
        best = std::min(best, std::hypot(x - p.x, y - p.y));
    }
    return best;
}

struct SettingsGuard {
    swf::ShapeBuildSettings saved = swf::shape_build_settings();
    ~SettingsGuard() { swf::shape_build_settings() = saved; }
};

TEST(ShapeBuild, SquareIsOneClosedContourInPixels) {
    auto b = build({{0xFF0000FF}}, {}, {{Edge::Move, 100, 60, 0, 0, 1}, {Edge::Line, 400}, {Edge::Line, 0, 400},
                                        {Edge::Line, -400}, {Edge::Line, 0, -400}});
    ASSERT_NE(b.shape, nullptr);
    const auto& paths = b.shape->mesh_input.fill_paths;
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].fill_index, 1);
    EXPECT_EQ(paths[0].color, 0xFF0000FFu);
    ASSERT_EQ(paths[0].contours.size(), 1u);
    const auto& pts = paths[0].contours[0].points;
    ASSERT_EQ(pts.size(), 5u);
    const float expect[5][2] = {{5, 3}, {25, 3}, {25, 23}, {5, 23}, {5, 3}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(pts[i].x, expect[i][0]);
        EXPECT_FLOAT_EQ(pts[i].y, expect[i][1]);
    }
    EXPECT_TRUE(b.shape->shape.records.empty()); // the decoded records are freed
}

TEST(ShapeBuild, CurveOnItsChordAddsOnlyItsEnd) {
    auto b = build({{0xFF00FF00}}, {}, {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Curve, 200, 0, 200, 0}, {Edge::Line, 0, 400},
                                        {Edge::Line, -400, -400}});
    const auto& pts = b.shape->mesh_input.fill_paths[0].contours[0].points;
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_FLOAT_EQ(pts[1].x, 20.0f);
}

TEST(ShapeBuild, BulgingCurveStaysWithinTheTolerance) {
    SettingsGuard guard;
    swf::shape_build_settings().simplify = false; // every subdivision point is kept
    // From (0,0) through control (20,20) px to (40,0) px: the curve bulges 10 px.
    auto b = build({{0xFF00FF00}}, {}, {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Curve, 400, 400, 400, -400}, {Edge::Line, -800, 0}});
    const auto& pts = b.shape->mesh_input.fill_paths[0].contours[0].points;
    ASSERT_GT(pts.size(), 6u);
    // Each chord of the flattened curve may leave the curve by at most 0.2 px (resolution 5).
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        EXPECT_LT(deviation_from_parabola(pts[i], 0, 0, 20, 20, 40, 0), 1e-3) << i;
        const ShapePoint mid{(pts[i - 1].x + pts[i].x) / 2, (pts[i - 1].y + pts[i].y) / 2};
        EXPECT_LE(deviation_from_parabola(mid, 0, 0, 20, 20, 40, 0), 0.2 + 1e-3) << i;
    }
}

TEST(ShapeBuild, CollinearPointsMergeAtHalfADegreeNotAtTwo) {
    // Second edge turns by the given angle; both edges are 2 px long.
    struct Case {
        double degrees;
        size_t points;
    };
    for (const Case c : {Case{0.5, 2u}, Case{2.0, 3u}}) {
        const double rad = c.degrees * 3.14159265358979 / 180.0;
        const auto dx = static_cast<int32_t>(std::lround(40 * std::cos(rad)));
        const auto dy = static_cast<int32_t>(std::lround(40 * std::sin(rad)));
        auto b = build({}, {{20, 0xFF000000}}, {{Edge::Move, 0, 0, 0, 0, -1, -1, 1}, {Edge::Line, 40, 0}, {Edge::Line, dx, dy}});
        const auto& outline = b.shape->mesh_input.stroke_outlines;
        ASSERT_FALSE(outline.empty());
        EXPECT_EQ(outline[0].contours[0].points.size(), c.points) << c.degrees << " degrees";
    }
}

TEST(ShapeBuild, CloseLastPointIsDroppedButEndsTheContour) {
    // 0.2 px = 4 twips after a 5 px edge.
    auto b = build({}, {{20, 0xFF000000}}, {{Edge::Move, 0, 0, 0, 0, -1, -1, 1}, {Edge::Line, 100, 0}, {Edge::Line, 0, 4}});
    const auto& pts = b.shape->mesh_input.stroke_outlines[0].contours[0].points;
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_FLOAT_EQ(pts[2].y, 0.2f);
    EXPECT_GE(b.shape->merged_points, 1u);
}

TEST(ShapeBuild, PiecesOfOneFillAreChained) {
    // Two pieces of fill 1: the second starts where the first ends (forward), a third ends
    // where the chain ends (reversed).
    auto b = build({{0xFFFFFFFF}},
                   {},
                   {{Edge::Move, 0, 0, 0, 0, 1},
                    {Edge::Line, 400, 0},
                    {Edge::Move, 400, 0, 0, 0, 1},
                    {Edge::Line, 0, 400},
                    {Edge::Move, 0, 0, 0, 0, 1},
                    {Edge::Line, 400, 400}});
    const auto& contours = b.shape->mesh_input.fill_paths[0].contours;
    ASSERT_EQ(contours.size(), 1u);
    const auto& pts = contours[0].points;
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_FLOAT_EQ(pts[2].x, 20.0f);
    EXPECT_FLOAT_EQ(pts[2].y, 20.0f);
    EXPECT_FLOAT_EQ(pts[3].x, 0.0f);
    EXPECT_FLOAT_EQ(pts[3].y, 0.0f);
}

double polygon_height(const ShapePath& p) {
    double lo = 1e9, hi = -1e9;
    for (const auto& c : p.contours)
        for (const auto& pt : c.points) {
            lo = std::min(lo, static_cast<double>(pt.y));
            hi = std::max(hi, static_cast<double>(pt.y));
        }
    return hi - lo;
}

TEST(ShapeBuild, ThinLinesAreWidenedToTwoTwips) {
    for (const auto& [width, expected_px] : {std::pair{1, 0.1}, std::pair{0, 0.1}, std::pair{40, 2.0}}) {
        auto b = build({}, {{static_cast<uint16_t>(width), 0xFF112233}},
                       {{Edge::Move, 0, 1000, 0, 0, -1, -1, 1}, {Edge::Line, 1000, 0}}, 2);
        const auto& paths = b.shape->mesh_input.fill_paths;
        ASSERT_EQ(paths.size(), 1u) << width;
        EXPECT_EQ(paths[0].fill_index, -1);
        EXPECT_EQ(paths[0].color, 0xFF112233u);
        EXPECT_NEAR(polygon_height(paths[0]), expected_px, 0.051) << width;
        ASSERT_EQ(b.shape->mesh_input.stroke_outlines.size(), 2u); // the outline and the group end
    }
}

TEST(ShapeBuild, StyleGroupsDrawFillsThenStrokes) {
    // Group 1: fill 1 (red) and line 1 (blue); NewStyles; group 2: fill 1 (green) and line 1 (white).
    auto b = build({{0xFF0000FF}}, {{40, 0xFFFF0000}},
                   {{Edge::Move, 0, 0, 0, 0, 1, -1, 1},
                    {Edge::Line, 200},
                    {Edge::Line, 0, 200},
                    {Edge::Line, -200, -200},
                    {Edge::NewStyles, 0, 0, 0, 0, -1, -1, -1},
                    {Edge::Move, 400, 0, 0, 0, 1, -1, 1},
                    {Edge::Line, 200},
                    {Edge::Line, 0, 200},
                    {Edge::Line, -200, -200}},
                   2, {{{{0xFF00FF00}}, {{40, 0xFFFFFFFF}}}});
    const auto& paths = b.shape->mesh_input.fill_paths;
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0].color, 0xFF0000FFu);
    EXPECT_EQ(paths[0].fill_index, 1);
    EXPECT_EQ(paths[1].color, 0xFFFF0000u);
    EXPECT_EQ(paths[1].fill_index, -1);
    EXPECT_EQ(paths[2].color, 0xFF00FF00u);
    EXPECT_EQ(paths[2].fill_index, 3); // after the first list (default + 1) comes the new default
    EXPECT_EQ(paths[3].color, 0xFFFFFFFFu);
    EXPECT_EQ(b.shape->mesh_input.fill_styles.size(), 4u);
}

TEST(ShapeBuild, StyleIndicesPastTheListsAreSkipped) {
    LogCapture log;
    auto b = build({{0xFF0000FF}, {0xFF00FF00}}, {}, {{Edge::Move, 0, 0, 0, 0, 3}, {Edge::Line, 200}, {Edge::Line, 0, 200},
                                        {Edge::Line, -200, -200}});
    ASSERT_NE(b.shape, nullptr);
    EXPECT_TRUE(b.shape->mesh_input.fill_paths.empty());
    EXPECT_EQ(b.shape->bad_style_indices, 1u);
    EXPECT_TRUE(log.contains("style indices past the style lists"));
}

TEST(ShapeBuild, CurveResolutionIsClamped) {
    SettingsGuard guard;
    for (double bad : {0.0, -5.0, std::nan(""), 1e12}) {
        swf::set_curve_resolution(bad);
        const double r = swf::shape_build_settings().curve_resolution;
        EXPECT_GE(r, swf::kMinCurveResolution) << bad;
        EXPECT_LE(r, swf::kMaxCurveResolution) << bad;
    }
    // Even at the highest resolution a huge curve is split a bounded number of times.
    swf::set_curve_resolution(1e12);
    swf::shape_build_settings().simplify = false;
    auto b = build({{0xFF00FF00}}, {}, {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Curve, 60000, 60000, 60000, -60000},
                                        {Edge::Line, -60000, 0}, {Edge::Line, -60000, 0}});
    const auto& pts = b.shape->mesh_input.fill_paths[0].contours[0].points;
    EXPECT_LE(pts.size(), (size_t{1} << swf::kMaxCurveDepth) + 3);
}

TEST(ShapeBuild, ManyHugeCurvesHaveABoundedPointCount) {
    SettingsGuard guard;
    swf::set_curve_resolution(swf::kMaxCurveResolution);
    swf::shape_build_settings().simplify = false;
    std::vector<Edge> edges = {{Edge::Move, 0, 0, 0, 0, 1}};
    // Edge deltas hold at most 17 bits; 600 curves bulging 3000 px at a 0.01 px tolerance.
    for (int i = 0; i < 600; ++i)
        edges.push_back({Edge::Curve, (i % 2 ? -60000 : 60000), 60000, (i % 2 ? -60000 : 60000), -60000});
    LogCapture log;
    auto b = build({{0xFF00FF00}}, {}, edges);
    size_t points = 0;
    for (const auto& p : b.shape->mesh_input.fill_paths)
        for (const auto& c : p.contours)
            points += c.points.size();
    EXPECT_LE(points, swf::kMaxCurveSplitsPerShape + 600 + 1); // every split adds a point, every curve its end
    EXPECT_TRUE(log.contains("curve subdivision stopped"));
}

TEST(ShapeBuild, LineStyle2JoinsAndCaps) {
    // A DefineShape4 with a LINESTYLE2 of miter join, factor 3.0; and square caps.
    Bits w;
    w.u16(1);
    w.rect(0, 2000, 0, 2000);
    w.rect(0, 2000, 0, 2000);
    w.u8(0);
    w.u8(0); // no fills
    w.u8(1); // one line style
    w.u16(100);
    w.bits(2, 2); // square start cap
    w.bits(2, 2); // miter join
    w.bits(0, 1); // has fill
    w.bits(0, 3); // no h-scale, no v-scale, hinting
    w.bits(0, 5);
    w.bits(0, 1);
    w.bits(0, 2);
    w.u16(3 * 256);
    w.u8(1); w.u8(2); w.u8(3); w.u8(4);
    w.bits(0, 4);
    w.bits(1, 4);
    write_records(w, {{Edge::Move, 0, 0, 0, 0, -1, -1, 1}, {Edge::Line, 1000, 0}, {Edge::Line, 0, 1000}}, 0, 1, 4);
    auto f = load(file(cat({tag(83, w.bytes), show_frame()})));
    ASSERT_TRUE(f->ok()) << f->error;
    auto* s = dynamic_cast<swf::DefineShape*>(f->dictionary.get_character(1));
    const auto& ls = s->mesh_input.stroke_outlines[0].line_style;
    EXPECT_EQ(ls.form, 1);
    EXPECT_EQ(ls.join, 2);
    EXPECT_EQ(ls.start_cap, 2);
    EXPECT_FLOAT_EQ(ls.miter_limit, 3.0f);
    EXPECT_EQ(ls.color, 0x04030201u);
    // Square caps reach half the width past the open ends: x from -2.5 px.
    double minx = 1e9;
    for (const auto& c : s->mesh_input.fill_paths[0].contours)
        for (const auto& p : c.points)
            minx = std::min(minx, static_cast<double>(p.x));
    EXPECT_NEAR(minx, -2.5, 0.06);
}

TEST(ShapeRecords, StyleArraysAndColours) {
    // 256 solid fills through the 0xFF escape, DefineShape3 colours with alpha.
    std::vector<SolidFill> fills(256, SolidFill{0x80102030});
    auto b = build(fills, {}, {{Edge::Move, 0, 0, 0, 0, 256}, {Edge::Line, 200}, {Edge::Line, 0, 200}, {Edge::Line, -200, -200}}, 3);
    ASSERT_NE(b.shape, nullptr);
    ASSERT_EQ(b.shape->mesh_input.fill_styles.size(), 257u);
    EXPECT_EQ(b.shape->mesh_input.fill_styles[0].color, 0u);
    EXPECT_EQ(b.shape->mesh_input.fill_styles[256].color, 0x80102030u);
    auto b1 = build({{0x80102030}}, {}, {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 200}, {Edge::Line, 0, 200}}, 1);
    EXPECT_EQ(b1.shape->mesh_input.fill_styles[1].color, 0xFF102030u);
}

std::vector<uint8_t> bitmap_fill_shape(uint16_t bitmap_id, uint8_t type) {
    Bits w;
    w.u16(1);
    w.rect(0, 200, 0, 200);
    w.u8(1);
    w.u8(type);
    w.u16(bitmap_id);
    w.matrix(0, 0);
    w.u8(0);
    w.bits(1, 4);
    w.bits(0, 4);
    write_records(w, {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 200}, {Edge::Line, 0, 200}}, 1, 0, 2);
    return tag(22, w.bytes);
}

std::vector<uint8_t> lossless_header_only(uint16_t id) {
    Bits w;
    w.u16(id);
    w.u8(5);
    w.u16(1);
    w.u16(1);
    return tag(20, w.bytes);
}

TEST(ShapeRecords, BitmapFillsMarkOnlyBitmapTags) {
    // Id 7 is a bitmap (marked), id 9 is a shape (never written to), 0xFFFF marks nothing.
    auto f = load(file(cat({lossless_header_only(7),
                            tag(2, define_shape_body(9, {{0xFF0000FF}}, {}, {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 10}})),
                            bitmap_fill_shape(7, 0x41), bitmap_fill_shape(9, 0x40), bitmap_fill_shape(0xFFFF, 0x40),
                            show_frame()})));
    ASSERT_TRUE(f->ok()) << f->error;
    auto* bits = f->dictionary.bitmap_at(7);
    ASSERT_NE(bits, nullptr);
    EXPECT_TRUE(bits->used_clipped);
    EXPECT_FALSE(bits->used_repeating);
    EXPECT_EQ(f->dictionary.bitmap_at(9), nullptr);
    auto* last = dynamic_cast<swf::DefineShape*>(f->dictionary.character_at(1));
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->mesh_input.fill_styles.size(), 2u);
    EXPECT_EQ(last->mesh_input.fill_styles[1].bitmap_id, 0xFFFF);
    EXPECT_EQ(last->mesh_input.fill_styles[1].color, 0xFFFFFFFFu);
}

int32_t g_gradient_calls = 0;

TEST(ShapeRecords, GradientsAreWhiteAndRegisteredOnce) {
    Bits w;
    w.u16(1);
    w.rect(0, 200, 0, 200);
    w.u8(1);
    w.u8(0x10);
    w.matrix(0, 0, true, 0x8000, 0x8000);
    w.bits(0, 2);
    w.bits(0, 2);
    w.bits(2, 4);
    w.u8(0); w.u8(255); w.u8(0); w.u8(0);
    w.u8(255); w.u8(0); w.u8(0); w.u8(255);
    w.u8(0);
    w.bits(1, 4);
    w.bits(0, 4);
    write_records(w, {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 200}, {Edge::Line, 0, 200}, {Edge::Line, -200, -200}}, 1, 0, 2);
    auto& hooks = swf::loader_hooks();
    g_gradient_calls = 0;
    hooks.add_gradient = [](const FillStyle& s) -> int32_t {
        ++g_gradient_calls;
        return s.gradient.count == 2 ? 7 : -1;
    };
    auto f = load(file(cat({tag(22, w.bytes), show_frame()})));
    hooks.add_gradient = nullptr;
    ASSERT_TRUE(f->ok()) << f->error;
    auto* s = dynamic_cast<swf::DefineShape*>(f->dictionary.get_character(1));
    const auto& style = s->mesh_input.fill_styles[1];
    EXPECT_EQ(style.color, 0xFFFFFFFFu);
    EXPECT_EQ(style.gradient.records.size(), 2u);
    EXPECT_EQ(style.gradient.records[1].blue, 255);
    EXPECT_FLOAT_EQ(style.matrix.a, 0.5f);
    EXPECT_EQ(style.gradient_row, 7);
    EXPECT_EQ(g_gradient_calls, 1);
    EXPECT_TRUE(s->has_gradient_fills);
}

TEST(ShapeRecords, VerticalLineStoresOnlyDeltaY) {
    Bits w;
    w.bits(1, 1);
    w.bits(1, 1);
    w.bits(4, 4); // 6 bits
    w.bits(0, 1);
    w.bits(1, 1);
    w.sbits(-7, 6);
    w.align();
    BitStream s(w.bytes.data(), static_cast<uint32_t>(w.bytes.size()));
    ShapeReadContext ctx;
    ctx.stream = &s;
    const ShapeRecord r = read_shape_record(ctx);
    EXPECT_EQ(r.kind, ShapeRecord::Straight);
    EXPECT_EQ(r.value1, 0);
    EXPECT_EQ(r.value2, -7);
    EXPECT_EQ(r.flags, 0x05);
}



// A star polygon {n/k}: n corners on a circle, each joined to the k-th next; every edge
// crosses 2(k - 1) others, n(k - 1) crossings in all.
std::vector<Edge> star(int n, int k, int radius = 20000) {
    std::vector<std::pair<int, int>> corners;
    for (int i = 0; i <= n; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * ((static_cast<long>(i) * k) % n) / n;
        corners.push_back({static_cast<int>(std::lround(radius * std::cos(a))), static_cast<int>(std::lround(radius * std::sin(a)))});
    }
    std::vector<Edge> edges = {{Edge::Move, corners[0].first + 30000, corners[0].second + 30000, 0, 0, 1}};
    for (int i = 1; i <= n; ++i)
        edges.push_back({Edge::Line, corners[i].first - corners[i - 1].first, corners[i].second - corners[i - 1].second});
    return edges;
}

std::vector<Edge> square(int x, int y, int side) {
    return {{Edge::Move, x, y, 0, 0, 1}, {Edge::Line, side}, {Edge::Line, 0, side}, {Edge::Line, -side}, {Edge::Line, 0, -side}};
}

// Crossings and touches other than end to end: each splits edges of the mesh.
TEST(ShapeBuild, CrossingsOfTheFilledOutlinesAreCounted) {
    struct Case {
        const char* name;
        std::vector<Edge> edges;
        uint64_t crossings;
    };
    std::vector<Edge> two = square(0, 0, 200);
    for (const Edge& e : square(100, 100, 200))
        two.push_back(e);
    std::vector<Edge> twice = square(0, 0, 200);
    for (const Edge& e : square(0, 0, 200))
        twice.push_back(e);
    // Back and forth along one line: each later piece lies on the earlier ones.
    const std::vector<Edge> back_and_forth = {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 400}, {Edge::Line, -300},
                                              {Edge::Line, 200}, {Edge::Line, 0, 100}};
    const Case cases[] = {
        {"square", square(0, 0, 400), 0},
        {"square drawn twice: its edges overlap", twice, 4},
        {"collinear overlaps", back_and_forth, 5},
        {"pentagram", star(5, 2), 5},
        {"heptagram {7/3}", star(7, 3), 14},
        {"two overlapping squares", two, 2},
        {"{101/50}", star(101, 50), 101 * 49},
    };
    for (const Case& c : cases) {
        auto b = build({{0xFF0000FF}}, {}, c.edges);
        ASSERT_NE(b.shape, nullptr) << c.name;
        EXPECT_EQ(b.shape->crossing_count, c.crossings) << c.name;
        EXPECT_FALSE(b.shape->refused) << c.name;
        EXPECT_FALSE(b.shape->mesh_input.fill_paths.empty()) << c.name;
    }
}

// A few kilobytes of outline crossing itself two million times: refused by name before any
// triangulation, with the counting stopped at the limit, while the file's other shape builds.
TEST(ShapeBuild, OutlinesCrossingThemselvesTooOftenAreRefusedByName) {
    LogCapture log;
    const auto bytes = file(cat({tag(2, define_shape_body(7, {{0xFF0000FF}}, {}, star(2001, 1000))),
                                 tag(2, define_shape_body(8, {{0xFF00FF00}}, {}, square(0, 0, 400))), show_frame()}));
    ASSERT_LT(bytes.size(), 12000u);
    auto f = load(bytes, false, "knot.swf");
    ASSERT_TRUE(f->ok()) << f->error;
    auto* knot = dynamic_cast<swf::DefineShape*>(f->dictionary.get_character(7));
    auto* plain = dynamic_cast<swf::DefineShape*>(f->dictionary.get_character(8));
    ASSERT_NE(knot, nullptr);
    ASSERT_NE(plain, nullptr);
    knot->ensure_built();
    plain->ensure_built();
    EXPECT_TRUE(knot->refused);
    EXPECT_EQ(knot->crossing_count, swf::kMaxCrossingsPerShape + 1) << "counting stops at the limit";
    EXPECT_TRUE(knot->mesh_input.fill_paths.empty());
    EXPECT_TRUE(log.contains("knot.swf: shape 7 is not drawn: its outlines cross themselves more than 65536 times"));
    EXPECT_FALSE(plain->refused);
    EXPECT_EQ(plain->mesh_input.fill_paths.size(), 1u);
}

void expect_same_chaining(std::vector<ShapeContour> pieces, const std::string& what) {
    std::vector<ShapeContour> want = pieces;
    chain_piece_by_piece(want);
    swf::chain_contours(pieces);
    ASSERT_EQ(pieces.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(pieces[i].points.size(), want[i].points.size()) << what << " contour " << i;
        for (size_t j = 0; j < want[i].points.size(); ++j)
            ASSERT_TRUE(pieces[i].points[j].x == want[i].points[j].x && pieces[i].points[j].y == want[i].points[j].y)
                << what << " contour " << i << " point " << j;
        EXPECT_EQ(pieces[i].fill0, want[i].fill0) << what;
    }
}

ShapeContour piece(std::initializer_list<std::pair<float, float>> points, int32_t tag = 0) {
    ShapeContour c;
    c.fill0 = tag;
    for (const auto& [x, y] : points)
        c.points.push_back({x, y});
    return c;
}

TEST(ShapeBuild, ChainingByEndPointJoinsAsPieceByPiece) {
    // Hand-made: single points, ends within and just past the tolerance, a piece matching one
    // chain forward and an earlier one reversed, and a chain given backwards (one join a pass).
    const std::vector<ShapeContour> hand = {
        piece({{0, 0}, {1, 0}}, 1),      piece({{5, 5}, {1, 0.00005f}}, 2), piece({{1, 0}}, 3),
        piece({{1, 0.0003f}, {2, 2}}, 4), piece({{0, 0}, {5, 5}}, 5),       piece({{2, 2}, {0, 0}}, 6),
        piece({}, 7),                     piece({{9, 9}, {9, 9}}, 8),        piece({{9, 9}, {7, 7}}, 9),
    };
    expect_same_chaining(hand, "hand-made");
    std::vector<ShapeContour> backwards = {piece({{0, 0}, {1, 0}})};
    for (int i = 40; i >= 1; --i)
        backwards.push_back(piece({{float(i), 0}, {float(i + 1), 0}}));
    expect_same_chaining(backwards, "backwards chain");

    // Random pieces on a small grid, so that ends meet often and in every way.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<ShapeContour> pieces;
        const int n = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < n; ++i) {
            ShapeContour c;
            c.fill0 = i;
            const int len = static_cast<int>(random() % 4);
            for (int j = 0; j < len; ++j)
                c.points.push_back({0.05f * float(random() % 6), 0.05f * float(random() % 6)});
            pieces.push_back(std::move(c));
        }
        expect_same_chaining(pieces, "random round " + std::to_string(round));
    }

    // The pieces of real art: the stroke outlines keep their pieces unchained. The demo's files
    // (made by the art kit) and files haxe compiled.
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(QUILL_SOURCE_DIR) / "demo/swfs"))
        if (e.path().extension() == ".swf")
            files.push_back(e.path());
    for (const char* haxe : {"main.swf", "vec.swf", "vectors.swf", "font_noto.swf"})
        files.push_back(std::filesystem::path(QUILL_SOURCE_DIR) / "tests/brennicswf/fixtures/as3" / haxe);
    size_t outlines = 0;
    uint64_t most_crossings = 0;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        auto f = load({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, false,
                      path.filename().string());
        ASSERT_TRUE(f->ok()) << path;
        for (uint32_t id = 0; id < f->dictionary.characters.size(); ++id)
            if (auto* s = dynamic_cast<swf::DefineShape*>(f->dictionary.get_character(id))) {
                s->ensure_built();
                EXPECT_FALSE(s->refused) << path << " shape " << id;
                most_crossings = std::max(most_crossings, s->crossing_count);
                for (const ShapeOutline& o : s->mesh_input.stroke_outlines)
                    if (o.contours.size() > 1) {
                        ++outlines;
                        expect_same_chaining(o.contours, path.filename().string() + " shape " + std::to_string(id));
                    }
            }
    }
    EXPECT_GT(outlines, 20u);
    // Drawn art leaves the crossing limit a wide margin.
    EXPECT_LT(most_crossings * 16, swf::kMaxCrossingsPerShape);
    std::printf("most crossings of one shape: %llu\n", static_cast<unsigned long long>(most_crossings));
}

TEST(ShapeBuild, ChainingStepsStayInProportionToThePieces) {
    // Pieces that never meet: looking at every earlier piece for each would take n^2 / 2 steps.
    std::vector<ShapeContour> apart;
    for (int i = 0; i < 20000; ++i)
        apart.push_back(piece({{float(i), 0}, {float(i), 1}}));
    EXPECT_LE(swf::chain_contours(apart), 3u * 20000);
    EXPECT_EQ(apart.size(), 20000u);
    // One long chain in order: one pass joins it all, a second finds nothing more.
    std::vector<ShapeContour> chain;
    for (int i = 0; i < 20000; ++i)
        chain.push_back(piece({{float(i), 0}, {float(i + 1), 0}}));
    EXPECT_LE(swf::chain_contours(chain), 4u * 20000);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].points.size(), 20001u);
}

TEST(ShapeBuild, PiecesTakingTooManyPassesToChainAreRefusedByName) {
    // A chain given backwards joins one piece a pass: n passes over n pieces.
    std::vector<Edge> edges = {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 20, 0}};
    for (int i = 2500; i >= 1; --i) {
        edges.push_back({Edge::Move, i * 20, 0, 0, 0, 1});
        edges.push_back({Edge::Line, 20, 0});
    }
    LogCapture log;
    auto b = build({{0xFF0000FF}}, {}, edges);
    EXPECT_TRUE(b.shape->refused);
    EXPECT_TRUE(b.shape->mesh_input.fill_paths.empty());
    EXPECT_TRUE(log.contains("test.swf: shape 1 is not drawn: its pieces take more than"));
}

// Outlines whose segments all span the same stretch: a sweep keeps every one of them in its
// list of crossing edges at every event.
std::vector<Edge> zigzag(int teeth, int width, int fill0, int line) {
    std::vector<Edge> edges = {{Edge::Move, 0, 0, 0, 0, fill0, -1, line}};
    for (int i = 0; i < teeth; ++i)
        edges.push_back({Edge::Line, i % 2 == 0 ? width : -width, 20});
    // Back to the start beside the teeth, so that the closing edge touches none of them.
    edges.push_back({Edge::Line, teeth % 2 == 0 ? -20 : -width - 20, 0});
    for (int down = 20 * teeth; down > 0; down -= 16000)
        edges.push_back({Edge::Line, 0, -std::min(down, 16000)});
    edges.push_back({Edge::Line, 20, 0});
    return edges;
}

TEST(ShapeSweep, TheWorkCountsTheOverlappingSpansOfEverySpanByItsEdges) {
    struct Case {
        const char* name;
        std::vector<swf::SweepSpan> spans;
        uint64_t work;
    };
    std::vector<swf::SweepSpan> apart, stacked, touching;
    for (int i = 0; i < 1000; ++i) {
        apart.push_back({2.0 * i, 2.0 * i + 1.0, 1});
        stacked.push_back({0.0, 500.0, 1});
        touching.push_back({1.0 * i, 1.0 * i + 1.0, 1});
    }
    const Case cases[] = {
        {"apart: each overlaps itself only", apart, 1000},
        {"stacked: each overlaps all", stacked, 1000 * 1000},
        {"end to end: each touches its two neighbours", touching, 3 * 1000 - 2},
        {"edges weigh each overlap", {{0, 10, 5}, {5, 20, 1}, {30, 40, 7}}, 5 * 2 + 1 * 2 + 7 * 1},
        {"given in any order", {{30, 40, 7}, {5, 20, 1}, {0, 10, 5}}, 5 * 2 + 1 * 2 + 7 * 1},
    };
    for (const Case& c : cases) {
        std::vector<swf::SweepSpan> spans = c.spans;
        EXPECT_EQ(swf::sweep_work(spans), c.work) << c.name;
    }
}

// Outlined by a sweep whose cost grows with the square of the overlapping edges, a few
// kilobytes took minutes: such a shape is refused by name before any sweep, and the file loads on.
TEST(ShapeSweep, OutlinesTooDenseToSweepAreRefusedByNameAndTheRestDraws) {
    struct Case {
        const char* name;
        std::vector<SolidFill> fills;
        std::vector<Line> lines;
        std::vector<Edge> edges;
        const char* refusal; // null: drawn
    };
    const Case cases[] = {
        {"a zigzag under a wide line", {}, {{12000, 0xFF000000}}, zigzag(1200, 2000, -1, 1),
         "its lines overlap too densely to outline"},
        {"the same zigzag under a thin line", {}, {{20, 0xFF000000}}, zigzag(1200, 2000, -1, 1), nullptr},
        {"a filled zigzag under a wide line", {{0xFF0000FF}}, {{12000, 0xFF000000}}, zigzag(300, 2000, 1, 1), nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const auto bytes = file(cat({tag(2, define_shape_body(7, c.fills, c.lines, c.edges)),
                                     tag(2, define_shape_body(8, {{0xFF00FF00}}, {}, square(0, 0, 400))), show_frame()}));
                auto f = load(bytes, false, "dense.swf");
        ASSERT_TRUE(f->ok()) << f->error;
        auto* dense = dynamic_cast<swf::DefineShape*>(f->dictionary.get_character(7));
        auto* plain = dynamic_cast<swf::DefineShape*>(f->dictionary.get_character(8));
        ASSERT_NE(dense, nullptr) << c.name;
        ASSERT_NE(plain, nullptr) << c.name;
        dense->ensure_built();
        plain->ensure_built();
        EXPECT_EQ(dense->refused, c.refusal != nullptr) << c.name;
        if (c.refusal != nullptr) {
            EXPECT_TRUE(dense->mesh_input.fill_paths.empty()) << c.name;
            EXPECT_TRUE(log.contains(std::string("dense.swf: shape 7 is not drawn: ") + c.refusal)) << c.name;
        } else {
            EXPECT_FALSE(dense->mesh_input.fill_paths.empty()) << c.name;
        }
        EXPECT_FALSE(plain->refused) << c.name;
        EXPECT_EQ(plain->mesh_input.fill_paths.size(), 1u) << c.name;
    }
}

// Many separate contours in one fill cost the tessellator's sweep their count times the
// points: 32,000 small squares took minutes. Tens of kilobytes of them are refused by name
// before any tessellation while the file's other shape builds, and the art of the demo and of
// other tools stays far below the limit.
TEST(ShapeSweep, SeparateContoursTooManyToTessellateAreRefusedByName) {
    const auto squares = [](int count) {
        std::vector<Edge> edges;
        for (int i = 0; i < count; ++i)
            for (const Edge& e : square(200 * (i % 80), 200 * (i / 80), 100))
                edges.push_back(e);
        return edges;
    };
    struct Case {
        int squares;
        bool refused;
    };
    // 6,000 squares: 6,000 contours times 24,000 points, over 2^27; 5,000 stay under it.
    for (const Case c : {Case{6000, true}, Case{5000, false}}) {
        LogCapture log;
        const auto bytes = file(cat({tag(2, define_shape_body(7, {{0xFF0000FF}}, {}, squares(c.squares))),
                                     tag(2, define_shape_body(8, {{0xFF00FF00}}, {}, square(0, 0, 400))), show_frame()}));
        ASSERT_LT(bytes.size(), 100000u);
        auto f = load(bytes, false, "dots.swf");
        ASSERT_TRUE(f->ok()) << f->error;
        auto* dots = dynamic_cast<swf::DefineShape*>(f->dictionary.get_character(7));
        auto* plain = dynamic_cast<swf::DefineShape*>(f->dictionary.get_character(8));
        ASSERT_NE(dots, nullptr);
        ASSERT_NE(plain, nullptr);
        dots->ensure_built();
        plain->ensure_built();
        EXPECT_EQ(dots->refused, c.refused) << c.squares;
        EXPECT_EQ(dots->mesh_input.fill_paths.empty(), c.refused) << c.squares;
        EXPECT_EQ(log.contains("dots.swf: shape 7 is not drawn: its outlines take too much work to tessellate (more "
                               "than 134217728 steps)"),
                  c.refused)
            << c.squares;
        EXPECT_FALSE(plain->refused);
        EXPECT_EQ(plain->mesh_input.fill_paths.size(), 1u);
    }
    EXPECT_EQ(swf::tessellation_work({piece({{0, 0}, {1, 0}, {1, 1}}), piece({{5, 5}, {6, 5}, {6, 6}, {5, 6}}),
                                      piece({{9, 9}, {9, 8}})}),
              2u * 7u)
        << "contours of fewer than three points are not tessellated";

    uint64_t most = 0;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(QUILL_SOURCE_DIR) / "demo/swfs"))
        if (e.path().extension() == ".swf")
            files.push_back(e.path());
    for (const char* haxe : {"main.swf", "vec.swf", "vectors.swf", "font_noto.swf"})
        files.push_back(std::filesystem::path(QUILL_SOURCE_DIR) / "tests/brennicswf/fixtures/as3" / haxe);
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        auto f = load({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, false,
                      path.filename().string());
        ASSERT_TRUE(f->ok()) << path;
        for (uint32_t id = 0; id < f->dictionary.characters.size(); ++id)
            if (auto* s = dynamic_cast<swf::DefineShape*>(f->dictionary.get_character(id))) {
                s->ensure_built();
                most = std::max(most, s->tessellation_steps);
            }
    }
    EXPECT_GT(most, 0u);
    EXPECT_LT(most * 64, swf::kMaxTessellationWork);
    std::printf("most tessellation work of one shape: %llu\n", static_cast<unsigned long long>(most));
}

} // namespace
