// SWF art drawn on a GL context under Xvfb: the demo's title screen (solid, gradient and focal
// fills, strokes, masks, screen and add blending, static and embedded-font text) against its
// reference picture (the star field, the yarn ball and the boards are bitmap fills through the
// atlas), and the gradient texture probed where its value is known exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/renderer/GradientAtlas.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/Tesselator.h"
#include "brennicswf/SWFTag.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/ShapeRecords.h"
#include "tests/brennicswf/renderer/ArtKitFile.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/brennicswf/renderer/TextFixtures.h"
#include "rendering/support/GlTestContext.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

namespace brennic::swf {
namespace {

using test::GlTestContext;
using test::Picture;
using test::Rgb;

bool have_gl() {
    GlTestContext& gl = GlTestContext::get();
    if (!gl.ready())
        ADD_FAILURE() << "no GL context: " << gl.error();
    return gl.ready();
}

// The gradient and full materials the draws switch to, made once from the demo's shaders.
void standard_materials() {
    static Material* gradient = nullptr;
    static Material* full = nullptr;
    if (gradient == nullptr) {
        gradient = new Material(GlTestContext::get().shader("default_gradient.shader"));
        gradient->standard = true;
        DefaultGradientMaterial = gradient;
        full = new Material(GlTestContext::get().shader("default_full.shader"));
        full->standard = true;
        DefaultFullMaterial = full;
        // DXT5 as in the game, in layers small enough for a test.
        BitmapAtlasSettings settings;
        settings.compressed = true;
        settings.size = 2048;
        bitmap_fill_atlas().configure(settings);
        bitmap_fill_atlas().init_textures();
        bitmap_fill_atlas().bind_textures(*full);
    }
    GlTestContext::get().default_material().standard = true;
}

std::vector<uint8_t> read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DisplayDraw : public ::testing::Test {
protected:
    void SetUp() override {
        install_display_hooks();
        install_draw_hooks();
        install_drawing_display_hooks();
    }
};

TEST_F(DisplayDraw, GradientQuadCentreIsTheRampMiddle) {
    if (!have_gl())
        return;
    standard_materials();
    // Black to white in normal and in linear RGB: the ramp's texel 128 is what the centre of a
    // quad spanning the gradient square shows (128 and 188).
    for (uint8_t interpolation : {uint8_t{0}, uint8_t{1}}) {
        Gradient g;
        g.interpolation = interpolation;
        g.count = 2;
        g.records = {{0, 0, 0, 0, 255}, {255, 255, 255, 255, 255}};
        const GradientKey key = GradientAtlas::make_key(g);
        const int32_t row = gradient_atlas().add_gradient(key);
        uint32_t ramp[GradientAtlas::kRampWidth];
        GradientAtlas::fill_row(key, ramp);
        const int expected = static_cast<int>(ramp[128] & 0xFF);
        EXPECT_EQ(expected, interpolation == 0 ? 128 : 188);

        Tesselator quad;
        quad.tesselated = true;
        quad.has_gradient_fills = true;
        // u runs -1..1 across the 256 pixels: pixel 128's centre samples position 128.5/256.
        const float r = static_cast<float>(row);
        quad.mesh.vertices.push_back({0, 0, 1, 1, 1, 1, {-1, 0, r, 0}});
        quad.mesh.vertices.push_back({256, 0, 1, 1, 1, 1, {1, 0, r, 0}});
        quad.mesh.vertices.push_back({256, 16, 1, 1, 1, 1, {1, 0, r, 0}});
        quad.mesh.vertices.push_back({0, 16, 1, 1, 1, 1, {-1, 0, r, 0}});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            quad.mesh.indices.push_back(i);
        quad.mesh.flags |= MeshArrays::kDynamic;
        set_current_material(DefaultMaterial);
        const Picture p = test::render_scene(256, 16, [&] { quad.draw(); });
        const Rgb centre = p.at(128, 8);
        EXPECT_NEAR(centre.r, expected, 1) << "interpolation " << int(interpolation);
        EXPECT_NEAR(centre.g, expected, 1);
        EXPECT_EQ(current_material, DefaultMaterial) << "the gradient material is only for the draw";
    }
}

TEST_F(DisplayDraw, TitleScreenMatchesItsReference) {
    if (!have_gl())
        return;
    standard_materials();
    // The boards' captions come from the demo's strings.
    const std::vector<uint8_t> strings = read_bytes(std::filesystem::path(QUILL_SOURCE_DIR) / "demo/data/text/main_menu.csv");
    CsvTable table;
    parse_csv(table, std::string_view(reinterpret_cast<const char*>(strings.data()), strings.size()));
    strings_database().load_table(table, "data/text");
    strings_database().set_language("en");
    SWF file;
    file.options.data_faults_fatal = false;
    file.load_from_memory("swfs/ui.swf", read_bytes(std::filesystem::path(QUILL_SOURCE_DIR) / "demo/swfs/ui.swf"),
                          false, 1.0);
    ASSERT_TRUE(file.ok()) << file.error;
    const auto found = file.dictionary.symbol_classes.find("TitleScreen");
    ASSERT_NE(found, file.dictionary.symbol_classes.end());
    DisplayObject* screen = file.dictionary.get_character(static_cast<uint32_t>(found->second))->instantiate();
    ASSERT_NE(screen, nullptr);
    screen->onParentFrame();
    // The 1280 x 720 screen at a quarter of its size.
    screen->setScale(0.25f, 0.25f);
    set_current_material(DefaultMaterial);
    const Picture p = test::render_scene(320, 180, [&] { screen->render(); });
    test::expect_matches_reference(p, "title_screen");
    // Worked out from the art's colours, not from any drawing: each probe's screen point (four
    // times the picture's pixel centre) lies where one plain fill is the last thing drawn.
    const struct {
        const char* where;
        int x, y;
        Rgb expected;
    } probes[] = {
        // Sky, linear 0..640: y 442 is 0.3924 of the way from stop 0.62 (8a4f78) to 0.8 (e0875a).
        {"sky left of the far roofs", 10, 110, {172, 101, 108}},
        // Far roofs, linear 380..560 from 4a3360 to 3a2a4e: y 502 is 0.678 of the way.
        {"far roofs right of the near window", 310, 125, {63, 45, 84}},
        // The strip along the bottom edge, 160c1c.
        {"bottom strip", 160, 178, {22, 12, 28}},
        {"bottom strip under the left roof", 40, 178, {22, 12, 28}},
    };
    for (const auto& probe : probes) {
        const Rgb got = p.at(probe.x, probe.y);
        EXPECT_TRUE(test::near(got, probe.expected, 2)) << probe.where << ": " << got << " instead of " << probe.expected;
    }
    DisplayObject::release(screen);
}

// A fixture of tests/brennicswf/fixtures/art made into an SWF by the art kit and loaded.
std::unique_ptr<SWF> art_kit_file(const std::string& name) {
    return disptest::art_kit_file(std::filesystem::path("tests/brennicswf/fixtures/art") / (name + ".ruk"));
}

DisplayObject* instantiate_export(SWF& file, const std::string& name) {
    const auto found = file.dictionary.symbol_classes.find(name);
    if (found == file.dictionary.symbol_classes.end())
        return nullptr;
    DisplayObject* o = file.dictionary.get_character(static_cast<uint32_t>(found->second))->instantiate();
    if (o != nullptr)
        o->onParentFrame();
    return o;
}

// Zigzags with butt caps and miter joins, round caps and joins, square caps and bevel joins;
// then a disc over a two-colour swatch in eight blend modes (multiply, screen, add, subtract,
// invert, half-alpha normal, lighten, darken). Invert scales the disc's colour by the inverted
// backdrop; lighten and darken have no GL blend of their own and draw as normal.
TEST_F(DisplayDraw, StrokeCapsJoinsAndBlendModesMatchTheirReference) {
    if (!have_gl())
        return;
    standard_materials();
    const std::unique_ptr<SWF> file = art_kit_file("strokes_and_blends");
    ASSERT_TRUE(file->ok());
    DisplayObject* art = instantiate_export(*file, "Strokes");
    ASSERT_NE(art, nullptr);
    set_current_material(DefaultMaterial);
    const Picture p = test::render_scene(320, 200, [&] { art->render(); });
    test::expect_matches_reference(p, "strokes_and_blends");
    // Worked out from the fixture's colours and the blend equations, not from any drawing: the
    // disc (192, 64, 128) over the swatch's left (48, 96, 192) and right (224, 160, 64) halves,
    // 10 pixels either side of the disc's centre, and the swatch where the disc is not.
    const struct {
        const char* blend;
        int x0, y0;
        Rgb left, right;
    } probes[] = {
        {"multiply: s x d", 4, 76, {36, 24, 96}, {169, 40, 32}},
        {"screen: s + d (1 - s)", 82, 76, {204, 136, 224}, {247, 184, 160}},
        {"add: s + d, clamped", 160, 76, {240, 160, 255}, {255, 224, 192}},
        {"subtract: d - s, clamped", 238, 76, {0, 32, 64}, {32, 96, 0}},
        {"invert: s (1 - d)", 4, 138, {156, 40, 32}, {23, 24, 96}},
        {"half alpha: (s + d) / 2", 82, 138, {120, 80, 160}, {208, 112, 96}},
        {"lighten draws as normal", 160, 138, {192, 64, 128}, {192, 64, 128}},
        {"darken draws as normal", 238, 138, {192, 64, 128}, {192, 64, 128}},
    };
    auto near = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    auto text = [](Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); };
    for (const auto& probe : probes) {
        const Rgb left = p.at(probe.x0 + 26, probe.y0 + 30), right = p.at(probe.x0 + 46, probe.y0 + 30);
        EXPECT_TRUE(near(left, probe.left)) << probe.blend << " over the left half: " << text(left);
        EXPECT_TRUE(near(right, probe.right)) << probe.blend << " over the right half: " << text(right);
        const Rgb swatch = p.at(probe.x0 + 3, probe.y0 + 3);
        EXPECT_TRUE(near(swatch, Rgb{48, 96, 192})) << probe.blend << ": the swatch outside the disc: " << text(swatch);
    }
    DisplayObject::release(art);
}

SWF* text_fixture = nullptr;

// Dynamic fields filled here: a paragraph that wraps, a line too long for its single-line box
// (shrunk to fit), a paragraph revealed up to its 20th glyph, and markup: colour, bold (the
// bold face), italic (slanted), size, an outline colour (the field is outlined: black around
// white text, orange where the markup says) and a no-break space.
TEST_F(DisplayDraw, DynamicTextWrapsFitsRevealsAndStylesMatchTheirReference) {
    if (!have_gl())
        return;
    standard_materials();
    const std::unique_ptr<SWF> file = art_kit_file("text_boxes");
    ASSERT_TRUE(file->ok());
    text_fixture = file.get();
    const TextServices saved = text_services();
    text_services().find_font = [](const std::string& name) -> DefineFont* {
        const auto found = text_fixture->dictionary.symbol_classes.find(name);
        return found == text_fixture->dictionary.symbol_classes.end()
                   ? nullptr
                   : dynamic_cast<DefineFont*>(text_fixture->dictionary.get_character(static_cast<uint32_t>(found->second)));
    };
    DefineFont* const saved_fallback = fallback_font;
    fallback_font = text_services().find_font("NotoSans");
    ASSERT_NE(fallback_font, nullptr);
    DisplayObject* art = instantiate_export(*file, "Texts");
    ASSERT_NE(art, nullptr);
    auto* texts = static_cast<DisplayObjectContainer*>(art);
    auto field = [&](const std::string& name) {
        DisplayObject* o = texts->findChild(name);
        EXPECT_TRUE(o != nullptr && o->kind() == 5) << name;
        return static_cast<DynamicTextBox*>(o);
    };
    field("wrapped")->set_text(u"Whiskers waits on the warm roof until the moon comes up.", false, false);
    field("fitted")->set_text(u"Extraordinarily long title", false, false);
    DynamicTextBox* revealed = field("revealed");
    revealed->set_text(u"Only the first twenty letters show.", false, false);
    revealed->build_if_dirty();
    revealed->reveal_limit = 20;
    field("styled")->set_text(u"[c:ff6060]Red[/c] and [b]bold[/b] and [i]italic[/i], [s:1.6]big[/s] "
                              u"[o:e07020]outlined[/o] and [c:60ff90]green[nbsp]pair[/c].",
                              false, true);
    set_current_material(DefaultMaterial);
    const Picture p = test::render_scene(320, 200, [&] { art->render(); });
    test::expect_matches_reference(p, "dynamic_text");

    // Worked out from the fixture, not from any drawing: every field shows its own colour (a
    // glyph's inside is the colour itself), the markup's colours and outlines show in the styled
    // field, and nothing is drawn outside the fields' boxes or past the 20th revealed glyph.
    struct Box {
        int x0, y0, x1, y1;
    };
    auto count_near = [&](Box b, Rgb colour) {
        int n = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x)
                n += test::near(p.at(x, y), colour, 2) ? 1 : 0;
        return n;
    };
    auto area = [](Box b) { return (b.x1 - b.x0) * (b.y1 - b.y0); };
    const Box wrapped{6, 6, 146, 96}, fitted{6, 100, 146, 130}, shown{6, 140, 146, 190}, styled{164, 6, 314, 186};
    const struct {
        const char* what;
        Box box;
        Rgb colour;
    } colours[] = {
        {"the wrapped field's white", wrapped, {255, 255, 255}},
        {"the fitted field's ffe080", fitted, {255, 224, 128}},
        {"the revealed field's a0e0ff", shown, {160, 224, 255}},
        {"the markup's red ff6060", styled, {255, 96, 96}},
        {"the markup's green 60ff90", styled, {96, 255, 144}},
        {"the field's black outline", styled, {0, 0, 0}},
        {"the markup's orange outline e07020", styled, {224, 112, 32}},
    };
    for (const auto& c : colours)
        EXPECT_GT(count_near(c.box, c.colour), 10) << c.what;
    const Box empty[] = {
        {0, 0, 5, 200},      // left of the left fields: the fitted title was shrunk, not cut
        {147, 0, 162, 200},  // between the columns of fields
        {60, 158, 146, 200}, // after "twent" on the revealed field's second line
    };
    for (const Box& b : empty)
        EXPECT_EQ(count_near(b, test::kClearRgb), area(b)) << "drawn in " << b.x0 << "," << b.y0 << " - " << b.x1 << ","
                                                           << b.y1;
    DisplayObject::release(art);
    fallback_font = saved_fallback;
    text_services() = saved;
    text_fixture = nullptr;
}

