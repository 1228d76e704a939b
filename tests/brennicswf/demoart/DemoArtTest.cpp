// The demo's own art (demo/swfs, made by the art kit from demo/art) as the game's loader reads it:
// every file loads with every character built and nothing to complain about, the symbols the
// game looks up by name are there with the children, labels and frame scripts the widgets drive,
// an independent parser (python3-yaswfp) sees the same tags, and the frame scripts keep to the
// pattern the frame-script runner accepts, as a real compiler (haxe) writes the same calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

#include "brennicswf/SWFTag.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/AbcFile.h"
#include "brennicswf/tags/ControlTags.h"
#include "brennicswf/tags/DefineFont.h"
#include "brennicswf/tags/DefineShape.h"
#include "brennicswf/tags/DefineSprite.h"
#include "brennicswf/tags/DefineText.h"
#include "brennicswf/tags/DoABC.h"
#include "common/RunCommand.h"
#include "tests/brennicswf/tags/TestSupport.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using namespace swftest;
namespace fs = std::filesystem;

namespace {

const fs::path kDemo = fs::path(QUILL_SOURCE_DIR) / "demo";

std::vector<uint8_t> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The loader file and the game files, as the game's start-up reads them from the list.
struct SwfList {
    std::string loader;
    std::vector<std::string> game;
};

SwfList read_swf_list() {
    const auto bytes = read_file(kDemo / "swfs" / "swflist.ruk");
    const RukObject root = RukObject::load_from_text(std::string(bytes.begin(), bytes.end()));
    SwfList list;
    list.loader = root.child("loader").get_string();
    for (const RukObject& c : root.children)
        if (c.name == "game")
            for (const RukObject& g : c.children)
                list.game.push_back(g.get_string());
    return list;
}

std::unique_ptr<swf::SWF> load_demo(const std::string& name) {
    auto bytes = read_file(kDemo / "swfs" / name);
    EXPECT_FALSE(bytes.empty()) << "missing demo/swfs/" << name << " (the build makes it)";
    auto s = std::make_unique<swf::SWF>();
    s->options.data_faults_fatal = false;
    s->load_from_memory("swfs/" + name, std::move(bytes), false, 1.0);
    return s;
}

struct Loaded {
    // By default every character is built while the file is read; the game's own set-up
    // (lazy, threaded) builds them on each file's build thread instead.
    Switches switches;
    std::map<std::string, std::unique_ptr<swf::SWF>> files;
    explicit Loaded(bool lazy_threaded = false) : switches(lazy_threaded, lazy_threaded) {
        swf::register_script_tags();
        const SwfList list = read_swf_list();
        files[list.loader] = load_demo(list.loader);
        for (const auto& g : list.game)
            files[g] = load_demo(g);
    }
    // The symbol of that class name, searched from the last game file to the first as the game does.
    swf::SWFTag* find_symbol(const std::string& name, swf::SWF** owner = nullptr) {
        const SwfList list = read_swf_list();
        for (auto it = list.game.rbegin(); it != list.game.rend(); ++it) {
            swf::SWF& s = *files[*it];
            auto found = s.dictionary.symbol_classes.find(name);
            if (found != s.dictionary.symbol_classes.end() && found->second != 0) {
                if (owner)
                    *owner = &s;
                return s.dictionary.get_character(static_cast<uint32_t>(found->second));
            }
        }
        return nullptr;
    }
};

// Instance names placed anywhere on a sprite's timeline, with the character each one shows.
std::map<std::string, uint16_t> children_of(swf::DefineSprite& sprite) {
    std::map<std::string, uint16_t> out;
    for (const auto& frame : sprite.timeline.frames)
        for (const auto& r : frame)
            if ((r.kind == swf::PlacementRecord::Place || r.kind == swf::PlacementRecord::Replace) && r.name[0] != '\0')
                out[r.name] = r.character;
    return out;
}

// The frame scripts of the class bound to a symbol: frame index -> (called name, arguments as text).
using Calls = std::vector<std::pair<std::string, std::vector<std::string>>>;
std::map<int, Calls> frame_scripts(swf::DoABC& abc, const std::string& class_name) {
    std::map<int, Calls> out;
    const ABCFILE& f = abc.abc;
    for (const auto& inst : f.instances) {
        if (abc_multiname_text(f, inst.name) != class_name)
            continue;
        // The constructor's addFrameScript pairs: the frame number, then the method's name.
        const swf::AVM2Bytecode* ctor = abc.bytecode_for_method(inst.iinit);
        std::vector<std::pair<int, std::string>> pairs;
        int pending = -1;
        for (const auto& ins : ctor->instructions) {
            if (ins.opcode == 0x24)
                pending = static_cast<int8_t>(ins.operand1 & 0xFF);
            else if (ins.opcode == 0x25)
                pending = static_cast<int16_t>(ins.operand1 & 0xFFFF);
            else if (ins.opcode == 0x2D) // pushint: what compilers write past 127 (the runner takes pushshort)
                pending = f.constant_pool.ints[ins.operand1];
            else if (ins.opcode == 0x66)
                pairs.emplace_back(pending, abc_multiname_name(f, ins.operand1));
        }
        for (const auto& [frame, method_name] : pairs) {
            for (const TRAITINFO& t : inst.traits) {
                if (abc_multiname_name(f, t.name) != method_name)
                    continue;
                Calls calls;
                std::vector<std::string> args;
                for (const auto& ins : abc.bytecode_for_method(t.index)->instructions) {
                    if (ins.opcode == 0x2C)
                        args.push_back(f.constant_pool.strings[ins.operand1].text);
                    else if (ins.opcode == 0x24)
                        args.push_back(std::to_string(static_cast<int8_t>(ins.operand1 & 0xFF)));
                    else if (ins.opcode == 0x4F) {
                        calls.emplace_back(abc_multiname_name(f, ins.operand1), args);
                        args.clear();
                    }
                }
                out[frame] = calls;
            }
        }
    }
    return out;
}

TEST(DemoArt, EveryFileLoadsWithEveryCharacterBuiltAndNoWarning) {
    for (bool lazy_threaded : {false, true}) {
        LogCapture log;
        Loaded demo(lazy_threaded);
        for (auto& [name, s] : demo.files) {
            ASSERT_TRUE(s->ok()) << name << ": " << s->error;
            int characters = 0;
            for (size_t id = 1; id < s->dictionary.characters.size(); ++id) {
                EXPECT_NE(s->dictionary.get_character(static_cast<uint32_t>(id)), nullptr) << name << ": no character " << id;
                ++characters;
            }
            EXPECT_GT(characters, 0) << name;
            for (swf::SWFTag* t : s->dictionary.tags) {
                if (t->character_id == 0 && lazy_threaded)
                    continue; // control tags are only built when the file builds as it reads
                EXPECT_EQ(t->built.load(), 1) << name << ": tag " << swf::tag_name(t->code) << " not built";
                if (auto* shape = dynamic_cast<swf::DefineShape*>(t)) {
                    EXPECT_EQ(shape->bad_style_indices, 0u) << name << ": shape " << t->character_id;
                    EXPECT_FALSE(shape->mesh_input.fill_paths.empty()) << name << ": shape " << t->character_id << " fills nothing";
                }
                if (auto* edit = dynamic_cast<swf::DefineEditText*>(t)) {
                    EXPECT_NE(edit->font, nullptr) << name << ": text field " << t->character_id << " has no font";
                }
                if (auto* text = dynamic_cast<swf::DefineText*>(t)) {
                    for (const auto& r : text->records) {
                        if (r.has_font) {
                            EXPECT_NE(text->font_of(r), nullptr) << name << ": text " << t->character_id;
                        }
                    }
                }
            }
        }
        EXPECT_TRUE(LogCapture::lines().empty()) << (lazy_threaded ? "lazy: " : "") << LogCapture::lines().front();
    }
}

// Whether the art source that compiles to this file gives any clip or the main timeline frame
// scripts.
bool art_has_frame_scripts(const std::string& swf_name) {
    for (const auto& entry : fs::directory_iterator(kDemo / "art")) {
        if (entry.path().extension() != ".ruk")
            continue;
        const auto bytes = read_file(entry.path());
        const std::string text(bytes.begin(), bytes.end());
        if (text.find("name " + swf_name + " ") == std::string::npos)
            continue;
        return text.find("scripts {") != std::string::npos;
    }
    ADD_FAILURE() << "no art source names " << swf_name;
    return false;
}

TEST(DemoArt, FrameScriptsKeepToThePatternTheRunnerAccepts) {
    Loaded demo;
    // Class constructors: only what the load-time runner reads; frame scripts: only calls and pushes.
    const std::set<uint8_t> ctor_ops = {0xD0, 0x30, 0x49, 0x5D, 0x24, 0x25, 0x66, 0x4F, 0x47};
    const std::set<uint8_t> script_ops = {0xD0, 0x30, 0x5D, 0x24, 0x25, 0x2C, 0x4F, 0x47};
    int classes = 0;
    for (auto& [name, s] : demo.files) {
        swf::DoABC* abc = s->dictionary.doabc;
        // The art kit writes scripts only for art that has some.
        ASSERT_EQ(abc != nullptr, art_has_frame_scripts(name)) << name;
        if (abc == nullptr)
            continue;
        const ABCFILE& f = abc->abc;
        for (const auto& inst : f.instances) {
            ++classes;
            const std::string cls = abc_multiname_text(f, inst.name);
            // Each class names a clip of its own file, or is the main timeline.
            const bool bound = s->dictionary.symbol_classes.contains(cls) && s->dictionary.symbol_classes[cls] != 0;
            EXPECT_TRUE(bound || abc_multiname_name(f, inst.name) == "MainTimeline") << name << ": " << cls;
            const swf::AVM2Bytecode* ctor = abc->bytecode_for_method(inst.iinit);
            ASSERT_NE(ctor, nullptr) << cls;
            for (const auto& ins : ctor->instructions) {
                EXPECT_TRUE(ctor_ops.contains(ins.opcode)) << cls << " constructor: " << swf::avm2_instruction_text(ins);
                if (ins.opcode == 0x4F) {
                    EXPECT_EQ(abc_multiname_name(f, ins.operand1), "addFrameScript") << cls;
                }
            }
            for (const TRAITINFO& t : inst.traits) {
                ASSERT_EQ(t.trait_kind(), kTraitMethod) << cls;
                for (const auto& ins : abc->bytecode_for_method(t.index)->instructions)
                    EXPECT_TRUE(script_ops.contains(ins.opcode)) << cls << " frame script: " << swf::avm2_instruction_text(ins);
            }
            // A method index is also the position of its body, for readers that take it so.
            for (uint32_t m = 0; m < f.method_bodies.size(); ++m)
                EXPECT_EQ(f.method_bodies[m].method, m) << name;
        }
    }
    EXPECT_GE(classes, 7);
}

TEST(DemoArt, SymbolsTheGameLooksUpAreThere) {
    Loaded demo;
    swf::SWF* owner = nullptr;

    auto* font = dynamic_cast<swf::DefineFont*>(demo.find_symbol("NotoSans"));
    ASSERT_NE(font, nullptr) << "default font NotoSans";
    EXPECT_EQ(font->code, 75);
    for (char16_t c : std::u16string(u"Quillmoor 0123 é–…") + char16_t(0x25A1)) // 0x25A1: the missing-glyph mark
        EXPECT_TRUE(font->glyph_index_by_code.contains(static_cast<uint16_t>(c))) << int(c);

    // The debug overlays: a "text" field in each; the console's starts at the top of its box.
    for (const char* clip : {"DebugConsole", "DebugDisplay"}) {
        auto* sprite = dynamic_cast<swf::DefineSprite*>(demo.find_symbol(clip, &owner));
        ASSERT_NE(sprite, nullptr) << clip;
        auto kids = children_of(*sprite);
        ASSERT_TRUE(kids.contains("text")) << clip;
        auto* text = dynamic_cast<swf::DefineEditText*>(owner->dictionary.get_character(kids["text"]));
        ASSERT_NE(text, nullptr) << clip;
        EXPECT_TRUE(text->multiline && text->no_select && text->font != nullptr) << clip;
    }

    // The title screen and its buttons: state labels, "label" and "bounds" children, and a
    // hidden "_H" marker beside each button.
    auto* title = dynamic_cast<swf::DefineSprite*>(demo.find_symbol("TitleScreen", &owner));
    ASSERT_NE(title, nullptr);
    auto kids = children_of(*title);
    EXPECT_TRUE(kids.contains("version"));
    for (const char* b : {"btn_play", "btn_settings", "btn_quit", "btn_feedback"}) {
        ASSERT_TRUE(kids.contains(b)) << b;
        EXPECT_TRUE(kids.contains(std::string("_H") + b)) << b;
        auto* button = dynamic_cast<swf::DefineSprite*>(owner->dictionary.get_character(kids[b]));
        ASSERT_NE(button, nullptr) << b;
        for (const char* label : {"up", "over", "down", "selected", "disabled", "enable"})
            EXPECT_TRUE(button->timeline.frame_of_label.contains(label)) << b << " lacks " << label;
        auto parts = children_of(*button);
        EXPECT_TRUE(parts.contains("label") && parts.contains("bounds")) << b;
        EXPECT_NE(dynamic_cast<swf::DefineEditText*>(owner->dictionary.get_character(parts["label"])), nullptr);
    }

    // The toggle's on and off labels, and a selector's text and arrows.
    auto* toggle = dynamic_cast<swf::DefineSprite*>(demo.find_symbol("ToggleSwitch"));
    ASSERT_NE(toggle, nullptr);
    for (const char* side : {"on_", "off_"})
        for (const char* state : {"up", "over", "down", "disabled", "enable"})
            EXPECT_TRUE(toggle->timeline.frame_of_label.contains(std::string(side) + state)) << side << state;
    auto* panel = dynamic_cast<swf::DefineSprite*>(demo.find_symbol("SettingsPanel"));
    ASSERT_NE(panel, nullptr);
    auto panel_kids = children_of(*panel);
    for (const char* k : {"music", "difficulty", "difficulty_left", "difficulty_right", "btn_back", "_Hbtn_back"})
        EXPECT_TRUE(panel_kids.contains(k)) << k;

    // Transitions call "DoTransition" once, on a frame inside the clip.
    for (const char* t : {"FadeToBlack", "QuickSwipeTransition", "QuitToMenuTransition"}) {
        auto* clip = dynamic_cast<swf::DefineSprite*>(demo.find_symbol(t, &owner));
        ASSERT_NE(clip, nullptr) << t;
        auto scripts = frame_scripts(*owner->dictionary.doabc, t);
        ASSERT_EQ(scripts.size(), 1u) << t;
        EXPECT_LT(scripts.begin()->first, static_cast<int>(clip->frame_count)) << t;
        EXPECT_EQ(scripts.begin()->second, (Calls{{"DoTransition", {}}})) << t;
    }

    EXPECT_NE(demo.find_symbol("FontIcon_Paw"), nullptr);
    // An appended animation names a clip of another file that exists.
    EXPECT_NE(demo.find_symbol("_Append_TitleCat"), nullptr);
    EXPECT_NE(demo.find_symbol("TitleCat"), nullptr);
}

// The depths that hold a character at a frame of a sprite's timeline.
std::set<uint16_t> depths_at(const swf::DefineSprite& sprite, size_t frame) {
    std::set<uint16_t> held;
    for (size_t f = 0; f <= frame && f < sprite.timeline.frames.size(); ++f)
        for (const auto& r : sprite.timeline.frames[f]) {
            if (r.kind == swf::PlacementRecord::Place || r.kind == swf::PlacementRecord::Replace)
                held.insert(r.depth);
            else if (r.kind == swf::PlacementRecord::Remove)
                held.erase(r.depth);
        }
    return held;
}

// Every glyph a binding can name, as the game's controls number them (the mouse's 1 to 9, and
// 1 to 19 in each pad family, the generic, the handheld's, the PlayStation's and the Switch's,
// 50 apart), is a frame of its sheet that shows one glyph: glyph n is frame n - 1.
TEST(DemoArt, EveryGlyphABindingCanNameIsOnItsSheet) {
    Loaded demo;
    std::vector<int> pad;
    for (int family : {0, 50, 100, 150})
        for (int n = 1; n <= 19; ++n)
            pad.push_back(family + n);
    const std::pair<const char*, std::vector<int>> sheets[] = {{"MouseButton", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                                               {"GamepadButton", pad}};
    for (const auto& [name, glyphs] : sheets) {
        auto* sheet = dynamic_cast<swf::DefineSprite*>(demo.find_symbol(name));
        ASSERT_NE(sheet, nullptr) << name;
        for (int n : glyphs) {
            ASSERT_LT(static_cast<size_t>(n - 1), sheet->timeline.frames.size()) << name << " glyph " << n;
            EXPECT_EQ(depths_at(*sheet, static_cast<size_t>(n - 1)).size(), 1u) << name << " glyph " << n;
        }
    }
}

TEST(DemoArt, LoaderMainTimelineAnimatesAndLoops) {
    Loaded demo;
    swf::SWF& loader = *demo.files[read_swf_list().loader];
    swf::DefineSprite* root = loader.dictionary.get_root();
    ASSERT_GE(root->timeline.frames.size(), 60u);
    int moving_frames = 0;
    for (size_t f = 1; f < root->timeline.frames.size(); ++f)
        for (const auto& r : root->timeline.frames[f])
            if (r.kind == swf::PlacementRecord::Modify && (r.present & swf::PlacementRecord::HasMatrix)) {
                ++moving_frames;
                break;
            }
    EXPECT_GE(moving_frames, static_cast<int>(root->timeline.frames.size()) - 2);
    ASSERT_TRUE(root->timeline.frame_of_label.contains("loop"));
    auto scripts = frame_scripts(*loader.dictionary.doabc, "loader_fla.MainTimeline");
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts.begin()->first, static_cast<int>(root->timeline.frames.size()) - 1);
    EXPECT_EQ(scripts.begin()->second, (Calls{{"gotoAndPlay", {"loop"}}}));
    // The loader's background colour is the clear colour while it shows.
    EXPECT_EQ(loader.background_color[3], 255);
}

// What python3-yaswfp reads: each tag's name, character id and depth (sprites' inner tags
// indented), the fonts' glyph counts and metrics, the DoABC body's length and the symbol classes.
const char* kYaswfpDump = R"PY(
import struct, sys
import yaswfp.swfparser as p
s = p.parsefile(sys.argv[1])
def ident(t):
    for k in ("ShapeId", "CharacterId", "CharacterID", "SpriteId", "SpriteID", "FontID"):
        if hasattr(t, k):
            return getattr(t, k)
    if t.name == "DefineBitsLossless2":  # the parser keeps these tags unread
        return struct.unpack_from("<H", t.raw_payload, 0)[0]
    return -1
def dump(tags, prefix):
    for t in tags:
        print(prefix + t.name, ident(t), getattr(t, "Depth", -1))
        if t.name == "DefineFont3":
            print(prefix + "  font", t.NumGlyphs, t.FontAscent, t.FontDecent, sum(t.FontAdvanceTable), t.KerningCount)
        if t.name in ("DoABC", "SymbolClass"):
            raw = t.raw_payload
            print(prefix + "  bytes", len(raw))
            if t.name == "SymbolClass":
                n, = struct.unpack_from("<H", raw, 0)
                pos = 2
                for _ in range(n):
                    cid, = struct.unpack_from("<H", raw, pos)
                    end = raw.index(b"\0", pos + 2)
                    print(prefix + "  symbol", cid, raw[pos + 2:end].decode())
                    pos = end + 1
        if hasattr(t, "ControlTags"):
            dump(t.ControlTags, prefix + "  ")
        if type(t).__name__ == "FailingObject":
            print(prefix + "  unreadable")
dump(s.tags, "")
)PY";

