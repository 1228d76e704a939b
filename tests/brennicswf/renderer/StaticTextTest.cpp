// The shared mesh of static texts: glyph placement under the text's matrix, the pen carried
// across records, colours, rebuilding only when marked, glyphs without a font, and the demo's
// texts (written by the art kit) landing inside their own bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/StaticText.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/tags/DefineText.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace brennic::swf;

namespace {

// An unset field is left out of the tag, so the reader carries the value over from the record
// before. The height travels with the font: without a font it is not written, whatever it holds.
struct Record {
    std::optional<uint16_t> font;        // with a height of `height` pixels
    double height = 0.0;
    std::optional<uint32_t> colour;      // 0xRRGGBB
    std::optional<double> x, y;          // pixels
    std::vector<std::pair<uint32_t, double>> glyphs; // index, advance in pixels
};

// A DefineText (id 5) with bounds 0..100 x 0..20 pixels, its matrix moving by (3, 4) pixels and
// scaling x by `x_scale`.
std::vector<uint8_t> static_text(const std::vector<Record>& records, double x_scale = 1.0) {
    // Lengths go out in twips, 20 to the pixel, so 2000 by 400 is 100 by 20 pixels and the offset
    // 60, 80 is 3, 4 pixels. Scales are 16.16 fixed point: an x_scale of 2.0 becomes 0x20000.
    swftest::Bits w;
    w.u16(5);
    w.rect(0, 2000, 0, 400);
    w.matrix(60, 80, true, static_cast<int32_t>(x_scale * 0x10000), 0x10000);
    // Four bits hold glyph indices 0 to 15. The two widths must match the bits and sbits calls in
    // the glyph loop below.
    w.u8(4);  // glyph bits
    w.u8(16); // advance bits
    for (const Record& r : records) {
        // An odd number of 20-bit glyphs ends in the middle of a byte, but a record starts on a
        // whole one. The flags then fill exactly one byte, so a record that sets only a colour
        // starts with 0x84.
        w.align();
        w.bits(1, 1);
        w.bits(0, 3);
        w.bits(r.font ? 1 : 0, 1);
        w.bits(r.colour ? 1 : 0, 1);
        w.bits(r.y ? 1 : 0, 1);
        w.bits(r.x ? 1 : 0, 1);
        if (r.font)
            w.u16(*r.font);
        if (r.colour) {
            w.u8(*r.colour >> 16 & 0xFF);
            w.u8(*r.colour >> 8 & 0xFF);
            w.u8(*r.colour & 0xFF);
        }
        // The x offset is written before y although its flag comes after, and the height follows
        // both. The step through int16_t keeps negative offsets: -8 pixels is -160 twips, stored
        // as 0xFF60.
        if (r.x)
            w.u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(*r.x * 20))));
        if (r.y)
            w.u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(*r.y * 20))));
        if (r.font)
            w.u16(static_cast<uint16_t>(std::lround(r.height * 20)));
        w.u8(static_cast<uint32_t>(r.glyphs.size()));
        for (const auto& [index, advance] : r.glyphs) {
            w.bits(index, 4);
            w.sbits(static_cast<int32_t>(std::lround(advance * 20)), 16);
        }
    }
    // The zero byte ends the record list. It cannot be taken for a record, whose first byte has
    // its top bit set.
    w.align();
    w.u8(0);
    return swftest::tag(11, w.bytes);
}

// Font 1: glyphs 0, 1, 2 are squares of 512 em units (x 0..512, y -512..0). Character 2 is a shape.
struct TextFile {
    // Copied before the constructor body runs, so it holds the hooks as they were before
    // install_draw_hooks.
    LoaderHooks saved = loader_hooks();
    std::unique_ptr<SWF> file;
    DefineText* text = nullptr;

    explicit TextFile(const std::vector<Record>& records, double x_scale = 1.0) {
        install_draw_hooks();
        swftest::FontRecipe font;
        font.codes = {'a', 'b', 'c'};
        font.advances = {512, 512, 512};
        // Outline sizes are 20 times finer than the advances: 10240 / 20 is the 512-unit square
        // that the tests count on.
        font.sizes = {10240, 10240, 10240};
        file = swftest::load(swftest::file(swftest::cat(
            {swftest::font3(font),
             swftest::tag(2, swftest::define_shape_body(2, {{0xFF0000FF}}, {},
                                                        {{swftest::Edge::Move, 0, 0, 0, 0, 1}, {swftest::Edge::Line, 10}})),
             static_text(records, x_scale), swftest::show_frame()})));
        EXPECT_TRUE(file->ok()) << file->error;
        // The dictionary keeps the tag, so this pointer is valid only as long as `file` is. It is
        // null if character 5 is not a static text.
        text = dynamic_cast<DefineText*>(file->dictionary.get_character(5));
    }
    ~TextFile() {
        // The file goes first, so its tags are destroyed while the draw hooks are still installed.
        file.reset();
        loader_hooks() = saved;
    }
};

