// Shape meshes: what loading a shape gives, the fill encoding of every fill kind, bitmap slots,
// the size report, outlines that cannot be triangulated, and batching.
#include <gtest/gtest.h>

#include <cmath>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/tags/DefineBits.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/ShapeMeshInput.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace brennic::swf;

namespace {

// The test programs put the hooks back after each test.
struct Hooks {
    Hooks() { install_draw_hooks(); }
};

// Takes x, y pairs and drops a trailing odd number. The last point is not joined to the first
// here; the outlines are closed when they are triangulated, so a rectangle needs four points and
// not five.
ShapeContour contour(std::vector<float> xy) {
    ShapeContour c;
    c.fill0 = 1;
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
        c.points.push_back({xy[i], xy[i + 1]});
    return c;
}

ShapeContour rect(float x0, float y0, float x1, float y1) { return contour({x0, y0, x1, y0, x1, y1, x0, y1}); }

// `reverse` walks the same points from the full angle down, which gives the opposite winding, as
// for the hole of a ring.
ShapeContour circle(float cx, float cy, float r, int n, bool reverse = false) {
    std::vector<float> xy;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * (reverse ? n - i : i) / n;
        xy.push_back(static_cast<float>(cx + r * std::cos(a)));
        xy.push_back(static_cast<float>(cy + r * std::sin(a)));
    }
    return contour(xy);
}

// The style is kept as a bare pointer, so it must outlive the tesselate() call; null stands for a
// path without a fill record. Colours are 0xAABBGGRR: 0xFF0000FF is opaque red. A fill index of 0
// means no fill and draws nothing, while the stroke's -1 is meshed.
ShapePath path(uint32_t colour, const FillStyle* style, std::vector<ShapeContour> contours, int32_t fill_index = 1) {
    ShapePath p;
    p.color = colour;
    p.fill_index = fill_index;
    p.style = style;
    p.contours = std::move(contours);
    return p;
}

// A bitmap tag that only needs a size and a slot here.
struct SizedBitmap : DefineBits {
    SizedBitmap(uint16_t w, uint16_t h, int32_t slot) : DefineBits(1) {
        width = w;
        height = h;
        atlas_slot = slot;
        code = 36; // DefineBitsLossless2
    }
    // The slot was made up for the test, so it is taken back before the base destructor runs.
    ~SizedBitmap() override { atlas_slot = -1; }
};

// Returns the first match within a thousandth of a pixel, or null. The tests place their paths
// apart so that a corner belongs to a single path.
const ShapeVertex* vertex_at(const Tesselator& t, float x, float y) {
    for (const ShapeVertex& v : t.mesh.vertices)
        if (std::fabs(v.x - x) < 1e-3f && std::fabs(v.y - y) < 1e-3f)
            return &v;
    return nullptr;
}