// Start-up rebuilds the ramps itself once the game files are parsed, after the loader's frames
// made the texture and before anything draws with the files' gradients: the texture must still
// take the rows it has not seen.
// A markup outline tag draws its outlines in a field that has no border of its own.
TEST_F(DisplayDraw, MarkupOutlinesShowInAFieldWithoutABorder) {
    if (!have_gl())
        return;
    standard_materials();
    textfix::Fonts fonts;
    auto d = textfix::field(fonts.main, 100, 30.0f);
    struct Case {
        const char16_t* text;
        bool outlined;
    };
    const Case cases[] = {{u"[o:ff0000]ab[/o]", true}, {u"[c:ffffff]ab[/c]", false}};
    for (const Case& c : cases) {
        disptest::Owned box(new DynamicTextBox(*d));
        auto* field = static_cast<DynamicTextBox*>(box.object);
        ASSERT_FALSE(field->outline);
        field->set_color(1.0f, 1.0f, 1.0f, 1.0f);
        field->set_text(c.text, false, true);
        box.object->matrix.tx = 10.0f;
        box.object->matrix.ty = 10.0f;
        set_current_material(DefaultMaterial);
        const Picture p = test::render_scene(160, 60, [&] { box.object->render(); });
        int red = 0, white = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 160; ++x) {
                red += test::near(p.at(x, y), {255, 0, 0}, 2) ? 1 : 0;
                white += test::near(p.at(x, y), {255, 255, 255}, 2) ? 1 : 0;
            }
        }
        EXPECT_GT(white, 20) << "the glyphs show";
        if (c.outlined)
            EXPECT_GT(red, 20) << "the outline shows around them";
        else
            EXPECT_EQ(red, 0);
    }
}

