// The markup language, headless: splitting text into runs and tags (and what shows as written),
// reading tags, the style stacks, face choice, markup wrapping and measuring, and the meshes
// markup builds. Fonts and fields come from TextFixtures.h.
#include <gtest/gtest.h>

#include <cmath>

#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineText.h"
#include "tests/brennicswf/renderer/TextFixtures.h"
#include "util/text/StringsDatabase.h"

using namespace brennic;
using namespace brennic::swf;
using textfix::field;
using textfix::Fonts;
using Chunk = FancyTextBoxChunk;

namespace {

// Loads the text into the box and flattens the chunks it leaves into (type, text) pairs, which
// gtest can compare and print. The same box is passed in again and again, so a chunk left over
// from an earlier text would show up as a mismatch.
std::vector<std::pair<int32_t, std::u16string>> tokens(TextBoxLayout& box, const std::u16string& text) {
    box.set_text(text, true, true);
    std::vector<std::pair<int32_t, std::u16string>> out;
    for (const Chunk& c : box.chunks)
        out.emplace_back(c.type, c.text);
    return out;
}

using Tokens = std::vector<std::pair<int32_t, std::u16string>>;

// Checks the splitter through the chunks set_text leaves in the box. A tag chunk keeps its inner
// text without brackets, while a tag that cannot be read becomes a Text chunk with both brackets
// put back, and it is not merged with the text after it.
TEST(TextMarkup, SplitsTextIntoRunsAndTags) {
    struct Case {
        const char16_t* text;
        Tokens expected;
    };
    // Backslashes are doubled once for C++, so u"one\\ntwo" holds a backslash and an 'n', which
    // the splitter turns into a real line feed. An escape it does not know, such as \q, keeps its
    // backslash, and so does a lone backslash at the end.
    const Case cases[] = {
        {u"a[b]c", {{Chunk::Text, u"a"}, {Chunk::BoldOn, u"b"}, {Chunk::Text, u"c"}}},
        {u"\\[not a tag\\]", {{Chunk::Text, u"[not a tag]"}}},
        {u"one\\ntwo", {{Chunk::Text, u"one\ntwo"}}},
        {u"a\\qb\\", {{Chunk::Text, u"a\\qb\\"}}},
        {u"\\{x\\}\\\\", {{Chunk::Text, u"{x}\\"}}},
        {u"[nbsp]", {{Chunk::Text, u"\u00A0"}}},
        {u"[c:ff0000]red[/c]", {{Chunk::ColorPush, u"c:ff0000"}, {Chunk::Text, u"red"}, {Chunk::ColorPop, u"/c"}}},
        // A tag that cannot be read shows as written.
        {u"[wiggle]z", {{Chunk::Text, u"[wiggle]"}, {Chunk::Text, u"z"}}},
        {u"[c:blurple]x", {{Chunk::Text, u"[c:blurple]"}, {Chunk::Text, u"x"}}},
        {u"[s:0]hidden", {{Chunk::Text, u"[s:0]"}, {Chunk::Text, u"hidden"}}},
        {u"[s:nan]x", {{Chunk::Text, u"[s:nan]"}, {Chunk::Text, u"x"}}},
        {u"[s:-2]x", {{Chunk::Text, u"[s:-2]"}, {Chunk::Text, u"x"}}},
        {u"[s:2x]x", {{Chunk::Text, u"[s:2x]"}, {Chunk::Text, u"x"}}},
        {u"[a:spin]x", {{Chunk::Text, u"[a:spin]"}, {Chunk::Text, u"x"}}},
        {u"[]x", {{Chunk::Text, u"[]"}, {Chunk::Text, u"x"}}},
        {u"[B]x", {{Chunk::Text, u"[B]"}, {Chunk::Text, u"x"}}},
        // An unfinished tag at the end keeps its '['; a '[' with nothing after it leaves nothing.
        {u"a[b", {{Chunk::Text, u"a"}, {Chunk::Text, u"[b"}}},
        {u"abc[", {{Chunk::Text, u"abc"}}},
        {u"a [b [", {{Chunk::Text, u"a "}, {Chunk::Text, u"b "}}},
        // A new '[' inside an unfinished tag drops the earlier one: what it held is plain text.
        {u"a[b[i]c",
         {{Chunk::Text, u"a"}, {Chunk::Text, u"b"}, {Chunk::ItalicOn, u"i"}, {Chunk::Text, u"c"}}},
        {u"a [b [c:ff0000]x",
         {{Chunk::Text, u"a "}, {Chunk::Text, u"b "}, {Chunk::ColorPush, u"c:ff0000"}, {Chunk::Text, u"x"}}},
        {u"[[b]x", {{Chunk::BoldOn, u"b"}, {Chunk::Text, u"x"}}},
        // A ']' makes a tag of the text since the last bracket, with or without a '[' before it.
        {u"b]text", {{Chunk::BoldOn, u"b"}, {Chunk::Text, u"text"}}},
        {u"Hello] x", {{Chunk::Text, u"[Hello]"}, {Chunk::Text, u" x"}}},
        {u"x]y", {{Chunk::Text, u"[x]"}, {Chunk::Text, u"y"}}},
        {u"]x", {{Chunk::Text, u"[]"}, {Chunk::Text, u"x"}}},
        {u"a[b]c]d",
         {{Chunk::Text, u"a"}, {Chunk::BoldOn, u"b"}, {Chunk::Text, u"[c]"}, {Chunk::Text, u"d"}}},
    };
    // The fonts are declared before the field and the box because both are built on top of them,
    // and locals are destroyed in reverse order.
    Fonts fonts;
    auto d = field(fonts.main, 500);
    TextBoxLayout box(*d);
    for (const Case& c : cases) {
        // A new capture per row ties any logged line to that row. The front() in the message
        // further down is evaluated only when the expectation fails, that is, when at least one
        // line exists.
        swftest::LogCapture log;
        // The pointer difference prints the row's index in the table, since the rows have no
        // names.
        EXPECT_EQ(tokens(box, c.text), c.expected) << &c - cases;
        // Nothing here is a fault worth a report: unreadable markup only shows as written.
        EXPECT_TRUE(log.lines().empty()) << &c - cases << ": " << log.lines().front();
    }
}

// Calls parse_command directly, with the text a tag has between its brackets. Parsing only
// describes the tag in a Chunk; no style is touched here. Colours, fonts and styles given by name
// need an entry to be found, so one of each is registered first and an unregistered name is tried
// beside it.
TEST(TextMarkup, ReadsEachTagKind) {
    Fonts fonts;
    auto d = field(fonts.main, 500);
    TextBoxLayout box(*d);
    // Colours pack with red in the lowest byte and alpha in the highest, and fractions are cut,
    // not rounded: 0.5 * 255 = 127.5 gives 7F, 0.25 * 255 = 63.75 gives 3F and 1.0 gives FF, hence
    // 0xFFFF3F7F in the table.
    box.config.colors["blurple"] = {0.5f, 0.25f, 1.0f, 1.0f};
    box.config.fonts["title"] = FontSet{fonts.fallback, nullptr, nullptr, nullptr};
    // The style table is shared by the whole process, unlike box.config, so this entry has to be
    // erased again at the end of the test.
    text_styles()["quiet"] = TextStyle{};
    struct Case {
        const char* tag;
        int32_t type;
        uint32_t color;
        double size;
        int32_t animation;
    };
    // A long and a short name give the same type, and closing tags are read without any argument.
    // A bare "c" is unreadable because it names no colour, but a bare "o" is a valid push whose
    // colour stays 0.
    const Case cases[] = {
        {"c:ff0000", Chunk::ColorPush, 0xFF0000FFu, 0, 0},
        {"color:0x00ff00", Chunk::ColorPush, 0xFF00FF00u, 0, 0},
        {"c:FFFFFFFFF", Chunk::ColorPush, 0xFFFFFFFFu, 0, 0}, // saturates to 0x7FFFFFFF
        {"c:blurple", Chunk::ColorPush, 0xFFFF3F7Fu, 0, 0},
        {"c:Orange", Chunk::ColorPush, 0xFF007FFFu, 0, 0},
        {"c:clear", Chunk::ColorPush, 0x00000000u, 0, 0},
        {"c:nope", Chunk::Unreadable, 0, 0, 0},
        {"c", Chunk::Unreadable, 0, 0, 0},
        {"o", Chunk::OutlinePush, 0, 0, 0},
        {"outline:00ff00", Chunk::OutlinePush, 0xFF00FF00u, 0, 0},
        {"o:nope", Chunk::Unreadable, 0, 0, 0},
        {"s:0.5", Chunk::SizePush, 0, 0.5, 0},
        {"size:2", Chunk::SizePush, 0, 2.0, 0},
        {"a:shake", Chunk::AnimationPush, 0, 0, 1},
        {"animation:wave", Chunk::AnimationPush, 0, 0, 2},
        {"a:pulse", Chunk::AnimationPush, 0, 0, 3},
        {"st:quiet", Chunk::StylePush, 0, 0, 0},
        {"style:loud", Chunk::Unreadable, 0, 0, 0},
        {"f:title", Chunk::FontPush, 0, 0, 0},
        {"font:body", Chunk::Unreadable, 0, 0, 0},
        {"b:extra:parts", Chunk::BoldOn, 0, 0, 0},
        {"italic", Chunk::ItalicOn, 0, 0, 0},
        {"/b", Chunk::BoldOff, 0, 0, 0},
        {"/italic", Chunk::ItalicOff, 0, 0, 0},
        {"/c", Chunk::ColorPop, 0, 0, 0},
        {"/o", Chunk::OutlinePop, 0, 0, 0},
        {"/size", Chunk::SizePop, 0, 0, 0},
        {"/a", Chunk::AnimationPop, 0, 0, 0},
        {"/st", Chunk::StylePop, 0, 0, 0},
        {"/f", Chunk::FontPop, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Chunk chunk = box.parse_command(c.tag);
        EXPECT_EQ(chunk.type, c.type) << c.tag;
        // The colour, size and animation are compared only for the types that carry them; for the
        // other rows the zeros in the table are just fillers.
        if (c.type == Chunk::ColorPush || c.type == Chunk::OutlinePush) {
            EXPECT_EQ(chunk.color, c.color) << c.tag;
        }
        if (c.type == Chunk::SizePush) {
            EXPECT_EQ(chunk.size, c.size) << c.tag;
        }
        if (c.type == Chunk::AnimationPush) {
            EXPECT_EQ(chunk.animation, c.animation) << c.tag;
        }
    }
    EXPECT_EQ(box.parse_command("f:title").fonts.regular, fonts.fallback);
    // Compares addresses: the chunk points at the entry in the style table itself and holds no
    // copy, so the entry has to outlive any chunk that names it.
    EXPECT_EQ(box.parse_command("st:quiet").style, &text_styles()["quiet"]);
    // The minimum acts while the tag is parsed, so the chunk already carries the raised value: the
    // larger of 0.5 and 0.8.
    box.min_size_scale = 0.8;
    EXPECT_EQ(box.parse_command("s:0.5").size, 0.8) << "the box's smallest size wins";
    text_styles().erase("quiet");
}

// Tags the markup does not know are offered to config.tag_handler, split at the colons. Without a
// handler they are unreadable, and a handler can still turn one down through the value it returns.
TEST(TextMarkup, GameTagsGoToTheHandlerWhichMayRefuse) {
    Fonts fonts;
    auto d = field(fonts.main, 500);
    TextBoxLayout box(*d);
    EXPECT_EQ(box.parse_command("wiggle").type, Chunk::Unreadable);
    std::vector<std::string> seen;
    // The two results differ in both fields: {7, 9} is accepted as a GameTag, while {0, all bits
    // set} leaves the tag unreadable, just as if no handler were there.
    box.config.tag_handler = [&](const std::vector<std::string>& parts) {
        seen = parts;
        return parts[0] == "wiggle" ? FancyTextBoxUserData{7, 9} : FancyTextBoxUserData{0, ~uint64_t{0}};
    };
    const Chunk accepted = box.parse_command("wiggle:3");
    EXPECT_EQ(accepted.type, Chunk::GameTag);
    EXPECT_EQ(accepted.user.a, 7u);
    EXPECT_EQ(seen, (std::vector<std::string>{"wiggle", "3"}));
    EXPECT_EQ(box.parse_command("other").type, Chunk::Unreadable);
    // A game tag takes no room and draws nothing.
    box.set_text(u"a[wiggle]a", false, true);
    // Two letters at six indices each make 12, so the tag between them has added no quad.
    box.build_if_dirty();
    EXPECT_EQ(box.mesh.index_count(), 12u);
}

// Replaces the symbol lookup and measuring services for the length of a test and puts the old ones
// back when it goes out of scope. The hooks are static functions, so what they count and return
// lives in static members shared by all instances.
struct SymbolWorld {
    static inline swf::DefineText star_tag{1};
    static inline int measures = 0;
    // Each known name carries a different prefix, or none, and all lead to the same tag. A test
    // can therefore tell which spelling was tried by the tint and by whether a symbol was found.
    static SWFTag* find(const std::string& name) {
        if (name == "FontIcon_Star" || name == "RawFontIcon_Coin" || name == "Heart")
            return &star_tag;
        return nullptr;
    }
    // The frame is added to the width so that the result shows which frame was asked for: 31 for
    // frame -1 and 34 for frame 2.
    static double measure(SWFTag&, int32_t frame) {
        ++measures;
        return 32.0 + frame; // half an em at the default image em of 64
    }
    // This initializer runs before the constructor body, so it copies the services while they are
    // still the original ones.
    TextServices saved = text_services();
    SymbolWorld() {
        text_services().find_symbol = &find;
        text_services().measure_symbol = &measure;
        // Widths are remembered between boxes. One left by an earlier test would be used in place
        // of a call to measure, and both the widths and the count would be off.
        clear_inline_image_widths();
        measures = 0;
    }
    ~SymbolWorld() { text_services() = saved; }
};

TEST(TextMarkup, ImagesAreFoundByTheirIconNamesAndMeasuredOnce) {
    Fonts fonts;
    SymbolWorld world;
    auto d = field(fonts.main, 500);
    TextBoxLayout box(*d);
    struct Case {
        const char* tag;
        bool found;
        bool tint;
        int32_t frame;
        double width;
    };
    // The frame in a tag counts from one and is stored from zero, so ":3" becomes 2, and a tag
    // without a frame stores -1. Widths are in units of 1024 to the em: 31 / 64 * 1024 = 496. An
    // image that is not found stays an Image chunk one full em wide, and one found under the raw
    // prefix is not tinted.
    const Case cases[] = {
        {"image:Star", true, true, -1, (32.0 - 1) / 64 * 1024},
        {"img:Star:3", true, true, 2, (32.0 + 2) / 64 * 1024},
        {"image:Coin", true, false, -1, (32.0 - 1) / 64 * 1024},
        {"image:Heart", true, true, -1, (32.0 - 1) / 64 * 1024},
        {"image:Ghost", false, true, -1, 1024.0},
    };
    for (const Case& c : cases) {
        const Chunk chunk = box.parse_command(c.tag);
        // The type is asserted before the image fields are read, as they mean nothing for another
        // kind of chunk.
        ASSERT_EQ(chunk.type, Chunk::Image) << c.tag;
        EXPECT_EQ(chunk.symbol != nullptr, c.found) << c.tag;
        EXPECT_EQ(chunk.tint, c.tint) << c.tag;
        EXPECT_EQ(chunk.frame, c.frame) << c.tag;
        EXPECT_DOUBLE_EQ(chunk.width, c.width) << c.tag;
    }
    EXPECT_EQ(box.parse_command("image:Star:x").type, Chunk::Unreadable);
    // The first row of the table has already measured Star at frame -1, so asking for it again
    // must leave the counter where it is.
    const int before = SymbolWorld::measures;
    box.parse_command("image:Star");
    EXPECT_EQ(SymbolWorld::measures, before) << "widths are measured once per name and frame";
    // An image advances the pen by its width, even where no box is there to draw it.
    box.set_text(u"a[image:Star]b", false, true);
    // With 16 pixels to the em, 'a' advances 5 pixels, the image 16 / 1024 * 496 = 7.75 and 'b' 6,
    // which makes 18.75.
    EXPECT_DOUBLE_EQ(box.markup_max_line_width(), 5 + 16.0 / 1024 * (31.0 / 64 * 1024) + 6);
    // Positions are (chunk, character). The text has three chunks, the image being number 1, so
    // chunk 5 lies past the end and must be answered with false.
    EXPECT_TRUE(box.is_visible_position(1, 0));
    EXPECT_FALSE(box.is_visible_position(5, 0));
}

// Applies tags to loose GlyphStyle copies, with no text or mesh involved. The base colour takes
// the first of the four places, which leaves room for three nested colour tags. The bold count and
// the outline depth are plain counters without such a limit, and they may go below zero.
TEST(TextMarkup, StacksHoldFourAndIgnoreWhatOverflowsOrUnderflows) {
    Fonts fonts;
    auto d = field(fonts.main, 500);
    TextBoxLayout box(*d);
    // One capture spans the whole test, so each message is looked for right after the step that
    // should cause it.
    swftest::LogCapture log;
    GlyphStyle s = box.base_style;
    // Starting from a count of 1, the first three pushes bring it to 4 and the last finds no room.
    // Blue is the third byte, so 000003 reads back as 0xFF030000.
    for (const char* c : {"c:000001", "c:000002", "c:000003", "c:000004"})
        box.apply_command(c, s);
    EXPECT_EQ(s.color_count, 4u);
    EXPECT_EQ(s.color(), 0xFF030000u) << "the fourth push is refused";
    EXPECT_TRUE(log.contains("too many nested color changes in text"));
    box.apply_command("/c", s);
    EXPECT_EQ(s.color(), 0xFF020000u) << "the matching close pops the third";

    // A fresh copy holds just the base colour. Popping it would leave the style with no colour at
    // all, so the close is refused and logged.
    GlyphStyle base = box.base_style;
    box.apply_command("/c", base);
    EXPECT_EQ(base.color_count, 1u);
    EXPECT_EQ(base.color(), box.color);
    EXPECT_TRUE(log.contains("too many [/color] tags"));

    // Two opens take the depth from 0 to 2 and three closes take it to -1. Depth and colour are
    // kept apart, so a close too many still counts against the depth.
    GlyphStyle o = box.base_style;
    box.apply_command("o:00ff00", o);
    box.apply_command("o", o);
    EXPECT_EQ(o.outline_color(), 0xFF00FF00u) << "a bare [o] keeps the colour";
    EXPECT_EQ(o.outline_depth, 2);
    box.apply_command("/o", o);
    box.apply_command("/o", o);
    box.apply_command("/o", o);
    EXPECT_EQ(o.outline_depth, -1) << "the depth moves even when the colour stack cannot";

    // Bold goes to -1 and then back to 0. Were the count held at zero, the open would turn bold
    // on.
    GlyphStyle b = box.base_style;
    box.apply_command("/b", b);
    box.apply_command("b", b);
    EXPECT_EQ(b.bold, 0) << "an unmatched close leaves bold off for one more open";

    // The open callback applies its own tag again, so only the limit on nested styles ends the
    // recursion: from 0 the count rises to 4, and the fifth push is refused without calling the
    // callback.
    text_styles()["nest"] = TextStyle{[](GlyphStyle& st, TextBoxLayout* l) { l->apply_command("st:nest", st); }, {}};
    GlyphStyle n = box.base_style;
    box.apply_command("st:nest", n);
    EXPECT_EQ(n.style_count, 4u) << "a style that opens itself stops at four";
    EXPECT_TRUE(log.contains("too many nested style changes in text"));
    text_styles().erase("nest");
}

// Runs a style made of callbacks through open and close. The callbacks go back through
// apply_command, so what they push uses the same stacks as tags written in the text.
TEST(TextMarkup, DiffStyleOpensGreenBoldAndClosesBoth) {
    Fonts fonts;
    text_styles()["diff"] = TextStyle{[](GlyphStyle& s, TextBoxLayout* l) {
                                          l->apply_command("c:006600", s);
                                          l->apply_command("b", s);
                                      },
                                      [](GlyphStyle& s, TextBoxLayout* l) {
                                          // The close callback has to undo each push of the open
                                          // callback, here in reverse order. A missing pop would
                                          // let the colour or the bold run on into the text after
                                          // the tag.
                                          l->apply_command("/b", s);
                                          l->apply_command("/c", s);
                                      }};
    auto d = field(fonts.main, 500);
    TextBoxLayout box(*d);
    GlyphStyle s = box.base_style;
    box.apply_command("st:diff", s);
    EXPECT_EQ(s.color(), 0xFF006600u);
    EXPECT_EQ(s.bold, 1);
    // The closing tag has no name in it; the style to close is found from the style stack. The
    // colour count returns to 1, which is the base colour alone.
    box.apply_command("/st", s);
    EXPECT_EQ(s.color_count, 1u);
    EXPECT_EQ(s.bold, 0);
    EXPECT_EQ(s.style_count, 0u);
    text_styles().erase("diff");
}

// Checks which face a bold and italic count selects, and which effects have to be made up because
// no face supplies them.
TEST(TextMarkup, FaceChoiceAndMadeUpBoldAndItalic) {
    Fonts fonts;
    auto d = field(fonts.main, 500);
    TextBoxLayout box(*d);
    DefineFont* R = fonts.main;
    // These addresses are markers and point at no font. That works because face_of picks among the
    // pointers and hands one back without reading through it.
    DefineFont* B = reinterpret_cast<DefineFont*>(0x10);
    DefineFont* I = reinterpret_cast<DefineFont*>(0x20);
    DefineFont* BI = reinterpret_cast<DefineFont*>(0x30);
    struct Case {
        FontSet set;
        int bold, italic;
        DefineFont* face;
        bool sb, si;
    };
    // Without a bold italic face, the larger count picks the face: bold 2 and italic 1 give B,
    // bold 1 and italic 2 give I, and a tie goes to B if there is one. In those rows both flags
    // are set, even for the effect the chosen face already has. A negative count is the same as
    // off.
    const Case cases[] = {
        {{R, B, I, BI}, 0, 0, R, false, false},
        {{R, B, I, BI}, 1, 0, B, false, false},
        {{R, B, I, BI}, 0, 1, I, false, false},
        {{R, B, I, BI}, 1, 1, BI, false, false},
        {{R, nullptr, nullptr, nullptr}, 1, 0, R, true, false},
        {{R, nullptr, nullptr, nullptr}, 0, 2, R, false, true},
        {{R, B, I, nullptr}, 2, 1, B, true, true},
        {{R, B, I, nullptr}, 1, 2, I, true, true},
        {{R, B, I, nullptr}, 1, 1, B, true, true},
        {{R, nullptr, I, nullptr}, 1, 1, I, true, true},
        {{R, B, I, BI}, -1, 0, R, false, false},
    };
    for (const Case& c : cases) {
        GlyphStyle s = box.base_style;
        s.fonts[0] = c.set;
        s.bold = c.bold;
        s.italic = c.italic;
        bool sb = false, si = false;
        EXPECT_EQ(box.face_of(s, sb, si), c.face) << &c - cases;
        EXPECT_EQ(sb, c.sb) << &c - cases;
        EXPECT_EQ(si, c.si) << &c - cases;
    }
}

// Leftmost vertex in the mesh. An empty mesh gives the start value 1e9, which fails any comparison
// with a real position.
float min_x(const Tesselator& t) {
    float x = 1e9f;
    for (const ShapeVertex& v : t.mesh.vertices)
        x = std::min(x, v.x);
    return x;
}

float max_x(const Tesselator& t) {
    float x = -1e9f;
    for (const ShapeVertex& v : t.mesh.vertices)
        x = std::max(x, v.x);
    return x;
}

// Builds a mesh for each kind of tag and reads the effect back from vertex colours and extents.
// The next set_text replaces the text, and build_if_dirty has to run before the mesh is looked at.
TEST(TextMarkup, ColourSizeBoldAndItalicShowInTheMesh) {
    Fonts fonts;
    auto d = field(fonts.main, 500);
    TextBoxLayout box(*d);
    box.set_text(u"[c:ff0000]a[/c]a", false, true);
    box.build_if_dirty();
    // Two glyphs of four vertices each, in text order, so vertex 0 belongs to the red letter and
    // vertex 4 to the one after the close.
    ASSERT_EQ(box.mesh.vertex_count(), 8u);
    EXPECT_FLOAT_EQ(box.mesh.mesh.vertices[0].r, 1.0f);
    EXPECT_FLOAT_EQ(box.mesh.mesh.vertices[4].r, 0.0f) << "black again after [/c]";

    box.set_text(u"[s:0.5]a", false, true);
    box.build_if_dirty();
    EXPECT_FLOAT_EQ(max_x(box.mesh) - min_x(box.mesh), 4.0f) << "half of an 8-pixel square";

    // No bold face: the glyph is the outline grown by fake_bold (20) em units and each advance
    // widens by 40, so the second glyph starts 40/64 pixels further right.
    box.set_text(u"[b]aa", false, true);
    box.build_if_dirty();
    EXPECT_NEAR(min_x(box.mesh), 2.0f - 20.0f / 64.0f, 0.02f);
    float second = 1e9f;
    // Both letters are the same glyph and so have equally many vertices, which puts the second one
    // in the upper half of the list.
    for (uint32_t i = box.mesh.vertex_count() / 2; i < box.mesh.vertex_count(); ++i)
        second = std::min(second, box.mesh.mesh.vertices[i].x);
    // One em unit is 16 / 1024 = 1/64 pixel. The advance of 320 units grows to 360, or 5.625
    // pixels, and the outline reaches 20 units, or 0.3125 pixels, to the left: 2 + 5.625 - 0.3125
    // = 7.3125.
    EXPECT_NEAR(second, 2.0f + 360.0f / 64.0f - 20.0f / 64.0f, 0.02f);

    // No italic face: slanted by 0.3, so the top of the 8-pixel glyph leans 2.4 pixels right.
    box.set_text(u"[i]a", false, true);
    box.build_if_dirty();
    EXPECT_NEAR(max_x(box.mesh) - min_x(box.mesh), 8.0f + 2.4f, 1e-3f);
}

TEST(TextMarkup, OutlineTagsDrawOutlinesInTheirColour) {
    Fonts fonts;
    auto d = field(fonts.main, 500);
    TextBoxLayout box(*d);
    box.set_text(u"a[o:00ff00]a[/o]a", false, true);
    box.build_if_dirty();
    // Three letters at six indices each: the outline goes into a mesh of its own and adds nothing
    // to this one.
    EXPECT_EQ(box.mesh.index_count(), 18u);
    // Asserted first because the loop below would pass without checking anything on an empty mesh.
    ASSERT_GT(box.outline_mesh.vertex_count(), 0u);
    for (const ShapeVertex& v : box.outline_mesh.mesh.vertices) {
        EXPECT_FLOAT_EQ(v.g, 1.0f);
        // The middle letter starts at 2 + 5 = 7 and is 8 pixels wide, so it covers 7 to 15. Two
        // pixels of outline on each side make that 5 to 17, with 0.01 allowed for rounding.
        EXPECT_GE(v.x, 4.99f) << "only the middle glyph is outlined, 2 pixels around";
        EXPECT_LE(v.x, 17.01f);
    }
}

// A break is stored as the chunk and character that end the line, and tags count as chunks. Breaks
// that come from line feeds are not stored in line_breaks.
TEST(TextMarkup, WrapsAtSpacesAndBreaksLongWords) {
    Fonts fonts;
    auto d = field(fonts.main, 20);
    TextBoxLayout box(*d);
    box.set_text(u"[b]aa[/b] aa", false, true);
    ASSERT_EQ(box.line_breaks.size(), 1u);
    // The chunks are bold on, "aa", bold off and " aa", so {3, 0} is the space at the start of the
    // fourth one.
    EXPECT_EQ(box.line_breaks[0], (TextPosition{3, 0})) << "after the space";
    EXPECT_FALSE(box.word_broken);

    box.set_text(u"[c:ff0000]aaaaa", false, true);
    ASSERT_EQ(box.line_breaks.size(), 1u);
    // Chunk 0 is the colour tag and chunk 1 the letters. Three letters take 15 pixels and a fourth
    // would make 20, so the line ends with character 2, and the two letters left over fit on the
    // next line.
    EXPECT_EQ(box.line_breaks[0], (TextPosition{1, 2})) << "before the overflowing fourth 'a'";
    EXPECT_TRUE(box.word_broken);

    // After a line feed the next line has the full width.
    box.set_text(u"aaa\naaa", false, true);
    EXPECT_TRUE(box.line_breaks.empty());
    box.auto_fit = false;
    box.build_if_dirty();
    // Six letters at six indices each; the line feed draws nothing.
    EXPECT_EQ(box.mesh.index_count(), 36u);
    EXPECT_EQ(box.reveal_marks.count, 7u) << "line feeds are no reveal step";
}

TEST(TextMarkup, HeightFollowsTheTallestFaceOnEachLine) {
    Fonts fonts;
    auto d = field(fonts.main, 500);
    // Set before the box is built on the field, and different from zero so that the leading shows
    // up in the height.
    d->leading = 1.0f;
    TextBoxLayout box(*d);
    box.set_text(u"[s:2]a[/s]\na", false, true);
    // 2 × 17.1875 for the big line, 17.1875 for the other, one leading between.
    EXPECT_DOUBLE_EQ(box.markup_text_height(), 3 * 17.1875 + 1);
    box.set_text(u"a\n", false, true);
    EXPECT_DOUBLE_EQ(box.markup_text_height(), 17.1875) << "a last line feed adds no line";
    box.set_text(u"", false, true);
    EXPECT_DOUBLE_EQ(box.markup_text_height(), 17.1875) << "an empty text is one line high";
    box.set_text(u"aa  \na", false, true);
    EXPECT_DOUBLE_EQ(box.markup_max_line_width(), 10.0) << "trailing white space is not counted";
}

// Checks the escaping itself and then the round trip: escaped text that goes through the markup
// splitter must come out as it went in.
TEST(TextMarkup, EscapeMarkupMakesAnyTextLiteral) {
    EXPECT_EQ(escape_markup("a[b]{c}\\d"), "a\\[b\\]\\{c\\}\\\\d");
    Fonts fonts;
    auto d = field(fonts.main, 500);
    TextBoxLayout box(*d);
    box.set_text(utf8_to_wide(escape_markup("[b]{x}\\")), false, true);
    // A single chunk shows that no bracket was taken for the edge of a tag, as that would have
    // split the text.
    ASSERT_EQ(box.chunks.size(), 1u);
    EXPECT_EQ(box.chunks[0].text, u"[b]{x}\\");
}

} // namespace
