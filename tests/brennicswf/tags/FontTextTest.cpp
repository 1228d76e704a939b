// Fonts, static and edit texts: DefineFont3 tables, lazy glyphs, kerning, outlined glyphs,
// text records, the HTML reduction and character references.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/DefineText.h"
#include "brennicswf/tags/HtmlEntities.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace swftest;

namespace {

swf::DefineFont* font_of(swf::SWF& s, uint16_t id = 1) { return s.dictionary.get_font(id); }

// Horizontal extent of all contour points of a built glyph, in em units (1024 to the em). The
// start values are far outside any glyph; a glyph without points would give -2e9, so a missing
// outline cannot pass for a width.
double contour_width(const swf::FontGlyph* g) {
    double lo = 1e9, hi = -1e9;
    for (const auto& p : g->shape->mesh_input.fill_paths)
        for (const auto& c : p.contours)
            for (const auto& pt : c.points) {
                lo = std::min(lo, static_cast<double>(pt.x));
                hi = std::max(hi, static_cast<double>(pt.x));
            }
    return hi - lo;
}

TEST(Font, LayoutMetricsAdvancesAndKerning) {
    FontRecipe font;
    // The same two letters in both orders with different amounts, so a lookup that ignored the
    // order would be noticed.
    font.kerning = {{'A', 'B', -50}, {'B', 'A', 30}};
    auto s = load(file(cat({font3(font), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineFont* f = font_of(*s);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name, "Test");
    EXPECT_FLOAT_EQ(f->ascent, 900.0f);
    EXPECT_FLOAT_EQ(f->descent, 200.0f);
    EXPECT_FLOAT_EQ(f->leading, -1.0f);
    EXPECT_FLOAT_EQ(f->kerning('A', 'B'), -50.0f);
    EXPECT_FLOAT_EQ(f->kerning('B', 'A'), 30.0f);
    EXPECT_FLOAT_EQ(f->kerning('A', 'A'), 0.0f);
    swf::FontGlyph* a = f->glyph_for_code('A');
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->advance, 600.0f);
    // The glyph square is 10240 twips = 512 em units wide.
    EXPECT_NEAR(contour_width(a), 512.0, 1e-3);
    // A second request returns the same object: glyphs are built once and kept. build_glyph takes
    // the index in place of the code, and index 0 with stroke 0 leads to the same kept glyph.
    EXPECT_EQ(f->glyph_for_code('A'), a);
    EXPECT_EQ(f->build_glyph(0, 0), a);
    // The font has two glyphs, 0 and 1. An index on either side of that range yields null.
    EXPECT_EQ(f->build_glyph(2, 0), nullptr);
    EXPECT_EQ(f->build_glyph(-1, 0), nullptr);
}

// The pairs are looked up in one sorted table: the file's order must not matter, a pair listed
// twice keeps the adjustment the file gave it last, and (a, b) is never (b, a).
TEST(Font, KerningPairsInAnyOrderAndRepeated) {
    FontRecipe font;
    // Codes such as 0x4E2D and 0xFFFF need two bytes each in the kerning records.
    font.wide_codes = true;
    font.kerning = {{'x', 0x4E2D, 5},  {0xFFFF, 1, -3}, {'B', 'A', 30}, {0x4E2D, 'x', 12},
                    {1, 0xFFFF, 9},    {'B', 'A', -20}, {'A', 'B', -50}, {'B', 'A', 44}};
    auto s = load(file(cat({font3(font), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineFont* f = font_of(*s);
    ASSERT_NE(f, nullptr);
    // Besides the listed pairs, this asks for ones that are absent and must give 0: (0, 0) sorts
    // before the whole table and (0xFFFF, 0xFFFF) after it, while (1, 0xFFFE) and (0x4E2D, 'y')
    // lie right beside real entries, where an inexact search would pick the neighbour.
    const struct {
        uint16_t first, second;
        float adjust;
    } cases[] = {{'x', 0x4E2D, 5},  {0x4E2D, 'x', 12}, {0xFFFF, 1, -3}, {1, 0xFFFF, 9}, {'B', 'A', 44},
                 {'A', 'B', -50},   {'A', 'A', 0},     {'x', 'x', 0},   {0, 0, 0},      {0xFFFF, 0xFFFF, 0},
                 {1, 0xFFFE, 0},    {0x4E2D, 'y', 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(f->kerning(c.first, c.second), c.adjust) << c.first << " " << c.second;
    // Eight records were written, three of them for (B, A). Those collapse into one that holds 44,
    // the last value, and six remain.
    EXPECT_EQ(f->kerning_by_pair.size(), 6u);
}

TEST(Font, WithoutLayoutEveryAdvanceIsAnEm) {
    FontRecipe font;
    // Without the layout block the tag has no ascent, advances or kerning. The advance falls back
    // to a full em of 1024 units and the rest to zero.
    font.layout = false;
    auto s = load(file(cat({font3(font), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineFont* f = font_of(*s);
    EXPECT_FLOAT_EQ(f->glyph_for_code('B')->advance, 1024.0f);
    EXPECT_EQ(f->ascent, 0.0f);
    EXPECT_EQ(f->kerning('A', 'B'), 0.0f);
}

TEST(Font, WideCodesAndWideOffsets) {
    FontRecipe font;
    font.wide_codes = true;
    font.wide_offsets = true;
    // The order of the codes sets the glyph indices: 0x4E2D is glyph 0 and 'x' is glyph 1.
    font.codes = {0x4E2D, 'x'};
    font.kerning = {{0x4E2D, 'x', 12}};
    auto s = load(file(cat({font3(font), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineFont* f = font_of(*s);
    EXPECT_EQ(f->glyph_index_by_code.at(0x4E2D), 0);
    EXPECT_NE(f->glyph_for_code(0x4E2D), nullptr);
    // The second glyph is 12288 twips wide, and 12288 / 20 = 614.4. The first one measures 512, so
    // this width shows that the 32-bit offset led to the right outline.
    EXPECT_NEAR(contour_width(f->glyph_for_code('x')), 614.4, 1e-3);
    EXPECT_FLOAT_EQ(f->kerning(0x4E2D, 'x'), 12.0f);
}

TEST(Font, MissingCodeBuildsNothingTwice) {
    auto s = load(file(cat({font3(FontRecipe{}), show_frame()})));
    swf::DefineFont* f = font_of(*s);
    // An unknown code gives null each time it is asked for and leaves no entry in all_glyphs, with
    // or without a stroke.
    EXPECT_EQ(f->glyph_for_code('Z'), nullptr);
    EXPECT_EQ(f->glyph_for_code('Z'), nullptr);
    EXPECT_TRUE(f->all_glyphs.empty());
    EXPECT_EQ(f->glyph_for_code('Z', 400), nullptr);
}

TEST(Font, OutlinedGlyphsAreSeparateAndGrown) {
    auto s = load(file(cat({font3(FontRecipe{}), show_frame()})));
    swf::DefineFont* f = font_of(*s);
    // Glyphs are kept by code and stroke width together. The three widths give three objects, and
    // asking for 400 again adds none, hence the size of 3 below.
    swf::FontGlyph* plain = f->glyph_for_code('A');
    swf::FontGlyph* thin = f->glyph_for_code('A', 400);
    swf::FontGlyph* thick = f->glyph_for_code('A', 2560);
    ASSERT_TRUE(plain && thin && thick);
    EXPECT_NE(plain, thin);
    EXPECT_NE(thin, thick);
    EXPECT_EQ(f->glyph_for_code('A', 400), thin);
    EXPECT_EQ(f->all_glyphs.size(), 3u);
    // Grown by stroke / 20 units on each side.
    EXPECT_NEAR(contour_width(thin), 512.0 + 2 * 20.0, 0.2);
    EXPECT_NEAR(contour_width(thick), 512.0 + 2 * 128.0, 0.2);
}

TEST(Font, GlyphOutsideTheFontIsEmptyNotACrash) {
    FontRecipe font;
    // Outlines are read when a glyph is first asked for, so the load succeeds in spite of the bad
    // offset, and the message appears with the request for 'B'. The glyph returned is an object
    // with an empty shape, not null, so a caller can go on using it.
    font.bad_offset_glyph = 1;
    LogCapture log;
    auto s = load(file(cat({font3(font), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    swf::FontGlyph* g = font_of(*s)->glyph_for_code('B');
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->shape->mesh_input.fill_paths.empty());
    EXPECT_TRUE(log.contains("outside the font"));
}

TEST(Font, OldFontVersionsRefuseTheFileUnlessFatal) {
    // Tags 10 and 48 are DefineFont and DefineFont2. The body stays that of a DefineFont3, so it
    // is the tag code alone that leads to the refusal.
    for (uint16_t code : {10, 48}) {
        LogCapture log;
        auto s = load(file(cat({font3(FontRecipe{}, code), show_frame()})));
        EXPECT_FALSE(s->ok()) << code;
        EXPECT_NE(s->error.find("ERROR: DefineFont version unsupported"), std::string::npos) << s->error;
    }
}

// Writers count the name's C terminator in its length (haxe writes "Noto Sans Regular\0"); the
// name ends there, so lookups by name match.
TEST(Font, NameEndsAtItsTerminator) {
    const struct {
        // The explicit lengths are needed: built from the bare literal, the string would stop at
        // the zero byte and the terminator would not reach the file.
        std::string stored;
        const char* name;
    } cases[] = {{std::string("Arial\0", 6), "Arial"}, {"Arial", "Arial"}, {std::string("\0", 1), ""}};
    for (const auto& c : cases) {
        FontRecipe recipe;
        recipe.name = c.stored;
        auto s = load(file(cat({font3(recipe), show_frame()})));
        ASSERT_TRUE(s->ok()) << s->error;
        EXPECT_EQ(font_of(*s)->name, c.name);
        EXPECT_EQ(font_of(*s)->glyph_count, 2) << "the fields after the name are read from their place";
    }
    std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/tests/brennicswf/fixtures/as3/font_noto.swf", std::ios::binary);
    const std::vector<uint8_t> haxe((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto s = load(haxe, false, "font_noto.swf");
    ASSERT_TRUE(s->ok()) << s->error;
    swf::DefineFont* font = nullptr;
    // The id haxe gave the font is not known here, so the ids are tried in order. get_font gives
    // null for those that hold something else, and the first font found ends the loop.
    for (uint32_t id = 0; id < s->dictionary.characters.size() && font == nullptr; ++id)
        font = s->dictionary.get_font(id);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name, "Noto Sans Regular");
}

TEST(FontDeathTest, DefineFont2IsFatalInTheGame) {
    StderrSink sink;
    // EXPECT_DEATH runs the load in a child process and matches the pattern against its error
    // output, which is what the sink is for. The true passed to load makes the data fault fatal;
    // the test above gets the same message back as an error text.
    EXPECT_DEATH(load(file(cat({font3(FontRecipe{}, 48), show_frame()})), true), "test\\.swf: ERROR: DefineFont version unsupported");
}

TEST(Font, TruncatedFontIsRefused) {
    auto bytes = font3(FontRecipe{});
    // Claim more glyphs than the tag can hold (after the long tag header, id, flags, language
    // and the name).
    ASSERT_EQ(bytes[0] & 0x3F, 0x3F);
    // Index 15 is the low byte of the glyph count, which goes from 2 to 255. The offset table
    // alone would then run past the end of the tag.
    bytes[6 + 2 + 1 + 1 + 1 + 4] = 0xFF;
    auto s = load(file(cat({bytes, show_frame()})), false, "font.swf");
    EXPECT_FALSE(s->ok());
    EXPECT_NE(s->error.find("DefineFont3"), std::string::npos) << s->error;
}

// A code table offset that wraps the offset table's position round 32 bits must not send the
// reader back into the header to take its bytes for character codes.
TEST(Font, CodeTableOffsetPastFourGigabytesIsRefused) {
    FontRecipe wide;
    wide.wide_offsets = true;
    wide.layout = false; // the codes are then the last thing read: a wrong place goes unnoticed
    auto bytes = font3(wide);
    // The tag header, id, flags, language, the name's length and "Test", the glyph count, then
    // two glyph offsets; the offset table starts 11 bytes into the body.
    const size_t header = (bytes[0] & 0x3F) == 0x3F ? 6 : 2;
    // 2 + 1 + 1 + 1 + 4 + 2 = 11 bytes lead to the offset table, and two 4-byte offsets follow.
    // The code table's own offset is therefore at byte 19 of the body.
    const size_t at = header + 2 + 1 + 1 + 1 + 4 + 2 + 2 * 4;
    // The value is 0xFFFFFFF5. Added to the table's position 11 in 32-bit arithmetic it gives 0,
    // the start of the body, which would look like a valid place. Only the wide offset form has
    // room for such a number.
    const uint32_t wrapped = 0u - 11u;
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(wrapped >> (8 * i));
    auto s = load(file(cat({bytes, show_frame()})), false, "font.swf");
    EXPECT_FALSE(s->ok());
    EXPECT_NE(s->error.find("DefineFont3"), std::string::npos) << s->error;
}

// ---- Static text ----

std::vector<uint8_t> define_text(uint16_t code, uint16_t font_id) {
    Bits w;
    w.u16(5);
    w.rect(0, 2000, 0, 400);
    w.matrix(20, 40);
    // Two bits are enough for glyph indices 0 to 3, and eight signed bits for the advances 100 and
    // -20.
    w.u8(2); // glyph bits
    w.u8(8); // advance bits
    // Record 1: font, colour, x offset; two glyphs.
    w.bits(1, 1);
    w.bits(0, 3);
    w.bits(1, 1);
    w.bits(1, 1);
    w.bits(0, 1);
    w.bits(1, 1);
    w.u16(font_id);
    w.u8(10);
    w.u8(20);
    w.u8(30);
    // DefineText2, tag 33, stores RGBA colours where DefineText, tag 11, stores RGB. The extra
    // byte has to be written for tag 33 alone, or the fields after it would shift.
    if (code == 33)
        w.u8(40);
    w.u16(static_cast<uint16_t>(-100));
    w.u16(240);
    w.u8(2);
    w.bits(1, 2);
    w.sbits(100, 8);
    w.bits(0, 2);
    w.sbits(-20, 8);
    // The two glyph entries take 2 * (2 + 8) = 20 bits, so four bits of padding bring the writer
    // to a whole byte. The zero after them ends the records.
    w.align();
    w.u8(0);
    return tag(code, w.bytes);
}

TEST(Text, StaticTextRecords) {
    for (uint16_t code : {11, 33}) {
        auto s = load(file(cat({font3(FontRecipe{}), define_text(code, 1), show_frame()})));
        ASSERT_TRUE(s->ok()) << s->error;
        auto* t = dynamic_cast<swf::DefineText*>(s->dictionary.get_character(5));
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->mesh_dirty);
        // Positions and sizes are stored in twips, 20 to the pixel: the matrix offset 20 becomes
        // 1, the x offset -100 becomes -5, the height 240 becomes 12 and the advances 100 and -20
        // become 5 and -1.
        EXPECT_FLOAT_EQ(t->matrix.tx, 1.0f);
        ASSERT_EQ(t->records.size(), 1u);
        const TextRecord& r = t->records[0];
        EXPECT_TRUE(r.has_font && r.has_color && r.has_x_offset && !r.has_y_offset);
        // Colours are packed with red in the lowest byte and alpha in the highest: 10, 20, 30 are
        // 0A, 14, 1E. Tag 11 has no alpha and counts as opaque, FF; tag 33 brings 40, which is 28
        // in hex.
        EXPECT_EQ(r.color, code == 11 ? 0xFF1E140Au : 0x281E140Au);
        EXPECT_FLOAT_EQ(r.x_offset, -5.0f);
        EXPECT_FLOAT_EQ(r.text_height, 12.0f);
        ASSERT_EQ(r.glyphs.size(), 2u);
        EXPECT_EQ(r.glyphs[0].index, 1u);
        EXPECT_FLOAT_EQ(r.glyphs[0].advance, 5.0f);
        EXPECT_FLOAT_EQ(r.glyphs[1].advance, -1.0f);
        EXPECT_NE(t->font_of(r), nullptr);
    }
}

TEST(Text, RecordFontIdNamingAShapeIsNoFont) {
    // Character 1 is a shape here, the id the text record gives as its font. The file still loads,
    // and font_of answers null instead of treating the shape as a font.
    auto s = load(file(cat({tag(2, define_shape_body(1, {{0xFF0000FF}}, {}, {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 10}})),
                            define_text(11, 1), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    auto* t = dynamic_cast<swf::DefineText*>(s->dictionary.get_character(5));
    EXPECT_EQ(t->font_of(t->records[0]), nullptr);
}

// ---- Edit text ----

std::vector<uint8_t> edit_text(uint16_t id, uint16_t font_id, bool no_select, const std::string& text) {
    Bits w;
    w.u16(id);
    w.rect(0, 2000, 0, 400);
    // has_text, word_wrap, multiline, password, read_only, has_text_color, has_max_length, has_font
    w.bits(0b10000101, 8);
    // has_font_class, auto_size, has_layout, no_select, border, was_static, html, use_outlines
    w.bits(no_select ? 0b00110010 : 0b00100010, 8);
    // What follows must agree with the flags above: font id and height, the four colour bytes,
    // then the layout block of alignment, left and right margin, indent and leading.
    // has_max_length is clear, so no length is written between colour and layout.
    w.u16(font_id);
    w.u16(240);
    w.u8(1);
    w.u8(2);
    w.u8(3);
    w.u8(4);
    w.u8(2);
    w.u16(40);
    w.u16(60);
    w.u16(0);
    w.u16(static_cast<uint16_t>(-20));
    w.str("var");
    w.str(text);
    return tag(37, w.bytes);
}

TEST(EditText, DecodeAndBuild) {
    auto s = load(file(cat({font3(FontRecipe{}), edit_text(5, 1, false, "<p align='left'><font face='X'>Hi</font></p><p>there</p>"),
                            edit_text(6, 1, true, "a &amp; b"), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    auto* e = dynamic_cast<swf::DefineEditText*>(s->dictionary.get_character(5));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->has_text && e->has_font && e->has_text_color && e->has_layout && e->html);
    EXPECT_FALSE(e->word_wrap);
    EXPECT_FLOAT_EQ(e->font_height, 12.0f);
    // The bytes 1, 2, 3, 4 are red, green, blue and alpha, packed with red lowest.
    EXPECT_EQ(e->text_color, 0x04030201u);
    EXPECT_EQ(e->align, 2);
    EXPECT_FLOAT_EQ(e->left_margin, 2.0f);
    EXPECT_FLOAT_EQ(e->right_margin, 3.0f);
    EXPECT_FLOAT_EQ(e->leading, -1.0f);
    EXPECT_EQ(e->variable_name, "var");
    // The end of a paragraph becomes a line break and the other tags vanish, so the second
    // paragraph leaves a break at the very end.
    EXPECT_EQ(e->display_text, "Hi\nthere\n");
    // The first text has no_select clear and the second has it set, and vertical centring is
    // expected for the first alone.
    EXPECT_TRUE(e->center_vertically);
    EXPECT_EQ(e->font, s->dictionary.character_at(1));
    auto* e2 = dynamic_cast<swf::DefineEditText*>(s->dictionary.get_character(6));
    EXPECT_FALSE(e2->center_vertically);
    EXPECT_EQ(e2->display_text, "a & b");
}

TEST(EditText, FontIdOfItsOwnOrOfAShapeGivesNoFont) {
    // Characters are read but not built by the load, so building starts with get_character below.
    // character_at looks a character up without building it, which lets the last check see that
    // the shape is still untouched.
    Switches sw(true, false);
    auto s = load(file(cat({tag(2, define_shape_body(3, {{0xFF0000FF}}, {}, {{Edge::Move, 0, 0, 0, 0, 1}, {Edge::Line, 10}})),
                            edit_text(5, 5, false, "x"), edit_text(6, 3, false, "y"), show_frame()})));
    ASSERT_TRUE(s->ok()) << s->error;
    auto* own = dynamic_cast<swf::DefineEditText*>(s->dictionary.get_character(5)); // must not spin
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->font, nullptr);
    auto* shape_font = dynamic_cast<swf::DefineEditText*>(s->dictionary.get_character(6));
    EXPECT_EQ(shape_font->font, nullptr);
    EXPECT_EQ(s->dictionary.character_at(3)->built.load(), 0); // the shape was not built as a font
}

TEST(EditText, HtmlReduction) {
    // A '>' with no open tag is ordinary text. A '<' starts a tag even if nothing closes it, so in
    // "a > b < c" all from the '<' on is dropped and the blank before it stays.
    const std::pair<const char*, const char*> cases[] = {
        {"<p align='left'><font face='X'>Hi</font></p><p>there</p>", "Hi\nthere\n"},
        {"3 > 2", "3 > 2"},
        {"a > b < c", "a > b "},
        {">x", ">x"},
        {"<b>bold</b> text", "bold text"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(swf::reduce_html(in), out) << in;
}

TEST(HtmlEntities, DecodesReferences) {
    // References that cannot be decoded stay as written: unknown names, a missing semicolon, stray
    // characters after the digits, negative numbers and values past the last code point 0x10FFFF
    // (1114112 is one more). A number that is zero or has no digits ends the text, so the y after
    // it is gone. Names are matched whole, which keeps "sup2" apart from "sup".
    const std::pair<std::string, std::string> cases[] = {
        {"a &amp; b", "a & b"},
        {"&lt;p&gt;", "<p>"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#8364;", "\xE2\x82\xAC"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#1114112;", "&#1114112;"},
        {"&#-1;", "&#-1;"},
        {"&#12a;", "&#12a;"},
        {"&# 65;", "A"},
        {"x&#;y", "x"},
        {"x&#x;y", "x"},
        {"x&#0;y", "x"},
        {"&bogus;", "&bogus;"},
        {"a & b", "a & b"},
        {"&amp", "&amp"},
        {"&sup2;", "\xC2\xB2"},
        {"&sup;", "\xE2\x8A\x83"},
        {"&nbsp;", " "},
        {"&apos;&shy;&rlm;", "'\xC2\xAD\xE2\x80\x8F"},
        {"&#99999999999;", "&#99999999999;"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(swf::decode_html_entities(in), out) << in;
    // The same 253 names that the comparison with Python's table goes through.
    EXPECT_EQ(swf::html_entity_count(), 253u);
}

TEST(HtmlEntities, InPlaceDecodingNeverGrows) {
    // An array and not a pointer to a literal, because the decoder writes into it. The 21
    // characters shrink to 8 bytes: 5 to 1, 10 to 4 and 6 to 3. No reference is shorter than its
    // UTF-8 form here, so writing never overtakes reading.
    char buf[] = "&amp;&#x10FFFF;&euro;";
    const size_t n = swf::decode_html_entities(buf, nullptr);
    // The string is built from the returned length, so the old characters left behind it in the
    // buffer do not count.
    EXPECT_EQ(std::string(buf, n), "&\xF4\x8F\xBF\xBF\xE2\x82\xAC");
}

} // namespace