TEST_F(DisplayDraw, ARampRebuiltBeforeItsFirstDrawStillReachesTheTexture) {
    if (!have_gl())
        return;
    standard_materials();
    auto solid_row = [](uint8_t r, uint8_t g, uint8_t b) {
        Gradient grad;
        grad.count = 2;
        grad.records = {{0, r, g, b, 255}, {255, r, g, b, 255}};
        return gradient_atlas().add_gradient(GradientAtlas::make_key(grad));
    };
    auto draw_row = [](int32_t row) {
        Tesselator quad;
        quad.tesselated = true;
        quad.has_gradient_fills = true;
        const float r = static_cast<float>(row);
        for (const auto& [x, y] : {std::pair{0.f, 0.f}, std::pair{16.f, 0.f}, std::pair{16.f, 16.f}, std::pair{0.f, 16.f}})
            quad.mesh.vertices.push_back({x, y, 1, 1, 1, 1, {0, 0, r, 0}});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            quad.mesh.indices.push_back(i);
        quad.mesh.flags |= MeshArrays::kDynamic;
        set_current_material(DefaultMaterial);
        return test::render_scene(16, 16, [&] { quad.draw(); }).at(8, 8);
    };
    EXPECT_EQ(draw_row(solid_row(200, 40, 40)), (Rgb{200, 40, 40}));
    const int32_t later = solid_row(40, 200, 40);
    gradient_atlas().rebuild();
    EXPECT_EQ(draw_row(later), (Rgb{40, 200, 40}));
}

}  // namespace
}  // namespace brennic::swf