TEST(Tesselator, LoadedSquareIsMeshedAtItsFirstUseIntoTwoTrianglesInItsFillColour) {
    Hooks hooks;
    using namespace swftest;
    // 100 × 100 pixels at (10, 10), half-transparent red (DefineShape3 has alpha).
    const auto body = define_shape_body(1, {{0x800000FFu}}, {},
                                        {{Edge::Move, 200, 200, 0, 0, 1}, {Edge::Line, 2000}, {Edge::Line, 0, 2000},
                                         {Edge::Line, -2000}, {Edge::Line, 0, -2000}},
                                        3, 2400, 2400);
    auto swf = load(file(cat({tag(shape_code(3), body), show_frame()})));
    ASSERT_TRUE(swf->ok()) << swf->error;
    auto* shape = dynamic_cast<DefineShape*>(swf->dictionary.get_character(1));
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(shape->tesselator, nullptr);
    // The tests below fill in a Tesselator by hand; here it comes from loading, with the bounds of
    // 2400 twips already turned into 120 pixels.
    Tesselator& t = *shape->tesselator;
    EXPECT_FALSE(t.tesselated) << "loading leaves the shape unmeshed until something draws it";
    EXPECT_EQ(t.vertex_count(), 0u);
    EXPECT_FALSE(shape->mesh_input.fill_paths.empty()) << "the fill paths wait for the first use";
    EXPECT_EQ(t.shape_id, 1);
    EXPECT_EQ(t.bounds.xmax, 120.0f);

    // A batch taking the shape in is a first use, as a draw is.
    Tesselator batch;
    batch.appendMesh(t, Matrix4{}, ColorTransform{});
    EXPECT_TRUE(t.tesselated);
    EXPECT_EQ(t.vertex_count(), 4u);
    EXPECT_EQ(t.index_count(), 6u);
    EXPECT_EQ(batch.vertex_count(), 4u);
    // The square starts at 200 twips and is 2000 long, so its far corner lies at 10 + 100 = 110
    // pixels.
    const ShapeVertex* corner = vertex_at(t, 110, 110);
    ASSERT_NE(corner, nullptr);
    EXPECT_FLOAT_EQ(corner->r, 1.0f);
    EXPECT_FLOAT_EQ(corner->g, 0.0f);
    // The alpha byte 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_FLOAT_EQ(corner->a, static_cast<float>(128 * 0.00392156862745098));
    EXPECT_EQ(corner->texcoord[2], 0.0f);
    // Once the paths are freed, the mesh cannot be built a second time from this input.
    EXPECT_TRUE(shape->mesh_input.fill_paths.empty()) << "the fill paths are freed once meshed";
}

TEST(Tesselator, EncodesEachFillKindForTheShaders) {
    FillStyle linear, radial, focal, solid;
    linear.type = 0x10;
    linear.gradient_row = 3;
    // The gradient square is ±16384 twips; scaled by 0.1 and centred at (50, 50) pixels it spans
    // 50 ± 81.92 pixels.
    linear.matrix.a = linear.matrix.d = 0.1f;
    // 16384 twips are 819.2 pixels, and a scale of 0.1 leaves 81.92. A point at x = 131.92 is
    // therefore at (131.92 - 50) / 81.92 = 1, the gradient's edge.
    linear.matrix.tx = linear.matrix.ty = 50.0f;
    radial = linear;
    radial.type = 0x12;
    radial.gradient_row = 4;
    focal = radial;
    focal.type = 0x13;
    focal.gradient.focal_point = 0.5f;
    solid.type = 0x00;
    solid.color = 0xFF00FF00u;

    ShapeMeshInput input;
    input.fill_paths.push_back(path(0xFFFFFFFFu, &linear, {rect(50, 50, 131.92f, 60)}));
    input.fill_paths.push_back(path(0xFFFFFFFFu, &radial, {rect(200, 50, 210, 60)}));
    input.fill_paths.push_back(path(0xFFFFFFFFu, &focal, {rect(300, 50, 310, 60)}));
    input.fill_paths.push_back(path(0xFF00FF00u, &solid, {rect(400, 50, 410, 60)}));
    // 819.2 pixels are 16384 twips, so this corner gets a u of exactly 1 without any fill matrix.
    input.fill_paths.push_back(path(0xFF000000u, nullptr, {rect(819.2f, 50, 830, 60)}, -1)); // a stroke
    Tesselator t;
    t.paths = &input;
    // Set by hand because no loader looked at the fills. With it on, solid paths and strokes get
    // coordinates too; the next test shows them left at zero without it.
    t.has_gradient_fills = true;
    t.tesselate();

    // `param` is the gradient row, positive for linear and negative for radial fills, with 0 for
    // plain colours. `kind` is 0 except for the focal fill, where it holds the focal point.
    struct Probe {
        const char* name;
        float x, y;
        float u, v, param, kind;
    };
    const Probe probes[] = {
        {"linear, gradient centre", 50, 50, 0.0f, 0.0f, 3.0f, 0.0f},
        {"linear, gradient edge", 131.92f, 50, 1.0f, 0.0f, 3.0f, 0.0f},
        {"radial", 210, 60, (210 - 50) / 81.92f, 10 / 81.92f, -4.0f, 0.0f},
        {"focal radial", 300, 50, 250 / 81.92f, 0.0f, -4.0f, 0.5f},
        {"solid samples the white row", 400, 50, 400 * 20 / 16384.0f, 50 * 20 / 16384.0f, 0.0f, 0.0f},
        {"stroke without a fill record", 819.2f, 50, 1.0f, 50 * 20 / 16384.0f, 0.0f, 0.0f},
    };
    for (const Probe& p : probes) {
        const ShapeVertex* v = vertex_at(t, p.x, p.y);
        ASSERT_NE(v, nullptr) << p.name;
        EXPECT_NEAR(v->texcoord[0], p.u, 1e-4) << p.name;
        EXPECT_NEAR(v->texcoord[1], p.v, 1e-4) << p.name;
        EXPECT_EQ(v->texcoord[2], p.param) << p.name;
        EXPECT_EQ(v->texcoord[3], p.kind) << p.name;
    }
    // The colour itself stays in the vertex; the white row it samples leaves it unchanged.
    EXPECT_FLOAT_EQ(vertex_at(t, 400, 50)->g, 1.0f);
}

