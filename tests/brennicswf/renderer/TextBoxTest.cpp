// The dynamic text box as a display object, headless: the bounds a clip holding it reports, and
// the one-time localisation by instance name when its parent applies its first frame (on a file
// the art kit made). Fonts as in TextFixtures.h: 'a' is 5 pixels wide, 'b' 6, a line 17.1875 high.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "rendering/FrameState.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "tests/brennicswf/renderer/ArtKitFile.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/brennicswf/renderer/TextFixtures.h"
#include "tests/brennicswf/tags/TestSupport.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic;
using namespace brennic::swf;

namespace {

// The text covers its own rectangle inside the field: a clip around it measures the text, not
// the field, whatever the alignment moves.
TEST(TextBox, AClipHoldingTextReportsTheRectangleOfTheText) {
    textfix::Fonts fonts;
    struct Case {
        uint16_t align;
        float xmin; // in the clip, which places the box 100 pixels right
    };
    // The field's room runs from 2 to 202; "ab" is 11 pixels wide.
    const Case cases[] = {{0, 102.0f}, {1, 291.0f}, {2, 196.5f}};
    for (const Case& c : cases) {
        auto d = textfix::field(fonts.main, 200);
        d->has_layout = true;
        d->align = c.align;
        auto* box = new DynamicTextBox(*d);
        box->set_text(u"ab", false, false);
        box->matrix.tx = 100.0f;
        disptest::Owned clip(new DisplayObjectContainer());
        static_cast<DisplayObjectContainer*>(clip.object)->addChild(box, true);
        const Rect r = clip.object->visibleBounds();
        EXPECT_FLOAT_EQ(r.xmin, c.xmin) << c.align;
        EXPECT_FLOAT_EQ(r.xmax, c.xmin + 11.0f) << c.align;
        EXPECT_FLOAT_EQ(r.ymin, 2.0f) << c.align;
        EXPECT_FLOAT_EQ(r.ymax, 2.0f + 17.1875f) << c.align;
    }
}

TEST(TextBox, AFieldNamedAfterAKeyShowsItsTextFromTheFirstFrame) {
    CsvTable table;
    parse_csv(table, "key,en,de\nGREETING_KEY,Hello,Hallo\nSET_FIRST,Keyed,Schluessel\n");
    strings_database().load_table(table, "test");
    strings_database().set_language("de");
    disptest::setup();
    install_draw_hooks();
    install_drawing_display_hooks();
    const std::unique_ptr<SWF> file = disptest::art_kit_file("tests/brennicswf/fixtures/art/keyed_text.ruk");
    ASSERT_TRUE(file->ok());
    const auto found = file->dictionary.symbol_classes.find("Keyed");
    ASSERT_NE(found, file->dictionary.symbol_classes.end());
    disptest::Owned clip(file->dictionary.get_character(static_cast<uint32_t>(found->second))->instantiate());
    auto* keyed = static_cast<MovieClip*>(clip.object);
    auto field = [&](const char* name) {
        DisplayObject* o = keyed->getChildByName(name);
        EXPECT_TRUE(o != nullptr && o->kind() == 5) << name;
        return static_cast<DynamicTextBox*>(o);
    };
    keyed->onParentFrame();
    ASSERT_NE(keyed->current_frame, -1);
    EXPECT_EQ(field("GREETING_KEY")->text, u"Hallo");
    EXPECT_EQ(field("plain")->text, u"as authored");

    EXPECT_EQ(field("SET_FIRST")->text, u"Schluessel");

    // Localisation happens once: a text the game sets afterwards survives the next frames.
    field("SET_FIRST")->set_text(u"from the game", false, false);
    keyed->nextFrame();
    keyed->nextFrame();
    EXPECT_EQ(field("SET_FIRST")->text, u"from the game");

    // A text the game set before the box's first frame stays.
    textfix::Fonts fonts;
    auto d = textfix::field(fonts.main, 200);
    auto* early = new DynamicTextBox(*d);
    early->DisplayObject::name = "GREETING_KEY";
    early->set_text(u"ab", false, false);
    early->onParentFrame();
    EXPECT_EQ(early->text, u"ab");
    DisplayObject::release(early);
    strings_database().set_language("en");
}

// A box has one name: the one given when the game makes it is the name the localisation reads.
// A placed box's unfinished tag shows as written and is not reported.
TEST(TextBox, ABoxMadeWithAnInstanceNameLocalisesAndAPlacedBoxShowsAnUnfinishedTagQuietly) {
    CsvTable table;
    parse_csv(table, "key,en,de\nMADE_KEY,Made,Gemacht\n");
    strings_database().load_table(table, "test");
    textfix::Fonts fonts;
    auto d = textfix::field(fonts.main, 200);
    auto* box = new DynamicTextBox(*d, "MADE_KEY");
    EXPECT_STREQ(box->DisplayObject::name, "MADE_KEY");
    box->onParentFrame();
    EXPECT_EQ(box->text, u"Made");
    // Its copy keeps the name after the original is gone.
    disptest::Owned copy(box->clone());
    DisplayObject::release(box);
    EXPECT_STREQ(copy.object->name, "MADE_KEY");

    disptest::Owned placed(new DynamicTextBox(*d));
    auto* named = static_cast<DynamicTextBox*>(placed.object);
    named->DisplayObject::name = "placed_box";
    swftest::LogCapture log;
    named->set_text(u"[unclosed", false, true);
    ASSERT_EQ(named->chunks.size(), 1u);
    EXPECT_EQ(named->chunks[0].text, u"[unclosed");
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// A library symbol whose instances are probes: each draw of one records where the box put it
// and in which colour; `live` counts the instances not yet released.
struct ProbeSymbol : SWFTag {
    struct Seen {
        int id;
        float x, y, scale, red;
    };
    static inline ProbeSymbol* current = nullptr;
    std::vector<Seen> seen;
    std::shared_ptr<int> live = std::make_shared<int>(0);
    int made = 0;

    DisplayObject* instantiate() override {
        auto* probe = new CallbackOnRender();
        probe->callback = [this, id = made++, token = live] {
            (void)token;
            const Matrix4& m = render_state_stack().transform();
            seen.push_back({id, m[12], m[13], m[0], render_state_stack().color_transform().mult[0]});
        };
        return probe;
    }
    long instances() const { return live.use_count() - 1; }
    static SWFTag* find(const std::string& name) { return name == "FontIcon_Probe" ? current : nullptr; }
};

struct ProbeWorld {
    ProbeSymbol symbol;
    TextServices saved = text_services();
    ProbeWorld() {
        ProbeSymbol::current = &symbol;
        text_services().find_symbol = &ProbeSymbol::find;
        text_services().measure_symbol = nullptr;
        clear_inline_image_widths();
        begin_render_frame(DefaultMaterial);
    }
    ~ProbeWorld() {
        text_services() = saved;
        ProbeSymbol::current = nullptr;
        clear_inline_image_widths();
    }
};

// What the box answers as a display object: it culls by its bounds and is never still.
TEST(TextBox, ATextBoxCullsAndIsNeverStill) {
    textfix::Fonts fonts;
    auto d = textfix::field(fonts.main, 200);
    disptest::Owned box(new DynamicTextBox(*d));
    EXPECT_EQ(box.object->kind(), 5);
    EXPECT_TRUE(box.object->cullEnabled());
    EXPECT_FALSE(box.object->isStill());
    EXPECT_FALSE(box.object->isAnimating());
}

// Animated glyphs and animated images are drawn one by one where their animation has moved them,
// in the text's colour, up to the reveal limit; the layered pass draws them from the last.
// Advancing the clip that holds the box moves them.
TEST(TextBox, AnimatedGlyphsAndImagesMoveWithTheClipAndDrawUpToTheRevealLimit) {
    textfix::Fonts fonts;
    ProbeWorld world;
    auto d = textfix::field(fonts.main, 200);
    auto* box = new DynamicTextBox(*d);
    box->set_color(1.0f, 0.5f, 0.0f, 1.0f);
    box->set_text(u"[a:wave][image:Probe][image:Probe][/a]", false, true);
    disptest::Owned clip(new DisplayObjectContainer());
    static_cast<DisplayObjectContainer*>(clip.object)->addChild(box, true);

    box->draw();
    ASSERT_EQ(box->animated_glyphs.size(), 2u);
    EXPECT_EQ(world.symbol.instances(), 2);
    const AnimatedGlyph& first = box->animated_glyphs[0];
    const double rest_y = first.y;
    clip.object->advance(10.0);
    EXPECT_NE(first.y, rest_y) << "a wave glyph moves as the clip advances";
    EXPECT_DOUBLE_EQ(first.y, first.base_y + std::sin(first.timer * 0.1) * first.size * 0.25);

    const Matrix4 base = render_state_stack().transform();
    world.symbol.seen.clear();
    box->draw();
    ASSERT_EQ(world.symbol.seen.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const AnimatedGlyph& g = box->animated_glyphs[k];
        const ProbeSymbol::Seen& s = world.symbol.seen[k];
        EXPECT_EQ(s.id, static_cast<int>(k));
        EXPECT_FLOAT_EQ(s.x, static_cast<float>(base[0] * g.x + base[4] * g.y + base[12])) << k;
        EXPECT_FLOAT_EQ(s.y, static_cast<float>(base[1] * g.x + base[5] * g.y + base[13])) << k;
        // Pixels per em over the image's em width: 16 / 1024 * 1024 / 64.
        EXPECT_FLOAT_EQ(s.scale, base[0] * 0.25f) << k;
        EXPECT_FLOAT_EQ(s.red, 1.0f * render_state_stack().color_transform().mult[0]) << k;
    }

    struct Case {
        int32_t reveal_limit;
        bool layered;
        std::vector<int> drawn;
    };
    const Case cases[] = {{-1, true, {1, 0}}, {0, false, {}}, {1, false, {0}}, {1, true, {0}}, {2, false, {0, 1}}};
    for (const Case& c : cases) {
        box->reveal_limit = c.reveal_limit;
        world.symbol.seen.clear();
        c.layered ? box->drawLayered() : box->draw();
        std::vector<int> ids;
        for (const ProbeSymbol::Seen& s : world.symbol.seen)
            ids.push_back(s.id);
        EXPECT_EQ(ids, c.drawn) << "limit " << c.reveal_limit << (c.layered ? " layered" : "");
    }

    // A new text releases the images of the old one; a still image is baked and released at
    // once; the box releases what it still shows when it goes.
    box->set_text(u"[image:Probe]", false, true);
    world.symbol.seen.clear();
    box->draw();
    EXPECT_TRUE(box->animated_glyphs.empty());
    EXPECT_EQ(world.symbol.instances(), 0);
    EXPECT_TRUE(world.symbol.seen.empty()) << "a still image is drawn by the meshes";
    box->set_text(u"[a:pulse][image:Probe][/a]", false, true);
    box->draw();
    EXPECT_EQ(world.symbol.instances(), 1);
    static_cast<DisplayObjectContainer*>(clip.object)->removeAllChildren();
    EXPECT_EQ(world.symbol.instances(), 0);
}

// The world's symbol "Square" is a 100-pixel square shape.
struct ShapeSymbolWorld {
    static inline SWFTag* shape = nullptr;
    static SWFTag* find(const std::string& name) { return name == "FontIcon_Square" ? shape : nullptr; }
    TextServices saved = text_services();
    std::unique_ptr<SWF> file;
    ShapeSymbolWorld() {
        install_drawing_display_hooks();
        file = disptest::load_file(disptest::square(1, 2000));
        install_drawing_display_hooks();
        text_services().find_symbol = &find;
        text_services().measure_symbol = nullptr;
        clear_inline_image_widths();
        shape = file->ok() ? file->dictionary.get_character(1) : nullptr;
    }
    ~ShapeSymbolWorld() {
        text_services() = saved;
        shape = nullptr;
        clear_inline_image_widths();
    }
};

// A still image is baked into the meshes at the pen, one em of text to its em width of pixels,
// and its outline is twenty copies in the outline colour around it.
TEST(TextBox, AStillImageIsBakedAtThePenWithItsOutlineAround) {
    textfix::Fonts fonts;
    // At 16 pixels per em and an image em of 64 pixels the square shows 25 wide.
    ShapeSymbolWorld world;
    ASSERT_NE(ShapeSymbolWorld::shape, nullptr);
    auto d = textfix::field(fonts.main, 200);
    disptest::Owned box(new DynamicTextBox(*d));
    auto* field = static_cast<DynamicTextBox*>(box.object);
    struct Case {
        const char16_t* text;
        int outline_copies;
    };
    const Case cases[] = {{u"[image:Square]", 0}, {u"[o:ff0000][image:Square][/o]", 20}};
    for (const Case& c : cases) {
        field->set_text(c.text, false, true);
        field->build_if_dirty();
        EXPECT_TRUE(field->animated_glyphs.empty());
        const uint32_t square = field->mesh.index_count();
        ASSERT_GT(square, 0u);
        EXPECT_EQ(field->outline_mesh.index_count(), square * static_cast<uint32_t>(c.outline_copies));
        float xmin = 1e9f, xmax = -1e9f;
        for (uint32_t i = 0; i < field->mesh.vertex_count(); ++i) {
            xmin = std::min(xmin, field->mesh.mesh.vertices[i].x);
            xmax = std::max(xmax, field->mesh.mesh.vertices[i].x);
        }
        EXPECT_FLOAT_EQ(xmin, static_cast<float>(field->left));
        EXPECT_NEAR(xmax - xmin, 25.0f, 1e-3f);
        EXPECT_EQ(field->reveal_marks.count, 2u);
    }
}

// The game measures an inline image by the right edge of its art: a 100-pixel square is 100 / 64
// of an em; a symbol that makes no instance takes one em.
TEST(TextBox, AnInlineImageIsAsWideAsItsArt) {
    textfix::Fonts fonts;
    ShapeSymbolWorld world;
    ASSERT_NE(ShapeSymbolWorld::shape, nullptr);
    text_services().measure_symbol = &measure_inline_image;
    SWFTag nothing;
    EXPECT_TRUE(std::isnan(measure_inline_image(nothing, -1)));
    EXPECT_DOUBLE_EQ(measure_inline_image(*ShapeSymbolWorld::shape, -1), 100.0);

    auto d = textfix::field(fonts.main, 200);
    disptest::Owned box(new DynamicTextBox(*d));
    auto* field = static_cast<DynamicTextBox*>(box.object);
    EXPECT_DOUBLE_EQ(field->parse_command("image:Square").width, 100.0 / 64.0 * 1024.0);
    ShapeSymbolWorld::shape = &nothing;
    EXPECT_DOUBLE_EQ(field->parse_command("image:Square:2").width, 1024.0);
}

} // namespace