struct Box {
    // The limits start inside out, so the first vertex sets all four.
    float xmin = 1e9f, xmax = -1e9f, ymin = 1e9f, ymax = -1e9f;
};

// The extent of each glyph's four corners, in the order the glyphs were appended.
std::vector<Box> glyph_boxes(const Tesselator& mesh) {
    std::vector<Box> boxes;
    for (uint32_t i = 0; i < mesh.vertex_count(); ++i) {
        // This relies on the square glyphs giving four vertices each, appended glyph by glyph;
        // another outline would be split into the wrong boxes.
        if (i % 4 == 0)
            boxes.emplace_back();
        const ShapeVertex& v = mesh.mesh.vertices[i];
        Box& b = boxes.back();
        b.xmin = std::min(b.xmin, v.x), b.xmax = std::max(b.xmax, v.x);
        b.ymin = std::min(b.ymin, v.y), b.ymax = std::max(b.ymax, v.y);
    }
    return boxes;
}

TEST(StaticText, GlyphsFollowThePenAcrossRecordsUnderTheTextMatrix) {
    // At 64 pixels a 512-unit glyph is 32 pixels. The second record sets only a colour: it keeps
    // the font, the height and the pen, which the first left at 10 + 40 + 40.
    TextFile f({Record{1, 64.0, 0xFF0000, 10.0, 50.0, {{0, 40.0}, {1, 40.0}}},
                Record{std::nullopt, 0.0, 0x00FF00, std::nullopt, std::nullopt, {{2, 40.0}}}},
               2.0);
    ASSERT_NE(f.text, nullptr);
    ASSERT_TRUE(f.text->mesh_dirty);
    build_static_text_mesh(*f.text);
    EXPECT_FALSE(f.text->mesh_dirty);
    ASSERT_NE(f.text->mesh, nullptr);
    const std::vector<Box> boxes = glyph_boxes(*f.text->mesh);
    ASSERT_EQ(boxes.size(), 3u);
    // x = 3 + 2 (pen + 0..32), y = 4 + 50 + (-32..0).
    const float pens[] = {10.0f, 50.0f, 90.0f};
    // For the last glyph the pen is 90, so x runs from 3 + 2 * 90 = 183 to 3 + 2 * 122 = 247. The
    // y scale is 1, so all three span 22 to 54.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(boxes[i].xmin, 3.0f + 2.0f * pens[i]) << i;
        EXPECT_FLOAT_EQ(boxes[i].xmax, 3.0f + 2.0f * (pens[i] + 32.0f)) << i;
        EXPECT_FLOAT_EQ(boxes[i].ymin, 22.0f) << i;
        EXPECT_FLOAT_EQ(boxes[i].ymax, 54.0f) << i;
    }
    const ShapeVertex& red = f.text->mesh->mesh.vertices[0];
    // Vertex 8 is the first of the third glyph, after two glyphs of four vertices.
    const ShapeVertex& green = f.text->mesh->mesh.vertices[8];
    EXPECT_FLOAT_EQ(red.r, 1.0f);
    EXPECT_FLOAT_EQ(red.g, 0.0f);
    EXPECT_FLOAT_EQ(green.r, 0.0f);
    EXPECT_FLOAT_EQ(green.g, 1.0f);
    EXPECT_DOUBLE_EQ(f.text->mesh_xmin, 23.0);
    EXPECT_DOUBLE_EQ(f.text->mesh_xmax, 247.0);
    EXPECT_DOUBLE_EQ(f.text->mesh_ymin, 22.0);
    EXPECT_DOUBLE_EQ(f.text->mesh_ymax, 54.0);
    EXPECT_DOUBLE_EQ(static_text_shift(*f.text), -23.0) << "the leftmost glyph moves onto the left bound";
}