TEST(Tesselator, PlainMeshesLeaveTheFillFieldsZero) {
    FillStyle solid;
    // The matrix is deliberately not the identity, so coordinates computed from it by mistake
    // would show up as nonzero.
    solid.matrix.a = 0.5f;
    solid.matrix.tx = 7.0f;
    ShapeMeshInput input;
    input.fill_paths.push_back(path(0xFF0000FFu, &solid, {rect(0, 0, 10, 10)}));
    Tesselator t;
    t.paths = &input;
    t.tesselate();
    for (const ShapeVertex& v : t.mesh.vertices)
        for (float f : v.texcoord)
            EXPECT_EQ(f, 0.0f);
}

TEST(Tesselator, BitmapFillsMapTheBitmapToZeroOneAndListEachSlotOnce) {
    // The dictionary finds the bitmap for each fill's id, and the bitmap's width and height scale
    // the coordinates to 0..1.
    Dictionary dictionary;
    SizedBitmap bitmap(100, 50, 3), other(10, 10, 1);
    dictionary.set_character(&bitmap, 5);
    dictionary.set_character(&other, 6);
    FillStyle clipped, repeat, smooth_off, other_fill;
    clipped.type = 0x41;
    clipped.bitmap_id = 5;
    // A bitmap fill's matrix leads from bitmap pixels to twips, hence 20 for one pixel. At (110,
    // 50) this gives u = (110 - 10) / 100 = 1 and v = 50 / 50 = 1.
    clipped.matrix.a = clipped.matrix.d = 20.0f; // one bitmap pixel per pixel
    clipped.matrix.tx = 10.0f;
    repeat = clipped;
    repeat.type = 0x40;
    smooth_off = clipped;
    smooth_off.type = 0x43;
    other_fill = clipped;
    other_fill.type = 0x42;
    other_fill.bitmap_id = 6;
    ShapeMeshInput input;
    input.fill_paths.push_back(path(0xFFFFFFFFu, &clipped, {rect(10, 0, 110, 50)}));
    input.fill_paths.push_back(path(0xFFFFFFFFu, &repeat, {rect(200, 0, 210, 10)}));
    input.fill_paths.push_back(path(0xFFFFFFFFu, &smooth_off, {rect(300, 0, 310, 10)}));
    input.fill_paths.push_back(path(0xFFFFFFFFu, &other_fill, {rect(400, 0, 410, 10)}));
    Tesselator t;
    t.paths = &input;
    t.dictionary = &dictionary;
    t.has_bitmap_fills = true;
    t.tesselate();
    const ShapeVertex* far = vertex_at(t, 110, 50);
    ASSERT_NE(far, nullptr);
    EXPECT_FLOAT_EQ(far->texcoord[0], 1.0f);
    EXPECT_FLOAT_EQ(far->texcoord[1], 1.0f);
    // The third field is the bitmap's slot. The fourth tells the modes apart: negative for clipped
    // and positive for repeating fills, with size 1 when smoothed and 2 when not.
    EXPECT_EQ(far->texcoord[2], 3.0f);
    EXPECT_EQ(far->texcoord[3], -1.0f);
    EXPECT_FLOAT_EQ(vertex_at(t, 10, 0)->texcoord[0], 0.0f);
    EXPECT_EQ(vertex_at(t, 200, 0)->texcoord[3], 1.0f);
    EXPECT_EQ(vertex_at(t, 300, 0)->texcoord[3], -2.0f);
    EXPECT_EQ(vertex_at(t, 400, 0)->texcoord[3], 2.0f);
    // Three paths share slot 3 and it is listed once. The list is in rising order, not in order of
    // use: slot 1 comes from the last path. Its room is cut down to what it holds.
    ASSERT_EQ(t.bitmap_slots.count, 2u);
    EXPECT_EQ(t.bitmap_slots[0], 1);
    EXPECT_EQ(t.bitmap_slots[1], 3);
    EXPECT_EQ(t.bitmap_slots.capacity, 2u);
    // The bitmaps are locals, destroyed before the dictionary, which must not be left pointing at
    // them.
    dictionary.characters.clear();
}

