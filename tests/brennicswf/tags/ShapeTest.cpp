// Shape records and outline building: flattening, curve flatness, point merging, chaining,
// stroke widths and draw order, and the guards against bad style indices and settings.
#include <gtest/gtest.h>

#include <cmath>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/tags/DefineBits.h"
#include "brennicswf/tags/DefineShape.h"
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

} // namespace
