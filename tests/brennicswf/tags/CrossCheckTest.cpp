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
#include "tests/brennicswf/tags/SwfWriter.h"
#include "tests/brennicswf/tags/TestSupport.h"

using namespace brennic;
using namespace swftest;

namespace {

namespace fs = std::filesystem;

fs::path temp_dir() {
    fs::path dir = fs::temp_directory_path() / ("swf_crosscheck_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void write_file(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string run(const std::string& command) { return brennic::test::run_command(command); }

// A fixture with one of each tag the loader reads.
std::vector<uint8_t> rich_fixture() {
    Place2 place;
    place.depth = 1;
    place.character = 1;
    place.has_matrix = true;
    place.tx = 100;
    place.ty = 200;
    place.has_name = true;
    place.name = "inst";
    Bits edit;
    edit.u16(4);
    edit.rect(0, 2000, 0, 400);
    edit.bits(0b10000000, 8);
    edit.bits(0, 8);
    edit.str("");
    edit.str("hello");
    Bits rem;
    rem.u16(1);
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
    const std::string out = run("/usr/bin/python3 " + (dir / "dump.py").string() + " " + (dir / "rich.swf").string() + " 2>&1");
    auto s = load(bytes);
    ASSERT_TRUE(s->ok()) << s->error;

    std::ostringstream mine;
    mine << "header " << int(s->stream->version) << " " << s->stream->frame_count << " "
         << static_cast<int>(s->stream->frame_rate * 256) << "\n";
    for (const swf::SWFTag* t : s->dictionary.tags) {
        if (t->code == 0)
            continue; // the external parser does not list End
        mine << swf::tag_name(t->code) << " " << tag_ident(t) << " " << tag_depth(t) << "\n";
        if (const auto* sp = dynamic_cast<const swf::DefineSprite*>(t)) {
            for (const swf::SWFTag* inner : sp->tags) {
                if (inner->code == 0)
                    continue;
                mine << "  " << swf::tag_name(inner->code) << " " << tag_ident(inner) << " " << tag_depth(inner) << "\n";
            }
        }
    }
    EXPECT_EQ(mine.str(), out);
    fs::remove_all(dir);
}


TEST(CrossCheck, LoadsAFileMadeByARealCompiler) {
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
    run("cd " + dir.string() + " && haxe -swf out.swf -main Main -swf-version 10 -swf-header 320:240:30:336699 2>&1");
    std::ifstream in(dir / "out.swf", std::ios::binary);
    ASSERT_TRUE(in.good()) << "haxe made no file";
    std::vector<uint8_t> cws((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(cws.size(), 8u);

    // As compiled the file is zlib-compressed; it loads as it is, like its inflated form.
    ASSERT_EQ(cws[0], 'C');
    const auto fws = inflate_cws(cws);
    ASSERT_FALSE(fws.empty());
    EXPECT_TRUE(load(fws, false, "haxe.swf")->ok());
    auto s = load(cws, false, "haxe.swf");
    ASSERT_TRUE(s->ok()) << s->error;
    EXPECT_EQ(s->stream->version, 10);
    EXPECT_FLOAT_EQ(s->stream->frame_rect.xmax, 320.0f);
    EXPECT_FLOAT_EQ(s->stream->frame_rect.ymax, 240.0f);
    EXPECT_FLOAT_EQ(s->stream->frame_rate, 30.0f);
    EXPECT_EQ(s->background_color[0], 0x33);
    EXPECT_EQ(s->background_color[1], 0x66);
    EXPECT_EQ(s->background_color[2], 0x99);
    bool has_doabc = false, has_symbols = false;
    for (const swf::SWFTag* t : s->dictionary.tags) {
        has_doabc |= t->code == 82;
        has_symbols |= t->code == 76;
    }
    EXPECT_TRUE(has_doabc);
    EXPECT_TRUE(has_symbols);
    EXPECT_EQ(s->dictionary.tags.back()->code, 0);
    ASSERT_NE(s->dictionary.get_root(), nullptr);
    EXPECT_EQ(s->dictionary.get_root()->timeline.frames.size(), 1u);
    fs::remove_all(dir);
}

// Every named character reference against Python's own table of HTML 4.01's names (plus "apos",
// and "nbsp" as a plain space): one line per name, the reference and its UTF-8 bytes in hex.
TEST(CrossCheck, EveryNamedReferenceDecodesAsAnIndependentTableHasIt) {
    const std::string table = run(
        "/usr/bin/python3 -c \"import html.entities as h\n"
        "d = {k + ';': chr(v) for k, v in h.name2codepoint.items()}\n"
        "d['apos;'] = chr(39); d['nbsp;'] = ' '\n"
        "for k in sorted(d): print('&' + k, d[k].encode().hex())\" 2>&1");
    std::istringstream lines(table);
    size_t names = 0;
    for (std::string reference, hex; lines >> reference >> hex; ++names) {
        std::string expected;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            expected.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        EXPECT_EQ(swf::decode_html_entities("<" + reference + ">"), "<" + expected + ">") << reference;
    }
    EXPECT_EQ(names, 253u) << table;
}

} // namespace