TEST(Tesselator, BitmapFillNamingNoBitmapDrawsNothingAndSaysSo) {
    swftest::LogCapture log;
    Dictionary dictionary;
    FillStyle missing;
    missing.type = 0x41;
    missing.bitmap_id = 0xFFFF;
    ShapeMeshInput input;
    input.fill_paths.push_back(path(0xFFFFFFFFu, &missing, {rect(0, 0, 10, 10)}));
    input.fill_paths.push_back(path(0xFF00FF00u, nullptr, {rect(20, 0, 30, 10)}));
    Tesselator t;
    t.paths = &input;
    t.dictionary = &dictionary;
    t.shape_id = 9;
    t.has_bitmap_fills = true;
    t.tesselate();
    // The missing bitmap costs only its own path: the four vertices are those of the plain square
    // after it.
    EXPECT_EQ(t.vertex_count(), 4u);
    EXPECT_EQ(vertex_at(t, 0, 0), nullptr);
    EXPECT_TRUE(t.bitmap_slots.empty());
    EXPECT_TRUE(log.contains("shape 9")) << "the report names the shape";
    EXPECT_TRUE(log.contains("65535"));
}

TEST(Tesselator, UntriangulablePathsDrawNothingAndTheShapeIsReportedOnce) {
    swftest::LogCapture log;
    ShapeMeshInput input;
    // The two bad outlines stand before and after a good one, to show that a failure neither stops
    // the paths that follow nor disturbs those already meshed.
    input.fill_paths.push_back(path(0xFF0000FFu, nullptr, {contour({0, 0, NAN, 0, 10, 10})}));
    input.fill_paths.push_back(path(0xFF00FF00u, nullptr, {rect(20, 0, 30, 10)}));
    input.fill_paths.push_back(path(0xFFFF0000u, nullptr, {contour({0, 0, 5, INFINITY, 10, 10})}));
    Tesselator t;
    t.paths = &input;
    t.shape_id = 77;
    t.tesselate();
    EXPECT_TRUE(t.tesselated);
    EXPECT_EQ(t.failed_paths, 2u);
    EXPECT_EQ(t.vertex_count(), 4u);
    for (const ShapeVertex& v : t.mesh.vertices)
        EXPECT_FLOAT_EQ(v.g, 1.0f) << "only the green path is drawn";
    // An index past the four vertices would point at something left behind by a failed path.
    for (uint32_t i : t.mesh.indices)
        EXPECT_LT(i, t.vertex_count());
    // The failures are added up and reported in one message for the whole shape, not one for each
    // path.
    EXPECT_EQ(log.count("shape 77"), 1u);
    EXPECT_TRUE(log.contains("2 filled path(s) could not be triangulated"));
}

