// Cross-checks against independent SWF readers: an external parser (python3-yaswfp) reads the
// same fixture, and a real compiler (haxe) makes a real-world file for the loader.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "brennicswf/SWFTag.h"
#include "brennicswf/tags/ControlTags.h"
#include "brennicswf/tags/DefineSprite.h"
#include <cstring>
#include <unistd.h>
#include "brennicswf/tags/HtmlEntities.h"
#include "common/RunCommand.h"
#include "tests/brennicswf/tags/RecordDump.h"
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace swftest;

namespace {

namespace fs = std::filesystem;

// The path is the same for the whole process, and creating a directory that exists is no error, so
// tests here share one place. Each removes it at its end and the next call makes it anew.
fs::path temp_dir() {
    fs::path dir = fs::temp_directory_path() / ("swf_crosscheck_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// The stream is closed on return, so another program can read the complete file straight after the
// call.
void write_file(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string run(const std::string& command) { return brennic::test::run_command(command); }

// A fixture with one of each tag the loader reads.
std::vector<uint8_t> rich_fixture() {
    // This placement is used twice, inside the sprite and on the main timeline. Both refer to
    // character 1, which is defined ahead of them.
    Place2 place;
    place.depth = 1;
    place.character = 1;
    place.has_matrix = true;
    place.tx = 100;
    place.ty = 200;
    place.has_name = true;
    place.name = "inst";
    // Body of an edit text, tag 37. In its two flag bytes only has_text is set, so no font, colour
    // or layout fields are written and the two strings, variable name and then text, follow at
    // once.
    Bits edit;
    edit.u16(4);
    edit.rect(0, 2000, 0, 400);
    edit.bits(0b10000000, 8);
    edit.bits(0, 8);
    edit.str("");
    edit.str("hello");
    // RemoveObject2, tag 28, holds a depth and nothing else. Depth 1 is where the placement above
    // put its character, so the second frame takes away what the first one showed.
    Bits rem;
    rem.u16(1);
    // Definitions come before the tags that use them. The first shape's outline closes on itself:
    // in x 400 + 100 - 100 - 400 = 0, in y 100 + 100 - 200 = 0. The two show_frame tags at this
    // level match the frame count of 2 given to file(), and the two in the sprite match its own 2.
    return cat({tag(9, {0x11, 0x22, 0x33}),
                tag(2, define_shape_body(1, {{0xFF0000FF}}, {{20, 0xFF000000}},
                                         {{Edge::Move, 0, 0, 0, 0, 1, -1, 1}, {Edge::Line, 400}, {Edge::Curve, 100, 100, -100, 100},
                                          {Edge::Line, -400, 0}, {Edge::Line, 0, -200}})),
                tag(32, define_shape_body(2, {{0x80FF00FF}}, {}, {{Edge::Move, 10, 10, 0, 0, 1}, {Edge::Line, 40, 40}}, 3)),
                define_sprite(3, 2, cat({place2(place), show_frame(), frame_label("second"), show_frame()})),
                tag(37, edit.bytes),
                place2(Place2{2, 3}),
                place2(place),
                frame_label("start"),
                symbol_class({{3, "Clip"}, {1, "Box"}}),
                show_frame(),
                tag(28, rem.bytes),
                show_frame()});
}

// The parser names the id field differently from tag to tag, so ident tries the known names in
// turn and gives -1 when none is there; a missing depth is -1 too. Tags inside a sprite are
// printed with two more blanks in front. The test below writes its own lines in exactly this form,
// so the two must change together.
const char* kYaswfpScript = R"PY(
import sys
import yaswfp.swfparser as p
s = p.parsefile(sys.argv[1])
h = s.header
print("header", h.Version, h.FrameCount, h.FrameRate)
def ident(t):
    for k in ("ShapeId", "CharacterId", "CharacterID", "SpriteId", "SpriteID", "FontID"):
        if hasattr(t, k):
            return getattr(t, k)
    return -1
def dump(tags, prefix):
    for t in tags:
        print(prefix + t.name, ident(t), getattr(t, "Depth", -1))
        if hasattr(t, "ControlTags"):
            dump(t.ControlTags, prefix + "  ")
dump(s.tags, "")
)PY";

// Python prints nothing when the import works, and its complaint arrives through 2>&1 when it does
// not, so empty output stands for "installed".
bool have_yaswfp() { return run("/usr/bin/python3 -c 'import yaswfp' 2>&1").empty(); }

TEST(CrossCheck, TagListMatchesAnIndependentParser) {
    if (!have_yaswfp())
        GTEST_SKIP() << "python3-yaswfp is not installed";
    Switches sw(true, false); // keep sprite tags unbuilt so their inner tags can be compared
    const auto bytes = file(rich_fixture(), 2);
    const fs::path dir = temp_dir();
    write_file(dir / "rich.swf", bytes);
    {
        std::ofstream py(dir / "dump.py");
        py << kYaswfpScript;
    }
    // With error output merged in, a failing script shows its traceback in the comparison below.
    const std::string out = run("/usr/bin/python3 " + (dir / "dump.py").string() + " " + (dir / "rich.swf").string() + " 2>&1");
    auto s = load(bytes);
    ASSERT_TRUE(s->ok()) << s->error;

    std::ostringstream mine;
    // The rate is written as the 8.8 fixed-point number the header stores, which is what the
    // parser prints: 30 frames a second would appear as 7680. The cast shows the version as a
    // number even if its type is a byte.
    mine << "header " << int(s->stream->version) << " " << s->stream->frame_count << " "
         << static_cast<int>(s->stream->frame_rate * 256) << "\n";
    for (const swf::SWFTag* t : s->dictionary.tags) {
        if (t->code == 0)
            continue; // the external parser does not list End
        mine << swf::tag_name(t->code) << " " << tag_ident(t) << " " << tag_depth(t) << "\n";
        // One level of nesting is enough, as the fixture's sprite holds no other sprite. The two
        // leading blanks correspond to the prefix the script adds.
        if (const auto* sp = dynamic_cast<const swf::DefineSprite*>(t)) {
            for (const swf::SWFTag* inner : sp->tags) {
                if (inner->code == 0)
                    continue;
                mine << "  " << swf::tag_name(inner->code) << " " << tag_ident(inner) << " " << tag_depth(inner) << "\n";
            }
        }
    }
    // The texts must be identical, so an extra, missing or reordered tag fails just as a wrong id
    // or depth does.
    EXPECT_EQ(mine.str(), out);
    fs::remove_all(dir);
}


TEST(CrossCheck, LoadsAFileMadeByARealCompiler) {
    // The shell prints where it found haxe, or nothing if it is not on the path.
    if (run("command -v haxe").empty())
        GTEST_SKIP() << "haxe is not installed";
    const fs::path dir = temp_dir();
    {
        std::ofstream hx(dir / "Main.hx");
        hx << "class Main {\n"
              "    static function main() {\n"
              "        var s = new flash.display.Sprite();\n"
              "        s.graphics.beginFill(0xFF0000);\n"
              "        s.graphics.drawCircle(50, 50, 40);\n"
              "        flash.Lib.current.addChild(s);\n"
              "        trace(\"hi\");\n"
              "    }\n"
              "}\n";
    }
    // The header option carries width, height, frame rate and background colour, and each of them
    // is checked below. The command's output is dropped; if compiling fails, no out.swf appears
    // and the ASSERT that follows reports it.
    run("cd " + dir.string() + " && haxe -swf out.swf -main Main -swf-version 10 -swf-header 320:240:30:336699 2>&1");
    std::ifstream in(dir / "out.swf", std::ios::binary);
    ASSERT_TRUE(in.good()) << "haxe made no file";
    std::vector<uint8_t> cws((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(cws.size(), 8u);

    // As compiled the file is zlib-compressed; it loads as it is, like its inflated form.
    ASSERT_EQ(cws[0], 'C');
    // inflate_cws gives the plain form of the same bytes. Loading both tells a fault in
    // decompression from a fault in reading the tags.
    const auto fws = inflate_cws(cws);
    ASSERT_FALSE(fws.empty());
    EXPECT_TRUE(load(fws, false, "haxe.swf")->ok());
    auto s = load(cws, false, "haxe.swf");
    ASSERT_TRUE(s->ok()) << s->error;
    EXPECT_EQ(s->stream->version, 10);
    EXPECT_FLOAT_EQ(s->stream->frame_rect.xmax, 320.0f);
    EXPECT_FLOAT_EQ(s->stream->frame_rect.ymax, 240.0f);
    EXPECT_FLOAT_EQ(s->stream->frame_rate, 30.0f);
    // The background 336699 split into its red, green and blue bytes.
    EXPECT_EQ(s->background_color[0], 0x33);
    EXPECT_EQ(s->background_color[1], 0x66);
    EXPECT_EQ(s->background_color[2], 0x99);
    bool has_doabc = false, has_symbols = false;
    // Tag 82 is DoABC and 76 is SymbolClass. They are looked for anywhere in the list, since their
    // position is up to the compiler.
    for (const swf::SWFTag* t : s->dictionary.tags) {
        has_doabc |= t->code == 82;
        has_symbols |= t->code == 76;
    }
    EXPECT_TRUE(has_doabc);
    EXPECT_TRUE(has_symbols);
    // The loader keeps the closing End tag, code 0, in its list, which is why the comparisons with
    // the other parser have to pass over it.
    EXPECT_EQ(s->dictionary.tags.back()->code, 0);
    ASSERT_NE(s->dictionary.get_root(), nullptr);
    EXPECT_EQ(s->dictionary.get_root()->timeline.frames.size(), 1u);
    fs::remove_all(dir);
}

// Every named character reference against Python's own table of HTML 4.01's names (plus "apos",
// and "nbsp" as a plain space): one line per name, the reference and its UTF-8 bytes in hex.
TEST(CrossCheck, EveryNamedReferenceDecodesAsAnIndependentTableHasIt) {
    // Python's table has 252 names. Adding "apos" makes 253, while "nbsp" is already there and
    // only gets a new value. The decoded text is printed in hex so that a decoded blank stays a
    // word of its own and the line can be split at white space.
    const std::string table = run(
        "/usr/bin/python3 -c \"import html.entities as h\n"
        "d = {k + ';': chr(v) for k, v in h.name2codepoint.items()}\n"
        "d['apos;'] = chr(39); d['nbsp;'] = ' '\n"
        "for k in sorted(d): print('&' + k, d[k].encode().hex())\" 2>&1");
    std::istringstream lines(table);
    size_t names = 0;
    // Each round takes one reference and its hex word, and names grows only after a pair was read
    // in full.
    for (std::string reference, hex; lines >> reference >> hex; ++names) {
        std::string expected;
        // Two hex digits make one byte, so "c2b2" becomes the bytes C2 B2, the UTF-8 form of a
        // superscript two.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            expected.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        // The angle brackets around the reference show that the decoder replaces just the
        // reference and leaves its neighbours alone.
        EXPECT_EQ(swf::decode_html_entities("<" + reference + ">"), "<" + expected + ">") << reference;
    }
    // If Python printed nothing, the loop would not run and no comparison could fail; the count
    // rules that out.
    EXPECT_EQ(names, 253u) << table;
}

// The record layouts that differ by version (RGB or RGBA colours, LINESTYLE, PlaceObject3, text
// colours), with negative deltas, scales, skews and colour terms, read by an independent parser.
TEST(CrossCheck, RecordsOfEveryVersionMatchAnIndependentParser) {
    if (!have_yaswfp())
        GTEST_SKIP() << "python3-yaswfp is not installed";
    Switches sw(true, false); // read, not built: shapes keep their records
    const std::vector<Edge> outline = {{Edge::Move, -300, 250, 0, 0, 1, -1, 1},
                                       {Edge::Line, 400, 0},
                                       {Edge::Line, 0, -500},
                                       {Edge::Curve, -100, -100, -200, 50},
                                       {Edge::Line, -100, 350}};
    const std::vector<Edge> two_fills = {{Edge::Move, 10, -10, 0, 0, 2, 1},
                                         {Edge::Curve, 300, 0, 0, 300},
                                         {Edge::Style, 0, 0, 0, 0, 0, 2},
                                         {Edge::Line, -300, -300}};
    // The NewStyles edge changes to a second set of styles halfway through the shape. The last
    // argument of define_shape_body below supplies it with three fills and two lines, so the 3 and
    // the 2 given here select the last of each.
    const std::vector<Edge> new_styles = {{Edge::Move, 0, 0, 0, 0, 1, -1, 1},
                                          {Edge::Line, 1000, 20},
                                          {Edge::NewStyles, 0, 0, 0, 0, 3, -1, 2},
                                          {Edge::Line, -20, -1000}};
    Place2 skewed;
    skewed.depth = 7;
    skewed.character = 3;
    skewed.has_matrix = true;
    skewed.tx = -1234;
    skewed.ty = 567;
    skewed.has_scale = true;
    // Scales and skews are 16.16 fixed point: -0x18000 is -1.5, 0x8000 is 0.5, -0x4000 is -0.25
    // and 0x2000 is 0.125. The negative ones check that the sign bit of these fields is extended.
    skewed.sx = -0x18000;
    skewed.sy = 0x8000;
    skewed.has_rotate = true;
    skewed.r0 = -0x4000;
    skewed.r1 = 0x2000;
    skewed.has_color = true;
    // Colour multipliers are 8.8 fixed point, so -128 is -0.5 and 64 is 0.25. The added terms are
    // plain signed numbers.
    skewed.mult[0] = -128;
    skewed.mult[3] = 64;
    skewed.add[1] = -255;
    skewed.add[2] = 100;
    skewed.ratio = 9;
    skewed.has_name = true;
    skewed.name = "skewed";
    skewed.clip_depth = 12;
    Place2 blended;
    blended.depth = 8;
    blended.character = 1;
    // A blend mode does not fit in PlaceObject2, so this placement is written as PlaceObject3; the
    // search for "place3 8" at the end relies on it.
    blended.blend_mode = 3;
    Bits text;
    text.u16(4);
    text.rect(0, 2000, 0, 400);
    text.matrix(-20, 40);
    text.u8(3); // glyph bits
    // Nine signed bits hold -256 to 255, enough for the advances 200 and -30 below. Eight would
    // end at 127 and spoil the first.
    text.u8(9); // advance bits
    text.bits(1, 1);
    text.bits(0, 3);
    text.bits(1, 1); // font
    text.bits(1, 1); // colour
    text.bits(1, 1); // y offset
    text.bits(1, 1); // x offset
    // Character 2 is a shape in this file. That does no harm, because the records are compared as
    // numbers and no glyph is looked up.
    text.u16(2);
    text.u8(10);
    text.u8(20);
    text.u8(30); // RGB in a DefineText
    // The flags name the y offset before the x offset, but the values come the other way round: x
    // is -100 and y is -7, followed by the height. Unequal numbers make a swap show up.
    text.u16(static_cast<uint16_t>(-100));
    text.u16(static_cast<uint16_t>(-7));
    text.u16(240);
    text.u8(2);
    text.bits(5, 3);
    text.sbits(200, 9);
    text.bits(2, 3);
    text.sbits(-30, 9);
    // The glyph entries are bit-packed and the next record starts on a byte. Here 2 * (3 + 9) = 24
    // bits already fill three bytes. The zero byte that follows ends the list of records.
    text.align();
    text.u8(0);
    // Tags 2, 22 and 32 are DefineShape, DefineShape2 and DefineShape3, and the version passed to
    // each body has to fit its tag: the first two store RGB colours, the third RGBA.
    const auto bytes = file(cat({tag(2, define_shape_body(1, {{0xFF3366CC}}, {{20, 0xFF112233}}, outline, 1)),
                                 tag(22, define_shape_body(2, {{0xFF0000FF}, {0xFF00FF00}}, {}, two_fills, 2)),
                                 tag(32, define_shape_body(3, {{0x80FF0000}}, {{40, 0x40123456}}, new_styles, 3, 2000, 2000,
                                                           {{{{0x11223344}, {0x55667788}, {0x99AABBCC}}, {{1, 0x01020304}, {65535, 0xFFFFFFFF}}}})),
                                 place2(skewed), place2(blended), tag(11, text.bytes), show_frame()}));
    const fs::path dir = temp_dir();
    write_file(dir / "versions.swf", bytes);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // script before Python is run.
    std::ofstream(dir / "records.py") << kYaswfpRecordDump;
    const std::string theirs =
        run("/usr/bin/python3 " + (dir / "records.py").string() + " " + (dir / "versions.swf").string() + " 2>&1");
    auto s = load(bytes);
    ASSERT_TRUE(s->ok()) << s->error;
    std::ostringstream mine;
    for (const swf::SWFTag* t : s->dictionary.tags)
        dump_tag(mine, t, "");
    EXPECT_EQ(compare_record_dumps(mine.str(), theirs), 0u) << theirs;
    // Two dumps that both stopped early could still agree. These searches prove that the other
    // parser got as far as the PlaceObject3 and the last line style of the second style set, with
    // its largest possible width.
    EXPECT_NE(theirs.find("place3 8"), std::string::npos) << theirs;
    EXPECT_NE(theirs.find("   line 65535 ffffffff"), std::string::npos) << theirs;
    fs::remove_all(dir);
}

} // namespace