TEST(DemoArt, AnIndependentParserReadsTheSameTags) {
    Switches sw(true, false); // sprites keep their inner tags for the comparison
    swf::register_script_tags();
    const fs::path dir = fs::temp_directory_path() / ("demoart_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "dump.py") << kYaswfpDump;
    const SwfList list = read_swf_list();
    std::vector<std::string> names = list.game;
    names.push_back(list.loader);
    for (const std::string& name : names) {
        bool ok = false;
        const std::string theirs = test::run_command(
            "/usr/bin/python3 " + (dir / "dump.py").string() + " " + (kDemo / "swfs" / name).string() + " 2>&1", &ok);
        ASSERT_TRUE(ok) << theirs;
        auto s = load_demo(name);
        ASSERT_TRUE(s->ok()) << s->error;
        // Sprites that carry frame scripts are built while the file is read (the scripts are bound
        // into their timelines), and a built sprite no longer keeps its inner tags: compare those
        // sprites by their own tag only. The frame-script test below checks what they hold.
        std::set<std::string> built;
        for (const swf::SWFTag* t : s->dictionary.tags)
            if (const auto* sp = dynamic_cast<const swf::DefineSprite*>(t); sp != nullptr && sp->tags.empty())
{
                std::ostringstream head;
                head << swf::tag_name(t->code) << " " << tag_ident(t) << " " << tag_depth(t);
                built.insert(head.str());
            }
        std::ostringstream kept;
        {
            std::istringstream lines(theirs);
            bool skipping = false;
            for (std::string line; std::getline(lines, line);) {
                if (!line.starts_with(" "))
                    skipping = built.contains(line);
                else if (skipping)
                    continue;
                kept << line << "\n";
            }
        }
        std::ostringstream mine;
        std::function<void(const swf::SWFTag*, const std::string&)> dump = [&](const swf::SWFTag* t, const std::string& prefix) {
            if (t->code == 0)
                return; // the external parser does not list End
            mine << prefix << swf::tag_name(t->code) << " " << tag_ident(t) << " " << tag_depth(t) << "\n";
            if (auto* f = dynamic_cast<swf::DefineFont*>(const_cast<swf::SWFTag*>(t))) {
                long advances = 0;
                for (int i = 0; i < f->glyph_count; ++i)
                    advances += std::lround(f->build_glyph(i, 0)->advance * 20);
                mine << prefix << "  font " << f->glyph_count << " " << std::lround(f->ascent * 20) << " "
                     << std::lround(f->descent * 20) << " " << advances << " " << f->kerning_by_pair.size() << "\n";
            }
            if (t->code == 82 || t->code == 76)
                mine << prefix << "  bytes " << t->length << "\n";
            if (t->code == 76) {
                std::vector<std::pair<int, std::string>> symbols;
                for (const auto& [cls, id] : s->dictionary.symbol_classes)
                    symbols.emplace_back(id, cls);
                std::sort(symbols.begin(), symbols.end());
                for (const auto& [id, cls] : symbols)
                    mine << prefix << "  symbol " << id << " " << cls << "\n";
            }
            if (const auto* sp = dynamic_cast<const swf::DefineSprite*>(t))
                for (const swf::SWFTag* inner : sp->tags)
                    dump(inner, prefix + "  ");
        };
        for (const swf::SWFTag* t : s->dictionary.tags)
            dump(t, "");
        EXPECT_EQ(mine.str(), kept.str()) << name;
    }
    fs::remove_all(dir);
}

// The same frame scripts written in Haxe and compiled by haxe: the calls each frame script makes,
// and the frames they are added on, match what the kit wrote.
TEST(DemoArt, FrameScriptsMatchWhatARealCompilerWritesForTheSameCalls) {
    const fs::path dir = fs::temp_directory_path() / ("demoart_hx_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "Main.hx")
        << "class FadeToBlack extends flash.display.MovieClip {\n"
           "    public function new() { super(); addFrameScript(17, frame18); }\n"
           "    function frame18() { untyped this.DoTransition(); }\n"
           "}\n"
           "class TitleCat extends flash.display.MovieClip {\n"
           "    public function new() { super(); addFrameScript(179, frame180); }\n"
           "    function frame180() { gotoAndPlay(\"idle\"); }\n"
           "}\n"
           "class ButtonEnableFace extends flash.display.MovieClip {\n"
           "    public function new() { super(); addFrameScript(15, frame16); }\n"
           "    function frame16() { stop(); }\n"
           "}\n"
           "class Main { static function main() { new FadeToBlack(); new TitleCat(); new ButtonEnableFace(); } }\n";
    bool ok = false;
    const std::string out = test::run_command(
        "cd " + dir.string() + " && haxe -swf hx.swf -main Main -swf-version 10 -D no-swf-compress 2>&1", &ok);
    ASSERT_TRUE(ok) << out;
    swf::register_script_tags();
    auto haxe = std::make_unique<swf::SWF>();
    haxe->options.data_faults_fatal = false;
    haxe->load_from_memory("hx.swf", read_file(dir / "hx.swf"), false, 1.0);
    ASSERT_TRUE(haxe->ok()) << haxe->error;
    ASSERT_NE(haxe->dictionary.doabc, nullptr);
    Loaded demo;
    swf::SWF& ui = *demo.files["ui.swf"];
    for (const char* cls : {"FadeToBlack", "TitleCat", "ButtonEnableFace"}) {
        const auto theirs = frame_scripts(*haxe->dictionary.doabc, cls);
        const auto mine = frame_scripts(*ui.dictionary.doabc, cls);
        ASSERT_FALSE(theirs.empty()) << cls;
        EXPECT_EQ(mine, theirs) << cls;
        // Both name the base class the same way.
        auto super_of = [](swf::DoABC& abc, const std::string& name) {
            for (const auto& inst : abc.abc.instances)
                if (abc_multiname_text(abc.abc, inst.name) == name)
                    return abc_multiname_text(abc.abc, inst.super_name);
            return std::string();
        };
        EXPECT_EQ(super_of(*ui.dictionary.doabc, cls), super_of(*haxe->dictionary.doabc, cls)) << cls;
    }
    fs::remove_all(dir);
}

} // namespace