TEST(Tesselator, SelfCrossingOutlineIsTriangulatedUnderTheOddRule) {
    ShapeMeshInput input;
    // The outline is a bow tie whose diagonals cross at (50, 50). Its halves wind in opposite
    // directions, and the odd rule fills both.
    input.fill_paths.push_back(path(0xFF0000FFu, nullptr, {contour({0, 0, 100, 100, 100, 0, 0, 100})}));
    Tesselator t;
    t.paths = &input;
    t.tesselate();
    EXPECT_EQ(t.failed_paths, 0u);
    EXPECT_EQ(t.index_count(), 6u) << "two triangles meeting at the crossing";
    // The crossing is no point of the outline, so triangulating can add vertices of its own.
    EXPECT_NE(vertex_at(t, 50, 50), nullptr);
}

TEST(Tesselator, BuiltMeshKeepsNoRoomBeyondItsTriangles) {
    // Room is made for two triangles an outline point while the paths go in; a ring (a hole in
    // a disc) and a square use far fewer, and a built shape keeps its lists as long as it shows.
    ShapeMeshInput input;
    input.fill_paths.push_back(path(0xFF0000FFu, nullptr, {circle(0, 0, 50, 48), circle(0, 0, 20, 24, true)}));
    input.fill_paths.push_back(path(0xFF00FF00u, nullptr, {rect(100, 0, 140, 40)}));
    Tesselator t;
    t.paths = &input;
    t.tesselate();
    ASSERT_EQ(t.failed_paths, 0u);
    ASSERT_GT(t.index_count(), 6u);
    // The ring has 72 points and one hole, so 72 triangles, and the square adds 2: 74 triangles or
    // 222 indices. Room for two triangles at each of the 76 points would be 456 indices.
    EXPECT_EQ(t.mesh.vertices.capacity, t.mesh.vertices.count);
    EXPECT_EQ(t.mesh.indices.capacity, t.mesh.indices.count);
    EXPECT_NE(vertex_at(t, 140, 40), nullptr);
}

TEST(Tesselator, ShapeWithNoFilledPathIsAnEmptyTessellatedMesh) {
    ShapeMeshInput input;
    input.fill_paths.push_back(path(0xFF0000FFu, nullptr, {rect(0, 0, 10, 10)}, 0));
    Tesselator t;
    t.paths = &input;
    t.tesselate();
    // The mesh counts as built even though it is empty, so having no vertices does not mean that
    // the shape is still waiting.
    EXPECT_TRUE(t.tesselated);
    EXPECT_EQ(t.vertex_count(), 0u);
    EXPECT_EQ(t.index_count(), 0u);
}

