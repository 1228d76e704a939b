// Plain-mode layout of dynamic text boxes, headless: wrapping, measuring, fitting, alignment,
// reveal, fonts that are missing, outlines and localisation, with the fonts of TextFixtures.h:
// 'a' is 5 pixels wide, 'b' 6, 'c' 7, a space 2.5, and a line 17.1875 pixels high.
#include <gtest/gtest.h>

#include <cmath>

#include "brennicswf/LoaderHooks.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineText.h"
#include "tests/brennicswf/renderer/TextFixtures.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic;
using namespace brennic::swf;
using textfix::Fonts;
using textfix::field;

namespace {

// Widths add up along a line, and the line overflows once the sum is at or past the room. For "aa
// aa" the sums run 5, 10, 12.5, 17.5, 22.5, so the break goes to the space, which becomes the line
// feed and is not kept beside it.
TEST(TextLayout, WrapsAtTheLastSpaceThatFits) {
    Fonts fonts;
    auto d = field(fonts.main, 20); // 20 pixels of room
    TextBoxLayout box(*d);
    box.set_text(u"aa aa", false, false);
    EXPECT_EQ(box.laid_out_text, u"aa\naa");
    EXPECT_FALSE(box.word_broken);
    box.set_text(u"a a a a a", false, false);
    // The third 'a' brings the sum to 5 + 2.5 + 5 + 2.5 + 5 = 20, equal to the room, so it moves
    // down. The second line repeats the same sum.
    EXPECT_EQ(box.laid_out_text, u"a a\na a\na") << "a line that reaches the edge exactly overflows";
}

// With no space to fall back on, the line feed is inserted before the character that overflows,
// and word_broken records it. A break at a space leaves the flag false.
TEST(TextLayout, WordWiderThanTheBoxBreaksAtTheOverflowingCharacter) {
    struct Case {
        const char16_t* text;
        double width;
        const char16_t* laid_out;
        bool broken;
    };
    const Case cases[] = {
        {u"aaaaa", 20, u"aaa\naa", true},       // the fourth 'a' reaches 20 pixels
        {u"aa\naaa", 20, u"aa\naaa", false},    // a line feed starts the count again
        {u"ab", 3, u"a\nb", true},              // a letter wider than the box keeps its own line
        {u"aa aaaaa", 20, u"aa\naaa\naa", true},  // at the space, then inside the word
    };
    Fonts fonts;
    for (const Case& c : cases) {
        auto d = field(fonts.main, c.width);
        TextBoxLayout box(*d);
        box.set_text(c.text, false, false);
        // The reference points into the array, so the subtraction gives the index of the failing
        // case.
        EXPECT_EQ(box.laid_out_text, c.laid_out) << &c - cases;
        EXPECT_EQ(box.word_broken, c.broken) << &c - cases;
    }
}

// The height is n × (17.1875 + leading) − leading, so one line carries no leading. Three lines
// with leading 2 give 57.5625 − 2 = 55.5625.
TEST(TextLayout, HeightCountsLinesWithLeadingBetweenThem) {
    Fonts fonts;
    auto d = field(fonts.main, 20);
    d->leading = 2.0f;
    TextBoxLayout box(*d);
    struct Case {
        const char16_t* text;
        double height;
    };
    // Empty text still counts as one line, and a line feed at the very end opens no further line.
    // An empty line in the middle does count.
    for (const Case& c : {Case{u"", 17.1875}, Case{u"aa", 17.1875}, Case{u"aa aa", 19.1875 * 2 - 2},
                          Case{u"aa\n", 17.1875}, Case{u"a\n\na", 19.1875 * 3 - 2}}) {
        box.set_text(c.text, false, false);
        EXPECT_DOUBLE_EQ(box.text_height(), c.height);
    }
}

TEST(TextLayout, LineWidthLeavesOutTrailingWhiteSpace) {
    Fonts fonts;
    auto d = field(fonts.main, 100);
    TextBoxLayout box(*d);
    box.set_text(u"ab  \nc", false, false);
    EXPECT_DOUBLE_EQ(box.line_width(0), 11.0);
    EXPECT_DOUBLE_EQ(box.line_width(5), 7.0);
}

// Height follows the same rule as width: reaching the limit already counts as too tall, so a line
// of 17.1875 in a room of 17.1875 has to shrink.
TEST(TextLayout, TextExactlyAsTallAsTheBoxIsShrunk) {
    Fonts fonts;
    auto d = field(fonts.main, 100, 17.1875f); // room for one line exactly
    TextBoxLayout box(*d);
    box.set_text(u"ab", false, false);
    box.fit_to_box();
    // Ten halvings towards 1 from below: the largest tried scale that fits.
    EXPECT_DOUBLE_EQ(box.fit_scale, 1.0 - 1.0 / 1024.0);
    EXPECT_LT(box.text_height(), 17.1875);

    // Half a pixel or less to spare is enough: 17.1875 is below 17.5, so full size is kept as
    // exactly 1 and not as the end of a bisection.
    auto roomy = field(fonts.main, 100, 17.5f);
    TextBoxLayout fits(*roomy);
    fits.set_text(u"ab", false, false);
    fits.fit_to_box();
    EXPECT_EQ(fits.fit_scale, 1.0);
}

// Height is no constraint here, as one line is far below 100 pixels; the broken word alone makes
// the box shrink.
TEST(TextLayout, WordTooLongIsShrunkUntilNoWordBreaks) {
    Fonts fonts;
    auto d = field(fonts.main, 20, 100.0f);
    TextBoxLayout box(*d);
    box.set_text(u"aaaaa", false, false);
    ASSERT_TRUE(box.word_broken);
    box.fit_to_box();
    // 25 pixels at scale f break when 25f >= 20: the bisection stops just under 0.8.
    EXPECT_DOUBLE_EQ(box.fit_scale, 0.7998046875);
    EXPECT_FALSE(box.word_broken);
    EXPECT_EQ(box.laid_out_text, u"aaaaa");

    box.auto_fit = false;
    // The earlier fit left the scale just under 0.8, so this call has to put it back to 1, not
    // merely skip the search.
    box.fit_to_box();
    EXPECT_EQ(box.fit_scale, 1.0) << "without auto-fit the text keeps its size";
}

TEST(TextLayout, TextThatNeverFitsIsLaidOutAtFullSize) {
    Fonts fonts;
    // Any line has a positive height, so no scale can pass; the box then falls back to full size
    // instead of keeping the smallest scale tried.
    auto d = field(fonts.main, 100, 0.0f); // no inner height at all
    TextBoxLayout box(*d);
    box.set_text(u"ab", false, false);
    box.fit_to_box();
    EXPECT_EQ(box.fit_scale, 1.0);
}

TEST(TextLayout, SameTextTwiceLaysOutOnceUnlessForced) {
    Fonts fonts;
    auto d = field(fonts.main, 100);
    TextBoxLayout box(*d);
    box.set_text(u"ab", false, false);
    // Building clears the dirty flag, which makes the next two calls tell apart an ignored repeat
    // and a forced one.
    box.build_if_dirty();
    EXPECT_FALSE(box.dirty);
    box.set_text(u"ab", false, false);
    EXPECT_FALSE(box.dirty);
    box.set_text(u"ab", true, false);
    EXPECT_TRUE(box.dirty);
}

TEST(TextLayout, BracketsEnterMarkupModeOnlyWhenAllowedAndForGood) {
    Fonts fonts;
    auto d = field(fonts.main, 100);
    TextBoxLayout box(*d);
    box.set_text(u"a[b]c", false, false);
    EXPECT_FALSE(box.markup);
    EXPECT_EQ(box.laid_out_text, u"a[b]c");
    // The third argument permits markup. The second forces the layout, as the string is the same
    // one the box already holds.
    box.set_text(u"a[b]c", true, true);
    EXPECT_TRUE(box.markup);
    ASSERT_EQ(box.chunks.size(), 3u);
    // This call has no brackets and does not permit markup, yet the mode stays on; code that needs
    // plain mode has to start with a new box.
    box.set_text(u"plain", false, false);
    EXPECT_TRUE(box.markup);
}

TEST(TextLayout, RevealShowsAPrefixOfTheGlyphs) {
    Fonts fonts;
    auto d = field(fonts.main, 200);
    TextBoxLayout box(*d);
    box.set_text(u"abc ab", false, false);
    box.build_if_dirty();
    // A square glyph is two triangles; the space has an empty glyph.
    ASSERT_EQ(box.mesh.index_count(), 5u * 6);
    struct Case {
        int32_t limit;
        int32_t indices;
    };
    // The limit counts characters, spaces included: 4 covers "abc" and the space, which is three
    // drawn glyphs or 18 indices. −1 means no limit, and a limit past the end shows everything.
    // The limit changes between cases without a rebuild.
    for (const Case& c : {Case{-1, 30}, Case{0, 0}, Case{2, 12}, Case{4, 18}, Case{6, 30}, Case{99, 30}}) {
        box.reveal_limit = c.limit;
        EXPECT_EQ(box.visible_indices(), c.indices) << c.limit;
    }
}

TEST(TextLayout, GlyphsSitOnTheBaselineInTheTextColour) {
    Fonts fonts;
    auto d = field(fonts.main, 200);
    // Colours are packed with red in the lowest byte and alpha in the highest. The vertices carry
    // them unmultiplied: red stays 1 while alpha is 128/255.
    d->text_color = 0x800000FFu; // half-transparent red
    TextBoxLayout box(*d);
    box.set_text(u"a", false, false);
    box.build_if_dirty();
    ASSERT_EQ(box.mesh.vertex_count(), 4u);
    float xmin = 1e9f, ymax = -1e9f;
    for (const ShapeVertex& v : box.mesh.mesh.vertices) {
        xmin = std::min(xmin, v.x);
        ymax = std::max(ymax, v.y);
        EXPECT_FLOAT_EQ(v.r, 1.0f);
        EXPECT_FLOAT_EQ(v.g, 0.0f);
        EXPECT_NEAR(v.a, 128 / 255.0, 1e-6);
    }
    EXPECT_FLOAT_EQ(xmin, 2.0f);  // left edge + 2
    // y grows downwards, so the largest y is the foot of the glyph, which stands on the baseline.
    EXPECT_FLOAT_EQ(ymax, 16.0625f); // top 2 + ascent 900 / 64
}

TEST(TextLayout, AlignmentMovesEachLineByItsOwnWidth) {
    Fonts fonts;
    struct Case {
        uint8_t align;
        float first_x;
    };
    // Room from 2 to 102; "ab" is 11 pixels wide.
    for (const Case& c : {Case{0, 2}, Case{1, 91}, Case{2, 46.5f}, Case{3, 2}}) {
        auto d = field(fonts.main, 100);
        d->has_layout = true;
        d->align = c.align;
        TextBoxLayout box(*d);
        box.set_text(u"ab", false, false);
        box.build_if_dirty();
        float xmin = 1e9f;
        for (const ShapeVertex& v : box.mesh.mesh.vertices)
            xmin = std::min(xmin, v.x);
        EXPECT_FLOAT_EQ(xmin, c.first_x) << int(c.align);
        const Rect r = box.text_bounds();
        EXPECT_FLOAT_EQ(r.xmin, c.first_x) << int(c.align);
        // The bounds add up advances, 5 + 6, and not the drawn shapes: the squares are 8 pixels
        // wide, so that of 'b' reaches past the reported right edge.
        EXPECT_FLOAT_EQ(r.xmax - r.xmin, 11.0f);
    }
}

TEST(TextLayout, CentredBoxPutsOneLineInTheMiddle) {
    Fonts fonts;
    auto d = field(fonts.main, 100, 31.0f);
    d->center_vertically = true;
    TextBoxLayout box(*d);
    box.set_text(u"a", false, false);
    // The spare height is split evenly: (31 − 17.1875) / 2 = 6.90625 below the 2-pixel gutter
    // gives 8.90625, and text_bounds() has to start at the same place.
    EXPECT_DOUBLE_EQ(box.top(), 2.0 + (31.0 - 17.1875) / 2.0);
    const Rect r = box.text_bounds();
    EXPECT_FLOAT_EQ(r.ymin, 8.90625f);
    EXPECT_FLOAT_EQ(r.ymax, 26.09375f);
}

TEST(TextLayout, MissingCharactersTakeAnEmAndShowTheDefaultFontsSquare) {
    Fonts fonts;
    auto d = field(fonts.main, 500);
    TextBoxLayout box(*d);
    box.set_text(u"aZa", false, false);
    box.build_if_dirty();
    EXPECT_EQ(box.mesh.index_count(), 12u) << "no default font: Z draws nothing";
    // The em is 16 pixels at this font height. The missing character keeps that room even when
    // nothing is drawn for it.
    EXPECT_DOUBLE_EQ(box.line_width(0), 5 + 16 + 5);

    // Declared after the fonts, this guard is destroyed before them, so the global pointer is
    // restored while the font it refers to still exists.
    textfix::FallbackFont fallback(fonts.fallback);
    // Changing the default font does not mark the box dirty. Without forcing, the unchanged text
    // would keep the mesh built without the square.
    box.set_text(u"aZa", true, false);
    box.build_if_dirty();
    EXPECT_EQ(box.mesh.index_count(), 18u) << "the default font's square stands in for Z";
    box.set_text(u"a\na", true, false);
    box.build_if_dirty();
    EXPECT_EQ(box.mesh.index_count(), 12u) << "line feeds are not shown as squares";
}

TEST(TextLayout, FontClassNotFoundFallsBackToTheDefaultFontWithAWarning) {
    Fonts fonts;
    // The capture has to exist before the box, so that warnings raised while the box is
    // constructed are recorded too.
    swftest::LogCapture log;
    auto d = field(nullptr, 100);
    d->has_font_class = true;
    d->font_class = "NoSuchFont";
    {
        TextBoxLayout box(*d);
        box.set_text(u"ab", false, false);
        box.build_if_dirty();
        EXPECT_EQ(box.mesh.index_count(), 0u) << "no font anywhere: nothing drawn";
        EXPECT_DOUBLE_EQ(box.text_height(), 0.0);
    }
    EXPECT_TRUE(log.contains("NoSuchFont"));
    EXPECT_TRUE(log.contains("no default font"));

    textfix::FallbackFont fallback(fonts.fallback);
    // The font is chosen in the constructor, so a new box is made after the default font is set.
    TextBoxLayout box(*d);
    EXPECT_EQ(box.font, fonts.fallback);
    box.set_text(u"ab", false, false);
    box.build_if_dirty();
    // The default font has neither 'a' nor 'b', so these 12 indices are two missing-glyph squares.
    EXPECT_EQ(box.mesh.index_count(), 12u);
    EXPECT_TRUE(log.contains("using the default font"));
}

TEST(TextLayout, OutlinesUseTheContrastingColourAndGrownGlyphs) {
    Fonts fonts;
    struct Case {
        uint32_t text;
        uint32_t outline;
    };
    // The last two cases sit on either side of the switch at mid-grey: 0x808080 counts as light
    // and gets black, while one channel at 0x80 with the others at 0x7F still counts as dark and
    // gets white.
    for (const Case& c : {Case{0xFFFFFFFFu, 0xFF000000u}, Case{0xFF7F7F80u, 0xFFFFFFFFu}, Case{0xFF808080u, 0xFF000000u}}) {
        auto d = field(fonts.main, 200);
        d->border = true;
        d->text_color = c.text;
        TextBoxLayout box(*d);
        EXPECT_EQ(box.outline_color, c.outline);
        box.set_text(u"a", false, false);
        box.build_if_dirty();
        ASSERT_GT(box.outline_mesh.index_count(), 0u);
        float oxmin = 1e9f, gxmin = 1e9f;
        for (const ShapeVertex& v : box.outline_mesh.mesh.vertices) {
            oxmin = std::min(oxmin, v.x);
            // Checking red is enough, since the expected outlines are black or white and have
            // equal channels.
            EXPECT_FLOAT_EQ(v.r, (c.outline & 0xFF) / 255.0f);
        }
        for (const ShapeVertex& v : box.mesh.mesh.vertices)
            gxmin = std::min(gxmin, v.x);
        // An outline width of 1 grows the glyph by an eighth of an em: 2 pixels here.
        EXPECT_NEAR(gxmin - oxmin, 2.0, 0.05);
        EXPECT_EQ(box.visible_outline_indices(), static_cast<int32_t>(box.outline_mesh.index_count()));
    }
}

TEST(TextLayout, SetColourReplacesTheBaseColoursForTheNextLayout) {
    Fonts fonts;
    auto d = field(fonts.main, 200);
    TextBoxLayout box(*d);
    box.set_color(1.0f, 1.0f, 0.0f, 1.0f);
    // Yellow has full red and green, which are the two low bytes. It counts as light, so the
    // outline turns black.
    EXPECT_EQ(box.color, 0xFF00FFFFu);
    EXPECT_EQ(box.outline_color, 0xFF000000u);
    EXPECT_EQ(box.base_style.colors[0], 0xFF00FFFFu);
    EXPECT_EQ(box.base_style.outline_colors[0], 0xFF000000u);
}

TEST(TextLayout, KeysAreLocalisedAndOtherTextsShownAsTheyAre) {
    CsvTable table;
    parse_csv(table, "key,en\nGREETING,Hello {name}\n");
    strings_database().load_table(table, "test");
    strings_database().set_language("en");
    strings_database().set_static_replacement(std::string("{name}"), std::string("Tom"));
    Fonts fonts;
    auto d = field(fonts.main, 200);
    TextBoxLayout box(*d);
    // Here the second argument asks for the lookup in the strings database; it does not force a
    // layout as in set_text.
    box.set_text_from_key("GREETING", true, false);
    EXPECT_EQ(box.text, u"Hello Tom");
    box.set_text_from_key("GREETING", false, false);
    EXPECT_EQ(box.text, u"GREETING");
    // A text that is no key is converted from UTF-8: the two bytes C3 A9 become the single unit
    // U+00E9.
    box.set_text_from_key("caf\xC3\xA9", true, false);
    EXPECT_EQ(box.text, u"caf\u00E9");

    d->display_text = "GREETING";
    // The constructor localises the definition's own text, with no call to set the text.
    TextBoxLayout from_definition(*d);
    EXPECT_EQ(from_definition.text, u"Hello Tom");
    // The database is shared by the whole test program, so the replacement is removed before other
    // tests look up texts.
    strings_database().clear_static_replacements();
}

TEST(TextLayout, AnimatedGlyphsMoveByTheirKind) {
    Fonts fonts;
    auto d = field(fonts.main, 200);
    TextBoxLayout box(*d);
    box.set_text(u"[a:wave]ab[/a][a:pulse]c[/a][a:shake]a[/a]", false, true);
    box.build_if_dirty();
    ASSERT_EQ(box.animated_glyphs.size(), 4u);
    EXPECT_EQ(box.mesh.index_count(), 0u) << "animated glyphs are not baked";
    const AnimatedGlyph& second = box.animated_glyphs[1];
    EXPECT_EQ(second.timer, -2.0 * second.reveal_index) << "each wave glyph runs behind the one before";
    // The glyphs move in place. The expectations below read each timer after the step, so they do
    // not depend on how far 10.0 advances it.
    box.advance_animations(10.0);
    const AnimatedGlyph& wave = box.animated_glyphs[0];
    EXPECT_DOUBLE_EQ(wave.y, wave.base_y + std::sin(wave.timer * 0.1) * wave.size * 0.25);
    const AnimatedGlyph& pulse = box.animated_glyphs[2];
    // The size swings between 0.75 and 1.25 of base_size, and is computed from the base, so it
    // does not drift.
    EXPECT_DOUBLE_EQ(pulse.size, (std::sin(pulse.timer * -0.1) * 0.25 + 1.0) * pulse.base_size);
    const AnimatedGlyph& shake = box.animated_glyphs[3];
    // Only the distance from the resting place is bounded, to a twentieth of the size; the small
    // term allows for rounding.
    EXPECT_LE(std::hypot(shake.x - shake.base_x, shake.y - shake.base_y), shake.size * 0.05 + 1e-9);
    box.reveal_limit = 2;
    // The two wave glyphs come first in the text, so a limit of 2 leaves out the pulsing and the
    // shaking one.
    EXPECT_EQ(box.visible_animated_glyphs(), 2u);
}

} // namespace