TEST(StaticText, MeshIsBuiltOnceAndRebuiltOnlyWhenMarked) {
    TextFile f({Record{1, 64.0, std::nullopt, -8.0, 0.0, {{0, 40.0}}}});
    build_static_text_mesh(*f.text);
    Tesselator* mesh = f.text->mesh;
    const uint32_t indices = mesh->index_count();
    ASSERT_GT(indices, 0u);
    // The glyph starts at 3 - 8 = -5 and the left bound is 0, so the shift is 0 - (-5) = 5.
    EXPECT_DOUBLE_EQ(static_text_shift(*f.text), 5.0) << "glyphs left of the bound move right";

    // With the flags cleared, a dirty flag seen later can only come from the build call that
    // follows.
    mesh->mesh.flags = 0;
    build_static_text_mesh(*f.text); // a second instance drawing
    EXPECT_EQ(f.text->mesh, mesh);
    EXPECT_EQ(mesh->index_count(), indices);
    EXPECT_EQ(mesh->mesh.flags & MeshArrays::kDirty, 0) << "an unchanged mesh is not uploaded again";

    f.text->mesh_dirty = true;
    build_static_text_mesh(*f.text);
    EXPECT_EQ(f.text->mesh, mesh);
    EXPECT_EQ(mesh->index_count(), indices) << "a rebuild starts from an empty mesh";
    EXPECT_NE(mesh->mesh.flags & MeshArrays::kDirty, 0);
}

TEST(StaticText, TextWithoutGlyphsDrawsNothing) {
    TextFile f({Record{1, 64.0, 0xFF0000, 10.0, 10.0, {}}});
    build_static_text_mesh(*f.text);
    EXPECT_EQ(f.text->mesh->index_count(), 0u);
    // With no glyph to widen them, the extents stay at their infinite starting values, and the
    // shift computed from them is infinite too. It has a meaning only for a mesh with indices,
    // which the demo test checks first.
    EXPECT_TRUE(std::isinf(f.text->mesh_xmin) && f.text->mesh_xmin > 0);
    EXPECT_TRUE(std::isinf(f.text->mesh_xmax) && f.text->mesh_xmax < 0);
    EXPECT_TRUE(std::isinf(static_text_shift(*f.text)));
}

TEST(StaticText, GlyphsWithoutAFontTakeTheirAdvanceAndAreReportedOnce) {
    struct Case {
        const char* what;
        std::optional<uint16_t> first_font;
    };
    for (const Case& c : {Case{"no font set yet", std::nullopt}, Case{"font id names a shape", uint16_t{2}}}) {
        // The capture comes before the file, so messages from loading count as well as those from
        // building.
        swftest::LogCapture log;
        TextFile f({Record{c.first_font, 64.0, std::nullopt, 0.0, 40.0, {{0, 30.0}, {1, 30.0}}},
                    Record{1, 64.0, std::nullopt, std::nullopt, std::nullopt, {{2, 30.0}}}});
        build_static_text_mesh(*f.text);
        const std::vector<Box> boxes = glyph_boxes(*f.text->mesh);
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        // The two glyphs that cannot be drawn still move the pen by 30 + 30. The second record has
        // a font but no offsets, so its glyph starts at 3 + 60 = 63.
        EXPECT_FLOAT_EQ(boxes[0].xmin, 3.0f + 60.0f) << c.what;
        EXPECT_EQ(log.count("static text 5"), 1) << c.what;
    }
}

// The art kit writes the demo's static texts with its own layout; each must draw inside the
// bounds the kit gave it once moved onto its left bound.
TEST(StaticText, DemoTextsDrawWithinTheirBounds) {
    LoaderHooks saved = loader_hooks();
    install_draw_hooks();
    int texts = 0;
    for (const char* name : {"loader.swf", "ui.swf", "extras.swf"}) {
        const auto path = std::filesystem::path(QUILL_SOURCE_DIR) / "demo" / "swfs" / name;
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " (the build makes it)";
        SWF file;
        file.load(path.string(), false, 1.0);
        ASSERT_TRUE(file.ok()) << file.error;
        for (SWFTag* tag : file.dictionary.characters) {
            auto* text = dynamic_cast<DefineText*>(tag);
            if (text == nullptr)
                continue;
            ++texts;
            build_static_text_mesh(*text);
            ASSERT_GT(text->mesh->index_count(), 0u) << name << " text " << text->character_id;
            const double shift = static_text_shift(*text);
            // A twentieth of the text's height plus one pixel: bounds 20 pixels high allow 2
            // pixels of overhang.
            const double slack = 0.05 * (text->bounds.ymax - text->bounds.ymin) + 1.0;
            // The shift is horizontal only, so the y checks below leave it out. The left edge
            // needs no check, as the shift puts it on the bound.
            EXPECT_LE(text->mesh_xmax + shift, text->bounds.xmax + slack) << name << " text " << text->character_id;
            EXPECT_GE(text->mesh_ymin, text->bounds.ymin - slack) << name << " text " << text->character_id;
            EXPECT_LE(text->mesh_ymax, text->bounds.ymax + slack) << name << " text " << text->character_id;
        }
    }
    // Without this the test would pass if the loop found no static text at all.
    EXPECT_GT(texts, 0) << "the demo has static texts";
    loader_hooks() = saved;
}

} // namespace