TEST(Tesselator, ReportsOnlyMeshesAboveTenThousandVerticesOrThirtyThousandTwoIndices) {
    // Polygons with h holes and n corners in all triangulate into n + 2h − 2 triangles.
    struct Case {
        const char* name;
        int outer;
        int holes;
        uint32_t vertices, indices;
        bool reported;
    };
    // First case: 9996 + 4 corners and one hole give 10000 + 2 - 2 = 10000 triangles, or 30000
    // indices. Third: 9991 + 8 corners and two holes give 9999 + 4 - 2 = 10001 triangles, or
    // 30003. Indices come in threes, so 30003 is the first count above 30002.
    const Case cases[] = {
        {"at both limits' edge", 9996, 1, 10000, 30000, false},
        {"one vertex over", 10001, 0, 10001, 29997, true},
        {"indices over, vertices under", 9991, 2, 9999, 30003, true},
    };
    auto swf = swftest::load(swftest::file(swftest::show_frame()), false, "big.swf");
    for (const Case& c : cases) {
        swftest::LogCapture log;
        ShapeMeshInput input;
        std::vector<ShapeContour> contours = {circle(0, 0, 1000, c.outer)};
        for (int h = 0; h < c.holes; ++h)
            contours.push_back(rect(-300 + 200.0f * h, -50, -200 + 200.0f * h, 50));
        // The holes lie apart inside the circle, at x from -300 to -200 and from -100 to 0. They
        // wind the same way as the circle and are still holes, since the odd rule leaves out what
        // is enclosed twice.
        input.fill_paths.push_back(path(0xFF000000u, nullptr, std::move(contours)));
        Tesselator t;
        t.paths = &input;
        // The report takes the file name from here; the Tesselator is given no other link to the
        // file.
        t.dictionary = &swf->dictionary;
        t.tesselate();
        EXPECT_EQ(t.vertex_count(), c.vertices) << c.name;
        EXPECT_EQ(t.index_count(), c.indices) << c.name;
        EXPECT_EQ(log.contains("WARNING: EXTRA LARGE VERTEX BUFFER big.swf (" + std::to_string(c.vertices) +
                               " vertices, " + std::to_string(c.indices) + " indices)"),
                  c.reported)
            << c.name;
    }
}

TEST(Tesselator, AppendCarriesTrianglesThroughTheTransformAndBakesTheColour) {
    FillStyle linear;
    linear.type = 0x10;
    linear.gradient_row = 2;
    ShapeMeshInput input;
    input.fill_paths.push_back(path(0xFF0000FFu, &linear, {rect(0, 0, 10, 10)}));
    Tesselator source;
    source.paths = &input;
    source.has_gradient_fills = true;
    source.bitmap_slots.push_back(4); // as a bitmap-filled source would carry
    source.tesselate();
    source.bitmap_slots.push_back(4);
    source.bitmap_slots.push_back(1);

    Tesselator batch;
    // The batch already holds slot 4 and the source brings 4 and 1, so the merge has to drop the
    // repeat and put 1 in front.
    batch.bitmap_slots.push_back(4);
    Matrix4 m;
    m.m[0] = 2.0f;  // x scaled by 2
    m.m[5] = -1.0f; // y mirrored
    // Elements 12 and 13 hold the translation. The corner (10, 10) goes to 2 * 10 + 100 = 120 and
    // -10 + 5 = -5.
    m.m[12] = 100.0f;
    m.m[13] = 5.0f;
    ColorTransform c;
    // The factor is applied before the offset: red becomes 1 * 0.5 and green 0 * 1 + 0.25.
    c.mult[0] = 0.5f;
    c.add[1] = 0.25f;
    batch.appendMesh(source, m, c);
    batch.appendMesh(source, Matrix4{}, ColorTransform{});
    ASSERT_EQ(batch.vertex_count(), 8u);
    ASSERT_EQ(batch.index_count(), 12u);
    EXPECT_NE(vertex_at(batch, 120, -5), nullptr);
    const ShapeVertex* moved = vertex_at(batch, 120, -5);
    EXPECT_FLOAT_EQ(moved->r, 0.5f);
    EXPECT_FLOAT_EQ(moved->g, 0.25f);
    EXPECT_EQ(moved->texcoord[2], 2.0f) << "fill fields are copied unchanged";
    for (uint32_t i = 6; i < 12; ++i)
        EXPECT_GE(batch.mesh.indices[i], 4u) << "the second copy's indices start after the first";
    EXPECT_TRUE(batch.has_gradient_fills);
    // A batch is marked as dynamic by the append itself; nothing here sets the flag.
    EXPECT_NE(batch.mesh.flags & MeshArrays::kDynamic, 0);
    ASSERT_EQ(batch.bitmap_slots.count, 2u);
    EXPECT_EQ(batch.bitmap_slots[0], 1);
    EXPECT_EQ(batch.bitmap_slots[1], 4);
}

} // namespace
